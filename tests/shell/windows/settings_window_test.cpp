// The settings file applied to the real main window offscreen, and written back from it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <deque>
#include <fstream>
#include <random>
#include <set>

#include "app/windows/MainWindow.h"
#include "app/windows/SettingsApply.h"
#include "app/windows/ToolWindowManager.h"
#include "fixtures/ScriptedAlerts.h"
#include "tables/windows/MapEditor1.h"
#include "tileset/windows/TileTable.h"

namespace fs = std::filesystem;

namespace shell {
namespace {

using fixtures::ScriptedAlerts;

// A program in its own folder, with the seams the settings meet faked.
struct Started {
  QTemporaryDir dir;
  app::Program program;
  ScriptedAlerts alerts;
  std::unique_ptr<MainWindow> window;
  std::vector<int32_t> loads;
  std::set<int32_t> loadable = {0x7A2A3, 0x791F8};
  std::vector<std::string> calls;
  bool reopen = false;

  Started() {
    program.shell.ProgramFolder = dir.path().toStdString();
    alerts.otherwise = kAlertOK;
    program.shell.alerts.Presenter = &alerts;
    window = std::make_unique<MainWindow>(program);
    Seams& s = window->seams();
    // Reopening reads the last image's path from the file by itself.
    s.mnuOpenLast_Click = [this] {
      const std::string path = ReadLastRomPath(File());
      if (!reopen || path.empty()) return false;
      program.shell.RomPath = path;
      program.romInfo.RoomList = {"791F8", "7A2A3", "7A5ED"};
      program.mainForm.MDBComboTag = 1;
      window->MDBCombo->addItems({"791F8", "7A2A3", "7A5ED"});
      window->MDBCombo->setCurrentIndex(-1);
      program.mainForm.MDBComboTag = 0;
      window->EnableRoomControls(true, false);
      return true;
    };
    s.LoadRoom = [this](int32_t pc, const std::string&, int16_t) {
      loads.push_back(pc);
      program.mainForm.TestCodeList1Tag = 0;
      return loadable.count(pc) > 0;
    };
    s.OpenWindows = [this](int16_t i, int16_t f) {
      calls.push_back("OpenWindows " + std::to_string(i) + " " + std::to_string(f));
    };
    window->QuitApplication = [] {};
  }
  ~Started() { window.reset(); }

