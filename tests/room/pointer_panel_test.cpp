// The pointer panel: each box's rule and colour, the converter copy, the boxes read back, and Save
// Pointers against a synthetic image (the invalid-pointer question first, nothing changed by a Cancel
// or a refused save).
#include <gtest/gtest.h>

#include "app/RoomSaver.h"
#include "room/PointerPanel.h"
#include "room/RecordIo.h"
#include "roomsaver_fixture.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"

namespace {

using room::PointerPanelState;
using room::SavePointersOutcome;
using savetest::SavedRoomFixture;

// Each row goes through PointerTextIsValid alone, with no panel. Box 0 needs exactly six hex
// digits with a low word of at least $8000: "8F8000" passes, "8F7FFF" fails, and five or seven
// digits fail. "7E8000" passes only for a large image. Box 1 takes $0000 or $8000 and up, and box
// 7 also takes $0001. Boxes 2, 9 and 10 refuse $0000, box 6 takes any four digits but not two, and
// lower-case hex is read. Boxes 11 and -1 lie outside the panel.
TEST(PointerPanel, EachBoxFollowsItsRule) {
  // A row holds the box index, the text typed into it, whether the image counts as large, and the
  // verdict expected.
  const struct {
    int box;
    const char* text;
    bool largeRom;
    bool valid;
  } cases[] = {
      {0, "8F8000", false, true},   {0, "7E8000", false, false}, {0, "7E8000", true, true},
      {0, "8F7FFF", false, false},  {0, "8F7FFF", true, false},  {0, "8F800", false, false},
      {0, "8F80000", false, false}, {0, "", false, false},       {1, "0000", false, true},
      {1, "8000", false, true},     {1, "7FFF", false, false},   {1, "0001", false, false},
      {7, "0000", false, true},     {7, "0001", false, true},    {7, "0002", false, false},
      {7, "8000", false, true},     {2, "0000", false, false},   {2, "8000", false, true},
      {3, "0000", false, true},     {4, "1234", false, false},   {5, "FFFF", false, true},
      {6, "0000", false, true},     {6, "1234", false, true},    {6, "12", false, false},
      {8, "0000", false, true},     {8, "7FFF", false, false},   {9, "9A6B", false, true},
      {9, "0000", false, false},    {10, "8000", false, true},   {10, "0000", false, false},
      {4, "80G0", false, false},    {4, "abcd", false, true},    {11, "8000", false, false},
      {-1, "8000", false, false},
  };
  for (const auto& c : cases) {
    // The trace names the row, so a failure shows which box and text broke the rule.
    SCOPED_TRACE(testing::Message() << "box " << c.box << " " << c.text << (c.largeRom ? " large" : ""));
    EXPECT_EQ(room::PointerTextIsValid(c.box, c.text, c.largeRom), c.valid);
  }
}

// A click returns the full address handed to the converter, or nullopt where the box gives nothing
// to copy. Four-digit boxes gain a bank: box 1 "B000" becomes "8FB000", box 5 "8000" becomes
// "838000" and box 10 "8100" becomes "B48100". Boxes 7 and 8 take their bank from the labels set
// below, so "A000" becomes "8FA000".
TEST(PointerPanel, ClickCopiesIntoTheConverter) {
  PointerPanelState panel;
  // The eleven texts, in box order from 0 to 10.
  panel.PointerText1 = {"8F8000", "B000", "0000", "7FFF", "8000", "8000",
                        "9A6B",   "A000", "8800", "9A6B", "8100"};
  // The labels carry a leading "$", which the copied address drops.
  panel.PointerTextLabel[room::kScrollsBox] = "$8F";
  panel.PointerTextLabel[room::kPlmSetBox] = "$8F";
  const struct {
    int box;
    std::optional<std::string> snes;
  } cases[] = {
      {0, "8F8000"}, {1, "8FB000"},     {2, std::nullopt},  {3, std::nullopt},
      {5, "838000"}, {6, std::nullopt}, {7, "8FA000"},      {8, "8F8800"},
      {9, "A19A6B"}, {10, "B48100"},    {11, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "box " << c.box);
    EXPECT_EQ(room::PointerText1_Click(panel, c.box), c.snes);
  }
  panel.PointerText1[0] = "8F80";  // copied as it stands, even short
  EXPECT_EQ(room::PointerText1_Click(panel, 0), "8F80");
  // The enemy-set label supplies box 9's bank: with "$A2" the same "9A6B" copies as "A29A6B",
  // where it gave "A19A6B" before.
  panel.PointerTextLabel[room::kEnemySetBox] = "$A2";
  EXPECT_EQ(room::PointerText1_Click(panel, 9), "A29A6B");
}

// PointersFromBoxes parses the boxes into a copy of base and returns nullopt if any box is not a
// number. Box 0 is padded on the right to six digits, so "8F80" is $8F8000. The four-digit boxes
// are read as plain values, so "88" is $0088, and "" or "0" is zero.
TEST(PointerPanel, BoxesAreReadBackAsTyped) {
  PointerPanelState panel;
  panel.PointerText1 = {"8F80", "B000", "9300", "9100", "0", "8000", "", "A000", "88", "9000", "8100"};
  room::RoomPointers base;
  base.PlmSetBank = 0x8E;
  // base supplies what no box holds; PlmSetBank shows that such a field passes through unchanged.
  const auto p = room::PointersFromBoxes(panel, base);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->LevelDataPtr, 0x8F8000u);  // low byte missing: 0
  EXPECT_EQ(p->BackgroundPtr, 0xB000);
  EXPECT_EQ(p->DoorListPtr, 0x9300);
  EXPECT_EQ(p->SetupAsmPtr, 0x9100);
  EXPECT_EQ(p->MainAsmPtr, 0);
  EXPECT_EQ(p->FxPtr, 0x8000);
  EXPECT_EQ(p->SpecialPtr, 0);
  EXPECT_EQ(p->ScrollPtr, 0xA000);
  EXPECT_EQ(p->PlmSetPtr, 0x88);
  EXPECT_EQ(p->EnemyPopulationPtr, 0x9000);
  EXPECT_EQ(p->EnemyGfxPtr, 0x8100);
  EXPECT_EQ(p->PlmSetBank, 0x8E);
  // Text that is no number is never written anywhere.
  for (const char* bad : {"8F8X00", "8F800000"}) {
    panel.PointerText1[0] = bad;
    EXPECT_FALSE(room::PointersFromBoxes(panel, base)) << bad;
  }
  panel.PointerText1[0] = "8F8000";
  // A minus sign is refused too, even in a box where zero is allowed.
  panel.PointerText1[4] = "-1";
  EXPECT_FALSE(room::PointersFromBoxes(panel, base));
}

