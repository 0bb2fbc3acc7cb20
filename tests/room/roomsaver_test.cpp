// Save Room against synthetic images: the checks that refuse it, the space question, what is written
// and where, and a save read back.
#include "app/RoomSaver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "app/RoomLoader.h"
#include "fixtures/CutSave.h"
#include "fixtures/DataFiles.h"
#include "fixtures/TempDir.h"
#include "room/LevelData.h"
#include "room/RecordIo.h"
#include "room/RoomResize.h"
#include "roomsaver_fixture.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"
#include "shell/SaveJournal.h"

namespace {

using room::SaveRoomOutcome;
using savetest::RoomImageSpec;
using savetest::SavedRoomFixture;

constexpr const char* kPlainCaption = " Level Editor";

room::SaveRoomResult Save(SavedRoomFixture& f, const room::SaveRoomForm& form,
                          room::SaveRoomHooks hooks = {}) {
  return room::SaveRoomCommand(f.program, form, hooks);
}
room::SaveRoomResult Save(SavedRoomFixture& f) {
  return Save(f, room::FormFromWorkingSet(f.program));
}

// Every byte outside [from, to) of two files is equal.
void ExpectSameOutside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int64_t from,
                       int64_t to) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (static_cast<int64_t>(i) >= from && static_cast<int64_t>(i) < to) continue;
    ASSERT_EQ(a[i], b[i]) << "file byte " << std::hex << i;
  }
}

TEST(RoomSaver, RefusedDimensionsWriteNothing) {
  const struct {
    const char *w, *h;
    int alert;
    const char* caption;
  } cases[] = {
      {"0", "1", 3, "       Save Cancelled - Invalid Room Dimensions"},
      {"2", "0", 3, "       Save Cancelled - Invalid Room Dimensions"},
      {"", "1", 3, "       Save Cancelled - Invalid Room Dimensions"},
      {"8", "7", 2, "       Save Cancelled - Too Many Screens"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    SavedRoomFixture f;
    ASSERT_TRUE(f.Load());
    f.program.room.RoomChanged = true;
    const auto before = f.FileBytes();
    auto form = room::FormFromWorkingSet(f.program);
    form.WidthText1 = c.w;
    form.HeightText1 = c.h;
    const auto r = Save(f, form);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{c.alert});
    EXPECT_EQ(f.program.toolWindows.LevelCaption, std::string(kPlainCaption) + c.caption);
    EXPECT_EQ(f.FileBytes(), before);
    EXPECT_TRUE(f.program.room.RoomChanged);
  }
}

TEST(RoomSaver, FiftyScreensAreSaved) {
  SavedRoomFixture f({.width = 10, .height = 5});
  ASSERT_TRUE(f.Load());
  const auto r = Save(f);
  EXPECT_EQ(r.Outcome, SaveRoomOutcome::Saved);
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(RoomSaver, UnchangedSaveKeepsEveryByteOutsideTheLevelDataSpace) {
  for (bool layer2 : {false, true}) {
    for (bool header : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (layer2 ? "layer 2" : "no layer 2") << (header ? ", copier header" : ""));
      SavedRoomFixture f({.width = 2, .height = 1, .layer2 = layer2, .copierHeader = header});
      const int32_t space = 0x1000;
      f.WriteLevelEntries(space);
      ASSERT_TRUE(f.Load());
      const auto levelBefore = f.DecompressedAt(f.levelPc);
      const auto before = f.FileBytes();
      f.program.room.RoomChanged = true;

      const auto r = Save(f);
      ASSERT_EQ(r.Outcome, SaveRoomOutcome::Saved);
      EXPECT_TRUE(r.LevelDataWritten);
      EXPECT_FALSE(f.program.room.RoomChanged);
      const auto after = f.FileBytes();
      const int64_t start = f.program.shell.RomBase - 1 + f.levelPc;
      ExpectSameOutside(before, after, start, start + space);
      EXPECT_EQ(f.DecompressedAt(f.levelPc), levelBefore);
      // The new data is smaller than the direct copies built in: the rest of the old length is $FF, and
      // nothing past the old length changed.
      ASSERT_LT(r.NewCompressedSize, r.OldCompressedSize);
      EXPECT_EQ(r.OldCompressedSize, f.oldCompressedSize);
      for (int64_t i = start + r.NewCompressedSize; i < start + r.OldCompressedSize; ++i) {
        ASSERT_EQ(after[static_cast<size_t>(i)], 0xFF) << i - start;
      }
      ExpectSameOutside(before, after, start, start + r.OldCompressedSize);
      EXPECT_EQ(f.program.toolWindows.LevelCaption,
                std::string(kPlainCaption) + "       Room Level Data Compressed Size: " +
                    std::to_string(r.NewCompressedSize) + " / " + std::to_string(space));
    }
  }
}

// The space question at, under and over the space level_entries.txt allots.
TEST(RoomSaver, SpaceCheckAtUnderAndOverItsLimit) {
  const struct {
    int delta;  // space - new compressed size
    bool asks;
  } cases[] = {{0, false}, {1, false}, {-1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta);
    SavedRoomFixture f;
    ASSERT_TRUE(f.Load());
    const int32_t n = f.CompressedSizeNow();
    f.WriteLevelEntries(n + c.delta);
    const auto r = Save(f);  // an unanswered alert 1 is a Cancel
    EXPECT_EQ(f.alerts.asked, c.asks ? std::vector<int32_t>{1} : std::vector<int32_t>{});
    EXPECT_EQ(r.Ok(), !c.asks);
    EXPECT_EQ(r.NewCompressedSize, n);
  }
}

