// Picking a room in the main window's room list loads it into the working set and the window's fields.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include "app/RomOpen.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoImage.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"

namespace {

using fixtures::ScriptedAlerts;

// Builds level data for a room of w by h screens at 256 blocks per screen, so Level(2, 1) gives
// 512 Layer1 and Bts entries; each Layer1 word is 0x8000 with the low ten bits of its index, Bts
// is all zero, and Layer2 holds one word.
room::LevelData Level(uint8_t w, uint8_t h) {
  room::LevelData d;
  for (size_t i = 0; i < size_t{w} * h * 256; ++i) {
    d.Layer1.push_back(static_cast<uint16_t>(0x8000 | (i & 0x3FF)));
    d.Bts.push_back(0);
  }
  d.Layer2.assign(1, 0);
  return d;
}

// An image with three rooms opened in a main window whose draw, view-size and map hooks are
// replaced by counters and recorders, with the room list filled but nothing loaded yet.
struct Window {
  fixtures::TempDir dir;
  ScriptedAlerts alerts;
  app::Program program;
  std::unique_ptr<shell::MainWindow> window;
  // Header PCs of the three rooms, in the order they are added to the room list.
  int32_t goodRoom = 0, otherRoom = 0, badRoom = 0;
  // Counts DrawRoomLevel calls; viewSize keeps the last SetRoomViewSize arguments as "t wxh", e.g.
  // "16 2x1".
  int draws = 0;
  std::string viewSize;

