// The main window driven offscreen: start-up, the room list, exit and the tool windows' closing.
#include <cstdio>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <deque>

#include "app/windows/MainWindow.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "tables/windows/MapEditor1.h"
#include "tables/windows/PaletteEditor.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"

namespace shell {
namespace {

using fixtures::ScriptedAlerts;

struct Window {
  app::Program program;
  ScriptedAlerts alerts;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> calls;
  std::vector<int32_t> loads;
  bool roomSaves = true;
  int quits = 0;

  Window() {
    program.shell.alerts.Presenter = &alerts;
    window = std::make_unique<MainWindow>(program);
    Seams& s = window->seams();
    s.LoadRoom = [this](int32_t pc, const std::string&, int16_t) {
      loads.push_back(pc);
      // The loader fills the state list and ends the full load.
      window->TestCodeList1->clear();
      window->TestCodeList1->addItem("Default");
      program.mainForm.TestCodeList1Tag = 0;
      // and names the room and state it put on screen.
      char text[8];
      std::snprintf(text, sizeof text, "%05X", static_cast<unsigned>(pc));
      program.mainForm.NewMDBText1 = text;
      program.mainForm.NewStateText1 = "Default";
      return true;
    };
    s.mnuSaveRoom_Click = [this] {
      calls.push_back("SaveRoom");
      if (roomSaves) program.room.RoomChanged = false;
      return roomSaves;
    };
    s.SaveRoomAnswered = s.mnuSaveRoom_Click;  // the questions' Yes
    s.OpenWindows = [this](int16_t i, int16_t f) {
      calls.push_back("OpenWindows " + std::to_string(i) + " " + std::to_string(f));
    };
    s.SaveSettings = [this] { calls.push_back("SaveSettings"); };
    window->QuitApplication = [this] { ++quits; };
  }

  // An image as the opener leaves it: rooms listed under the list's guard, controls enabled.
  void OpenImage() {
    program.shell.RomPath = "/nonexistent/game.sfc";
    program.mainForm.MDBComboTag = 1;
    window->MDBCombo->addItems({"791F8", "7A2A3", "7A5ED"});
    window->MDBCombo->setCurrentIndex(-1);
    program.mainForm.MDBComboTag = 0;
    window->EnableRoomControls(true, false);
  }
};

template <typename T>
T* Find(QWidget* w, const char* name) {
  return w->findChild<T*>(name);
}

// Every section of every page lies inside the page at full height, so no control is cut off.
TEST(MainWindowPages, SectionsFitTheirPage) {
  Window w;
  w.window->EnsureLoaded();
  auto* container = Find<QWidget>(w.window.get(), "QXContainer");
  ASSERT_NE(container, nullptr);
  for (int i = 0; i < 3; ++i) {
    auto* page = Find<QWidget>(w.window.get(), QStringLiteral("PageFrame(%1)").arg(i).toUtf8().constData());
    ASSERT_NE(page, nullptr);
    int sections = 0;
    for (QFrame* f : page->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
      ++sections;
      // Inside its page, which scrolls where it is taller than the window.
      EXPECT_LE(f->geometry().bottom(), page->height()) << f->objectName().toStdString();
      for (QWidget* c : f->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_LE(c->geometry().bottom(), f->height())
            << c->objectName().toStdString() << " in " << f->objectName().toStdString();
    }
    EXPECT_GT(sections, 0);
  }
}

TEST(MainWindowStartup, WithoutLastRom) {
  Window w;
  w.window->seams().mnuOpenLast_Click = [] { return false; };
  w.window->RunStartup();
  MainWindow& m = *w.window;
  EXPECT_TRUE(m.isVisible());
  EXPECT_EQ(m.windowTitle(), " VANTO QX  OFFLINE");
  EXPECT_TRUE(m.mnuHelp->isEnabled());
  EXPECT_FALSE(w.program.shell.ReopenedLastRom);
  EXPECT_FALSE(w.program.shell.IsLoadingForm);
  // Only "Open ROM" and Help act.
  EXPECT_TRUE(Find<QAction>(&m, "mnuOpen")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(&m, "MDBCombo")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(&m, "TestCodeList1")->isEnabled());
  EXPECT_FALSE(Find<QAction>(&m, "mnuSaveRoom")->isEnabled());
  EXPECT_FALSE(m.mnuMainTools->isEnabled());
  EXPECT_FALSE(m.mnuMainPreferences->isEnabled());
  EXPECT_FALSE(m.mnuMainWindow->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(&m, "PageOption(1)")->isEnabled());
  EXPECT_EQ(Find<QFrame>(&m, "ROMFrame(4)")->height(), 1);  // 15 twips
  EXPECT_TRUE(w.calls.empty());                             // no tool window is opened
}

TEST(MainWindowStartup, WithLastRomOpensTheTickedWindows) {
  Window w;
  std::vector<std::string> order;
  Seams& s = w.window->seams();
  s.mnuOpenLast_Click = [&] {
    order.push_back("reopen loading=" + std::to_string(w.program.shell.IsLoadingForm));
    w.OpenImage();
    return true;
  };
  // The settings reader ticks the windows after its first use of the main window.
  s.LoadSettings = [&] {
    w.window->EnsureLoaded();
    order.push_back("settings applied");
    w.window->mnuWindows[1]->setChecked(true);
    w.window->mnuWindows[6]->setChecked(true);
  };
  w.window->RunStartup();
  EXPECT_EQ(order, (std::vector<std::string>{"reopen loading=1", "settings applied"}));
  EXPECT_TRUE(w.program.shell.ReopenedLastRom);
  EXPECT_TRUE(w.program.shell.CheckLevelSize);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"OpenWindows 1 -1"}));
  EXPECT_TRUE(w.window->MDBCombo->isEnabled());
  EXPECT_TRUE(w.loads.empty());  // opening lists the rooms; no room is loaded yet
}