// The fixture's room loaded, with the pointers as the room load leaves them.
struct PanelOnRoom {
  SavedRoomFixture f;
  // Counts ReloadState calls, so a test can tell whether the save went on to reload the state.
  int reloads = 0;
  PanelOnRoom() {
    EXPECT_TRUE(f.Load());
    room::RoomWorkingSet& ws = f.program.room;
    const room::RoomStateData& d = ws.CurrentStateData;
    room::RoomPointers& p = ws.RoomPointers;
    p.TakeStatePointers(d);
    p.DoorListPtr = ws.CurrentRoomHeader.DoorListPtr;
    room::ReloadRoomPointers(f.program.room, f.program.romInfo, f.program.shell, f.headerPc);
  }
  // Goes through the change handler as typing would, so the box's validity and label colour are
  // re-checked with the image's large-ROM flag.
  void Type(int box, const char* text) { room::PointerText1_Change(f.program.room.PointerPanel, shell::IsLargeRom(f.program.shell), box, text); }
  // The SaveRoom hook runs a real Save Room on the fixture. The form is built from the working set
  // and the panel's pointers are applied to it. adjust may then alter the form, and the header,
  // record and overall results go back to the panel.
  room::SavePointersHooks Hooks(std::function<void(room::SaveRoomForm&)> adjust = {}) {
    room::SavePointersHooks h;
    // adjust is captured by value because the hook is called after Hooks has returned.
    h.SaveRoom = [this, adjust](const room::RoomPointers& p) {
      room::SaveRoomForm form = room::FormFromWorkingSet(f.program);
      room::ApplyPointersToForm(p, form);
      if (adjust) adjust(form);
      const room::SaveRoomResult r = room::SaveRoomCommand(f.program, form, {});
      return room::PointerSaveResult{r.HeaderWritten, r.RecordWritten, r.Ok()};
    };
    h.ReloadState = [this] { ++reloads; };
    return h;
  }
  // Opens the image anew and reads the state record at StateDataPos, so the check sees what
  // reached the file rather than what memory holds.
  room::RoomStateData StoredRecord() {
    auto file = shell::RomFile::Open(f.romPath, f.program.shell.RomBase);
    return room::ReadRecord<room::RoomStateData>(*file, f.program.room.StateDataPos);
  }
};

