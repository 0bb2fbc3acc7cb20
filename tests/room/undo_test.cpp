// The undo ring driven through RecordUndoStep and UndoRedo on the working set, checked against a plain
// list model of the history (the last 32 states kept), and its limits.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "room/RoomWorkingSet.h"
#include "room/UndoRedo.h"

namespace {

struct Layers {
  std::vector<uint16_t> Layer1;
  std::vector<uint8_t> Bts;
  std::vector<uint16_t> Layer2;
  bool operator==(const Layers&) const = default;
};

Layers Filled(size_t blocks, uint16_t mark, bool layer2) {
  Layers l;
  for (size_t i = 0; i < blocks; ++i) {
    l.Layer1.push_back(static_cast<uint16_t>(mark * 31 + i));
    l.Bts.push_back(static_cast<uint8_t>(mark + i));
  }
  if (layer2) {
    for (size_t i = 0; i < blocks; ++i) l.Layer2.push_back(static_cast<uint16_t>(0x8000 + mark * 7 + i));
  } else {
    l.Layer2 = {0x1234};
  }
  return l;
}

Layers Of(const room::RoomWorkingSet& w) {
  return {w.Layer1, w.Bts, w.Layer2};
}

void Put(room::RoomWorkingSet& w, const Layers& l) {
  w.Layer1 = l.Layer1;
  w.Bts = l.Bts;
  w.Layer2 = l.Layer2;
}

// A room as the loader leaves it: the layers in the arrays and in slot 0.
void Load(room::RoomWorkingSet& w, const Layers& l) {
  Put(w, l);
  ASSERT_TRUE(w.UndoBuffer.Reset(w.Layer1, w.Bts, w.Layer2));
}

// The history as a list: what undo and redo should give whatever the ring does inside.
struct HistoryModel {
  std::deque<Layers> states;
  size_t pos = 0;
  void Record(const Layers& l) {
    states.resize(pos + 1);
    states.push_back(l);
    if (states.size() > 32) states.pop_front();
    pos = states.size() - 1;
  }
  void Amend(const Layers& l) {
    states.resize(pos + 1);
    states[pos] = l;
  }
  bool Undo() { return pos > 0 ? (--pos, true) : false; }
  bool Redo() { return pos + 1 < states.size() ? (++pos, true) : false; }
};

// Script: R records an edit, A stores an edit in the step on screen (count 0), U undoes, D redoes;
// a number before a letter repeats it.
struct SequenceCase {
  const char* name;
  const char* script;
  int32_t undoPos, undoTop;  // expected at the end
};

std::vector<char> Expand(const std::string& script) {
  std::vector<char> ops;
  int count = 0;
  for (char c : script) {
    if (c >= '0' && c <= '9') {
      count = count * 10 + (c - '0');
      continue;
    }
    if (c == ' ') continue;
    for (int i = 0; i < (count == 0 ? 1 : count); ++i) ops.push_back(c);
    count = 0;
  }
  return ops;
}

class UndoSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(UndoSequence, MatchesTheHistory) {
  const SequenceCase& c = GetParam();
  room::RoomWorkingSet w;
  HistoryModel model;
  uint16_t mark = 1;
  const Layers loaded = Filled(256, 0, false);
  Load(w, loaded);
  model.states = {loaded};
  int step = 0;
  for (char op : Expand(c.script)) {
    SCOPED_TRACE(std::string("op ") + std::to_string(step++) + " " + op);
    if (op == 'R' || op == 'A') {
      const Layers edit = Filled(256, mark++, false);
      Put(w, edit);
      EXPECT_TRUE(room::RecordUndoStep(w, op == 'R' ? 1 : 0));
      op == 'R' ? model.Record(edit) : model.Amend(edit);
    } else {
      const bool expected = op == 'U' ? model.Undo() : model.Redo();
      EXPECT_EQ(room::UndoRedo(w, op == 'U' ? 0 : -1), expected);
    }
    ASSERT_EQ(Of(w), model.states[model.pos]);
    EXPECT_EQ(w.UndoBuffer.mnuUndoRedoEnabled[0], model.pos > 0);
    EXPECT_EQ(w.UndoBuffer.mnuUndoRedoEnabled[1], model.pos + 1 < model.states.size());
  }
  EXPECT_EQ(w.UndoBuffer.UndoPos, c.undoPos);
  EXPECT_EQ(w.UndoBuffer.UndoTop, c.undoTop);
}

INSTANTIATE_TEST_SUITE_P(
    Ring, UndoSequence,
    ::testing::Values(
        SequenceCase{"NothingToUndoAfterALoad", "U D", 0, 0},
        SequenceCase{"OneStepBackToTheLoadedRoom", "R U", 0, 1},
        SequenceCase{"RedoReturnsToTheNewestStep", "3R 3U 3D D", 3, 3},
        SequenceCase{"FortyStepsAllowThirtyOneUndos", "40R 31U U", 9, 40},
        SequenceCase{"NewStepDropsTheRedoSteps", "2R 2U R D", 1, 1},
        SequenceCase{"WrapForwardAndBack", "35R 5U 5D 31U 31D", 35, 35},
        // After a wrap, undos and a new step, the slots below the oldest kept step hold newer steps.
        SequenceCase{"NewStepAfterAWrapKeepsOnlyStepsStillHeld", "40R 31U R 5U", 9, 10},
        SequenceCase{"NewStepInTheMiddleOfAWrappedRing", "50R 10U R 25U D", 20, 41},
        // A count of 0 stores the edit in the step on screen and drops the steps after it.
        SequenceCase{"AmendKeepsTheStepAndDropsRedo", "2R U A D U", 0, 1},
        SequenceCase{"AmendOfTheLoadedRoom", "R U A U D", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UndoRing, StepsMarkTheRoomChangedAndUndoLeavesTheMark) {
  room::RoomWorkingSet w;
  Load(w, Filled(256, 0, false));
  EXPECT_FALSE(w.RoomChanged);
  w.Layer1[5] = 0x2222;
  ASSERT_TRUE(room::RecordUndoStep(w, 1));
  EXPECT_TRUE(w.RoomChanged);
  w.RoomChanged = false;  // as after Save Room
  ASSERT_TRUE(room::UndoRedo(w, 0));
  EXPECT_FALSE(w.RoomChanged);
  ASSERT_TRUE(room::UndoRedo(w, -1));
  EXPECT_FALSE(w.RoomChanged);
  EXPECT_EQ(w.Layer1[5], 0x2222);
}

TEST(UndoRing, BadArgumentsChangeNothing) {
  room::RoomWorkingSet w;
  Load(w, Filled(256, 0, false));
  ASSERT_TRUE(room::RecordUndoStep(w, 1));
  w.RoomChanged = false;
  EXPECT_FALSE(room::RecordUndoStep(w, -1));
  EXPECT_FALSE(w.RoomChanged);
  EXPECT_FALSE(room::UndoRedo(w, 1));
  EXPECT_FALSE(room::UndoRedo(w, -2));
  EXPECT_EQ(w.UndoBuffer.UndoPos, 1);
  // A larger count records one step: one undo gives the step before it, not an unrecorded slot.
  const Layers stepOne = Of(w);
  Put(w, Filled(256, 9, false));
  ASSERT_TRUE(room::RecordUndoStep(w, 5));
  EXPECT_EQ(w.UndoBuffer.UndoPos, 2);
  ASSERT_TRUE(room::UndoRedo(w, 0));
  EXPECT_EQ(Of(w), stepOne);
}

TEST(UndoRing, HooksFollowEveryChange) {
  room::RoomWorkingSet w;
  Load(w, Filled(256, 0, false));
  std::vector<std::string> calls;
  w.UndoHooks.ShowUndoRedoItems = [&] { calls.push_back("items"); };
  w.UndoHooks.DrawRoomLevel = [&] { calls.push_back("draw"); };
  w.UndoHooks.UpdateRoomSizeCaption = [&](int16_t a) { calls.push_back("caption " + std::to_string(a)); };
  EXPECT_FALSE(room::UndoRedo(w, 0));
  EXPECT_TRUE(calls.empty());
  room::RecordUndoStep(w, 1);
  EXPECT_EQ(calls, std::vector<std::string>{"items"});
  calls.clear();
  room::UndoRedo(w, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"draw", "caption 0", "items"}));
}

TEST(UndoRing, LayerTwoOnlyWhenTheRoomHasIt) {
  room::RoomWorkingSet w;
  Load(w, Filled(256, 0, true));
  w.Layer2[3] = 0x0BAD;
  room::RecordUndoStep(w, 1);
  room::UndoRedo(w, 0);
  EXPECT_EQ(Of(w), Filled(256, 0, true));  // layer 2 comes back too

  // A room without layer 2: its single element is never written and the slots' layer-2 words stay.
  Load(w, Filled(256, 1, false));
  room::RecordUndoStep(w, 1);
  room::UndoRedo(w, 0);
  EXPECT_EQ(w.Layer2, std::vector<uint16_t>{0x1234});
  EXPECT_EQ(w.UndoBuffer.Layer2Word(0, 3), Filled(256, 0, true).Layer2[3]);
}

TEST(UndoRing, LayerTwoAddedAfterTheLoadGetsNoLeftovers) {
  room::RoomWorkingSet w;
  // An earlier room with layer 2 leaves its words in every slot.
  Load(w, Filled(256, 0, true));
  for (int i = 0; i < 31; ++i) room::RecordUndoStep(w, 1);
  // This room has no layer 2; one edit, then "Add Layer 2" (zeros, no step) and a layer-2 edit.
  Load(w, Filled(256, 1, false));
  w.Layer1[0] = 0x0111;
  room::RecordUndoStep(w, 1);
  w.Layer2.assign(256, 0);
  w.Layer2[7] = 0x0777;
  room::RecordUndoStep(w, 1);

  ASSERT_TRUE(room::UndoRedo(w, 0));
  EXPECT_EQ(w.Layer1[0], 0x0111);
  EXPECT_EQ(w.Layer2, std::vector<uint16_t>(256, 0));
  ASSERT_TRUE(room::UndoRedo(w, 0));
  EXPECT_EQ(w.Layer1, Filled(256, 1, false).Layer1);
  EXPECT_EQ(w.Layer2, std::vector<uint16_t>(256, 0));
  ASSERT_TRUE(room::UndoRedo(w, -1));
  ASSERT_TRUE(room::UndoRedo(w, -1));
  EXPECT_EQ(w.Layer2[7], 0x0777);
}

TEST(UndoRing, FiftyScreenRoomIsTheLimit) {
  room::RoomWorkingSet w;
  const Layers full = Filled(12800, 2, true);
  Load(w, full);
  w.Layer1.back() = 0xFFFF;
  w.Bts.back() = 0xEE;
  w.Layer2.back() = 0xDDDD;
  ASSERT_TRUE(room::RecordUndoStep(w, 1));
  ASSERT_TRUE(room::UndoRedo(w, 0));
  EXPECT_EQ(Of(w), full);
  ASSERT_TRUE(room::UndoRedo(w, -1));
  EXPECT_EQ(w.Layer1.back(), 0xFFFF);
  EXPECT_EQ(w.Bts.back(), 0xEE);
  EXPECT_EQ(w.Layer2.back(), 0xDDDD);

  // One block more fits no slot: the ring is left as it was, the edit still marks the room.
  const Layers over = Filled(12801, 3, true);
  room::RoomWorkingSet big;
  Put(big, over);
  EXPECT_FALSE(big.UndoBuffer.Reset(big.Layer1, big.Bts, big.Layer2));
  EXPECT_TRUE(big.UndoBuffer.Slot(0).empty());
  Put(w, over);
  w.RoomChanged = false;
  EXPECT_FALSE(room::RecordUndoStep(w, 1));
  EXPECT_TRUE(w.RoomChanged);
  EXPECT_EQ(w.UndoBuffer.UndoPos, 1);
  EXPECT_EQ(w.UndoBuffer.UndoTop, 1);
}

}  // namespace