TEST(MainWindowRoomList, PickWithoutUnsavedChanges) {
  Window w;
  w.window->EnsureLoaded();
  w.OpenImage();
  w.window->mnuSaveWarning->setChecked(true);
  w.window->MDBCombo->setCurrentText("7A2A3");
  EXPECT_EQ(w.loads, (std::vector<int32_t>{0x7A2A3}));
  EXPECT_TRUE(w.alerts.asked.empty());
  EXPECT_EQ(w.program.mainForm.NewMDBText1, "7A2A3");
  EXPECT_EQ(w.program.mainForm.NewStateText1, "Default");
  EXPECT_EQ(w.program.shell.LastMdbText, "7A2A3");
  // The tileset editor was brought up to date, which created it hidden.
  ASSERT_TRUE(w.window->TilesetEditorExists());
  EXPECT_FALSE(w.window->TilesetEditor().isVisible());
}

TEST(MainWindowRoomList, PickWithUnsavedChanges) {
  struct Case {
    int answer;
    bool saves;
    bool loadsNewRoom;
    bool changedAfter;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {kAlertYes, true, true, false, {"SaveRoom"}},
      {kAlertNo, true, true, false, {}},
      {kAlertCancel, true, false, true, {}},
      {kAlertYes, false, false, true, {"SaveRoom"}},  // the save was refused: kept as Cancel would
  };
  for (const Case& c : cases) {
    Window w;
    w.window->EnsureLoaded();
    w.OpenImage();
    w.window->mnuSaveWarning->setChecked(true);
    w.window->MDBCombo->setCurrentText("791F8");
    w.program.room.RoomChanged = true;
    w.roomSaves = c.saves;
    w.alerts.answers = {c.answer};
    w.loads.clear();

    w.window->MDBCombo->setCurrentText("7A5ED");
    EXPECT_EQ(w.alerts.asked, std::vector<int32_t>{9}) << c.answer;
    EXPECT_EQ(w.calls, c.calls) << c.answer;
    EXPECT_EQ(w.program.room.RoomChanged, c.changedAfter) << c.answer;
    if (c.loadsNewRoom) {
      EXPECT_EQ(w.loads, std::vector<int32_t>{0x7A5ED});
      EXPECT_EQ(w.window->MDBCombo->currentText(), "7A5ED");
    } else {
      // The list shows the room still on screen again, and its restore loads nothing.
      EXPECT_TRUE(w.loads.empty()) << c.answer;
      EXPECT_EQ(w.window->MDBCombo->currentText(), "791F8");
      EXPECT_EQ(w.program.mainForm.NewMDBText1, "791F8");
      EXPECT_EQ(w.program.mainForm.MDBComboTag, 0);
    }
  }
}

TEST(MainWindowRoomList, ResetForgetsTheImageWithoutLoading) {
  Window w;
  w.window->EnsureLoaded();
  w.OpenImage();
  w.window->MDBCombo->setCurrentText("791F8");
  w.loads.clear();
  w.window->EnableRoomControls(false, true);
  EXPECT_TRUE(w.loads.empty());
  EXPECT_EQ(w.window->MDBCombo->currentIndex(), -1);
  EXPECT_EQ(w.window->TestCodeList1->currentIndex(), -1);
  EXPECT_FALSE(w.window->MDBCombo->isEnabled());
  // Its own Enabled state is set; the disabled page container still greys it.
  EXPECT_FALSE(w.window->StateGraphicSetCombo1->testAttribute(Qt::WA_ForceDisabled));
  EXPECT_EQ(w.window->MDBCombo->palette().color(QPalette::Base), QColor(224, 224, 224));
  EXPECT_TRUE(w.program.shell.RomPath.empty());
}