// Level data refused at alert 1: the other records are saved, the level data stays as it was, a new
// size is not written over the old data, and the room still counts as changed.
TEST(RoomSaver, CancelAtAlert1SavesEverythingButTheLevelData) {
  for (bool resized : {false, true}) {
    SCOPED_TRACE(resized ? "resized" : "same size");
    SavedRoomFixture f;
    ASSERT_TRUE(f.Load());
    room::RoomWorkingSet& ws = f.program.room;
    // An edit of the header, of an enemy and of a block, then data that does not fit.
    ws.Layer1[5] = 0x1234;
    ws.EnemyPopulation[1].X = 0x0155;
    ws.RoomChanged = true;
    const int32_t n = f.CompressedSizeNow();
    f.WriteLevelEntries(n - 10);
    const auto level = f.DecompressedAt(f.levelPc);
    auto form = room::FormFromWorkingSet(f.program);
    form.XText1 = "2A";
    if (resized) form.WidthText1 = "3";
    // A resize first asks about the other state, whose level data keeps the old size.
    const std::vector<int32_t> resizeQuestion = resized ? std::vector<int32_t>{0} : std::vector<int32_t>{};
    f.alerts.answers = {shell::kAlertCancel};
    if (resized) f.alerts.answers.push_front(shell::kAlertOK);
    int reloads = 0;
    room::SaveRoomHooks hooks;
    hooks.ReloadState = [&] { ++reloads; };

    const auto r = Save(f, form, hooks);
    EXPECT_EQ(r.Outcome, SaveRoomOutcome::LevelDataRefused);
    EXPECT_FALSE(r.Ok());
    auto asked = resizeQuestion;
    asked.push_back(1);
    EXPECT_EQ(f.alerts.asked, asked);
    EXPECT_TRUE(ws.RoomChanged) << "the blocks on screen are not in the image";
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(f.DecompressedAt(f.levelPc), level);
    auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase);
    const auto header = room::ReadRecord<room::RoomHeader>(*rom, f.headerPc);
    EXPECT_EQ(header.MapX, 0x2A);
    EXPECT_EQ(header.Width, 2) << "the old size stays with the old data";
    EXPECT_EQ(rom->ReadWord(f.enemyPc + 16 + 2), 0x0155) << "the enemy edit is in the image";
    EXPECT_EQ(f.program.toolWindows.ForceSaveCountdown, 50);
    const std::string space = std::to_string(n - 10);
    EXPECT_EQ(f.program.toolWindows.LevelCaption,
              std::string(kPlainCaption) + "       Room Level Data Not Saved.   Compressed Size: " +
                  std::to_string(r.NewCompressedSize) + " / " + space +
                  "   Old Size: " + std::to_string(f.oldCompressedSize) + " / " + space +
                  (resized ? "       Room Size Not Saved" : ""));
    // The task log says what was written and what was not.
    const auto& log = f.program.shell.log.Lines;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(),
              "Room $" + form.MDBComboText + " State $E5E6: saved " +
                  (resized ? "header (at its old size)" : "header") +
                  ", state entry, state record, scroll table, enemies, PLMs; not saved: level data");
    EXPECT_EQ(std::any_of(
                  log.begin(), log.end(),
                  [](const std::string& l) { return l.find("the new size 3 x 1 was not saved") != l.npos; }),
              resized);
    // While the countdown from the declined question is 50 or more, the next save writes without asking.
    f.alerts.asked.clear();
    if (resized) f.alerts.answers = {shell::kAlertOK};
    const auto again = Save(f, form, hooks);
    EXPECT_TRUE(again.Ok());
    EXPECT_EQ(f.alerts.asked, resizeQuestion);
    EXPECT_FALSE(ws.RoomChanged);
    EXPECT_EQ(f.program.toolWindows.ForceSaveCountdown, 0);
    EXPECT_EQ(reloads, resized ? 1 : 0);
  }
}

TEST(RoomSaver, OkAtAlert1WritesOverWhatFollows) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load());
  const int32_t n = f.CompressedSizeNow();
  f.WriteLevelEntries(n - 10);
  f.alerts.answers = {shell::kAlertOK};
  room::SaveRoomHooks hooks;
  auto form = room::FormFromWorkingSet(f.program);
  form.MDBComboText = "791F8";
  form.TestCodeList1Text = "E5E6 Default 1";
  const auto r = Save(f, form, hooks);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{1});
  EXPECT_EQ(f.program.shell.log.Lines,
            std::vector<std::string>{"Saved Room $791F8  State $E5E6  1: " + std::to_string(n) + " / " +
                                     std::to_string(n - 10)});
  EXPECT_EQ(f.program.toolWindows.ForceSaveCountdown, 0);
}

TEST(RoomSaver, ForcedSaveWritesOversizeDataWithoutAsking) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load());
  f.WriteLevelEntries(f.CompressedSizeNow() - 100);
  f.program.toolWindows.ForceSaveCountdown = 100;  // Ctrl+Shift+S
  const auto level = f.DecompressedAt(f.levelPc);
  EXPECT_TRUE(Save(f).Ok());
  EXPECT_TRUE(f.alerts.asked.empty());
  EXPECT_EQ(f.program.toolWindows.ForceSaveCountdown, 0);
  EXPECT_EQ(f.DecompressedAt(f.levelPc), level);
}

// An address the list does not hold, or a comment after it, has no space the list vouches for: the save
// asks. The size shown is measured to the last listed address, or " / ???" below 1.
TEST(RoomSaver, UnknownSpaceAsksAndShowsWhatTheListGives) {
  const struct {
    const char* name;
    bool listed;  // the address has a line; the line after it is a comment
  } cases[] = {{"unlisted address", false}, {"comment after the address", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SavedRoomFixture f;
    ASSERT_TRUE(f.Load());
    const std::string other = fixtures::Hex(static_cast<uint32_t>(f.levelPc2), 6);
    f.WriteLevelEntriesText(c.listed ? fixtures::Hex(static_cast<uint32_t>(f.levelPc), 6) +
                                           " here\r\n' note\r\n" + other + " next\r\n"
                                     : "' blocks\r\n" + other + " only another one\r\n");
    const std::string space = c.listed ? "???" : std::to_string(f.levelPc2 - f.levelPc);
    const std::string n = std::to_string(f.CompressedSizeNow());
    EXPECT_EQ(room::GetLevelDataSizeText(f.program, -1), n + " / " + space);
    // Cancel: the question protects what follows; the level data is not written.
    const auto level = f.DecompressedAt(f.levelPc);
    EXPECT_EQ(Save(f).Outcome, SaveRoomOutcome::LevelDataRefused);
    EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{1});
    EXPECT_EQ(f.DecompressedAt(f.levelPc), level);
    EXPECT_NE(f.program.toolWindows.LevelCaption.find("Compressed Size: " + n + " / " + space),
              std::string::npos);
    // OK: written, with the caption for the space the list gives.
    f.program.toolWindows.ForceSaveCountdown = 0;
    f.alerts.answers = {shell::kAlertOK};
    EXPECT_TRUE(Save(f).Ok());
    EXPECT_EQ(f.program.toolWindows.LevelCaption,
              std::string(kPlainCaption) + "       Room Level Data Compressed Size: " + n +
                  (c.listed ? " / ??? (Unknown Size Available - Invalid Level Entry)" : " / " + space));
  }
}

// Alert 6: the header and the populations are saved; the state's records and level data are not.
TEST(RoomSaver, StateMissingFromTheWalkSavesOnlyHeaderAndPopulations) {
  const struct {
    const char* name;
    std::string stateText;
    bool corruptCode;
  } cases[] = {
      {"occurrence not in the room", "E612 Event Set 2", false},
      {"code not in the room", "E629 Boss Dead 1", false},
      {"unknown code in the header's list", "E5E6 Default 1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SavedRoomFixture f;
    ASSERT_TRUE(f.Load());
    if (c.corruptCode) {
      auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase, shell::RomFile::Mode::ReadWrite);
      ASSERT_TRUE(rom->WriteWord(f.entryPcs[0], 0xE123));
    }
    f.program.mainForm.NewStateText1 = c.stateText;
    f.program.room.RoomChanged = true;
    f.program.room.EnemyPopulation[0].Y = 0x0177;
    f.program.room.Layer1[0] = 0x0333;
    const auto before = f.FileBytes();
    auto form = room::FormFromWorkingSet(f.program);
    form.XText1 = "2A";
    form.HeightText1 = "2";
    form.MusicData = 0x1E;
    EXPECT_EQ(Save(f, form).Outcome, SaveRoomOutcome::CorruptedHeader);
    EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{6});
    EXPECT_TRUE(f.program.room.RoomChanged) << "the blocks were not written";
    auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase);
    const auto header = room::ReadRecord<room::RoomHeader>(*rom, f.headerPc);
    EXPECT_EQ(header.MapX, 0x2A);
    EXPECT_EQ(header.Height, 1) << "no level data at the new size, so no new size";
    EXPECT_EQ(rom->ReadWord(f.enemyPc + 4), 0x0177);
    // Nothing else: the header's map byte and the enemy's Y are the only changes.
    const int64_t base = f.program.shell.RomBase - 1;
    auto after = f.FileBytes();
    after[size_t(base + f.headerPc + 2)] = before[size_t(base + f.headerPc + 2)];
    after[size_t(base + f.enemyPc + 4)] = before[size_t(base + f.enemyPc + 4)];
    after[size_t(base + f.enemyPc + 5)] = before[size_t(base + f.enemyPc + 5)];
    EXPECT_EQ(after, before);
    EXPECT_NE(
        f.program.toolWindows.LevelCaption.find("State Not Found - Only The Header And Populations Saved"),
        std::string::npos);
  }
}