  Window() {
    fixtures::RomBuilder rom;
    fixtures::RoomSpec a;
    a.HeaderAddress = 0x8F9000;
    a.Header = {.Index = 0x01,
                .Area = 1,
                .MapX = 0x12,
                .MapY = 0x04,
                .Width = 2,
                .Height = 1,
                .UpScroller = 0x70,
                .DownScroller = 0xA0,
                .SpecialGfx = 0,
                .DoorListPtr = 0x9100};
    // One condition state besides the default, with parameter byte 0x03, which the state frame
    // later shows as "03".
    a.States = {{.Condition = 0xE612, .Param = {0x03}, .Data = {}}};
    a.States[0].Data.LevelDataPtr = 0xC28000;
    a.DefaultState.LevelDataPtr = 0xC28000;
    a.DefaultState.Tileset = 2;
    goodRoom = rom.AddRoom(a).HeaderPc;
    // Copied from the first room but with no condition states and one screen wide, so its state
    // list has only the default entry and its Layer1 holds 256 blocks.
    fixtures::RoomSpec b = a;
    b.HeaderAddress = 0x8F9400;
    b.States.clear();
    b.Header.Width = 1;
    b.Header.MapX = 0x20;
    b.DefaultState.LevelDataPtr = 0xC29000;
    otherRoom = rom.AddRoom(b).HeaderPc;
    // Three screens wide with both level pointers unreadable, so picking it fails as BadLevelData
    // with alert 5.
    fixtures::RoomSpec c = a;
    c.HeaderAddress = 0x8F9800;
    c.Header.Width = 3;
    c.DefaultState.LevelDataPtr = 0xFFFFF0;  // nothing decompresses there
    c.States[0].Data.LevelDataPtr = 0xFFFFF0;
    badRoom = rom.AddRoom(c).HeaderPc;
    // Level data exists only for the first two rooms, each sized to its header's width times
    // height.
    rom.AddLevelData(0xC28000, Level(2, 1));
    rom.AddLevelData(0xC29000, Level(1, 1));

    program.shell.ProgramFolder = dir.Path();
    program.shell.alerts.Presenter = &alerts;
    program.shell.Located.MdbStatePath =
        dir.Write("Files/Data/mdb_state.txt", std::string_view(fixtures::MdbStateTxt()));
    program.shell.RomPath = rom.SaveIn(dir);
    program.shell.RomBase = 1;
    window = std::make_unique<shell::MainWindow>(program);
    window->EnsureLoaded();
    // Drawing only bumps draws, the view size is only recorded, and loading the map does nothing.
    auto& hooks = window->RoomLoad().Hooks();
    hooks.DrawRoomLevel = [this] { ++draws; };
    hooks.SetRoomViewSize = [this](int16_t t, uint8_t w, uint8_t h) {
      viewSize = std::to_string(t) + " " + std::to_string(w) + "x" + std::to_string(h);
    };
    hooks.LoadMap_Click = [] {};
    // Eight area items and 29 tileset items, so Area 1 and Tileset 2 of the first room have
    // entries to select.
    for (int i = 0; i < 8; ++i) window->RegionCombo1->addItem(QString("Area %1").arg(i));
    for (int i = 0; i < 29; ++i)
      window->StateGraphicSetCombo1->addItem(QString("$%1").arg(i, 2, 16, QChar('0')));
    // The room list is filled as opening an image does: without loading anything.
    program.mainForm.MDBComboTag = 1;
    for (int32_t pc : {goodRoom, otherRoom, badRoom}) {
      window->MDBCombo->addItem(QString::fromStdString(fixtures::Hex(pc, 5)));
    }
    // No entry is current after filling, so setting index 0 in a test is a change that triggers a
    // load; the tag goes back to 0 only after this.
    window->MDBCombo->setCurrentIndex(-1);
    program.mainForm.MDBComboTag = 0;
  }
  // Looks a line edit up by object name; a wrong name gives a null pointer.
  QString Text(const char* name) { return window->findChild<QLineEdit*>(name)->text(); }
};

// The first room's fields show header bytes in hex ("12" for MapX 0x12), the default state is
// selected in a green list, and one draw runs at 16 with 2x1 screens.
TEST(RoomLoadWindow, PickingARoomFillsTheFieldsAndDrawsIt) {
  Window w;
  auto* list = w.window->findChild<QComboBox*>("MDBCombo");
  ASSERT_NE(list, nullptr);
  list->setCurrentIndex(0);

  auto* states = w.window->findChild<QComboBox*>("TestCodeList1");
  ASSERT_EQ(states->count(), 2);
  EXPECT_EQ(states->itemText(0), "E612 Event Set 1");
  EXPECT_EQ(states->currentText(), "E5E6 Default 1");
  EXPECT_EQ(states->palette().color(QPalette::Base), QColor(0, 255, 0));
  EXPECT_EQ(w.Text("WidthText1"), "2");
  EXPECT_EQ(w.Text("HeightText1"), "1");
  EXPECT_EQ(w.Text("XText1"), "12");
  EXPECT_EQ(w.Text("UpScrollerText1"), "70");
  EXPECT_EQ(w.Text("RoomIndexText1"), "01");
  EXPECT_EQ(w.window->findChild<QComboBox*>("RegionCombo1")->currentIndex(), 1);
  EXPECT_EQ(w.window->findChild<QComboBox*>("StateGraphicSetCombo1")->currentIndex(), 2);
  EXPECT_FALSE(w.window->findChild<QComboBox*>("StateCRESetCombo1")->isEnabled());
  EXPECT_EQ(w.draws, 1);
  EXPECT_EQ(w.viewSize, "16 2x1");
  EXPECT_EQ(w.program.room.Layer1.size(), 512u);
  EXPECT_EQ(w.program.mainForm.NewMDBText1, fixtures::Hex(w.goodRoom, 5));
  EXPECT_EQ(w.program.mainForm.NewStateText1, "E5E6 Default 1");
  EXPECT_EQ(w.program.mainForm.TestCodeList1Tag, 0);

  // Another room replaces it.
  list->setCurrentIndex(1);
  // A room with only the default state gets a grey state list, and its one screen gives 256
  // blocks.
  EXPECT_EQ(states->count(), 1);
  EXPECT_EQ(states->palette().color(QPalette::Base), QColor(224, 224, 224));
  EXPECT_EQ(w.Text("XText1"), "20");
  EXPECT_EQ(w.program.room.Layer1.size(), 256u);
  EXPECT_EQ(w.draws, 2);
  EXPECT_TRUE(w.alerts.asked.empty());
}

// A failed load leaves the earlier room in place: the list returns to its entry in red, and the
// working set, fields, tag and draw count are as before the pick.
TEST(RoomLoadWindow, AFailedRoomPutsTheListBackOnTheRoomShown) {
  Window w;
  auto* list = w.window->MDBCombo;
  list->setCurrentIndex(0);
  ASSERT_EQ(w.program.room.Layer1.size(), 512u);

  list->setCurrentIndex(2);
  EXPECT_EQ(w.alerts.asked, std::vector<int32_t>{5});
  EXPECT_EQ(w.window->RoomLoad().LastOutcome(), room::LoadRoomOutcome::BadLevelData);
  // The list shows the room that is still on screen, in red; its fields are untouched.
  EXPECT_EQ(list->currentText().toStdString(), fixtures::Hex(w.goodRoom, 5));
  EXPECT_EQ(list->palette().color(QPalette::Base), QColor(255, 50, 50));
  EXPECT_EQ(w.program.mainForm.NewMDBText1, fixtures::Hex(w.goodRoom, 5));
  EXPECT_EQ(w.program.room.CurrentRoomHeader.Width, 2);
  EXPECT_EQ(w.Text("WidthText1"), "2");
  EXPECT_EQ(w.program.mainForm.TestCodeList1Tag, 0);
  EXPECT_EQ(w.draws, 1);
}

// The demo image through the real tileset road and renderer: the level editor's canvas shows the room.
TEST(RoomLoadWindow, TheDemoRoomIsDrawnOnTheLevelEditorsCanvas) {
  fixtures::TempDir dir;
  ScriptedAlerts alerts;
  const fixtures::DemoImage demo = fixtures::BuildDemoImage();
  const auto image = dir.Path() / "demo.sfc";
  ASSERT_TRUE(fixtures::WriteDemo(demo, dir.Path(), image));
  // PrepareRomOpen supplies the path, base, located data files and room entries that the program
  // is set up from here.
  const auto opened = room::PrepareRomOpen(dir.Path(), image);
  ASSERT_TRUE(opened);

  app::Program program;
  program.shell.ProgramFolder = dir.Path();
  program.shell.alerts.Presenter = &alerts;
  program.shell.RomPath = opened->RomPath;
  program.shell.RomBase = opened->RomBase;
  program.shell.RomBaseName = opened->RomBaseName;
  program.shell.Located = opened->Located;
  program.romInfo = opened->info;
  shell::MainWindow window(program);
  window.EnsureLoaded();
  window.RoomLoad().Hooks().LoadMap_Click = [] {};
  for (int i = 0; i < 8; ++i) window.RegionCombo1->addItem(QString("Area %1").arg(i));
  // The real tileset names fill the graphic set list, unlike the numbered items in Window.
  for (const auto& t : room::TilesetListItems())
    window.StateGraphicSetCombo1->addItem(QString::fromStdString(t));
  program.mainForm.MDBComboTag = 1;
  for (const auto& e : opened->mdb.entries) window.MDBCombo->addItem(QString::fromStdString(e));
  window.MDBCombo->setCurrentIndex(-1);
  program.mainForm.MDBComboTag = 0;

  editing::LevelEditor& editor = window.toolWindows().LevelEditor();
  // The editor is sized, shown and given a pass of the event loop before the room is picked.
  editor.resize(600, 400);
  editor.show();
  QCoreApplication::processEvents();
  window.MDBCombo->setCurrentIndex(0);
  ASSERT_EQ(window.RoomLoad().LastOutcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_TRUE(alerts.asked.empty());
  EXPECT_EQ(window.TestCodeList1->count(), 2);
  // The demo room is 48 by 32 blocks, with three enemies, two PLMs and one door.
  EXPECT_EQ(program.levelView.RoomWidthBlocks, 48);
  EXPECT_EQ(program.levelView.RoomHeightBlocks, 32);
  EXPECT_EQ(program.room.EnemyPopulation.size(), 3u);
  EXPECT_EQ(program.room.PlmPopulation.size(), 2u);
  EXPECT_EQ(program.room.RoomDoorCount, 1);

  // The canvas shows the room's top-left corner as the demo's own drawing of it does.
  const render::PixelBuffer& canvas = program.levelView.RoomLevel.Image;
  ASSERT_FALSE(canvas.IsEmpty());
  // Samples every seventh pixel in the top-left 500x300 of both images, ignoring alpha; a
  // full-sized canvas gives 72 by 43, or 3096 samples, and more than nine in ten must match.
  const QImage reference = fixtures::RenderDemoRoom(demo, 0, 1);
  const QImage shown = canvas.Image();
  int same = 0, compared = 0;
  for (int y = 0; y < std::min(shown.height(), 300); y += 7) {
    for (int x = 0; x < std::min(shown.width(), 500); x += 7) {
      ++compared;
      if ((shown.pixel(x, y) & 0xFFFFFF) == (reference.pixel(x, y) & 0xFFFFFF)) ++same;
    }
  }
  ASSERT_GT(compared, 100);
  EXPECT_GT(same, compared * 9 / 10) << same << " of " << compared;
}

}  // namespace

namespace {

// The index of a parameter frame among its siblings: the last one is in front.
int StackPosition(QWidget* w) {
  // Uses the order of the parent's children, so it only compares siblings under one parent.
  return static_cast<int>(w->parentWidget()->children().indexOf(w));
}

// Picking a state loads it and brings its parameter frame to the front, while picking a condition
// only relabels the frame.
TEST(RoomLoadWindow, ChoosingAStateLoadsItAndShowsItsParameterFrame) {
  Window w;
  w.window->MDBCombo->setCurrentIndex(0);
  auto* states = w.window->findChild<QComboBox*>("TestCodeList1");
  auto* conditions = w.window->findChild<QComboBox*>("RoomStatesCombo");
  ASSERT_NE(conditions, nullptr);
  EXPECT_EQ(conditions->currentText(), "$E5E6");
  // Frame number `frame` is in front when none of the other five StateFrame1 frames comes later
  // among the siblings.
  auto front = [&](int frame) {
    QWidget* f = w.window->findChild<QWidget*>(QStringLiteral("StateFrame1(%1)").arg(frame));
    for (int i = 0; i < 6; ++i) {
      if (i == frame) continue;
      QWidget* other = w.window->findChild<QWidget*>(QStringLiteral("StateFrame1(%1)").arg(i));
      if (StackPosition(other) > StackPosition(f)) return false;
    }
    return true;
  };
  EXPECT_TRUE(front(0));

  // The user picks the event state.
  states->setCurrentIndex(0);
  emit states->activated(0);
  EXPECT_EQ(w.program.mainForm.NewStateText1, "E612 Event Set 1");
  EXPECT_EQ(w.program.room.LoadedStateCode, "E612");
  EXPECT_EQ(states->currentText(), "E612 Event Set 1");
  EXPECT_EQ(conditions->currentText(), "$E612");
  EXPECT_TRUE(front(2));
  EXPECT_EQ(w.window->findChild<QLabel*>("StateLabel(2)")->text(), "Event State ");
  EXPECT_EQ(w.Text("StateChecker1(2)"), "03");
  EXPECT_EQ(w.draws, 2);

  // Choosing another condition only changes the frame in front.
  ASSERT_GE(conditions->findText("$E629"), 0) << conditions->count();
  conditions->setCurrentIndex(conditions->findText("$E629"));
  emit conditions->activated(conditions->currentIndex());
  EXPECT_EQ(w.window->findChild<QLabel*>("StateLabel(2)")->text(), "Boss State ");
  EXPECT_EQ(w.program.room.LoadedStateCode, "E612");
  EXPECT_TRUE(w.alerts.asked.empty());
}

}  // namespace
