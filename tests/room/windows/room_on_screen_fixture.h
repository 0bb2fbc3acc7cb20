#pragma once
// One room on screen, through the program as main() builds it on the demo image (or a variant of it):
// the edits a user makes on it, what the windows and the working set name, and which image bytes a
// save of it may change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/StateSelection.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/TileClipboard.h"
#include "fixtures/DemoProgram.h"
#include "room/StateList.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/Alerts.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"

namespace room_on_screen_test {

constexpr int32_t kAlertCorruptedRoomHeader = 5;

struct OnScreen {
  fixtures::DemoProgram p;
  shell::MainWindow* m = nullptr;

  explicit OnScreen(const fixtures::DemoVariant& variant = {}, const std::function<void(OnScreen&)>& before = {}) {
    if (variant != fixtures::DemoVariant{}) {
      p.demo = fixtures::BuildDemoImage(variant);
      EXPECT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    }
    if (before) before(*this);
    p.WriteFirstStartSettings();
    m = &p.Start();
  }
  app::Program& program() { return p.program; }
  const room::RoomWorkingSet& ws() { return p.program.room; }
  QWidget* Canvas() { return p.Tool(shell::kLevelEditor)->findChild<QWidget*>("RoomLevel"); }
  std::vector<uint8_t> Image() const {
    std::ifstream in(p.image, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Paint() { p.Paint(); }
  int32_t LevelPc() {
    const room::RoomStateData& d = ws().CurrentStateData;
    return shell::PointerToPc(p.program.shell, d.LevelDataLo(), d.LevelDataHi(), d.LevelDataBank());
  }
  // level_entries.txt giving the state's level data `space` bytes, or the demo's own file.
  void LevelEntries(std::optional<int32_t> space) {
    std::string text;
    if (space) {
      char line[32];
      std::snprintf(line, sizeof line, "%06X\r\n%06X\r\n", unsigned(LevelPc()), unsigned(LevelPc() + *space));
      text = line;
    } else {
      for (const auto& [name, body] : p.demo.DataFiles())
        if (name == "level_entries.txt") text = body;
    }
    std::ofstream(p.program.shell.Located.LevelEntriesPath, std::ios::binary | std::ios::trunc) << text;
  }
  int StateIndex(const std::string& code) {
    for (int i = 0; i < m->TestCodeList1->count(); ++i)
      if (m->TestCodeList1->itemText(i).startsWith(QString::fromStdString(code))) return i;
    return -1;
  }
  // The state list's Click, as a user's pick of entry i.
  void PickState(int i) {
    m->TestCodeList1->setCurrentIndex(i);
    emit m->TestCodeList1->activated(i);
  }
  void ShowState(const std::string& code) {
    ASSERT_FALSE(ws().RoomChanged);
    PickState(StateIndex(code));
    ASSERT_EQ(ws().LoadedStateCode, code);
  }
  bool Asked(int32_t alert) const {
    return std::find(p.alerts.asked.begin(), p.alerts.asked.end(), alert) != p.alerts.asked.end();
  }

  // The lists, the hidden boxes and the working set name one room and state, shown on the canvas. The
  // height box shows the header's height, or `typedHeight` when a size typed there is still unsaved.
  void ExpectOneRoomAndState(std::optional<int> typedHeight = std::nullopt) {
    const shell::MainFormState& form = p.program.mainForm;
    EXPECT_EQ(m->MDBCombo->currentText().toStdString(), form.NewMDBText1);
    EXPECT_EQ(shell::ParseHex(form.NewMDBText1).value_or(~0u), static_cast<uint32_t>(ws().LoadedHeaderPc));
    EXPECT_EQ(m->TestCodeList1->currentText().toStdString(), form.NewStateText1);
    EXPECT_EQ(ws().TestCodeList1.SelectedText(), form.NewStateText1);
    const auto state = room::ParseStateItem(form.NewStateText1);
    ASSERT_TRUE(state);
    EXPECT_EQ(room::StateCodeText(state->Code), ws().LoadedStateCode);
    EXPECT_EQ(state->Occurrence, ws().LoadedOccurrence);
    EXPECT_EQ(m->HeightText1->text().toInt(nullptr, 16), typedHeight.value_or(ws().CurrentRoomHeader.Height));
    EXPECT_TRUE(Canvas()->isVisible());
    EXPECT_FALSE(Asked(kAlertCorruptedRoomHeader));
  }

  // The PC of the state record on screen.
  int32_t RecordPc() { return ws().StateDataPos; }

  // The image bytes the room and state on screen own: a save of them may change these and no other.
  std::vector<std::pair<int32_t, int32_t>> OwnRanges() {
    const room::RoomWorkingSet& w = ws();
    std::vector<std::pair<int32_t, int32_t>> r;
    const int32_t header = w.LoadedHeaderPc;
    r.push_back({header, header + 11});
    auto rom = shell::RomFile::Open(p.image, p.program.shell.RomBase);
    const room::StateWalkResult walk = room::WalkStates(*rom, header, w.MDBStates);
    for (size_t i = 0; i < walk.States.size(); ++i) {
      const room::WalkedState& st = walk.States[i];
      if (st.CodeText() != w.LoadedStateCode || st.Occurrence != w.LoadedOccurrence) continue;
      r.push_back({st.Pc, i + 1 < walk.States.size() ? walk.States[i + 1].Pc : st.Pc + 2});
    }
    const int32_t record = RecordPc();
    r.push_back({record, record + 26});
    const int32_t level = LevelPc();
    int32_t next = p.demo.LevelDataEndPc;
    for (int32_t b : p.demo.LevelBlockPcs)
      if (b > level) next = std::min(next, b);
    r.push_back({level, next});
    if (!w.NoScrollTable)
      r.push_back({w.ScrollDataPc, w.ScrollDataPc + w.CurrentRoomHeader.Width * w.CurrentRoomHeader.Height});
    // The lists as long as the count bars make them.
    const auto enemies = std::max(static_cast<int32_t>(w.EnemyPopulation.size()), m->EnemyPLMScroll1[0]->value());
    r.push_back({w.EnemyLabel, w.EnemyLabel + 16 * enemies + 3});
    const auto plms = std::max(static_cast<int32_t>(w.PlmPopulation.size()), m->EnemyPLMScroll1[1]->value());
    r.push_back({w.PLMLabel, w.PLMLabel + 6 * plms + 2});
    return r;
  }
  // Save Room answered OK throughout: every byte it changes lies in the records of the room on screen.
  void ExpectASaveWritesOnlyTheRoomOnScreen() {
    LevelEntries(std::nullopt);
    const auto before = Image();
    const auto own = OwnRanges();
    p.alerts.answers.clear();
    p.alerts.otherwise = shell::kAlertOK;
    m->mnuSaveRoom->trigger();
    const auto after = Image();
    ASSERT_EQ(after.size(), before.size());
    const int32_t base = p.program.shell.RomBase - 1;
    int stray = 0;
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i] == before[i]) continue;
      const auto pc = static_cast<int32_t>(i) - base;
      const bool owned =
          std::any_of(own.begin(), own.end(), [pc](const auto& range) { return pc >= range.first && pc < range.second; });
      if (!owned && ++stray <= 4) ADD_FAILURE() << "the save changed PC $" << std::hex << pc << " outside the room on screen";
    }
    EXPECT_EQ(stray, 0);
    EXPECT_FALSE(Asked(kAlertCorruptedRoomHeader));
  }
};

}  // namespace room_on_screen_test