TEST(RoomSaver, SaveAndReloadGiveTheSameRoom) {
  SavedRoomFixture f({.width = 2, .height = 1, .layer2 = true});
  ASSERT_TRUE(f.Load("E612 Event Set 1"));
  room::RoomWorkingSet& ws = f.program.room;
  ws.Layer1[17] = 0x2C0F;
  ws.Bts[17] = 0x44;
  ws.Layer2[300] = 0x0ABC;
  ws.ScrollData.Screens[1] = 2;
  auto form = room::FormFromWorkingSet(f.program);
  form.XText1 = "1C";
  form.UpScrollerText1 = "71";
  form.RegionCombo1 = 5;
  form.StateChecker1_2 = 0x1F;
  form.StateGraphicSetCombo1 = 9;
  form.MusicData = 0x0C;
  form.MusicTrack = 0x06;
  form.XYScroll1_0 = 3;
  form.XYScroll1_1 = 16;
  form.Layer2TypeCheck1 = 0;
  form.Pointers.FxPtr = 0x8123;
  form.DoorListPtr = 0x9310;
  const auto saved = ws;
  ASSERT_TRUE(Save(f, form).Ok());

  ASSERT_TRUE(f.Load("E612 Event Set 1"));
  EXPECT_EQ(ws.Layer1, saved.Layer1);
  EXPECT_EQ(ws.Bts, saved.Bts);
  EXPECT_EQ(ws.Layer2, saved.Layer2);
  EXPECT_EQ(ws.ScrollData, saved.ScrollData);
  const room::RoomHeader& h = ws.CurrentRoomHeader;
  EXPECT_EQ(h.MapX, 0x1C);
  EXPECT_EQ(h.UpScroller, 0x71);
  EXPECT_EQ(h.Area, 5);
  EXPECT_EQ(h.DoorListPtr, 0x9310);
  EXPECT_EQ(h.Index, 0x12);
  const room::RoomStateData& d = ws.CurrentStateData;
  EXPECT_EQ(d.Tileset, 9);
  EXPECT_EQ(d.MusicData, 0x0C);
  EXPECT_EQ(d.MusicTrack, 0x06);
  EXPECT_EQ(d.FxPtr, 0x8123);
  EXPECT_EQ(d.Layer2Scroll, 0x0030);  // X $30 (bar 3, layer 2), Y $00 (bar 16), both kinds 0
  auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase);
  EXPECT_EQ(rom->ReadByte(f.entryPcs[0] + 2), 0x1F) << "the one-byte parameter";
  // The default state's level data was not touched.
  EXPECT_EQ(room::ReadRecord<room::RoomStateData>(*rom, f.stateDataPcs[1]).Tileset, 3);
}

TEST(RoomSaver, ResizedRoomIsWrittenAtItsNewSizeAndReloaded) {
  SavedRoomFixture f({.width = 2, .height = 1});
  ASSERT_TRUE(f.Load());
  const auto before = f.program.room.Layer1;
  int reloads = 0;
  room::SaveRoomHooks hooks;
  hooks.ReloadState = [&] { ++reloads; };
  auto form = room::FormFromWorkingSet(f.program);
  form.WidthText1 = "3";
  form.HeightText1 = "2";
  // The other state's own level data keeps 2 x 1 screens: named before anything is written; Cancel
  // leaves the image as it was.
  const auto before_image = f.FileBytes();
  f.alerts.answers = {shell::kAlertCancel};
  const auto declined = Save(f, form, hooks);
  EXPECT_EQ(declined.Outcome, SaveRoomOutcome::ResizeDeclined);
  EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{0});
  EXPECT_EQ(f.FileBytes(), before_image);
  const std::string named = "E612 Event Set 1 (512 blocks)";
  EXPECT_NE(f.program.toolWindows.LevelCaption.find("Save Cancelled - Other States Keep Another Size"),
            std::string::npos);
  ASSERT_FALSE(f.program.shell.log.Lines.empty());
  EXPECT_NE(f.program.shell.log.Lines.back().find("Other States Keep Level Data Of Another Size: " + named),
            std::string::npos);
  EXPECT_EQ(reloads, 0);

  f.alerts.answers = {shell::kAlertOK};
  const auto r = Save(f, form, hooks);
  ASSERT_TRUE(r.Ok());
  EXPECT_TRUE(r.SizeChanged);
  EXPECT_EQ(reloads, 1);

  ASSERT_TRUE(f.Load());
  const room::RoomWorkingSet& ws = f.program.room;
  EXPECT_EQ(ws.CurrentRoomHeader.Width, 3);
  EXPECT_EQ(ws.CurrentRoomHeader.Height, 2);
  ASSERT_EQ(ws.Layer1.size(), 6u * 256);
  for (size_t row = 0; row < 32; ++row) {
    for (size_t col = 0; col < 48; ++col) {
      const uint16_t expected = row < 16 && col < 32 ? before[row * 32 + col] : room::kNewBlockWord;
      ASSERT_EQ(ws.Layer1[row * 48 + col], expected) << row << "," << col;
    }
  }
}

