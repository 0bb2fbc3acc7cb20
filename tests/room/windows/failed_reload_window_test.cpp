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
#include "fixtures/DemoProgram.h"
#include "objects/windows/FX1Editor1.h"
#include "platform/lunar/Lunar.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"

namespace {

constexpr int32_t kAlertCorruptedRoomHeader = 5;

struct FailedReload {
  fixtures::DemoProgram p;
  shell::MainWindow* m = nullptr;

  FailedReload() {
    p.WriteFirstStartSettings();
    m = &p.Start();
    m->mnuSaveWarning->setChecked(false);
    p.alerts.otherwise = shell::kAlertOK;
  }
  app::Program& program() { return p.program; }
  const room::RoomWorkingSet& ws() { return p.program.room; }
  QWidget* Canvas() { return p.Tool(shell::kLevelEditor)->findChild<QWidget*>("RoomLevel"); }
  std::vector<uint8_t> Image() const {
    std::ifstream in(p.image, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool Asked(int32_t alert) const {
    return std::find(p.alerts.asked.begin(), p.alerts.asked.end(), alert) != p.alerts.asked.end();
  }
  void Paint() {
    editing::BeginBrush(p.program.clipboard, 1, 1);
    p.program.clipboard.Clip.ClipTiles[0] = 0x0123;
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(20, 20), Canvas()->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(Canvas(), &e);
    }
    ASSERT_TRUE(ws().RoomChanged);
  }
  int PaintedBlock() {
    const auto& l1 = ws().Layer1;
    return static_cast<int>(std::find(l1.begin(), l1.end(), uint16_t{0x0123}) - l1.begin());
  }
  int32_t LevelPc() {
    const room::RoomStateData& d = ws().CurrentStateData;
    return shell::PointerToPc(p.program.shell, d.LevelDataLo(), d.LevelDataHi(), d.LevelDataBank());
  }
  // The state list file without the code: every room whose list holds it fails to load.
  void ForgetCode(const std::string& code) {
    const std::filesystem::path states = p.program.shell.Located.MdbStatePath;
    std::ifstream in(states, std::ios::binary);
    std::string text, line;
    while (std::getline(in, line))
      if (line.find("'" + code) == std::string::npos) text += line + "\n";
    in.close();
    std::ofstream(states, std::ios::binary | std::ios::trunc) << text;
  }
  // The image bytes the room and state on screen own.
  std::vector<std::pair<int32_t, int32_t>> OwnRanges() {
    const room::RoomWorkingSet& w = ws();
    std::vector<std::pair<int32_t, int32_t>> r;
    r.push_back({w.LoadedHeaderPc, w.LoadedHeaderPc + 11});
    auto rom = shell::RomFile::Open(p.image, p.program.shell.RomBase);
    const room::StateWalkResult walk = room::WalkStates(*rom, w.LoadedHeaderPc, w.MDBStates);
    for (size_t i = 0; i < walk.States.size(); ++i) {
      const room::WalkedState& st = walk.States[i];
      if (st.CodeText() == w.LoadedStateCode && st.Occurrence == w.LoadedOccurrence)
        r.push_back({st.Pc, i + 1 < walk.States.size() ? walk.States[i + 1].Pc : st.Pc + 2});
    }
    r.push_back({w.StateDataPos, w.StateDataPos + 26});
    int32_t next = p.demo.LevelDataEndPc;
    for (int32_t b : p.demo.LevelBlockPcs)
      if (b > LevelPc()) next = std::min(next, b);
    r.push_back({LevelPc(), next});
    if (!w.NoScrollTable)
      r.push_back({w.ScrollDataPc, w.ScrollDataPc + w.CurrentRoomHeader.Width * w.CurrentRoomHeader.Height});
    r.push_back({w.EnemyLabel, w.EnemyLabel + 16 * static_cast<int32_t>(w.EnemyPopulation.size()) + 3});
    r.push_back({w.PLMLabel, w.PLMLabel + 6 * static_cast<int32_t>(w.PlmPopulation.size()) + 2});
    return r;
  }
  // Save Room answered OK throughout writes the painted block, and every byte it changes lies in the
  // records of the room on screen.
  void ExpectASaveWritesOnlyTheRoomOnScreen() {
    const auto before = Image();
    const auto own = OwnRanges();
    p.alerts.asked.clear();
    m->mnuSaveRoom->trigger();
    EXPECT_FALSE(Asked(6)) << "the state was not found";
    const auto after = Image();
    ASSERT_EQ(after.size(), before.size());
    int stray = 0;
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i] == before[i]) continue;
      const auto pc = static_cast<int32_t>(i) - (p.program.shell.RomBase - 1);
      if (std::none_of(own.begin(), own.end(),
                       [pc](const auto& o) { return pc >= o.first && pc < o.second; }) &&
          ++stray <= 4)
        ADD_FAILURE() << "the save changed PC $" << std::hex << pc << " outside the room on screen";
    }
    EXPECT_EQ(stray, 0);
    const auto level =
        lunar::DecompressToVector(after, static_cast<size_t>(LevelPc() + p.program.shell.RomBase - 1));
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

    t.ExpectASaveWritesOnlyTheRoomOnScreen();
  }
}

}  // namespace
