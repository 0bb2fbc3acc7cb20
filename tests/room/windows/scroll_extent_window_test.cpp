// A room grown past its scroll table, opened, grown and saved through the main window: the level
// editor's caption and the task log tell the user, and the next room's table is left alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <deque>

#include "../roomsaver_fixture.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RomOpenController.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/ClipboardSection.h"
#include "editing/windows/LevelEditor.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ScriptedDialogs.h"

namespace {


TEST(ScrollTableWindow, GrownRoomSaveTellsTheCaptionAndTheLog) {
  savetest::SavedRoomFixture f({.width = 4, .height = 3, .neighbourScrollTable = true});
  f.dir.Write("Files/Data/mdb.txt", fixtures::Hex(static_cast<uint32_t>(f.headerPc), 5) + "\r\n" +
                                        fixtures::Hex(static_cast<uint32_t>(f.neighbourHeaderPc), 5) + "\r\n");
  app::Program& program = f.program;
  program.romInfo = {};
  program.shell.RomPath.clear();
  shell::MainWindow window(program);
  auto dialogs = std::make_shared<fixtures::ScriptedDialogs>();
  // As src/main.cpp builds them.
  room::RomOpenController opener(window, dialogs);
  opener.CurrentStateTileset = [&program] { return program.room.CurrentStateData.Tileset; };
  opener.ShowRoomLevel = [&window](bool on) { window.RoomLoad().Hooks().ShowRoomLevel(on); };
  editing::ClipboardSection clipboard(window, opener.Dialogs());
  dialogs->answers.push_back(QString::fromStdString(f.romPath.string()));
  window.findChild<QAction*>("mnuOpen")->trigger();
  ASSERT_EQ(window.RoomLoad().LastOutcome(), room::LoadRoomOutcome::Loaded);
  ASSERT_EQ(program.room.LoadedHeaderPc, f.headerPc);
  ASSERT_EQ(program.room.ScrollData.TableScreens, 12u);
  const auto opened = f.FileBytes();

  window.findChild<QLineEdit*>("WidthText1")->setText("5");
  window.findChild<QLineEdit*>("HeightText1")->setText("A");
  program.room.RoomChanged = true;
  f.alerts.otherwise = shell::kAlertOK;  // the other state keeps its size: saved anyway
  window.findChild<QAction*>("mnuSaveRoom")->trigger();
  EXPECT_FALSE(program.room.RoomChanged);
  const QString title = window.toolWindows().LevelEditor().windowTitle();
  EXPECT_TRUE(title.contains("Scroll Table Has Room For 12 Of 50 Screens - Point Room Scrolls At A Table"))
      << title.toStdString();
  const auto& lines = program.shell.log.Lines;
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("has room for 12 of the room's 50 screens") != std::string::npos;
  }));
  // Reloaded at the new size: the new screens are not the neighbour's bytes.
  EXPECT_EQ(window.findChild<QLineEdit*>("HeightText1")->text(), "A");
  ASSERT_EQ(program.room.ScrollData.Screens.size(), 50u);
  EXPECT_EQ(program.room.ScrollData.TableScreens, 12u);
  EXPECT_EQ(program.room.ScrollData.Screens[12], 0);

  // An edit of a new screen and another save: the neighbour's table is unchanged.
  program.room.ScrollData.Screens[12] = 1;
  program.room.RoomChanged = true;
  window.findChild<QAction*>("mnuSaveRoom")->trigger();
  EXPECT_FALSE(program.room.RoomChanged);
  const auto after = f.FileBytes();
  EXPECT_EQ(after[size_t(f.neighbourScrollPc)], opened[size_t(f.neighbourScrollPc)]);
  EXPECT_EQ(after[size_t(f.neighbourScrollPc + 1)], opened[size_t(f.neighbourScrollPc + 1)]);
}

}  // namespace