// Keeps the texts of the questions it answers.
class TextAlerts : public shell::AlertPresenter {
 public:
  std::deque<int> answers;
  std::vector<std::string> texts;
  int Present(const shell::AlertSpec& spec, bool& dontShowAgain) override {
    dontShowAgain = false;
    texts.push_back(spec.caption + "|" + spec.firstText);
    const int a = answers.empty() ? shell::kAlertCancel : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
};

// A shrink that drops blocks asks first, naming the doors among them; Cancel writes nothing.
TEST(RoomSaver, AShrinkAsksBeforeBlocksAreCutOff) {
  SavedRoomFixture f;
  TextAlerts alerts;
  f.program.shell.alerts.Presenter = &alerts;
  ASSERT_TRUE(f.Load());
  room::RoomWorkingSet& ws = f.program.room;
  // Column 20 of row 0 lies in the right screen: a door there.
  ws.Layer1[20] = 0x9012;
  ws.RoomChanged = true;
  auto form = room::FormFromWorkingSet(f.program);
  form.WidthText1 = "1";
  const auto before = f.FileBytes();
  const auto r = Save(f, form);
  EXPECT_EQ(r.Outcome, SaveRoomOutcome::ResizeDeclined);
  EXPECT_EQ(f.FileBytes(), before);
  EXPECT_TRUE(ws.RoomChanged);
  ASSERT_EQ(alerts.texts.size(), 1u);
  EXPECT_NE(alerts.texts[0].find(" Room Shrinks|The room shrinks from 2 x 1 to 1 x 1 screens: "), std::string::npos)
      << alerts.texts[0];
  EXPECT_NE(alerts.texts[0].find("1 of them door blocks"), std::string::npos) << alerts.texts[0];
  EXPECT_NE(f.program.shell.log.Lines.back().find("Save Cancelled - The Room Would Lose"), std::string::npos);

  // OK to both questions (the shrink, the other state's size): written at the new size.
  alerts.texts.clear();
  alerts.answers = {shell::kAlertOK, shell::kAlertOK};
  ASSERT_TRUE(Save(f, form).Ok());
  ASSERT_EQ(alerts.texts.size(), 2u);
  EXPECT_NE(alerts.texts[1].find("E612 Event Set 1 (512 blocks)"), std::string::npos) << alerts.texts[1];
  EXPECT_EQ(room::LevelData::Read(f.DecompressedAt(f.levelPc)).Layer1.size(), 256u);
  EXPECT_FALSE(ws.RoomChanged);
}

TEST(RoomSaver, ConditionCodeIsChangedOnlyToOneOfTheSameEntryLength) {
  const struct {
    uint16_t code;
    uint16_t written;
  } cases[] = {{0xE629, 0xE629}, {0xE640, 0xE612}};  // E629 has length 5 like E612; E640 has 4
  for (const auto& c : cases) {
    SavedRoomFixture f;
    ASSERT_TRUE(f.Load("E612 Event Set 1"));
    auto form = room::FormFromWorkingSet(f.program);
    form.RoomStatesCombo = c.code;
    std::vector<std::string> items;
    int selected = -1;
    room::SaveRoomHooks hooks;
    hooks.RebuildStateList = [&](const std::vector<std::string>& v, int at) {
      items = v;
      selected = at;
    };
    ASSERT_TRUE(Save(f, form, hooks).Ok());
    auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase);
    EXPECT_EQ(rom->ReadWord(f.entryPcs[0]), c.written);
    // A refused change says so; the rest of the save goes on.
    const bool refused = c.code != c.written;
    EXPECT_EQ(f.program.toolWindows.LevelCaption.find(
                  "Condition Not Changed - $E640 Has Another Entry Length") != std::string::npos,
              refused);
    if (refused) {
      ASSERT_FALSE(f.program.shell.log.Lines.empty());
      EXPECT_NE(f.program.shell.log.Lines.back().find("are 4 bytes long, not 5"), std::string::npos)
          << f.program.shell.log.Lines.back();
    }
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].substr(0, 4), fixtures::Hex(c.written, 4));
    EXPECT_EQ(items[1], "E5E6 Default 1");
    // The saved state stays the state on screen, under its new item.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(f.program.mainForm.NewStateText1, items[0]);
    EXPECT_EQ(f.program.room.LoadedStateCode, fixtures::Hex(c.written, 4));
  }
}

TEST(RoomSaver, PointersOnlyWritesHeaderEntryAndRecord) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load());
  f.program.room.Layer1[0] = 0x0001;
  f.program.room.ScrollData.Screens[0] = 2;
  f.program.roomSave.SavePointersOnly = true;
  room::SaveRoomHooks hooks;
  auto form = room::FormFromWorkingSet(f.program);
  form.Pointers.EnemyGfxPtr = 0x8222;
  const auto before = f.FileBytes();
  ASSERT_TRUE(Save(f, form, hooks).Ok());
  const auto after = f.FileBytes();
  const int64_t record = f.stateDataPcs[1];
  ExpectSameOutside(before, after, record, record + room::RoomStateData::kSize);
  EXPECT_NE(before, after);
}

// A save that writes no level data (Save Pointers, a Mode 7 room) refuses a new size, so the room opens
// again at the size its level data has.
TEST(RoomSaver, ASaveWithoutLevelDataKeepsTheSize) {
  for (bool mode7 : {false, true}) {
    SCOPED_TRACE(mode7 ? "Mode 7 room" : "Save Pointers");
    SavedRoomFixture f;
    ASSERT_TRUE(f.Load());
    const auto layer1 = f.program.room.Layer1;
    f.program.roomSave.SavePointersOnly = !mode7;
    auto form = room::FormFromWorkingSet(f.program);
    form.WidthText1 = "4";
    form.XText1 = "31";
    std::vector<uint8_t> mode7Cells(16384, 0);
    if (mode7) {
      form.Mode7 = true;
      form.Mode7Map = mode7Cells;
      form.Mode7Graphics = mode7Cells;
    }
    int reloads = 0;
    room::SaveRoomHooks hooks;
    hooks.ReloadState = [&] { ++reloads; };
    Save(f, form, hooks);
    EXPECT_EQ(reloads, 0);
    EXPECT_NE(f.program.toolWindows.LevelCaption.find("Room Size Not Saved"), std::string::npos);
    f.program.roomSave.SavePointersOnly = false;

    // The room opens again, through the loader itself, at its old size and with its blocks.
    std::string code;
    f.program.mainForm.TestCodeList1Tag = 1;
    ASSERT_EQ(room::LoadRoom(f.program, f.headerPc, code, 1), room::LoadRoomOutcome::Loaded);
    EXPECT_EQ(f.program.room.CurrentRoomHeader.Width, 2);
    EXPECT_EQ(f.program.room.CurrentRoomHeader.MapX, 0x31) << "the rest of the header was saved";
    EXPECT_EQ(f.program.room.Layer1, layer1);
  }
}

TEST(RoomSaver, PopulationsAreResizedToTheCountsAndWritten) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load());
  room::RoomWorkingSet& ws = f.program.room;
  ASSERT_EQ(ws.EnemyPLMScroll1Tag[0], 5);
  ASSERT_EQ(ws.EnemyPLMScroll1Tag[1], 3);
  f.program.objects.DefaultPlmId = static_cast<int16_t>(0xB703);
  ws.EnemyPLMScroll1 = {3, 5};
  f.alerts.answers = {shell::kAlertOK};
  ASSERT_TRUE(Save(f, room::FormFromWorkingSet(f.program)).Ok());
  EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{shell::kAlertPlmListTooLarge}) << "only the grown list asks";

  auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase);
  EXPECT_EQ(rom->ReadWord(f.enemyPc + 2 * 16 + 2), 0x40 + 2 * 0x20) << "enemy 2 kept";
  EXPECT_EQ(rom->ReadWord(f.enemyPc + 3 * 16), 0xFFFF);
  EXPECT_EQ(rom->ReadByte(f.enemyPc + 3 * 16 + 2), 2) << "the kill count follows";
  const auto plm3 = room::PLMPopulationEntry::Read(rom->Read(f.plmPc + 3 * 6, 6));
  EXPECT_EQ(plm3, (room::PLMPopulationEntry{.Plm = 0xB703, .X = 1, .Y = 1}));
  EXPECT_EQ(rom->ReadWord(f.plmPc + 5 * 6), 0x0000);
  EXPECT_EQ(ws.EnemyPLMScroll1Tag[0], 3);
  EXPECT_EQ(ws.EnemyPLMScroll1Tag[1], 5);
  EXPECT_FALSE(ws.Markers.EnemyBox[3].Enabled);
  EXPECT_FALSE(ws.Markers.EnemyBox[4].Enabled);
  EXPECT_TRUE(ws.Markers.EnemyBox[2].Enabled);
  EXPECT_TRUE(ws.Markers.PLMBox[4].Enabled);

  // Count 0: the enemy list written is the terminator alone.
  ws.EnemyPLMScroll1[0] = 0;
  ASSERT_TRUE(Save(f, room::FormFromWorkingSet(f.program)).Ok());
  EXPECT_EQ(rom->ReadWord(f.enemyPc), 0xFFFF);
  EXPECT_FALSE(ws.Markers.EnemyBox[0].Enabled);
}