TEST(MainWindowExit, CancelKeepsTheProgramRunning) {
  Window w;
  w.window->RunStartup();
  w.window->mnuSaveWarning->setChecked(true);
  w.program.room.RoomChanged = true;
  w.alerts.answers = {kAlertCancel};
  EXPECT_FALSE(w.window->close());
  EXPECT_TRUE(w.window->isVisible());
  EXPECT_EQ(w.quits, 0);
  EXPECT_TRUE(w.calls.empty());  // no settings written
  EXPECT_TRUE(w.program.room.RoomChanged);
  EXPECT_FALSE(w.program.shell.IsLoadingForm);

  w.alerts.answers = {kAlertNo};
  EXPECT_TRUE(w.window->close());
  EXPECT_EQ(w.quits, 1);
  EXPECT_EQ(w.calls, std::vector<std::string>{"SaveSettings"});
  EXPECT_TRUE(w.program.shell.IsLoadingForm);
}

TEST(ToolWindows, ClosingHidesAndUnticksTheirEntry) {
  Window w;
  w.window->RunStartup();
  MainWindow& m = *w.window;
  struct Entry {
    QWidget* window;
    int index;
    const char* name;
    const char* title;
  };
  const std::vector<Entry> entries = {{&m.TileTable(), 1, "TileTable", " Tile Table"},
                                      {&m.MapEditor1(), 2, "MapEditor1", " Map Editor"},
                                      {&m.TilesetEditor(), 4, "TilesetEditor", " Tileset Editor"},
                                      {&m.PaletteEditor(), 5, "PaletteEditor", " Palette Editor"}};
  for (const Entry& e : entries) {
    EXPECT_EQ(e.window->objectName(), e.name);
    EXPECT_EQ(e.window->windowTitle(), e.title);
    EXPECT_FALSE(e.window->isVisible());  // created hidden
    e.window->show();
    m.mnuWindows[e.index]->setChecked(true);
    EXPECT_FALSE(e.window->close());  // the unload is cancelled
    EXPECT_FALSE(e.window->isVisible());
    EXPECT_FALSE(m.mnuWindows[e.index]->isChecked()) << e.name;
  }
  // The same window comes back: tool windows are never destroyed.
  EXPECT_EQ(&m.TileTable(), entries[0].window);
}

TEST(ToolWindows, WindowsMenuAsksTheManagerWithTheMarkAsItWas) {
  Window w;
  w.window->RunStartup();
  w.window->EnableRoomControls(true, false);
  w.window->mnuWindows[2]->trigger();
  EXPECT_EQ(w.calls, std::vector<std::string>{"OpenWindows 2 0"});
  EXPECT_FALSE(w.window->mnuWindows[2]->isChecked());  // only the manager ticks it
}

TEST(TilesetEditorWindow, GraphicSetChoiceGoesToTheMainWindow) {
  Window w;
  w.window->EnsureLoaded();
  for (int i = 0; i <= 0x1C; ++i) w.window->StateGraphicSetCombo1->addItem(QString::number(i));
  w.window->StateGraphicSetCombo1->setCurrentIndex(3);
  tileset::TilesetEditor& editor = w.window->TilesetEditor();
  EXPECT_EQ(editor.GraphicSetCombo1->count(), 29);
  EXPECT_EQ(editor.GraphicSetCombo1->itemText(0x1C), "$1C");
  EXPECT_EQ(editor.GraphicSetCombo1->currentIndex(), 3);  // taken from the main window on load
  editor.GraphicSetCombo1->setCurrentIndex(10);
  editor.GraphicSetCombo1_Click();
  EXPECT_EQ(w.window->StateGraphicSetCombo1->currentIndex(), 10);
  // Nothing chosen: the main window keeps its tileset.
  editor.GraphicSetCombo1->setCurrentIndex(-1);
  editor.GraphicSetCombo1_Click();
  EXPECT_EQ(w.window->StateGraphicSetCombo1->currentIndex(), 10);
}

