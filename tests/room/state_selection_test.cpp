// Choosing a state of the loaded room: the parameter frame of a condition code, the state list's
// entries, and the state list's Click with its unsaved-changes question and failed loads.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "app/StateSelection.h"
#include "fixtures/ScriptedAlerts.h"

namespace {

using room::StatePick;

// ParseStateItem takes the code from the first four characters as hex. The occurrence is the text
// after the last blank, or the last character when there is no blank. So "E6123" gives E612 with
// occurrence 3, and "E612 Event Set 10" gives occurrence 10. An occurrence of 0, non-numeric text,
// a non-hex code, text shorter than four characters or nothing after the blank all give nullopt.
TEST(StateSelection, ParsesStateListEntries) {
  struct Case {
    const char* text;
    std::optional<std::pair<uint16_t, uint16_t>> want;
  } cases[] = {
      {"E612 Event Set 2", {{0xE612, 2}}},
      {"E5E6 Default 1", {{0xE5E6, 1}}},
      {"E612 Event Set 10", {{0xE612, 10}}},  // a tenth state is not occurrence 0
      {"E6123", {{0xE612, 3}}},               // no blank: the last character
      {"E612 Event Set 0", std::nullopt},
      {"E612 Event Set x", std::nullopt},
      {"ZZZZ Bad 1", std::nullopt},
      {"E61", std::nullopt},
      {"", std::nullopt},
      {"E612 ", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = room::ParseStateItem(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->Code, c.want->first) << c.text;
      EXPECT_EQ(got->Occurrence, c.want->second) << c.text;
    }
  }
}

// RoomStatesCombo_Click maps "$XXXX" text to a parameter frame. E5E6 and FFB0 go to frame 0, E5FF
// and E669 to 1, E612 to 2, E5EB to 3, and the four FF codes to 4. Any other text, including an
// empty one, gets frame 5. FF77 and FF85 are the only codes in the table that disable the address
// box. The frame-4 codes also set the value label and operator texts.
TEST(StateSelection, ConditionCodesBringTheirFrame) {
  struct Case {
    const char* text;
    int frame;
    bool addressEnabled;
    const char* value;
    const char* op;
  } cases[] = {
      {"$E5E6", 0, true, nullptr, nullptr}, {"$FFB0", 0, true, nullptr, nullptr},
      {"$E5EB", 3, true, nullptr, nullptr}, {"$E5FF", 1, true, nullptr, nullptr},
      {"$E669", 1, true, nullptr, nullptr}, {"$E612", 2, true, nullptr, nullptr},
      {"$FF77", 4, false, "Door", "="},     {"$FF85", 4, false, "Event", "BIT"},
      {"$FF94", 4, true, "Value", "BIT"},   {"$FFA2", 4, true, "Value", ">="},
      {"$1234", 5, true, nullptr, nullptr}, {"", 5, true, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const room::StateFrameSettings f = room::RoomStatesCombo_Click(c.text);
    EXPECT_EQ(f.Frame, c.frame) << c.text;
    EXPECT_EQ(f.AddressBoxEnabled(), c.addressEnabled) << c.text;
    EXPECT_EQ(f.StateDesc1_1.value_or(""), c.value ? c.value : "") << c.text;
    EXPECT_EQ(f.StateDesc1_2.value_or(""), c.op ? c.op : "") << c.text;
  }
  // Beyond the frame, FF77 and FF85 each set their own show flag. E629 and E612 share frame 2 but
  // get different label texts.
  EXPECT_EQ(room::RoomStatesCombo_Click("$FF77").Show078D, true);
  EXPECT_EQ(room::RoomStatesCombo_Click("$FF85").ShowD820, true);
  EXPECT_EQ(room::RoomStatesCombo_Click("$E629").StateLabel2, "Boss State ");
  EXPECT_EQ(room::RoomStatesCombo_Click("$E629").StateDesc1_3, "Boss");
  EXPECT_EQ(room::RoomStatesCombo_Click("$E612").StateLabel2, "Event State ");
}

using fixtures::ScriptedAlerts;

// A program on a room whose state list shows `list`, with a loader that records its calls.
struct StateFixture {
  app::Program program;
  shell::Seams seams;
  ScriptedAlerts alerts;
  room::StateListHost host;
  std::string listText = "E612 Event Set 2";
  // The save-warning box state that the host reports; when it is unticked, Click asks no question.
  bool ticked = true;
  // Decide what the load seam and the save seam return, so the tests can force either one to fail.
  bool loads = true;
  bool saves = true;
  // Each load call is recorded as "pc code occurrence", with pc in decimal.
  std::vector<std::string> loadCalls;
  int saveCalls = 0;

  StateFixture() {
    program.shell.alerts.Presenter = &alerts;
    program.mainForm.NewStateText1 = "E5E6 Default 1";
    program.mainForm.NewMDBText1 = "791F8";
    // Click must set TestCodeList1Tag to 2 before it calls the loader. The NextLoadView request is
    // consumed whether the load succeeds or not. Only a successful load applies it, ends
    // scroll-PLM mode, clears the tag and names the loaded state.
    seams.LoadRoom = [this](int32_t pc, const std::string& code, int16_t occurrence) {
      loadCalls.push_back(std::to_string(pc) + " " + code + " " + std::to_string(occurrence));
      EXPECT_EQ(program.mainForm.TestCodeList1Tag, 2);
      // As the loader does: the view asked for and the end of the scroll-PLM mode come with a room loaded.
      const auto view = std::exchange(program.shell.NextLoadView, std::nullopt);
      if (loads) {
        if (view)
          std::tie(program.shell.ViewScrollX, program.shell.ViewScrollY) = std::tie((*view)[0], (*view)[1]);
        program.shell.ScrollPlmMode = false;
        program.mainForm.TestCodeList1Tag = 0;
        program.mainForm.NewStateText1 = listText;  // as the loader names the state it loaded
      }
      return loads;
    };
    seams.mnuSaveRoom_Click = [this] {
      ++saveCalls;
      if (saves) program.room.RoomChanged = false;
      return saves;
    };
    // The Yes of the unsaved-changes question goes through the same counting save as the menu
    // item.
    seams.SaveRoomAnswered = seams.mnuSaveRoom_Click;  // the questions' Yes
    host.SaveWarningTicked = [this] { return ticked; };
    host.StateListText = [this] { return listText; };
    host.SetStateListText = [this](const std::string& t) {
      // Click ignores the list while the tag is nonzero (see SelectionsByCodeAreIgnored). This
      // check proves that putting the text back cannot be taken as a new user pick.
      EXPECT_NE(program.mainForm.TestCodeList1Tag, 0) << "putting the list back is a change by code";
      listText = t;
    };
    host.RoomListText = [] { return std::string("791F8"); };
    // These are the values that a successful load must leave in ViewScrollX and ViewScrollY.
    host.LevelScroll = [] { return std::make_pair(7, 3); };
  }
  StatePick Click() { return room::TestCodeList1_Click(program, seams, host); }
};

TEST(StateListClick, LoadsTheChosenOccurrenceOfTheSameRoom) {
  StateFixture f;
  f.program.shell.ScrollPlmMode = true;
  EXPECT_EQ(f.Click(), StatePick::Loaded);
  // The room list text "791F8" is read as hex, and 0x791F8 is 496120 in decimal. The code E612 and
  // occurrence 2 come from "E612 Event Set 2".
  EXPECT_EQ(f.loadCalls, std::vector<std::string>{"496120 E612 2"});
  EXPECT_EQ(f.program.mainForm.NewStateText1, "E612 Event Set 2");
  EXPECT_EQ(f.program.mainForm.TestCodeList1Tag, 0);
  EXPECT_FALSE(f.program.shell.ScrollPlmMode);
  EXPECT_EQ(f.program.shell.ViewScrollX, 7);
  EXPECT_EQ(f.program.shell.ViewScrollY, 3);
  EXPECT_TRUE(f.alerts.asked.empty());

  // Following a door keeps the view's scroll position for the door's target.
  StateFixture door;
  door.program.shell.FollowingDoor = true;
  EXPECT_EQ(door.Click(), StatePick::Loaded);
  // While following a door, Click requests no view, so the scroll stays at its default of 0 rather
  // than taking 7 and 3.
  EXPECT_EQ(door.program.shell.ViewScrollX, 0);
}

TEST(StateListClick, SelectionsByCodeAreIgnored) {
  StateFixture f;
  // A tag of 1 marks a list change made by code, so Click returns Ignored before asking or loading
  // anything.
  f.program.mainForm.TestCodeList1Tag = 1;
  EXPECT_EQ(f.Click(), StatePick::Ignored);
  EXPECT_TRUE(f.loadCalls.empty());
}

// The room always starts changed. With the box ticked, exactly one question (alert 9) is asked.
// Cancel, or a save that fails, keeps the state: no load, list text back to the shown state, tag
// cleared. Yes saves, then loads. No loads without saving and leaves RoomChanged false. With the
// box unticked, the load happens without a question and RoomChanged stays true.
TEST(StateListClick, UnsavedChangesQuestion) {
  struct Case {
    const char* name;
    bool ticked;
    int answer;
    bool saves;
    StatePick pick;
    int questions, saveCalls;
    bool roomChangedAfter;
  } cases[] = {
      {"cancel keeps the state", true, shell::kAlertCancel, true, StatePick::Kept, 1, 0, true},
      {"a refused save keeps the state", true, shell::kAlertYes, false, StatePick::Kept, 1, 1, true},
      {"yes saves, then loads", true, shell::kAlertYes, true, StatePick::Loaded, 1, 1, false},
      {"no discards", true, shell::kAlertNo, true, StatePick::Loaded, 1, 0, false},
      {"unticked: no question, the flag stays", false, shell::kAlertCancel, true, StatePick::Loaded, 0, 0,
       true},
  };
  for (const auto& c : cases) {
    StateFixture f;
    f.ticked = c.ticked;
    f.alerts.otherwise = c.answer;
    f.saves = c.saves;
    f.program.room.RoomChanged = true;
    EXPECT_EQ(f.Click(), c.pick) << c.name;
    EXPECT_EQ(f.alerts.asked, std::vector<int>(size_t(c.questions), 9)) << c.name;
    EXPECT_EQ(f.saveCalls, c.saveCalls) << c.name;
    EXPECT_EQ(f.program.room.RoomChanged, c.roomChangedAfter) << c.name;
    if (c.pick == StatePick::Kept) {
      EXPECT_TRUE(f.loadCalls.empty()) << c.name;
      EXPECT_EQ(f.listText, "E5E6 Default 1") << c.name;
      EXPECT_EQ(f.program.mainForm.TestCodeList1Tag, 0) << c.name;
    }
  }
}

// A failed load returns NotLoaded after one loader call. Scroll-PLM mode and the scroll position
// are left untouched. Both the list text and NewStateText1 return to "E5E6 Default 1", and the tag
// is cleared.
TEST(StateListClick, AFailedLoadPutsTheListBackOnTheStateShown) {
  StateFixture f;
  f.loads = false;
  f.program.shell.ScrollPlmMode = true;
  EXPECT_EQ(f.Click(), StatePick::NotLoaded);
  EXPECT_EQ(f.loadCalls.size(), 1u);
  EXPECT_TRUE(f.program.shell.ScrollPlmMode);
  EXPECT_EQ(f.program.shell.ViewScrollX, 0);
  EXPECT_EQ(f.listText, "E5E6 Default 1");
  EXPECT_EQ(f.program.mainForm.NewStateText1, "E5E6 Default 1") << "a save must not aim at the failed state";
  EXPECT_EQ(f.program.mainForm.TestCodeList1Tag, 0);

  StateFixture junk;
  // Text that ParseStateItem rejects stops Click before the loader is called, and the list is
  // still put back on the shown state.
  junk.listText = "not a state";
  EXPECT_EQ(junk.Click(), StatePick::NotLoaded);
  EXPECT_TRUE(junk.loadCalls.empty());
  EXPECT_EQ(junk.listText, "E5E6 Default 1");
}

}  // namespace