// A room grown from 2 to 3 screens with its enemy list cut to 3 and a block painted, saved with its
// `failing`th write failing (and, with putBackFails, every write that would put the save back).
struct FailingSave {
  SavedRoomFixture f{{.width = 2, .height = 1}};
  std::vector<uint8_t> before;
  room::SaveRoomResult r;

  FailingSave(int failing, bool putBackFails) {
    f.WriteLevelEntries(0x8000);
    f.alerts.otherwise = shell::kAlertOK;  // the other state keeps its size: saved anyway
    EXPECT_TRUE(f.Load());
    f.program.room.Layer1[5] ^= 0x0155;
    f.program.room.RoomChanged = true;
    f.program.room.EnemyPLMScroll1[0] = 3;
    auto form = room::FormFromWorkingSet(f.program);
    form.WidthText1 = "3";
    before = f.FileBytes();
    shell::RomFile::FailNthWriteForTests(failing);
    shell::ImageWriteBatch::FailPutBackForTests(putBackFails);
    r = Save(f, form);
    shell::RomFile::FailNthWriteForTests(0);
    shell::ImageWriteBatch::FailPutBackForTests(false);
  }
};

// The save writes the header, the state entry and record, the scroll table, the level data and both
// populations. A failure at any one of those writes leaves the image byte-identical and the room unsaved.
TEST(RoomSaver, ASaveWhoseThirdWriteFailsLeavesTheImageByteIdentical) {
  int failing = 1;
  for (;; ++failing) {
    SCOPED_TRACE(failing);
    FailingSave t(failing, false);
    if (t.r.Ok()) break;  // fewer writes than `failing`: every one of them was tried
    EXPECT_EQ(t.r.Outcome, SaveRoomOutcome::WriteFailed);
    EXPECT_EQ(t.f.FileBytes(), t.before);
    EXPECT_TRUE(t.f.program.room.RoomChanged);
    EXPECT_NE(t.f.program.toolWindows.LevelCaption.find("Save Failed"), std::string::npos);
    ASSERT_LT(failing, 20);
  }
  EXPECT_GT(failing, 6) << "the save makes a write of each record";
}

// A save its batch refuses before it writes (the journal of an earlier save cut short is still there):
// nothing is written, the populations' edits stay unsaved, and the batch's reason is told.
TEST(RoomSaver, ASaveItsBatchRefusesWritesNothingAndTellsWhy) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load());
  room::RoomWorkingSet& ws = f.program.room;
  ++ws.EnemyPopulation[0].X;
  ++ws.PlmPopulation[0].X;
  ws.RoomChanged = true;
  const auto journal = shell::JournalPathFor(f.romPath, shell::ImageWriteBatch::JournalFolder());
  std::filesystem::create_directories(journal.parent_path());
  fixtures::WriteFileBytes(journal, {'c', 'u', 't'});
  const auto before = f.FileBytes();
  const auto r = Save(f);
  EXPECT_EQ(r.Outcome, SaveRoomOutcome::WriteFailed);
  EXPECT_EQ(f.FileBytes(), before);
  EXPECT_TRUE(ws.RoomChanged);
  ASSERT_FALSE(f.alerts.texts.empty());
  EXPECT_NE(f.alerts.texts.back().find("the journal " + journal.string() + " of an earlier save"),
            std::string::npos)
      << f.alerts.texts.back();
}

// The same save on a disk that stays failing: the bytes cannot be put back either. The header goes
// last, so until its own write the room opens again at its old size; the message box says the image is
// partly saved, names the records left written and a copy of the image as it was before the save.
TEST(RoomSaver, AFailedSaveWhosePutBackFailsSaysWhatIsLeftAndTheRoomStillLoads) {
  const std::vector<std::string> order = {"level data",  "scroll table", "enemies", "PLMs",
                                          "state entry", "state record", "header"};
  int failing = 1;
  for (;; ++failing) {
    SCOPED_TRACE(failing);
    FailingSave t(failing, true);
    SavedRoomFixture& f = t.f;
    if (t.r.Ok()) break;
    ASSERT_LT(failing, 20);
    EXPECT_EQ(t.r.Outcome, SaveRoomOutcome::WriteFailed);
    EXPECT_TRUE(f.program.room.RoomChanged);
    EXPECT_NE(f.program.toolWindows.LevelCaption.find("Save Failed - The ROM Is Partly Saved"),
              std::string::npos);
    // The question about the other state's size, then a message box of its own.
    ASSERT_EQ(f.alerts.asked, (std::vector<int32_t>{0, 0}));
    const std::string& text = f.alerts.texts.back();
    EXPECT_NE(text.find("partly saved"), std::string::npos) << text;
    // The records that changed the image are named in the order they are written, the one that failed
    // the last of them; the others as not written.
    const size_t leftAt = text.find("Left written: "), notAt = text.find("Not written: ");
    ASSERT_NE(leftAt, std::string::npos) << text;
    const std::string left =
        text.substr(leftAt, notAt == std::string::npos ? std::string::npos : notAt - leftAt);
    // The scroll table is written as it was, so it is not among them; nor are the enemies whose write
    // failed with only its first half, the entries kept as they were, down.
    if (failing == 3) {
      EXPECT_EQ(left, "Left written: level data. ") << text;
    }
    const bool headerLeft = left.find("header") != std::string::npos;
    for (const std::string& name : order) {
      EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
    }
    // The copy named holds the image as it was.
    const std::string copyAt = " before this save is ";
    const size_t from = text.find(copyAt), to = text.find(": use that copy");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << text;
    EXPECT_EQ(fixtures::ReadFileBytes(text.substr(from + copyAt.size(), to - from - copyAt.size())),
              t.before);
    // Without the header, the room opens at its old size (once the level data is whole, with its blocks).
    if (headerLeft || failing == 1) continue;
    const auto after = f.FileBytes();
    EXPECT_TRUE(std::equal(after.begin() + f.headerPc, after.begin() + f.headerPc + room::RoomHeader::kSize,
                           t.before.begin() + f.headerPc));
    std::string code = "E5E6";
    f.program.mainForm.TestCodeList1Tag = 2;
    ASSERT_EQ(room::LoadRoom(f.program, f.headerPc, code, 1), room::LoadRoomOutcome::Loaded);
    EXPECT_EQ(f.program.room.CurrentRoomHeader.Width, 2);
  }
  EXPECT_GT(failing, 7) << "every record was written";
}

