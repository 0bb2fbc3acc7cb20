// The Preferences, Tools and Help menus driven offscreen by object name.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <deque>
#include <filesystem>

#include "app/ViewMenus.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "app/windows/ViewMenusWindows.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/Gif.h"
#include "fixtures/ScriptedDialogs.h"
#include "fixtures/TempDir.h"
#include "tileset/windows/TileTable.h"

namespace shell {
namespace {

using fixtures::ScriptedDialogs;

// Stands in for the forms seam, with every override empty and always-on-top reported as unticked,
// so the menus under test never raise, disable or re-enable real windows.
struct QuietForms : IFormsSeam {
  void SetAlwaysOnTop(bool) override {}
  void DisableForms() override {}
  void EnableForms() override {}
  bool AlwaysOnTopTicked() const override { return false; }
};

// Members are built in declaration order (dir, program, window, dialogs), so the temp folder
// exists before the constructor body uses it. They are destroyed in reverse, so the main window,
// which is built from program, goes before program and the folder.
class ViewMenusWindowTest : public ::testing::Test {
 protected:
  ViewMenusWindowTest() {
    program.shell.ProgramFolder = dir.Path();
    window = std::make_unique<MainWindow>(program);
    ViewMenusWindows& menus = window->ViewMenus();
    // Counts room redraws instead of drawing. The tests use the count to tell a refused or
    // marker-only entry (no redraw) from one that redrew the room.
    menus.DrawRoomLevelHook = [this] { ++redraws; };
    // Records each address and reports success, so no browser starts. The help guide test reads
    // the list to see which addresses got through.
    menus.OpenUrlHook = [this](const QUrl& u) {
      opened.push_back(u.toString());
      return true;
    };
    // File and folder prompts are answered from dialogs->answers. With the queue empty, the prompt
    // counts as cancelled, as the first emulator and SRM triggers show.
    menus.SetDialogs(dialogs, std::make_shared<QuietForms>());
    window->EnableRoomControls(true, false);
  }

