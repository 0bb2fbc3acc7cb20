// A reload of the room on screen that fails, through the program as main() builds it on the demo image:
// after Save Pointers, or after Save Room wrote the room at a new size, the state list file no longer
// knows a code of the room's list. The room on screen stays as it was, with its unsaved values, and the
// next Save Room writes that room's records and nothing else.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/windows/RoomOnScreenWiring.h"
#include "editing/TileClipboard.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "objects/windows/FX1Editor1.h"
#include "platform/lunar/Lunar.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"
#include "room_on_screen_fixture.h"

namespace {

using room_on_screen_test::kAlertCorruptedRoomHeader;
using room_on_screen_test::OnScreen;

// The room on screen of the demo image, asking nothing about unsaved work.
struct FailedReload : OnScreen {
  FailedReload() {
    m->mnuSaveWarning->setChecked(false);
    p.alerts.otherwise = shell::kAlertOK;
  }
  int PaintedBlock() {
    const auto& l1 = ws().Layer1;
    return static_cast<int>(std::find(l1.begin(), l1.end(), uint16_t{0x0123}) - l1.begin());
  }
  void ForgetCode(const std::string& code) { fixtures::ForgetStateCode(p.program.shell.Located.MdbStatePath, code); }
  // Save Room writes only the room on screen's records, the painted block among them.
  void ExpectTheSaveWritesThePaintedBlockAndOnlyTheRoomOnScreen() {
    p.alerts.asked.clear();  // the failed reload's alert
    ExpectASaveWritesOnlyTheRoomOnScreen();
    EXPECT_FALSE(Asked(6)) << "the state was not found";
    const auto level =
        lunar::DecompressToVector(Image(), static_cast<size_t>(LevelPc() + p.program.shell.RomBase - 1));
    const size_t at = 2 + 2 * static_cast<size_t>(PaintedBlock());
    ASSERT_LT(at + 1, level.size());
    EXPECT_EQ(level[at] | level[at + 1] << 8, 0x0123) << "the painted block";
  }
};

struct Step {
  const char* name;
  std::function<void(FailedReload&)> type, run;
  uint8_t width;  // the room's width in screens afterwards
};

const Step kSteps[] = {
    {"Save Pointers", [](FailedReload&) {},
     [](FailedReload& t) { t.m->findChild<QPushButton*>("CmdSavePointersCheck")->click(); }, 3},
    {"Save Room at a new size", [](FailedReload& t) { t.m->WidthText1->setText("2"); },
     [](FailedReload& t) { t.m->mnuSaveRoom->trigger(); }, 2},
};

TEST(FailedReload, LeavesTheRoomOnScreenWithItsUnsavedValuesAndTheNextSaveWritesOnlyIt) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    FailedReload t;
    ASSERT_EQ(t.ws().CurrentRoomHeader.Width, 3);
    t.m->mnuWindows[shell::kFxEditor]->trigger();
    auto* fx = static_cast<objects::FX1Editor1*>(t.p.Tool(shell::kFxEditor));
    ASSERT_TRUE(fx);
    fx->FXLiquidOption(0)->setText("01B8");  // typed, not saved
    t.Paint();
    t.ForgetCode("E612");
    const std::string room = t.program().mainForm.NewMDBText1, state = t.program().mainForm.NewStateText1;
    const int32_t header = t.ws().LoadedHeaderPc;
    std::vector<std::string> items;
    for (int i = 0; i < t.m->TestCodeList1->count(); ++i)
      items.push_back(t.m->TestCodeList1->itemText(i).toStdString());
    step.type(t);
    const room::RoomWindowValues values = room::TakeRoomWindowValues(*t.m);

    step.run(t);
    ASSERT_TRUE(t.Asked(kAlertCorruptedRoomHeader)) << "the reload did not fail";
    // The room and state on screen, as the lists name them, with the user's values.
    EXPECT_EQ(t.ws().LoadedHeaderPc, header);
    EXPECT_EQ(t.program().mainForm.NewMDBText1, room);
    EXPECT_EQ(t.program().mainForm.NewStateText1, state);
    EXPECT_EQ(t.m->MDBCombo->currentText().toStdString(), room);
    EXPECT_EQ(t.m->TestCodeList1->currentText().toStdString(), state);
    for (int i = 0; i < t.m->TestCodeList1->count() && i < static_cast<int>(items.size()); ++i)
      EXPECT_EQ(t.m->TestCodeList1->itemText(i).toStdString(), items[static_cast<size_t>(i)]);
    EXPECT_TRUE(room::TakeRoomWindowValues(*t.m) == values);
    EXPECT_EQ(fx->FXLiquidOption(0)->text(), "01B8");
    EXPECT_LT(t.PaintedBlock(), static_cast<int>(t.ws().Layer1.size())) << "the painted block is gone";
    EXPECT_TRUE(t.Canvas()->isVisible());
    // The view shows the room at the size its working set has.
    EXPECT_EQ(t.ws().CurrentRoomHeader.Width, step.width);
    EXPECT_EQ(t.program().levelView.RoomWidthBlocks, 16 * step.width);
    EXPECT_EQ(t.ws().Layer1.size(), size_t{256} * step.width * t.ws().CurrentRoomHeader.Height);

    t.ExpectTheSaveWritesThePaintedBlockAndOnlyTheRoomOnScreen();
  }
}

}  // namespace