// Tileset 3's graphics as an old stream, for a Mode 7 room's data to be written over.
void GiveTilesetGraphics(SavedRoomFixture& f) {
  const int32_t recordPc = f.rom.SnesToPc(0x8FE900);
  const uint32_t graphics = 0xD88000;
  std::vector<uint8_t> oldRaw(32768, 0x11);
  for (size_t i = 0; i < oldRaw.size(); i += 3) oldRaw[i] = static_cast<uint8_t>(i);
  auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase, shell::RomFile::Mode::ReadWrite);
  rom->WriteWord(0x7E7A7 + 2 * 3, 0xE900);
  const uint8_t rec[9] = {0, 0x80, 0xD7, 0x00, 0x80, 0xD8, 0, 0x90, 0xD7};
  rom->Write(recordPc, rec);
  f.rom.AddCompressed(graphics, oldRaw);
  const auto stream = f.rom.ReadPc(f.rom.SnesToPc(graphics), 40000);
  rom->Write(f.rom.SnesToPc(graphics), stream);
}

// Save Room of a grown room, a plain one and a Mode 7 one, killed at each of its write, sync, rename
// and unlink calls: the next open leaves the image as it was, never new level data under the old
// header, and the room loads at its old size.
TEST(RoomSaver, AGrownRoomsSaveCutShortAnywhereIsUndoneAtTheNextOpen) {
  for (bool mode7 : {false, true}) {
    SCOPED_TRACE(mode7 ? "Mode 7 room" : "room");
    SavedRoomFixture f{{.width = 2, .height = 1}};
    f.WriteLevelEntries(0x8000);
    f.alerts.otherwise = shell::kAlertOK;
    ASSERT_TRUE(f.Load());
    if (mode7) GiveTilesetGraphics(f);
    f.program.room.Layer1[5] ^= 0x0155;
    f.program.room.RoomChanged = true;
    f.program.room.EnemyPLMScroll1[0] = 3;
    auto form = room::FormFromWorkingSet(f.program);
    form.WidthText1 = "3";
    const std::vector<uint8_t> map(16384, 0x21), gfx(16384, 0x43);
    if (mode7) {
      form.Mode7 = true;
      form.Mode7Map = map;
      form.Mode7Graphics = gfx;
    }
    const fixtures::CutRuns runs = fixtures::CutAtEveryPoint(f.romPath, f.dir.TempFolder(), [&] { Save(f, form); });
    fixtures::ExpectNeverMixed(runs, 12);
    std::string code = "E5E6";
    f.program.mainForm.TestCodeList1Tag = 1;
    ASSERT_EQ(room::LoadRoom(f.program, f.headerPc, code, 1), room::LoadRoomOutcome::Loaded);
    EXPECT_EQ(f.program.room.CurrentRoomHeader.Width, 2);
  }
}

TEST(RoomSaver, PopulationPastItsBankRefusesTheWholeSave) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load());
  room::RoomWorkingSet& ws = f.program.room;
  ws.PLMLabel = 0x7FFF0;  // three PLMs and their $0000 need 20 bytes; 16 are left in the bank
  ws.RoomChanged = true;
  const auto before = f.FileBytes();
  EXPECT_EQ(Save(f).Outcome, SaveRoomOutcome::PopulationTooLong);
  EXPECT_EQ(f.FileBytes(), before);
  EXPECT_TRUE(ws.RoomChanged);
  EXPECT_EQ(ws.PlmPopulation.size(), 3u);
}

TEST(PopulationResize, CountsZeroRaiseAndLower) {
  std::vector<room::EnemyPopulationEntry> enemies(3, room::EnemyPopulationEntry{.Species = 0xD07F, .X = 5});
  bool cleared = false;
  auto u = room::ResizeEnemyPopulation(enemies, 5, 3, 0, cleared);
  ASSERT_EQ(enemies.size(), 5u);
  EXPECT_EQ(enemies[2].X, 5);
  EXPECT_EQ(enemies[3], (room::EnemyPopulationEntry{.Species = 1, .X = 16, .Y = 16, .Special = 0x2000}));
  EXPECT_EQ(enemies[4], enemies[3]);
  EXPECT_EQ(u.size(), 2u);
  EXPECT_FALSE(cleared);

  u = room::ResizeEnemyPopulation(enemies, 0, 5, 0, cleared);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(enemies, std::vector<room::EnemyPopulationEntry>{{.Species = 0xFFFF}});
  EXPECT_EQ(u.size(), 32u);

  std::vector<room::PLMPopulationEntry> plms(4);
  u = room::ResizePlmPopulation(plms, 0, 4, 7);
  EXPECT_EQ(plms, std::vector<room::PLMPopulationEntry>{{.Plm = 0x0000}});
  EXPECT_EQ(u.size(), 40u);
  // The markers above the last one never go past the last marker.
  u = room::ResizeEnemyPopulation(enemies, 30, 40, 0, cleared);
  EXPECT_EQ(u.back().Index, 31);
}

TEST(RoomSaver, Mode7DataIsWrittenAtTheTilesetGraphics) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load());
  GiveTilesetGraphics(f);  // an old stream to measure against
  const uint32_t graphics = 0xD88000;
  std::vector<uint8_t> map(16384), gfx(16384);
  auto form = room::FormFromWorkingSet(f.program);
  form.Mode7 = true;
  form.Mode7Map = map;
  form.Mode7Graphics = gfx;
  for (size_t i = 0; i < map.size(); ++i) {
    map[i] = static_cast<uint8_t>(i % 64);
    gfx[i] = static_cast<uint8_t>(i / 128);
  }
  const auto r = Save(f, form);
  ASSERT_TRUE(r.Ok());
  const auto back = f.DecompressedAt(f.rom.SnesToPc(graphics));
  ASSERT_EQ(back.size(), 32768u);
  EXPECT_EQ(back[2 * 200], map[200]);
  EXPECT_EQ(back[2 * 200 + 1], gfx[200]);
  EXPECT_EQ(
      f.program.toolWindows.LevelCaption,
      std::string(kPlainCaption) + "       Mode 7 Compressed Size: " + std::to_string(r.NewCompressedSize));

  // A painted map that compresses larger than the graphics now there, refused at alert 1: the image stays
  // as it was and the room still counts as changed.
  uint32_t seed = 7;
  for (size_t i = 0; i < map.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    map[i] = static_cast<uint8_t>(seed >> 16);
    gfx[i] = static_cast<uint8_t>(seed >> 24);
  }
  f.program.room.RoomChanged = true;
  f.alerts.asked.clear();
  const auto before = f.FileBytes();
  const auto refused = Save(f, form);
  EXPECT_EQ(refused.Outcome, SaveRoomOutcome::LevelDataRefused);
  EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{1});
  EXPECT_EQ(f.FileBytes(), before);
  EXPECT_TRUE(f.program.room.RoomChanged);
  ASSERT_FALSE(f.program.shell.log.Lines.empty());
  EXPECT_TRUE(std::any_of(f.program.shell.log.Lines.begin(), f.program.shell.log.Lines.end(),
                          [](const std::string& l) { return l.find(": Mode 7 Data Not Saved.") != l.npos; }));

}