TEST(MapEditorWindow, RoomFrameAndLoadQuestion) {
  Window w;
  w.window->EnsureLoaded();
  MainWindow& m = *w.window;
  m.XText1->setText("05");
  m.YText1->setText("0A");
  m.WidthText1->setText("3");
  m.HeightText1->setText("2");
  tables::MapEditor1& map = m.MapEditor1();
  map.PlaceRoomOnMap();
  EXPECT_EQ(map.Target3->geometry(), QRect(40, 88, 25, 17));
  m.XText1->setText(".");  // not hex: the frame stays where it is
  map.PlaceRoomOnMap();
  EXPECT_EQ(map.Target3->geometry(), QRect(40, 88, 25, 17));

  m.mnuSaveWarning->setChecked(true);
  w.program.areaMap.MapModified = true;
  w.alerts.answers = {kAlertCancel};
  EXPECT_FALSE(map.LoadMap_Click());
  EXPECT_TRUE(w.program.areaMap.MapModified);
  // No map was loaded from an image: the save is refused with a message box that says why, and the
  // changes stay.
  w.alerts.answers = {kAlertYes};
  QString told;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told = box->text();
      box->accept();
    }
  });
  EXPECT_FALSE(map.LoadMap_Click());
  EXPECT_NE(told.indexOf("no area map of this image is loaded"), -1) << told.toStdString();
  EXPECT_TRUE(w.program.areaMap.MapModified);
  w.alerts.answers = {kAlertNo};
  EXPECT_FALSE(map.LoadMap_Click());  // no image open: nothing to read
  EXPECT_FALSE(w.program.areaMap.MapModified);
  EXPECT_EQ(w.alerts.asked, (std::vector<int32_t>{8, 8, 8}));

  w.program.areaMap.FullMapSetting = 0;
  map.RevealHiddenTilesCheck1->click();
  EXPECT_EQ(w.program.areaMap.FullMapSetting, 1);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

TEST(MainWindowHeaderFields, LabelsFollowTheirControls) {
  Window w;
  w.window->EnsureLoaded();
  w.OpenImage();  // the header boxes take keys once the room controls are enabled
  auto* index = Find<QLineEdit>(w.window.get(), "RoomIndexText1");
  QTest::keyClicks(index, "7f");
  EXPECT_EQ(index->text(), "7F");  // typed hex letters show in upper case
  EXPECT_EQ(Find<QLabel>(w.window.get(), "PointerTextLabel(9)")->text(), "$A1");
  // Each header box has its "$" at its left edge.
  for (const char* name : {"RoomIndexText1", "Unknown4Text1", "WidthText1", "HeightText1", "XText1", "YText1",
                           "UpScrollerText1", "DownScrollerText1"}) {
    auto* box = Find<QLineEdit>(w.window.get(), name);
    const QString before = box->text();
    box->clear();
    QTest::keyClicks(box, "c");
    EXPECT_EQ(box->text(), "C") << name;
    box->setText(before);
    bool dollar = false;
    for (auto* label : box->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      const QRect g = label->geometry();
      dollar |= label->text() == "$" && g.right() < box->x() && box->x() - g.right() <= 12 &&
                g.top() <= box->geometry().center().y() && box->geometry().center().y() <= g.bottom();
    }
    EXPECT_TRUE(dollar) << name;
  }
  index->clear();
  QTest::keyClicks(index, "8g0");  // g is not a hex digit
  EXPECT_EQ(index->text(), "80");
  EXPECT_EQ(Find<QLabel>(w.window.get(), "PointerTextLabel(9)")->text(), "$A2");

  Find<QScrollBar>(w.window.get(), "EnemyPLMScroll1(1)")->setValue(7);
  EXPECT_EQ(Find<QLabel>(w.window.get(), "EnemyPLMLabel(1)")->text(), "07");
  EXPECT_EQ(Find<QScrollBar>(w.window.get(), "EnemyPLMScroll1(0)")->maximum(), 32);
  EXPECT_EQ(Find<QScrollBar>(w.window.get(), "EnemyPLMScroll1(1)")->maximum(), 40);
  auto* ratio = Find<QScrollBar>(w.window.get(), "XYScroll1(0)");
  EXPECT_EQ(ratio->value(), 16);
  ratio->setValue(1);
  EXPECT_EQ(Find<QLabel>(w.window.get(), "XYScrollLabel(0)")->text(), "0%");
}

TEST(MainWindowHeaderFields, MusicListsFromTheSongNames) {
  fixtures::TempDir dir;
  Window w;
  w.program.shell.Located.MusicNamesPath =
      dir.Write("music_names.txt", std::string_view("00 = None\n06 = Kraid"));
  w.window->LoadMusicLists();
  auto* songs = Find<QComboBox>(w.window.get(), "MusicTrack1");
  ASSERT_EQ(songs->count(), 2);
  EXPECT_EQ(songs->itemText(1), "06 = Kraid");
  EXPECT_EQ(Find<QComboBox>(w.window.get(), "MusicControl1")->count(), 9);
  w.window->LoadMusicLists();
  EXPECT_EQ(songs->count(), 2) << "the lists are emptied first";
}

}  // namespace
}  // namespace shell