TEST(PointerPanel, ReloadShowsTheLoadedPointersAndTheirBanks) {
  PanelOnRoom t;
  const PointerPanelState& panel = t.f.program.room.PointerPanel;
  const std::array<std::string, room::kPointerBoxCount> texts = {
      "C38000", "B000", "9300", "9100", "0000", "8000", "0002", "A000", "8800", "9000", "8100"};
  // Box 0 shows the full level-data address "C38000"; the four-digit boxes show only their low
  // words.
  EXPECT_EQ(panel.PointerText1, texts);
  // Only "Unused" holds no checked pointer; every loaded pointer here is valid.
  for (int i = 0; i < room::kPointerBoxCount; ++i)
    EXPECT_EQ(panel.PointerLabelBackColor[size_t(i)], room::kValidPointerColor) << i;
  EXPECT_EQ(panel.PointerTextLabel[room::kEnemySetBox], "$A1");
  EXPECT_EQ(panel.PointerTextLabel[room::kScrollsBox], "$8F");

  // The Index byte is read from the image; the banks from opening.
  {
    // The byte at headerPc is changed on disk. The reload reads it, and the enemy-set label moves
    // from $A1 to $A2.
    auto file = shell::RomFile::Open(t.f.romPath, t.f.program.shell.RomBase, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(file->WriteByte(t.f.headerPc, 0x85));
  }
  // These banks stand for those read when the image was opened; the reload takes them from
  // romInfo, not from the file.
  t.f.program.romInfo.ScrollBank = 0xB9;
  t.f.program.romInfo.PlmSetBank = 0x8E;
  room::ReloadRoomPointers(t.f.program.room, t.f.program.romInfo, t.f.program.shell, t.f.headerPc);
  EXPECT_EQ(panel.PointerTextLabel[room::kEnemySetBox], "$A2");
  EXPECT_EQ(panel.PointerTextLabel[room::kScrollsBox], "$B9");
  EXPECT_EQ(panel.PointerTextLabel[room::kPlmSetBox], "$8E");
  // A header position outside the image reads nothing from it.
  room::ReloadRoomPointers(t.f.program.room, t.f.program.romInfo, t.f.program.shell, 0x7FFFFFFF);
  EXPECT_EQ(panel.PointerTextLabel[room::kEnemySetBox], "$A1");

  // Typing alone re-checks the box: "0000" is refused for the doors box and "9400" is accepted.
  t.Type(room::kDoorsBox, "0000");
  EXPECT_TRUE(panel.IsInvalid(room::kDoorsBox));
  t.Type(room::kDoorsBox, "9400");
  EXPECT_FALSE(panel.IsInvalid(room::kDoorsBox));
}

// With every box valid and the fifth argument false, Save Pointers goes straight to Save Room and
// no alert is shown. The state reloads once, and the record takes the new FX and setup pointers
// while keeping the level data at $C38000. The door list lands in the room header, not the state
// record.
TEST(PointerPanel, ValidPointersAreSavedWithoutAQuestion) {
  PanelOnRoom t;
  t.Type(room::kFxBox, "8123");
  t.Type(room::kSetupAsmBox, "9200");
  t.Type(room::kDoorsBox, "9400");
  const auto before = t.f.FileBytes();
  const auto r = room::CmdSavePointersCheck_Click(t.f.program.room, t.f.program.roomSave, t.f.program.shell, t.f.program.romInfo, false, t.Hooks());
  EXPECT_EQ(r, SavePointersOutcome::Saved);
  EXPECT_TRUE(t.f.alerts.asked.empty());
  EXPECT_EQ(t.reloads, 1);
  const room::RoomStateData stored = t.StoredRecord();
  EXPECT_EQ(stored.FxPtr, 0x8123);
  EXPECT_EQ(stored.SetupAsmPtr, 0x9200);
  EXPECT_EQ(stored.LevelDataPtr, 0xC38000u);
  auto file = shell::RomFile::Open(t.f.romPath, t.f.program.shell.RomBase);
  EXPECT_EQ(room::ReadRecord<room::RoomHeader>(*file, t.f.headerPc).DoorListPtr, 0x9400);
  // Without "Overwrite Data" the level data and the populations stay where they were, untouched.
  const auto after = t.f.FileBytes();
  // RomBase counts from 1, so a file index is RomBase - 1 plus the PC offset; with RomBase 513, PC
  // 0 is file byte 512.
  const int64_t base = t.f.program.shell.RomBase - 1;
  // The first 64 bytes of the level data and of each population must match byte for byte.
  for (int64_t pc : {int64_t{t.f.levelPc}, int64_t{t.f.enemyPc}, int64_t{t.f.plmPc}, int64_t{t.f.scrollPc}}) {
    for (int64_t i = 0; i < 64; ++i) ASSERT_EQ(after[size_t(base + pc + i)], before[size_t(base + pc + i)]);
  }
  EXPECT_FALSE(t.f.program.roomSave.SavePointersOnly);
  EXPECT_FALSE(t.f.program.roomSave.OverwriteData);
}

// Shows alert 12 and keeps the list of invalid pointers it was given.
class ListingAlerts : public shell::AlertPresenter {
 public:
  // Cancel unless a test sets it, so the question is refused by default.
  int answer = shell::kAlertCancel;
  std::vector<int32_t> asked;
  std::string list;
  int Present(const shell::AlertSpec& spec, bool& dontShowAgain) override {
    // Cleared on each call, so the presenter never asks for the question to be hidden.
    dontShowAgain = false;
    asked.push_back(spec.alertId);
    // Only the last list is kept; the tests that use this presenter expect a single question.
    list = spec.pointerList;
    return answer;
  }
};

// The doors box "0000" and the scrolls box "0002" are invalid; the enemy set "9800" is valid. On
// Cancel nothing on disk or in memory moves, no reload runs, and both flags stay clear.
TEST(PointerPanel, CancelledQuestionChangesNothing) {
  PanelOnRoom t;
  ListingAlerts alerts;
  t.f.program.shell.alerts.Presenter = &alerts;
  room::RoomWorkingSet& ws = t.f.program.room;
  const room::RoomPointers pointers = ws.RoomPointers;
  const int32_t enemyLabel = ws.EnemyLabel, plmLabel = ws.PLMLabel;
  t.Type(room::kDoorsBox, "0000");
  t.Type(room::kEnemySetBox, "9800");
  t.Type(room::kScrollsBox, "0002");
  const auto before = t.f.FileBytes();
  EXPECT_EQ(room::CmdSavePointersCheck_Click(t.f.program.room, t.f.program.roomSave, t.f.program.shell, t.f.program.romInfo, true, t.Hooks()), SavePointersOutcome::Cancelled);
  EXPECT_EQ(alerts.asked, std::vector<int32_t>{12});
  // Only the two invalid boxes are listed, each as a tab, a space, its name and a newline.
  EXPECT_EQ(alerts.list, "\t Room Scrolls\n\t Doors\n");  // in the order on screen
  EXPECT_EQ(t.f.FileBytes(), before);
  EXPECT_EQ(t.reloads, 0);
  EXPECT_EQ(ws.RoomPointers, pointers);
  EXPECT_EQ(ws.EnemyLabel, enemyLabel);
  EXPECT_EQ(ws.PLMLabel, plmLabel);
  EXPECT_FALSE(t.f.program.roomSave.SavePointersOnly);
  EXPECT_FALSE(t.f.program.roomSave.OverwriteData);

  // The next Save Room writes the pointers as loaded, the enemies where they were.
  const room::RoomStateData loaded = ws.CurrentStateData;
  // The typed enemy set did not move the population. A plain Save Room afterwards writes the
  // record as loaded and the door list $9300, and it leaves the bytes at $A1:9800 as they were.
  ASSERT_TRUE(room::SaveRoomCommand(t.f.program, room::FormFromWorkingSet(t.f.program), {}).Ok());
  EXPECT_EQ(t.StoredRecord(), loaded);
  auto file = shell::RomFile::Open(t.f.romPath, t.f.program.shell.RomBase);
  EXPECT_EQ(room::ReadRecord<room::RoomHeader>(*file, t.f.headerPc).DoorListPtr, 0x9300);
  // SnesToPc gives the PC offset; indexing the before buffer needs RomBase - 1 added for any
  // header.
  const int32_t newEnemyPc = t.f.rom.SnesToPc(0xA19800);
  EXPECT_EQ(file->Read(newEnemyPc, 16),
            std::vector<uint8_t>(before.begin() + (t.f.program.shell.RomBase - 1 + newEnemyPc),
                                 before.begin() + (t.f.program.shell.RomBase - 1 + newEnemyPc + 16)));
}

// Answering OK saves even the invalid scrolls pointer $0002 and reloads the state once.
TEST(PointerPanel, InvalidPointersAreSavedWhenTheUserSaysOK) {
  PanelOnRoom t;
  ListingAlerts alerts;
  alerts.answer = shell::kAlertOK;
  t.f.program.shell.alerts.Presenter = &alerts;
  t.Type(room::kScrollsBox, "0002");
  EXPECT_EQ(room::CmdSavePointersCheck_Click(t.f.program.room, t.f.program.roomSave, t.f.program.shell, t.f.program.romInfo, false, t.Hooks()), SavePointersOutcome::Saved);
  EXPECT_EQ(alerts.asked, std::vector<int32_t>{12});
  EXPECT_EQ(alerts.list, "\t Room Scrolls\n");
  EXPECT_EQ(t.StoredRecord().ScrollPtr, 0x0002);
  EXPECT_EQ(t.reloads, 1);
}

// A refusal by Save Room stops Save Pointers: the width text "0" makes it show alert 3 through the
// fixture's presenter. The file and pointers stay as they were, and the enemy-set box goes back to
// the image's "9000".
TEST(PointerPanel, RefusedSaveLeavesImageAndPointers) {
  PanelOnRoom t;
  room::RoomWorkingSet& ws = t.f.program.room;
  const room::RoomPointers pointers = ws.RoomPointers;
  const int32_t enemyLabel = ws.EnemyLabel;
  t.Type(room::kEnemySetBox, "9800");
  const auto before = t.f.FileBytes();
  // Save Room refuses a room of no screens (alert 3).
  const auto r = room::CmdSavePointersCheck_Click(t.f.program.room, t.f.program.roomSave, t.f.program.shell, t.f.program.romInfo, true, t.Hooks([](room::SaveRoomForm& form) { form.WidthText1 = std::string("0"); }));
  EXPECT_EQ(r, SavePointersOutcome::SaveRefused);
  EXPECT_EQ(t.f.alerts.asked, std::vector<int32_t>{3});
  EXPECT_EQ(t.f.FileBytes(), before);
  EXPECT_EQ(t.reloads, 0);
  EXPECT_EQ(ws.RoomPointers, pointers);
  EXPECT_EQ(ws.EnemyLabel, enemyLabel);
  EXPECT_EQ(ws.PointerPanel.PointerText1[room::kEnemySetBox], "9000");  // as the image holds it
  EXPECT_FALSE(t.f.program.roomSave.SavePointersOnly);
  EXPECT_FALSE(t.f.program.roomSave.OverwriteData);

  // A box that holds no number is refused before anything is asked.
  ws.PointerPanel.PointerText1[room::kFxBox] = "8X00";
  // Unreadable comes before any alert, so the asked list still holds only the earlier 3.
  EXPECT_EQ(room::CmdSavePointersCheck_Click(t.f.program.room, t.f.program.roomSave, t.f.program.shell, t.f.program.romInfo, true, t.Hooks()), SavePointersOutcome::Unreadable);
  EXPECT_EQ(t.f.alerts.asked, std::vector<int32_t>{3});
  EXPECT_EQ(t.f.FileBytes(), before);

  // Without an image there is nothing to ask about.
  ws.PointerPanel.PointerText1[room::kFxBox] = "0001";
  // An empty RomPath gives NoRoom, again before any question.
  t.f.program.shell.RomPath.clear();
  EXPECT_EQ(room::CmdSavePointersCheck_Click(t.f.program.room, t.f.program.roomSave, t.f.program.shell, t.f.program.romInfo, true, t.Hooks()), SavePointersOutcome::NoRoom);
  EXPECT_EQ(t.f.alerts.asked, std::vector<int32_t>{3});
}

// A state the walk does not find (alert 6): no record takes the pointers, so nothing is written, not
// even the door list; the boxes show what the image holds, and the room on screen stays, still unsaved.
TEST(PointerPanel, AStateTheWalkDoesNotFindSavesNothing) {
  PanelOnRoom t;
  room::RoomWorkingSet& ws = t.f.program.room;
  const room::RoomPointers pointers = ws.RoomPointers;
  const int32_t enemyLabel = ws.EnemyLabel;
  // Marked unsaved, so the test can see that a refused save leaves the mark in place.
  ws.RoomChanged = true;
  t.f.program.mainForm.NewStateText1 = "E612 Event Set 2";  // a state the walk does not find
  t.Type(room::kDoorsBox, "9400");
  t.Type(room::kEnemySetBox, "9800");
  const auto before = t.f.FileBytes();
  const auto r = room::CmdSavePointersCheck_Click(ws, t.f.program.roomSave, t.f.program.shell, t.f.program.romInfo, true, t.Hooks());
  EXPECT_EQ(r, SavePointersOutcome::SaveRefused);
  EXPECT_EQ(t.f.alerts.asked, std::vector<int32_t>{6});
  EXPECT_EQ(t.reloads, 0);
  EXPECT_TRUE(ws.RoomChanged);
  EXPECT_EQ(t.f.FileBytes(), before);
  EXPECT_EQ(ws.RoomPointers, pointers);
  EXPECT_EQ(ws.EnemyLabel, enemyLabel);
  // Both typed boxes are reset from the image, although nothing was written.
  EXPECT_EQ(ws.PointerPanel.PointerText1[room::kDoorsBox], "9300");
  EXPECT_EQ(ws.PointerPanel.PointerText1[room::kEnemySetBox], "9000");
  EXPECT_FALSE(t.f.program.roomSave.OverwriteData);
}

// Without "Overwrite Data" the state is loaded again at the new pointers: unsaved blocks are asked
// about first, and a Cancel there changes nothing.
TEST(PointerPanel, PointersOnlyAsksBeforeTheReloadDropsUnsavedBlocks) {
  // Runs once refusing and once accepting KeepUnsavedWork. The hook is asked exactly once either
  // way, because RoomChanged is set and the fifth argument is false.
  for (bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "go on" : "cancel");
    PanelOnRoom t;
    room::RoomWorkingSet& ws = t.f.program.room;
    ws.RoomChanged = true;
    const room::RoomPointers pointers = ws.RoomPointers;
    t.Type(room::kFxBox, "8123");
    const auto before = t.f.FileBytes();
    int asked = 0;
    room::SavePointersHooks hooks = t.Hooks();
    // Replaces only the question hook; SaveRoom and ReloadState stay those from t.Hooks().
    hooks.KeepUnsavedWork = [&] {
      ++asked;
      return goOn;
    };
    const auto r = room::CmdSavePointersCheck_Click(ws, t.f.program.roomSave, t.f.program.shell, t.f.program.romInfo, false, hooks);
    EXPECT_EQ(asked, 1);
    if (!goOn) {
      EXPECT_EQ(r, SavePointersOutcome::Cancelled);
      EXPECT_EQ(t.f.FileBytes(), before);
      EXPECT_EQ(t.reloads, 0);
      EXPECT_TRUE(ws.RoomChanged);
      EXPECT_EQ(ws.RoomPointers, pointers);
    } else {
      EXPECT_EQ(r, SavePointersOutcome::Saved);
      EXPECT_EQ(t.StoredRecord().FxPtr, 0x8123);
      EXPECT_EQ(t.reloads, 1);
      // A completed save with the reload clears the unsaved mark.
      EXPECT_FALSE(ws.RoomChanged);
    }
  }
}