TEST(RoomSaver, SizeTextFollowsTheLevelEntries) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load());
  f.WriteLevelEntries(997);
  const std::string n = std::to_string(f.CompressedSizeNow());
  EXPECT_EQ(room::GetLevelDataSizeText(f.program, -1), n + " / 997");
  // The cached lookup holds until it is renewed.
  f.WriteLevelEntries(998);
  f.program.roomSave.LevelEntryCacheValid = true;
  EXPECT_EQ(room::GetLevelDataSizeText(f.program, 0), n + " / 997");
  EXPECT_EQ(room::GetLevelDataSizeText(f.program, -1), n + " / 998");
  f.WriteLevelEntriesText("' nothing listed\r\n");
  EXPECT_EQ(room::GetLevelDataSizeText(f.program, -1), n + " / ???");
  // After a save of the same data the text is the same.
  f.WriteLevelEntries(0x800);
  const std::string loaded = room::GetLevelDataSizeText(f.program, -1);
  ASSERT_TRUE(Save(f).Ok());
  EXPECT_EQ(room::GetLevelDataSizeText(f.program, -1), loaded);
}

TEST(LevelEntries, LookupOfTheSpace) {
  const struct {
    const char* text;
    int32_t pc;
    std::optional<int32_t> space;
    bool holds;  // the list vouches for that space
  } cases[] = {
      {"' starts\r\n21C000 a\r\n21C3E5 b\r\n", 0x21C000, 997, true},
      {"' starts\n21C000 a\n21C3E5 b\n", 0x21C000, 997, true},                   // LF only
      {"21C000 a\r\n' comment\r\n21C3E5 b\r\n", 0x21C000, std::nullopt, false},  // the comment's value is 0
      {"21C000 a\r\n21C3E5 b\r\n", 0x21C3E5, std::nullopt, false},               // the last block
      // Not listed: measured to the last listed address, which vouches for nothing.
      {"21C000 a\r\n21C3E5 b\r\n' end\r\n", 0x21C001, 996, false},
      {"21C000 a\r\n21C3E5 b\r\n", 0x21C3F0, std::nullopt, false},  // past the last one
      {"07C000 a\r\n07D000 b\r\n", 0x7C000, 0x1000, true},          // below $100000, leading zero
      {"'21C000 commented out\r\n21C000 a\r\n21D000 b\r\n", 0x21C000, 0x1000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const room::LevelEntrySpace e = room::LookupLevelEntry(std::string_view(c.text), c.pc);
    EXPECT_EQ(e.Space(), c.space);
    EXPECT_EQ(e.Holds(c.space.value_or(1)), c.holds);
  }
}

// The file is read at the first lookup and again only when its modification time or size changes;
// once it has become a folder it lists nothing and the log says so once.
TEST(LevelEntriesFile, ReadAgainOnlyWhenTheFileChanges) {
  fixtures::TempDir dir;
  const auto path = dir.Write("Files/Data/level_entries.txt", "21C000 a\r\n21C3E5 b\r\n");
  room::LevelEntriesFile file;
  shell::TaskLog log;
  EXPECT_EQ(file.Lookup(path, 0x21C000, log).Space(), 997);

  // Same size and time: the text read before still counts.
  const auto time = std::filesystem::last_write_time(path);
  dir.Write("Files/Data/level_entries.txt", "21C000 a\r\n21C3F5 b\r\n");
  std::filesystem::last_write_time(path, time);
  EXPECT_EQ(file.Lookup(path, 0x21C000, log).Space(), 997);
  // Another size: read again.
  dir.Write("Files/Data/level_entries.txt", "21C000 a\r\n21C400 bb\r\n");
  std::filesystem::last_write_time(path, time);
  EXPECT_EQ(file.Lookup(path, 0x21C000, log).Space(), 0x400);
  // Forgotten (another image): read again whatever its size and time.
  dir.Write("Files/Data/level_entries.txt", "21C000 a\r\n21C500 bb\r\n");
  std::filesystem::last_write_time(path, time);
  file.Forget();
  EXPECT_EQ(file.Lookup(path, 0x21C000, log).Space(), 0x500);
  EXPECT_TRUE(log.Lines.empty());

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(file.Lookup(path, 0x21C000, log).Space(), std::nullopt);
  EXPECT_EQ(file.Lookup(path, 0x21C000, log).Space(), std::nullopt);
  ASSERT_EQ(log.Lines.size(), 1u);
  EXPECT_NE(log.Lines[0].find("Level data list not read: "), std::string::npos) << log.Lines[0];
  EXPECT_NE(log.Lines[0].find("is not a regular file"), std::string::npos) << log.Lines[0];
}

}  // namespace

namespace {

TEST(LevelDataBytes, SizesWithAndWithoutLayer2) {
  const std::vector<uint16_t> l1(512, 0x8001), l2(512, 0x0102);
  const std::vector<uint8_t> bts(512, 7);
  const auto with = room::BuildLevelDataBytes(l1, bts, l2);
  ASSERT_EQ(with.size(), 5u * 512 + 3);
  EXPECT_EQ(with[0], 0x00);  // size word 2N = $0400
  EXPECT_EQ(with[1], 0x04);
  EXPECT_EQ(with.back(), 0);
  EXPECT_EQ(room::BuildLevelDataBytes(l1, bts, std::vector<uint16_t>{0}).size(), 3u * 512 + 2);
  EXPECT_EQ(room::BuildMode7Bytes(std::vector<uint8_t>(16384, 1), std::vector<uint8_t>(16384, 2)).size(),
            32768u);
}

}  // namespace

