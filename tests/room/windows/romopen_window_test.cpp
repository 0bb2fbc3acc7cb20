// "Open ROM" driven through the main window offscreen, with scripted file dialogs and alerts.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <deque>
#include <set>

#include "app/windows/MainWindow.h"
#include "app/windows/RomOpenController.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/ScriptedDialogs.h"
#include "fixtures/TempDir.h"
#include "objects/windows/FX1Editor1.h"

namespace {

using fixtures::ScriptedAlerts;


// Builds the main window on a fresh program folder, with scripted alerts and file dialogs, and
// replaces the room load with a seam, so each test decides which rooms of its mdb.txt load without
// real room data in the image.
struct Window {
  fixtures::TempDir dir;
  app::Program program;
  ScriptedAlerts alerts;
  std::shared_ptr<fixtures::ScriptedDialogs> dialogs = std::make_shared<fixtures::ScriptedDialogs>();
  std::unique_ptr<shell::MainWindow> window;
  std::unique_ptr<room::RomOpenController> opener;
  std::vector<int32_t> loads;
  std::set<int32_t> loadable;

  Window() {
    program.shell.ProgramFolder = dir.Path();
    program.shell.alerts.Presenter = &alerts;
    window = std::make_unique<shell::MainWindow>(program);
    // Each call records the PC asked for and resets TestCodeList1Tag to 0. It succeeds only for a
    // PC in loadable; otherwise it sets RoomLoadFailed and returns false, as a real failed load
    // would.
    window->seams().LoadRoom = [this](int32_t pc, const std::string&, int16_t) {
      loads.push_back(pc);
      program.mainForm.TestCodeList1Tag = 0;
      if (!loadable.count(pc)) {
        program.shell.RoomLoadFailed = true;
        return false;
      }
      return true;
    };
    window->EnsureLoaded();
    opener = std::make_unique<room::RomOpenController>(*window, dialogs);
  }
  // Queues the path as the next file dialog's answer. A dialog with nothing queued acts as
  // cancelled, which CancelledDialogChangesNothing relies on.
  void Choose(const std::filesystem::path& p) {
    dialogs->answers.push_back(QString::fromStdString(p.string()));
  }
};

TEST(RomOpenWindow, CancelledDialogChangesNothing) {
  Window w;
  w.window->mnuOpen->trigger();
  ASSERT_EQ(w.dialogs->asked.size(), 1u);
  EXPECT_EQ(w.dialogs->asked[0].nameFilters, QStringList{"SNES (*.SFC *.sfc *.SMC *.smc *.SWC *.swc)"});
  EXPECT_EQ(w.dialogs->asked[0].initDir, QString::fromStdString(w.dir.Path().string()));
  EXPECT_TRUE(w.program.shell.RomPath.empty());
  EXPECT_EQ(w.window->MDBCombo->count(), 0);
  EXPECT_FALSE(w.window->MDBCombo->isEnabled());
  EXPECT_TRUE(w.window->isEnabled());
}

// mdb.txt names two rooms after a comment line, and only 792B3 is loadable. Opening tries 791F8
// first, sees it fail, goes on to 792B3 and leaves the room list on it, so loads holds both PCs in
// file order.
TEST(RomOpenWindow, OpensListsAndLoadsTheFirstRoomThatLoads) {
  Window w;
  w.dir.Write("Files/Data/mdb.txt", std::string_view("'rooms\r\n791F8\r\n792B3\r\n"));
  w.dir.Write("Files/Data/fx1_entries.txt", std::string_view("None\r\nLava\r\n\r\nA0\r\n\r\nB0\r\n"));
  const auto rom = fixtures::RomBuilder().SetFeatureFlags(0x02).SaveIn(w.dir);
  w.loadable = {0x792B3};
  w.Choose(rom);
  w.window->mnuOpen->trigger();
  EXPECT_EQ(w.program.shell.RomPath, rom);
  EXPECT_EQ(w.window->MDBCombo->count(), 2);
  EXPECT_EQ(w.loads, (std::vector<int32_t>{0x791F8, 0x792B3}));
  EXPECT_EQ(w.window->MDBCombo->currentText(), "792B3");
  EXPECT_TRUE(w.window->MDBCombo->isEnabled());
  EXPECT_TRUE(w.window->mnuSaveRoom->isEnabled());
  // The tileset list runs $00 through $1C, and 0x1C is 28, so it holds 29 items.
  EXPECT_EQ(w.window->StateGraphicSetCombo1->count(), 29);
  EXPECT_EQ(w.window->StateGraphicSetCombo1->itemText(0), "$00");
  EXPECT_EQ(w.window->StateGraphicSetCombo1->itemText(28), "$1C");
  EXPECT_TRUE(w.window->StateCRESetCombo1->isEnabled());
  // The FX editor's type list is filled from fx1_entries.txt at opening, and ends up with two
  // entries.
  EXPECT_EQ(w.opener->FX1Editor1().findChild<QComboBox*>("FXTypeCombo")->count(), 2);
  EXPECT_FALSE(w.program.shell.IsLoadingForm);
  EXPECT_TRUE(w.alerts.asked.empty());
}

// The banks read at opening show in the pointer panel at once, before any room is loaded.
TEST(RomOpenWindow, OpeningShowsTheImagesBanksInThePointerPanel) {
  // The image's scroll bank code and PLM set bank reach the pointer labels 7 and 8 straight from
  // the open, with no room load needed.
  Window w;
  w.dir.Write("Files/Data/mdb.txt", std::string_view("791F8\r\n"));
  w.loadable = {0x791F8};
  w.Choose(fixtures::RomBuilder().SetScrollBankCode(0xA3).SetPlmSetBank(0x8E).SaveIn(w.dir));
  w.window->mnuOpen->trigger();
  EXPECT_EQ(w.window->findChild<QLabel*>("PointerTextLabel(7)")->text(), "$A3");
  EXPECT_EQ(w.window->findChild<QLabel*>("PointerTextLabel(8)")->text(), "$8E");
}

// mdb.txt has only a comment line, so no room is tried. Opening ends in alert 7 with no image kept
// and the room controls left disabled.
TEST(RomOpenWindow, NoLoadableRoomDisablesTheControls) {
  Window w;
  w.dir.Write("Files/Data/mdb.txt", std::string_view("'nothing here\r\n"));
  w.Choose(fixtures::RomBuilder().SaveIn(w.dir));
  w.window->mnuOpen->trigger();
  EXPECT_EQ(w.alerts.asked, std::vector<int>{7});
  EXPECT_TRUE(w.program.shell.RomPath.empty());
  EXPECT_FALSE(w.window->MDBCombo->isEnabled());
  EXPECT_FALSE(w.window->mnuSaveRoom->isEnabled());
  EXPECT_FALSE(w.window->StateCRESetCombo1->currentIndex() >= 0);
}

// This image is refused with alert 11 before mdb.txt is used: the room list stays empty and the
// load seam is never called.
TEST(RomOpenWindow, PalImageGetsAlert11AndChangesNothing) {
  Window w;
  w.dir.Write("Files/Data/mdb.txt", std::string_view("791F8\r\n"));
  w.Choose(fixtures::RomBuilder().SetRegion(2).SaveIn(w.dir));
  w.window->mnuOpen->trigger();
  EXPECT_EQ(w.alerts.asked, std::vector<int>{11});
  EXPECT_TRUE(w.program.shell.RomPath.empty());
  EXPECT_EQ(w.window->MDBCombo->count(), 0);
  EXPECT_TRUE(w.loads.empty());
}

}  // namespace