  fs::path File() const { return SettingsFile(program.shell.ProgramFolder); }
  void Store(const SettingsData& d) const { ASSERT_TRUE(WriteSettingsFile(File(), BuildSettingsBytes(d))); }
  SettingsData Stored() const { return ReadSettingsFile(File()); }
};

// Counts the runs of an item's Click handler.
struct Clicks {
  int n = 0;
  void Watch(QAction* a) {
    QObject::connect(a, &QAction::triggered, [this] { ++n; });
  }
};

SettingsData StoredOptions() {
  SettingsData d;
  d.LevelSizeIndex = 4;
  d.CustomLevelWidth = 5;
  d.CustomLevelHeight = 2;
  d.LevelTileSizeIndex = 5;
  d.TableTileSizeIndex = 1;
  d.MapTileSizeIndex = 1;
  d.BrightnessIndex = 2;
  d.PaletteTypeIndex = 2;
  d.DoSnap = true;
  d.MovePossessors = true;
  d.EnableMode7 = true;
  d.AutoFocus = true;
  d.SaveSettings = true;
  d.ShowPLMScrolls = true;
  d.SaveWarning = true;
  d.ShowRoomSize = true;
  d.AlwaysOnTop = true;
  d.SectionCollapsed[1] = true;
  d.SectionCollapsed[5] = true;
  d.SectionCollapsed[13] = true;  // the debug section: not restored
  d.WindowLeft[0] = 1500;
  d.WindowTop[0] = 300;  // the main window, 100, 20, wholly on the test screen
  d.WindowOpen[1] = true;
  d.WindowOpen[6] = true;
  d.FullMapSetting = 1;
  d.QuickBtsSlotWord = {0x030A, 0x0105};
  d.DefaultPlmId = static_cast<int16_t>(0xB703);
  d.DefaultEnemySpecies = static_cast<int16_t>(0xD07F);
  d.AlertSuppressMask = 0x4;
  d.AlertYesMask = 0x4;
  d.LastMdbText = "7A2A3";
  d.RomPath = "/roms/game.sfc";
  d.EmulatorPath = "/usr/bin/emu";
  d.AssemblerPath = "/usr/bin/asm";
  d.SrmFolder = "/saves";
  return d;
}

TEST(SettingsWindow, FirstStartWithoutAFile) {
  Started s;
  s.window->RunStartup();
  MainWindow& w = *s.window;
  EXPECT_EQ(w.pos(), QPoint(0, 0));
  EXPECT_TRUE(w.mnuLevelSize[0]->isChecked());
  EXPECT_TRUE(w.mnuLightBulb[0]->isChecked());
  EXPECT_TRUE(w.mnuPaletteType[0]->isChecked());
  EXPECT_TRUE(w.mnuLevelTileSize[0]->isChecked());
  EXPECT_TRUE(w.mnuSaveWarning->isChecked());  // the one option ticked on a first start
  EXPECT_FALSE(w.MDBCombo->isEnabled());
  EXPECT_TRUE(s.loads.empty());
  EXPECT_TRUE(s.calls.empty());
  EXPECT_EQ(w.findChild<QWidget*>("TileTable"), nullptr);  // no tool window is made
  EXPECT_FALSE(fs::exists(s.File()));                      // reading makes no file

  w.close();  // exit writes the file
  EXPECT_EQ(s.Stored(), SettingsData{});
}

TEST(SettingsWindow, StoredOptionsReachTheMenusInOrder) {
  Started s;
  s.Store(StoredOptions());
  MainWindow& w = *s.window;
  Clicks levelSize, levelTile, tableTile, roomSize, onTop, silent;
  levelSize.Watch(w.mnuLevelSize[4]);
  levelTile.Watch(w.mnuLevelTileSize[5]);
  tableTile.Watch(w.mnuTableTileSize[1]);
  roomSize.Watch(w.mnuShowRoomSize);
  onTop.Watch(w.mnuAlwaysOnTop);
  for (QAction* a : {w.mnuDoSnap, w.mnuMovePossessors, w.mnuEnableMode7, w.mnuAutoFocus, w.mnuSaveSettings,
                     w.mnuShowPLMScrolls, w.mnuSaveWarning, w.mnuLightBulb[2], w.mnuPaletteType[2]}) {
    silent.Watch(a);
  }
  bool loadedFirst = false;
  QObject::connect(w.mnuLevelSize[4], &QAction::triggered, [&] { loadedFirst = w.IsLoaded(); });

  w.RunStartup();

  EXPECT_TRUE(loadedFirst);  // the Load handler ran before the first step
  EXPECT_EQ(levelSize.n, 1);
  EXPECT_EQ(levelTile.n, 1);
  EXPECT_EQ(tableTile.n, 1);
  EXPECT_EQ(roomSize.n, 1);
  EXPECT_EQ(onTop.n, 1);
  EXPECT_EQ(silent.n, 0);  // set without their handlers
  EXPECT_TRUE(w.mnuLevelSize[4]->isChecked());
  EXPECT_TRUE(w.mnuLevelTileSize[5]->isChecked());
  EXPECT_TRUE(w.mnuTableTileSize[1]->isChecked());
  EXPECT_TRUE(w.mnuMapTileSize[0]->isChecked());  // read, never applied
  EXPECT_TRUE(w.mnuLightBulb[2]->isChecked());
  EXPECT_TRUE(w.mnuPaletteType[2]->isChecked());
  for (QAction* a : {w.mnuDoSnap, w.mnuMovePossessors, w.mnuEnableMode7, w.mnuAutoFocus, w.mnuSaveSettings,
                     w.mnuShowPLMScrolls, w.mnuSaveWarning, w.mnuShowRoomSize, w.mnuAlwaysOnTop}) {
    EXPECT_TRUE(a->isChecked()) << a->objectName().toStdString();
  }
  const auto& tags = s.program.mainForm.ShowHideFrameTag;
  EXPECT_EQ(tags[1], 1);
  EXPECT_EQ(tags[5], 1);
  EXPECT_EQ(tags[13], 0);
  EXPECT_EQ(w.pos(), QPoint(100, 20));
  EXPECT_EQ(s.program.shell.alerts.AlertSuppressMask, 0x4u);
  EXPECT_EQ(s.program.shell.LastMdbText, "7A2A3");
  EXPECT_EQ(s.program.areaMap.FullMapSetting, 1);
  EXPECT_EQ(static_cast<uint16_t>(s.program.objects.DefaultPlmId), 0xB703);
  EXPECT_EQ(static_cast<uint16_t>(s.program.objects.DefaultEnemySpecies), 0xD07F);
  // No image was reopened: no room, no window ticks, no tool window made.
  EXPECT_TRUE(s.loads.empty());
  EXPECT_FALSE(w.mnuWindows[1]->isChecked());
  EXPECT_EQ(w.findChild<QWidget*>("MapEditor1"), nullptr);

  // Written back, everything kept but what this start could not restore.
  w.close();
  EXPECT_EQ(w.findChild<QWidget*>("MapEditor1"), nullptr);  // "Full Map" is read without the window
  SettingsData expected = StoredOptions();
  expected.MapTileSizeIndex = 0;
  expected.SectionCollapsed[13] = false;
  expected.WindowOpen = {};
  expected.RomPath = "";
  EXPECT_EQ(s.Stored(), expected);
}

TEST(SettingsWindow, ReopenedImageSelectsTheLastRoomAndPlacesTheToolWindows) {
  Started s;
  s.reopen = true;
  SettingsData d = StoredOptions();
  d.WindowLeft[2] = 150;  // tile table at 10, 20
  d.WindowTop[2] = 300;
  d.WindowLeft[1] = 4500;  // the level editor at 300, 0
  d.WindowTop[7] = 45;     // the task log at 0, 3
  s.Store(d);
  MainWindow& w = *s.window;
  w.RunStartup();

  EXPECT_TRUE(s.program.shell.ReopenedLastRom);
  EXPECT_EQ(s.loads, (std::vector<int32_t>{0x7A2A3}));
  EXPECT_EQ(w.MDBCombo->currentText(), "7A2A3");
  EXPECT_TRUE(w.mnuWindows[1]->isChecked());
  EXPECT_FALSE(w.mnuWindows[6]->isChecked());  // the task log is never reopened
  EXPECT_EQ(s.calls, (std::vector<std::string>{"OpenWindows 1 -1"}));
  QWidget* table = w.findChild<QWidget*>("TileTable");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->pos(), QPoint(10, 20));
  ASSERT_NE(w.findChild<QWidget*>("MapEditor1"), nullptr);  // made, hidden, to be placed
  EXPECT_FALSE(w.findChild<QWidget*>("MapEditor1")->isVisible());
  EXPECT_EQ(w.findChild<QWidget*>("MapEditor1")->pos(), QPoint(0, 0));
  ASSERT_TRUE(w.toolWindows().Exists(kLevelEditor));
  EXPECT_EQ(w.toolWindows().Window(kLevelEditor)->pos(), QPoint(300, 0));
  ASSERT_TRUE(w.toolWindows().Exists(kTaskLog));
  EXPECT_EQ(w.toolWindows().Window(kTaskLog)->pos(), QPoint(0, 3));