namespace {

// A list longer than the one in the image would run over the bytes after it: Save asks before it
// writes, and Cancel writes nothing of the save (header, blocks and the other list neither), asks no
// further list, and leaves the lists, counts and markers as the user had them, still unsaved.
TEST(RoomSaver, GrownPopulationsCancelWritesNothing) {
  const struct {
    const char* name;
    int enemies, plms;
    std::deque<int> answers;
    std::vector<int32_t> asked;
    const char* caption;
  } cases[] = {
      {"enemies", 6, 4, {shell::kAlertCancel}, {shell::kAlertEnemyListTooLarge},
       "       Save Cancelled - The Enemy List Would Overwrite The Data After It"},
      {"PLMs after OK to the enemies", 6, 4, {shell::kAlertOK, shell::kAlertCancel},
       {shell::kAlertEnemyListTooLarge, shell::kAlertPlmListTooLarge},
       "       Save Cancelled - The PLM List Would Overwrite The Data After It"},
      {"PLMs alone", 5, 4, {shell::kAlertCancel}, {shell::kAlertPlmListTooLarge},
       "       Save Cancelled - The PLM List Would Overwrite The Data After It"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SavedRoomFixture f;
    f.WriteLevelEntries(0x1000);
    ASSERT_TRUE(f.Load());
    room::RoomWorkingSet& ws = f.program.room;
    const auto before = f.FileBytes();
    const auto enemies = ws.EnemyPopulation;
    const auto plms = ws.PlmPopulation;
    const bool enemy5 = ws.Markers.EnemyBox[5].Enabled, plm3 = ws.Markers.PLMBox[3].Enabled;
    ws.Layer1[0] = 0x8123;  // painted: the level data would change too
    ws.RoomChanged = true;
    ws.EnemyPLMScroll1 = {static_cast<int16_t>(c.enemies), static_cast<int16_t>(c.plms)};
    auto form = room::FormFromWorkingSet(f.program);
    form.XText1 = "31";  // and the header
    f.alerts.answers = c.answers;
    const auto r = Save(f, form);
    EXPECT_EQ(r.Outcome, SaveRoomOutcome::PopulationDeclined);
    EXPECT_FALSE(r.HeaderWritten);
    EXPECT_EQ(f.alerts.asked, c.asked);
    EXPECT_EQ(f.FileBytes(), before) << "not a byte of the save";
    EXPECT_TRUE(ws.RoomChanged);
    EXPECT_EQ(f.program.toolWindows.LevelCaption, std::string(kPlainCaption) + c.caption);
    EXPECT_NE(f.program.shell.log.Lines.back().find("nothing was written"), std::string::npos)
        << f.program.shell.log.Lines.back();
    // The room on screen as before: the lists, the bars' Tags and the markers.
    EXPECT_EQ(ws.EnemyPopulation, enemies);
    EXPECT_EQ(ws.PlmPopulation, plms);
    EXPECT_EQ(ws.EnemyPLMScroll1Tag, (std::array<int16_t, 2>{5, 3}));
    EXPECT_EQ(ws.Markers.EnemyBox[5].Enabled, enemy5);
    EXPECT_EQ(ws.Markers.PLMBox[3].Enabled, plm3);
    EXPECT_EQ(ws.Layer1[0], 0x8123);

    // Saved again, the questions come again; OK to each writes the whole save.
    f.alerts.asked.clear();
    f.alerts.otherwise = shell::kAlertOK;
    EXPECT_TRUE(Save(f, form).Ok());
    const std::vector<int32_t> both = {shell::kAlertEnemyListTooLarge, shell::kAlertPlmListTooLarge};
    EXPECT_EQ(f.alerts.asked, c.enemies > 5 ? both : std::vector<int32_t>{shell::kAlertPlmListTooLarge});
    auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase);
    EXPECT_EQ(rom->ReadWord(f.enemyPc + c.enemies * 16), 0xFFFF);
    EXPECT_EQ(rom->ReadWord(f.plmPc + c.plms * 6), 0x0000);
    EXPECT_EQ(rom->ReadByte(f.headerPc + 2), 0x31);
    EXPECT_EQ(room::LevelData::Read(f.DecompressedAt(f.levelPc)).Layer1[0], 0x8123);
    EXPECT_FALSE(ws.RoomChanged);
    EXPECT_EQ(ws.EnemyPLMScroll1Tag, (std::array<int16_t, 2>{static_cast<int16_t>(c.enemies), 4}));
    f.alerts.asked.clear();
    EXPECT_TRUE(Save(f, form).Ok());
    EXPECT_TRUE(f.alerts.asked.empty());
  }
}

// A room whose states have their own level data, resized through one state: the others still open
// (their missing blocks empty), and each is saved at the header's size. Through the loader itself.
TEST(RoomSaver, AStateOpensAfterItsRoomWasResizedThroughAnother) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load("E612 Event Set 1"));
  const auto defaultLevel = room::LevelData::Read(f.DecompressedAt(f.levelPc));
  auto form = room::FormFromWorkingSet(f.program);
  form.WidthText1 = "3";
  f.alerts.otherwise = shell::kAlertOK;  // the question naming the default state
  ASSERT_TRUE(Save(f, form).Ok());
  EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{0});
  ASSERT_EQ(room::LevelData::Read(f.DecompressedAt(f.levelPc2)).Layer1.size(), 3u * 256);

  std::string code = "E5E6";
  f.program.mainForm.TestCodeList1Tag = 2;
  f.alerts.asked.clear();
  ASSERT_EQ(room::LoadRoom(f.program, f.headerPc, code, 1), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{0}) << "the load says so in a message box";
  f.program.mainForm.NewStateText1 = "E5E6 Default 1";  // as the state list's Click leaves it
  room::RoomWorkingSet& ws = f.program.room;
  EXPECT_EQ(ws.CurrentRoomHeader.Width, 3);
  ASSERT_EQ(ws.Layer1.size(), 3u * 256);
  EXPECT_TRUE(std::equal(defaultLevel.Layer1.begin(), defaultLevel.Layer1.end(), ws.Layer1.begin()));
  EXPECT_TRUE(std::all_of(ws.Layer1.begin() + 512, ws.Layer1.end(),
                          [](uint16_t b) { return b == room::kNewBlockWord; }));
  ASSERT_FALSE(f.program.shell.log.Lines.empty());
  EXPECT_NE(f.program.shell.log.Lines.back().find("holds 512 of the room's 768 blocks"), std::string::npos)
      << f.program.shell.log.Lines.back();
  ASSERT_EQ(f.alerts.captions.back(), " Level Data Of Another Size");
  EXPECT_EQ(f.alerts.texts.back(), f.program.shell.log.Lines.back() + ".") << "the box's sentence ends";

  // Shrunk back through the default state: the event state's longer data opens with all its blocks,
  // and its save writes the room's.
  form = room::FormFromWorkingSet(f.program);
  form.WidthText1 = "2";
  ASSERT_TRUE(Save(f, form).Ok());
  code = "E612";
  ASSERT_EQ(room::LoadRoom(f.program, f.headerPc, code, 1), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(ws.Layer1.size(), 3u * 256);
  f.program.mainForm.NewStateText1 = "E612 Event Set 1";
  const std::string sizeText = room::GetLevelDataSizeText(f.program, -1);  // measured as it is saved
  ASSERT_TRUE(Save(f).Ok());
  EXPECT_EQ(room::LevelData::Read(f.DecompressedAt(f.levelPc2)).Layer1.size(), 2u * 256);
  EXPECT_EQ(room::GetLevelDataSizeText(f.program, -1), sizeText);
}

// A tileset byte the tileset list does not have is saved back as it is.
TEST(RoomSaver, ATilesetByteBeyondTheListIsKept) {
  SavedRoomFixture f;
  {
    auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom->Write(f.stateDataPcs[1] + 3, std::vector<uint8_t>{0x1D}));
  }
  std::vector<int> selected;
  room::LoadRoomHooks hooks;
  hooks.SelectTileset = [&](int t) { selected.push_back(t); };
  f.program.tileset.Mode7Active = true;  // as a Mode 7 room before it leaves it
  std::string code;
  ASSERT_EQ(room::LoadRoom(f.program, f.headerPc, code, 1, hooks), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(selected, std::vector<int>{0x1D});
  EXPECT_FALSE(f.program.tileset.Mode7Active) << "no other room's tileset stands in for it";
  f.program.mainForm.NewMDBText1 = fixtures::Hex(static_cast<uint32_t>(f.headerPc), 5);
  f.program.mainForm.NewStateText1 = "E5E6 Default 1";
  ASSERT_TRUE(Save(f).Ok());
  auto rom = shell::RomFile::Open(f.romPath, f.program.shell.RomBase);
  EXPECT_EQ(rom->ReadByte(f.stateDataPcs[1] + 3), 0x1D);
}

}  // namespace