// With the fifth argument true, the populations move to the typed pointers without the space
// question, even though the level data has room for only eight entries.
TEST(PointerPanel, OverwriteDataMovesThePopulationsWithoutTheSpaceQuestion) {
  PanelOnRoom t;
  t.f.WriteLevelEntries(8);  // far too little space: Save Room alone would ask alert 1
  t.Type(room::kEnemySetBox, "9800");
  t.Type(room::kPlmSetBox, "8C00");
  const auto before = t.f.FileBytes();
  const int64_t base = t.f.program.shell.RomBase - 1;
  EXPECT_EQ(room::CmdSavePointersCheck_Click(t.f.program.room, t.f.program.roomSave, t.f.program.shell, t.f.program.romInfo, true, t.Hooks()), SavePointersOutcome::Saved);
  EXPECT_TRUE(t.f.alerts.asked.empty());
  const room::RoomStateData stored = t.StoredRecord();
  EXPECT_EQ(stored.EnemyPopulationPtr, 0x9800);
  EXPECT_EQ(stored.PlmSetPtr, 0x8C00);
  const auto after = t.f.FileBytes();
  // The typed pointers as PC offsets: $A19800 for the enemies and $8F8C00 for the PLMs.
  const int32_t newEnemies = t.f.rom.SnesToPc(0xA19800), newPlms = t.f.rom.SnesToPc(0x8F8C00);
  // Five enemies of 16 bytes and three PLMs of 6 bytes, copied to their new places.
  for (int64_t i = 0; i < 5 * 16; ++i)
    ASSERT_EQ(after[size_t(base + newEnemies + i)], before[size_t(base + t.f.enemyPc + i)]) << i;
  for (int64_t i = 0; i < 3 * 6; ++i)
    ASSERT_EQ(after[size_t(base + newPlms + i)], before[size_t(base + t.f.plmPc + i)]) << i;
  // The labels follow the moved populations, so later loads and saves use the new places.
  EXPECT_EQ(t.f.program.room.EnemyLabel, newEnemies);
  EXPECT_EQ(t.f.program.room.PLMLabel, newPlms);
}

}  // namespace