  // A choice of another room and a moved window are what the next start gets.
  w.MDBCombo->setCurrentIndex(0);
  table->move(30, 40);
  EXPECT_TRUE(SaveSettings(w));
  SettingsData expected = d;
  expected.MapTileSizeIndex = 0;
  expected.SectionCollapsed[13] = false;
  expected.WindowOpen[6] = false;
  expected.LastMdbText = "791F8";
  expected.WindowLeft[2] = 450;
  expected.WindowTop[2] = 600;
  EXPECT_EQ(s.Stored(), expected);
}

TEST(SettingsWindow, NoRoomOfTheReopenedImageLoads) {
  Started s;
  s.reopen = true;
  s.loadable.clear();
  s.Store(StoredOptions());
  MainWindow& w = *s.window;
  w.RunStartup();
  EXPECT_EQ(s.loads, (std::vector<int32_t>{0x7A2A3, 0x791F8, 0x7A2A3, 0x7A5ED}));
  EXPECT_EQ(s.alerts.asked, (std::vector<int32_t>{7}));
  EXPECT_TRUE(s.program.shell.RomPath.empty());  // forgotten, so not reopened next time
  EXPECT_FALSE(w.MDBCombo->isEnabled());
  EXPECT_FALSE(w.mnuWindows[1]->isChecked());
  EXPECT_TRUE(s.calls.empty());
  w.close();
  EXPECT_EQ(s.Stored().RomPath, "");
}

TEST(SettingsWindow, DamagedFilesStartWithDefaults) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    Started s;
    s.reopen = true;
    std::vector<uint8_t> bytes(rng() % 300);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    if (round == 0) bytes.clear();
    ASSERT_TRUE(WriteSettingsFile(s.File(), bytes));
    s.window->RunStartup();
    MainWindow& w = *s.window;
    // Whatever was read, exactly one entry of each menu is ticked.
    for (const auto* entries : {&w.mnuLightBulb, &w.mnuPaletteType}) {
      int ticked = 0;
      for (QAction* a : *entries) ticked += a->isChecked();
      EXPECT_EQ(ticked, 1);
    }
    EXPECT_FALSE(s.program.shell.IsLoadingForm);
  }
}

TEST(SettingsWindow, AutoSaveSeamsBuildAndWriteTheBytes) {
  Started s;
  MainWindow& w = *s.window;
  w.RunStartup();
  Seams& seams = w.seams();
  const std::vector<uint8_t> before = seams.BuildSettingsBytes();
  EXPECT_EQ(before, seams.BuildSettingsBytes());  // building is free of side effects
  w.mnuDoSnap->setChecked(true);
  const std::vector<uint8_t> after = seams.BuildSettingsBytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[107 - 1], 255);
  EXPECT_TRUE(seams.WriteSettingsBytes(after));
  EXPECT_TRUE(s.Stored().DoSnap);

  // Without a program folder nothing is written anywhere.
  s.program.shell.ProgramFolder.clear();
  EXPECT_FALSE(seams.WriteSettingsBytes(after));
}

}  // namespace
}  // namespace shell