  // Looks up an action anywhere under the main window by object name. A missing name is reported
  // with the name itself.
  QAction* Item(const char* name) {
    auto* a = window->findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // Caption is the live level editor caption. Plain is that caption with no status message, so a
  // message check is Caption() == Plain() plus the message text.
  const std::string& Caption() const { return program.toolWindows.LevelCaption; }
  std::string Plain() { return window->toolWindows().core().PlainLevelCaption(); }
  // The room counts as having layer 2 when Layer2 holds 256 entries and as lacking it with a
  // single entry. Either way every entry is zero.
  void RoomWithLayer2(bool has) { program.room.Layer2.assign(has ? 256 : 1, 0); }

  fixtures::TempDir dir;
  app::Program program;
  std::unique_ptr<MainWindow> window;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  int redraws = 0;
  std::vector<QString> opened;
};

// A refused toggle leaves the entry ticked and the switch on. It appends the message after seven
// spaces and does not redraw.
TEST_F(ViewMenusWindowTest, Layer1RefusedInARoomWithoutLayer2) {
  RoomWithLayer2(false);
  Item("mnuLayer1")->trigger();
  EXPECT_TRUE(Item("mnuLayer1")->isChecked());
  EXPECT_TRUE(program.levelView.Switches.mnuLayer1);
  EXPECT_EQ(Caption(), Plain() + "       No Layer 2 Available");
  EXPECT_EQ(redraws, 0);
}

// Redraw trace: hiding layer 2 is redraw 1, the refused F1 adds none, showing layer 2 is 2, hiding
// layer 1 is 3. The last layer 2 trigger is refused because layer 1 is already hidden.
TEST_F(ViewMenusWindowTest, EachLayerRefusedWhileTheOtherIsHidden) {
  RoomWithLayer2(true);
  Item("mnuLayer2")->trigger();  // hides layer 2
  EXPECT_FALSE(Item("mnuLayer2")->isChecked());
  EXPECT_FALSE(program.levelView.Switches.mnuLayer2);
  EXPECT_EQ(redraws, 1);

  // F1, as the heartbeat presses it: the same handler.
  window->toolWindows().ClickViewEntry(0);
  EXPECT_TRUE(Item("mnuLayer1")->isChecked());
  EXPECT_EQ(Caption(), Plain() + "       Must Display A Tile Layer");
  EXPECT_EQ(redraws, 1);

  Item("mnuLayer2")->trigger();  // shown again
  Item("mnuLayer1")->trigger();  // now layer 1 may go
  EXPECT_FALSE(Item("mnuLayer1")->isChecked());
  EXPECT_FALSE(program.levelView.Switches.mnuLayer1);
  // Resets the caption to its plain form so the next refusal message is checked on its own, not
  // after the earlier one.
  program.toolWindows.LevelCaption = Plain();
  Item("mnuLayer2")->trigger();
  EXPECT_TRUE(Item("mnuLayer2")->isChecked());
  EXPECT_EQ(Caption(), Plain() + "       Must Display A Tile Layer");
  EXPECT_EQ(redraws, 3);

  // With layers unlocked, the rule that one tile layer must stay visible no longer applies.
  program.levelView.LayersUnlocked = true;
  Item("mnuLayer2")->trigger();
  EXPECT_FALSE(Item("mnuLayer2")->isChecked());  // unlocked: both may be hidden
}

// Turns on the first count markers as visible 16 by 16 boxes and leaves the rest untouched; count
// must not exceed the span's size.
void EnableMarkers(std::span<room::Marker> markers, int count) {
  for (int i = 0; i < count; ++i) {
    markers[i].Enabled = true;
    markers[i].Visible = true;
    markers[i].Width = markers[i].Height = 16;
  }
}

// The mnuEnemies toggle hides only enemy markers and does not redraw, so the one redraw counted
// later comes from Hide All.
TEST_F(ViewMenusWindowTest, MarkerViewsShowAllAndHideAll) {
  EnableMarkers(program.room.Markers.EnemyBox, 3);
  EnableMarkers(program.room.Markers.PLMBox, 2);
  Item("mnuEnemies")->trigger();
  EXPECT_FALSE(Item("mnuEnemies")->isChecked());
  for (const auto& m : program.room.Markers.EnemyBox) EXPECT_FALSE(m.Visible);
  EXPECT_TRUE(program.room.Markers.PLMBox[0].Visible);

  Item("mnuHideAll")->trigger();
  for (const char* name : {"mnuGrid", "mnuViewPLM", "mnuEnemies", "mnuScrollAreas"})
    EXPECT_FALSE(Item(name)->isChecked()) << name;
  EXPECT_TRUE(Item("mnuLayer1")->isChecked());  // layers unchanged
  EXPECT_FALSE(program.levelView.Switches.mnuGrid);
  EXPECT_FALSE(program.levelView.Switches.mnuScrollAreas);
  // Hide All clears the PLM markers' visibility as well as the view ticks.
  for (const auto& m : program.room.Markers.PLMBox) EXPECT_FALSE(m.Visible);
  EXPECT_EQ(redraws, 1);

  Item("mnuShowAll")->trigger();
  for (const char* name : {"mnuLayer1", "mnuLayer2", "mnuGrid", "mnuViewPLM", "mnuEnemies", "mnuScrollAreas"})
    EXPECT_TRUE(Item(name)->isChecked()) << name;
  EXPECT_TRUE(program.levelView.Switches.mnuGrid);
  // Show All makes only the three enabled markers visible again; the disabled ones stay hidden.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(program.room.Markers.EnemyBox[i].Visible, i < 3) << i;
  EXPECT_EQ(redraws, 2);
}

TEST_F(ViewMenusWindowTest, OffscreenMarkersComeBackIntoView) {
  // The first call builds the level editor, so the canvas width read next is a real one.
  window->toolWindows().LevelEditor();  // the canvas the markers sit on
  EnableMarkers(program.room.Markers.EnemyBox, 2);
  const int64_t width = window->toolWindows().LevelEditor().RoomArea->RoomLevel->CanvasWidth();
  // A 16-wide box starting 4 pixels before the canvas edge runs past it, which the code treats as
  // off screen.
  program.room.Markers.EnemyBox[0].Left = static_cast<double>(width - 4);  // counts as off screen
  program.room.Markers.EnemyBox[1].Left = 20;
  program.room.Markers.EnemyBox[1].Top = 20;

  // While enemies are hidden, the off-screen command moves nothing.
  Item("mnuEnemies")->trigger();  // hidden: the first marker is hidden, nothing moves
  Item("mnuOffscreenEnemies")->trigger();
  EXPECT_EQ(program.room.Markers.EnemyBox[0].Left, width - 4);

  Item("mnuEnemies")->trigger();
  Item("mnuOffscreenEnemies")->trigger();
  const int t = program.levelView.LevelTileSize;
  // The off-screen marker is moved to one level tile from the top-left corner, at (t, t), without
  // a room redraw.
  EXPECT_EQ(program.room.Markers.EnemyBox[0].Left, t);
  EXPECT_EQ(program.room.Markers.EnemyBox[0].Top, t);
  EXPECT_EQ(program.room.Markers.EnemyBox[1].Left, 20);  // on screen: stays
  EXPECT_EQ(redraws, 0);                                 // only the markers move
}

// The sheets' Version rises by one per rebuild. Picking the entry already ticked neither rebuilds
// nor redraws.
TEST_F(ViewMenusWindowTest, BrightnessRebuildsOnceAndTheSameChoiceDoesNothing) {
  const uint64_t version = program.tileset.Sheets.Version();
  Item("mnuLightBulb(0)")->trigger();  // already "Normal"
  EXPECT_EQ(program.tileset.Sheets.Version(), version);
  EXPECT_EQ(redraws, 0);
  EXPECT_TRUE(Item("mnuLightBulb(0)")->isChecked());

  Item("mnuLightBulb(2)")->trigger();
  EXPECT_EQ(program.tileset.Sheets.Version(), version + 1);
  // Entry index 2 maps to brightness level 3.
  EXPECT_EQ(program.tileset.BrightnessLevel, 3);
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(Item("mnuLightBulb(2)")->isChecked());
  EXPECT_FALSE(Item("mnuLightBulb(0)")->isChecked());

  Item("mnuLightBulb(2)")->trigger();
  EXPECT_EQ(program.tileset.Sheets.Version(), version + 1);
  EXPECT_EQ(redraws, 1);
}

TEST_F(ViewMenusWindowTest, CancelKeepsTheEmulatorPathAndAChoiceReplacesIt) {
  program.shell.Settings.EmulatorPath = "/old/emulator";
  Item("mnuEmulator")->trigger();  // cancelled
  ASSERT_EQ(dialogs->asked.size(), 1u);
  EXPECT_EQ(dialogs->asked[0].title, "Choose Your Emulator");
  EXPECT_EQ(program.shell.Settings.EmulatorPath, "/old/emulator");

  const auto emulator = dir.Write("bin/emu", "#!/bin/sh\n");
  // owner_all gives the script its execute bit, which is what makes it accepted as an emulator.
  std::filesystem::permissions(emulator, std::filesystem::perms::owner_all);
  dialogs->answers.push_back(QString::fromStdString(emulator.string()));
  Item("mnuEmulator")->trigger();
  EXPECT_EQ(program.shell.Settings.EmulatorPath, emulator.string());
  EXPECT_TRUE(dialogs->refusals.empty());

  // A file the system cannot start is refused with the reason, and the path chosen before stays.
  const auto notes = dir.Write("bin/notes.txt", "not a program\n");
  dialogs->answers.push_back(QString::fromStdString(notes.string()));
  Item("mnuEmulator")->trigger();
  EXPECT_EQ(program.shell.Settings.EmulatorPath, emulator.string());
  ASSERT_EQ(dialogs->refusals.size(), 1u);
  EXPECT_TRUE(dialogs->refusals[0].contains(QString::fromStdString(notes.string()) + " is not an executable file"))
      << dialogs->refusals[0].toStdString();

  // The SRM folder follows the same rule: a cancel keeps the old folder and a chosen one replaces
  // it.
  program.shell.Settings.SrmFolder = "/old/srm";
  Item("mnuSRMFolder")->trigger();  // cancelled
  EXPECT_EQ(program.shell.Settings.SrmFolder, "/old/srm");
  dialogs->answers.push_back(QString::fromStdString(dir.Path().string()));
  Item("mnuSRMFolder")->trigger();
  EXPECT_EQ(program.shell.Settings.SrmFolder, dir.Path().string());
}

TEST_F(ViewMenusWindowTest, RoomSizeMovesTheStatusMessage) {
  window->seams().GetLevelDataSizeText = [](int16_t) { return std::string("1234/2000"); };
  ToolWindowState& t = program.toolWindows;
  t.LevelCaption = t.CaptionBase + "  Saved";
  program.shell.LevelCaptionAge = 5;
  Item("mnuShowRoomSize")->trigger();
  // The room size text goes between CaptionBase and the message, padded with four spaces on each
  // side.
  const std::string size = "    Room Size = 1234/2000    ";
  EXPECT_TRUE(Item("mnuShowRoomSize")->isChecked());
  EXPECT_EQ(t.LevelCaption, t.CaptionBase + size + "  Saved");
  EXPECT_EQ(t.LevelCaptionSeen, t.LevelCaption);  // the message's timeout is not restarted

  Item("mnuShowRoomSize")->trigger();
  EXPECT_FALSE(Item("mnuShowRoomSize")->isChecked());
  // Unticking removes only the size part and leaves the message in place.
  EXPECT_EQ(t.LevelCaption, t.CaptionBase + "  Saved");
}

TEST_F(ViewMenusWindowTest, HelpGuideOpensOnlyWebAddresses) {
  Item("mnuHelpGuide")->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QString(kDefaultHelpGuideAddress));
  // A file: address fails the web address check, so nothing is opened or recorded.
  program.shell.HelpGuideAddress = "file:///bin/sh";
  Item("mnuHelpGuide")->trigger();
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ViewMenusWindowTest, PickerShowsTheTypeAppliesItAndHighlights) {
  const auto gif = fixtures::SolidGif(16, 16, qRgb(10, 20, 30));
  // The preview image for pattern 9 is read from Files/images/9.gif under the program folder.
  dir.Write("Files/images/9.gif", gif);
  program.levelView.Switches.PatternPreviewCheck = true;
  program.levelView.RoomWidthBlocks = program.levelView.RoomHeightBlocks = 16;
  program.room.Layer1.assign(256, 0x8C05);
  program.room.Bts.assign(256, 0);
  // Index 17 is row 1, column 1 of the 16 by 16 room, so this block is the one the picked type is
  // applied to.
  program.canvas.PasteAnchorIndex = 17;
  auto* picker = window->findChild<QScrollBar*>("VScroll1");
  ASSERT_NE(picker, nullptr);
  picker->setValue(9);
  EXPECT_EQ(window->findChild<QLabel*>("PatternText")->text(), "Door");
  EXPECT_FALSE(window->findChild<QLabel*>("PatternPreview")->pixmap().isNull());
  EXPECT_EQ(program.levelView.Switches.VScroll1, 9);
  // The block at the paste anchor takes the type, flips and number kept; no other block changes.
  EXPECT_EQ(program.room.Layer1[17], 0x9C05);
  EXPECT_EQ(std::count(program.room.Layer1.begin(), program.room.Layer1.end(), 0x8C05), 255);
  EXPECT_EQ(redraws, 1);

  // With the preview check off, picking a type updates the label only: no block change and no
  // redraw.
  program.levelView.Switches.PatternPreviewCheck = false;
  picker->setValue(0);
  EXPECT_EQ(window->findChild<QLabel*>("PatternText")->text(), "Air");
  EXPECT_EQ(redraws, 1);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// Choosing a size before the tile table exists only stores it. TileTable() then creates the
// window, which picks up 32. Once the window exists, a new choice reaches it directly.
TEST_F(ViewMenusWindowTest, TableTileSizeWaitsForTheTileTableAndThenApplies) {
  window->findChild<QAction*>("mnuTableTileSize(1)")->trigger();
  EXPECT_FALSE(window->TileTableExists());  // choosing makes no window
  EXPECT_EQ(program.levelView.TableTileSize, 32);
  EXPECT_EQ(window->TileTable().PictureTileSize(), 32);
  window->findChild<QAction*>("mnuTableTileSize(0)")->trigger();
  EXPECT_EQ(window->TileTable().PictureTileSize(), 16);
  EXPECT_TRUE(window->findChild<QAction*>("mnuTableTileSize(0)")->isChecked());
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

TEST_F(ViewMenusWindowTest, DoorCommandSavesTheDoorUnderTheCursor) {
  ViewMenusWindows& menus = window->ViewMenus();
  program.levelView.RoomWidthBlocks = program.levelView.RoomHeightBlocks = 16;
  program.room.Bts.assign(256, 0);
  // Marks block 80 (row 5, column 0) with BTS value 0x02, the block the cursor frame is placed on
  // below.
  program.room.Bts[5 * 16] = 0x02;
  // The room address is added to the combo with MDBComboTag at 1, and the tag goes back to 0
  // afterwards.
  program.mainForm.MDBComboTag = 1;
  window->MDBCombo->addItem("791F8");
  program.mainForm.MDBComboTag = 0;
  const size_t before = program.room.SavedDoors.size();

  // The level editor's cursor frame on the room's left edge.
  const int t = program.levelView.LevelTileSize;
  program.canvas.Target1.Left = 0;
  // A cursor frame at (0, 5 * t) covers block 5 * 16 = 80, the marked door block.
  program.canvas.Target1.Top = 5 * t;
  menus.mnuDoorPopOptions_Click(1);                                                 // not a command
  EXPECT_EQ(program.room.SavedDoors.size(), before);
  menus.mnuDoorPopOptions_Click(0);
  EXPECT_EQ(program.room.SavedDoors.size(), before + 1);
  EXPECT_EQ(Caption().rfind(Plain() + "       Saved Door - $", 0), 0u) << Caption();
  // A second save of the same door does not add another entry.
  menus.mnuDoorPopOptions_Click(0);  // the same door again: kept once
  EXPECT_EQ(program.room.SavedDoors.size(), before + 1);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// As the program is wired today none of these editors exists: each entry says so instead of doing
// nothing.
TEST_F(ViewMenusWindowTest, EditorEntriesReachTheirEditors) {
  // Each hook records a name in place of opening its editor. The vector's order must match the
  // order of the clicks and triggers below.
  std::vector<std::string> shown;
  ViewMenusWindows& menus = window->ViewMenus();
  menus.ShowBGEditor = [&] { shown.push_back("BGEditor"); };
  menus.ShowSaveEditor = [&] { shown.push_back("SaveEditor"); };
  menus.ShowMessageEditor = [&] { shown.push_back("MessageEditor1"); };
  menus.ShowMode7Editor = [&] { shown.push_back("Mode7Form1"); };
  menus.ShowTestRoomSettings = [&] { shown.push_back("QuickPlay1"); };
  // The layer 2 type box is ticked first, then the background data button is clicked, which leads
  // to the BG editor hook.
  window->findChild<QCheckBox*>("Layer2TypeCheck(1)")->click();
  window->findChild<QPushButton*>("EditBGData")->click();
  for (const char* name : {"mnuSaveEditor", "mnuMessageEditor", "mnuMode7Editor", "mnuTestRoomProperties"})
    Item(name)->trigger();
  EXPECT_EQ(shown, (std::vector<std::string>{"BGEditor", "SaveEditor", "MessageEditor1", "Mode7Form1",
                                             "QuickPlay1"}));
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// Picking entry 2 zooms to 32-pixel tiles. It also leaves Scroll PLM mode and resets the caption
// base to the plain " Level Editor", so the caption has no status message.
TEST_F(ViewMenusWindowTest, LevelTileSizeZoomsAndRestoresThePlainTitle) {
  program.toolWindows.CaptionBase = " Level Editor - Editing Scroll PLM";
  program.shell.ScrollPlmMode = true;
  Item("mnuLevelTileSize(2)")->trigger();
  EXPECT_EQ(program.levelView.LevelTileSize, 32);
  EXPECT_TRUE(Item("mnuLevelTileSize(2)")->isChecked());
  EXPECT_FALSE(Item("mnuLevelTileSize(0)")->isChecked());
  EXPECT_FALSE(program.shell.ScrollPlmMode);
  EXPECT_EQ(program.toolWindows.CaptionBase, " Level Editor");
  EXPECT_EQ(Caption(), Plain());
}

}  // namespace
}  // namespace shell
