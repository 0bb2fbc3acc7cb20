// The Tools menu's Undo and Redo, the level editor's Ctrl+Z and Ctrl+Y and the room snapshot's
// check mark, offscreen on a room picked in the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>

#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DataFiles.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/UndoRedo.h"

namespace {

// Builds a one-screen room whose 256 Layer1 words are all 0x00FF, opens it in a main window and
// leaves it listed but not picked, so each test loads it by picking index 0.
struct Window {
  fixtures::TempDir dir;
  app::Program program;
  std::unique_ptr<shell::MainWindow> window;
  int draws = 0;
  std::vector<int16_t> captions;

  Window() {
    fixtures::RomBuilder rom;
    fixtures::RoomSpec spec;
    spec.Header = {.Area = 1, .Width = 1, .Height = 1};
    spec.DefaultState.LevelDataPtr = 0xC28000;
    const int32_t pc = rom.AddRoom(spec).HeaderPc;
    room::LevelData level;
    level.Layer1.assign(256, 0x00FF);
    level.Bts.assign(256, 0);
    level.Layer2.assign(1, 0);
    // The level data goes at the same address as the state's LevelDataPtr, so loading the room
    // reads this Layer1.
    rom.AddLevelData(0xC28000, level);
    program.shell.ProgramFolder = dir.Path();
    program.shell.Located.MdbStatePath =
        dir.Write("Files/Data/mdb_state.txt", std::string_view(fixtures::MdbStateTxt()));
    program.shell.RomPath = rom.SaveIn(dir);
    program.shell.RomBase = 1;
    window = std::make_unique<shell::MainWindow>(program);
    window->EnsureLoaded();
    window->RoomLoad().Hooks().LoadMap_Click = [] {};
    // Undo and redo draw the room and renew the caption through these; count them on the way.
    room::UndoRedoHooks& undo = program.room.UndoHooks;
    // The old hook is captured by value and still called, so undo keeps drawing while each draw is
    // counted.
    undo.DrawRoomLevel = [this, draw = undo.DrawRoomLevel] {
      ++draws;
      draw();
    };
    // The caption hook is replaced outright: only its argument is recorded.
    undo.UpdateRoomSizeCaption = [this](int16_t arg) { captions.push_back(arg); };
    window->EnableRoomControls(true, false);
    // With the tag at 1, filling the list and clearing its selection load nothing; the tests pick
    // index 0 with the tag back at 0 to load the room.
    program.mainForm.MDBComboTag = 1;
    window->MDBCombo->addItem(QString::fromStdString(fixtures::Hex(pc, 5)));
    window->MDBCombo->setCurrentIndex(-1);
    program.mainForm.MDBComboTag = 0;
  }
  // Index 0 is the Undo item and 1 is Redo; findChild gives null if no action has that name.
  QAction* Item(int i) { return window->findChild<QAction*>(QStringLiteral("mnuUndoRedo(%1)").arg(i)); }
  // The tile is written before the step is recorded, so the step holds the new word and Undo
  // returns to the previous one.
  void Paint(uint16_t word) {
    program.room.Layer1[0] = word;
    room::RecordUndoStep(program.room, 1);
  }
};

TEST(UndoWindow, MenuItemsFollowTheRingAndRedrawTheRoom) {
  Window w;
  ASSERT_NE(w.Item(0), nullptr);
  ASSERT_NE(w.Item(1), nullptr);
  EXPECT_EQ(w.Item(0)->text(), "Undo");
  EXPECT_EQ(w.Item(1)->text(), "Redo");
  EXPECT_TRUE(w.window->mnuMainTools->actions().contains(w.Item(0)));
  EXPECT_FALSE(w.Item(0)->isEnabled());

  // A fresh load has no history, so both items stay disabled.
  w.window->MDBCombo->setCurrentIndex(0);
  ASSERT_EQ(w.program.room.Layer1.size(), 256u);
  EXPECT_FALSE(w.Item(0)->isEnabled());
  EXPECT_FALSE(w.Item(1)->isEnabled());

  w.Paint(0x0123);
  EXPECT_TRUE(w.Item(0)->isEnabled());
  EXPECT_FALSE(w.Item(1)->isEnabled());
  EXPECT_TRUE(w.program.room.RoomChanged);

  w.Item(0)->trigger();
  EXPECT_EQ(w.program.room.Layer1[0], 0x00FF);
  EXPECT_FALSE(w.Item(0)->isEnabled());
  EXPECT_TRUE(w.Item(1)->isEnabled());
  EXPECT_EQ(w.draws, 1);
  EXPECT_EQ(w.captions, std::vector<int16_t>{0});

  w.Item(1)->trigger();
  EXPECT_EQ(w.program.room.Layer1[0], 0x0123);
  EXPECT_TRUE(w.Item(0)->isEnabled());
  EXPECT_FALSE(w.Item(1)->isEnabled());
  EXPECT_EQ(w.draws, 2);

  // Loading the room again starts a new history.
  w.program.mainForm.MDBComboTag = 1;
  // Clearing the selection with the tag at 1 makes the next pick of index 0 a real change, which
  // reloads the room.
  w.window->MDBCombo->setCurrentIndex(-1);
  w.program.mainForm.MDBComboTag = 0;
  w.window->MDBCombo->setCurrentIndex(0);
  EXPECT_FALSE(w.Item(0)->isEnabled());
  EXPECT_FALSE(w.Item(1)->isEnabled());
}

TEST(UndoWindow, LevelEditorKeysUndoAndRedo) {
  Window w;
  w.window->MDBCombo->setCurrentIndex(0);
  editing::LevelEditor& editor = w.window->toolWindows().LevelEditor();
  QWidget* canvas = editor.RoomArea->RoomLevel;
  // With no history, Ctrl+Z draws nothing.
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);  // nothing to undo
  EXPECT_EQ(w.draws, 0);
  w.Paint(0x0200);
  w.Paint(0x0201);
  // Two undos walk both painted steps back to the loaded word 0x00FF.
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.program.room.Layer1[0], 0x00FF);
  EXPECT_FALSE(w.Item(0)->isEnabled());
  // The window takes the keys while its canvas has none.
  QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(w.program.room.Layer1[0], 0x0200);
  // Three draws: the two undos and this redo.
  EXPECT_EQ(w.draws, 3);
  EXPECT_TRUE(w.Item(0)->isEnabled());
}

}  // namespace
