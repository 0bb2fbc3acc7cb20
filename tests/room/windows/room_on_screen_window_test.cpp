// One room on screen, through the program as main() builds it on the demo image: whatever a question
// about unsaved work is answered, and whatever the save run from it does (refused at alert 1, a resize
// with a grown list declined, a resize while another state is shown, a save that finishes), the lists,
// NewMDBText1/NewStateText1 and the working set name one room and state, and the next Save Room writes
// only that room's and state's records.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/StateSelection.h"
#include "app/windows/MainWindow.h"
#include "editing/TileClipboard.h"
#include "fixtures/DemoProgram.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/Alerts.h"
#include "shell/RomFile.h"

namespace {

constexpr int32_t kAlertCorruptedRoomHeader = 5;

struct OnScreen {
  fixtures::DemoProgram p;
  shell::MainWindow* m = nullptr;

  OnScreen() {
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

  // The lists, the hidden boxes and the working set name one room and state, shown on the canvas.
  void ExpectOneRoomAndState() {
    const shell::MainFormState& form = p.program.mainForm;
    EXPECT_EQ(m->MDBCombo->currentText().toStdString(), form.NewMDBText1);
    EXPECT_EQ(shell::ParseHex(form.NewMDBText1).value_or(~0u), static_cast<uint32_t>(ws().LoadedHeaderPc));
    EXPECT_EQ(m->TestCodeList1->currentText().toStdString(), form.NewStateText1);
    EXPECT_EQ(ws().TestCodeList1.SelectedText(), form.NewStateText1);
    const auto state = room::ParseStateItem(form.NewStateText1);
    ASSERT_TRUE(state);
    EXPECT_EQ(room::StateCodeText(state->Code), ws().LoadedStateCode);
    EXPECT_EQ(state->Occurrence, ws().LoadedOccurrence);
    EXPECT_EQ(m->HeightText1->text().toInt(nullptr, 16), ws().CurrentRoomHeader.Height);
    EXPECT_TRUE(Canvas()->isVisible());
    EXPECT_FALSE(Asked(kAlertCorruptedRoomHeader));
  }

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
    const int32_t record = w.StateDataPos - p.program.shell.RomBase;
    r.push_back({record, record + 26});
    const int32_t level = LevelPc();
    int32_t next = p.demo.LevelDataEndPc;
    for (int32_t b : p.demo.LevelBlockPcs)
      if (b > level) next = std::min(next, b);
    r.push_back({level, next});
    if (!w.NoScrollTable)
      r.push_back({w.ScrollDataPc, w.ScrollDataPc + w.CurrentRoomHeader.Width * w.CurrentRoomHeader.Height});
    const auto enemies = static_cast<int32_t>(w.EnemyPopulation.size());
    r.push_back({w.EnemyLabel, w.EnemyLabel + 16 * enemies + 3});
    const auto plms = static_cast<int32_t>(w.PlmPopulation.size());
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

// Where the question comes from.
struct Flow {
  const char* name;
  // Asks the question (the alerts already scripted); the room and state a finished save leads to.
  std::function<void(OnScreen&)> act;
  bool closes;  // a finished save ends the program
};

const Flow kFlows[] = {
    {"a room pick", [](OnScreen& t) { t.m->MDBCombo->setCurrentIndex(1); }, false},
    {"a state pick",
     [](OnScreen& t) {
       const int other = t.m->TestCodeList1->currentIndex() == 0 ? 1 : 0;
       t.PickState(other);
     },
     false},
    {"Ctrl+E through a door",
     [](OnScreen& t) {
       QWidget* canvas = t.Canvas();
       QTest::mouseMove(canvas, QPoint(43, 43));
       QTest::mouseMove(canvas, QPoint(40, 40));
       const auto block = static_cast<size_t>(t.program().canvas.CursorBlockIndex);
       t.program().room.Layer1[block] = 0x9000;  // a door block, BTS 0: the door into the store
       t.program().room.Bts[block] = 0;
       QTest::keyClick(canvas, Qt::Key_E, Qt::ControlModifier);
     },
     false},
    {"Open ROM",
     [](OnScreen& t) {
       t.p.dialogs->answers.push_back(QString::fromStdString(t.p.image.string()));
       t.m->mnuOpen->trigger();
     },
     false},
    {"closing the main window", [](OnScreen& t) { t.m->close(); }, true},
};

TEST(RoomOnScreen, EveryAnswerLeavesOneRoomAndStateAndTheNextSaveWritesOnlyThem) {
  enum class Save { RefusedAtAlert1, ResizedListDeclined, ResizedInAnotherState, Finished };
  const struct {
    const char* name;
    Save save;
  } answers[] = {{"Yes, then Cancel at alert 1", Save::RefusedAtAlert1},
                 {"Yes, a resize, then Cancel at the grown list", Save::ResizedListDeclined},
                 {"Yes, a resize while the event state is shown", Save::ResizedInAnotherState},
                 {"Yes, a save that finishes", Save::Finished}};
  for (const Flow& flow : kFlows) {
    for (const auto& answer : answers) {
      SCOPED_TRACE(std::string(flow.name) + ": " + answer.name);
      OnScreen t;
      const int32_t hall = t.p.demo.Rooms[0].HeaderPc, store = t.p.demo.Rooms[1].HeaderPc;
      ASSERT_EQ(t.ws().LoadedHeaderPc, hall);
      if (answer.save == Save::ResizedInAnotherState) t.ShowState("E612");
      const std::string shownState = t.ws().LoadedStateCode;
      const int otherState = t.StateIndex(shownState == "E612" ? "E5E6" : "E612");
      const uint16_t height = t.ws().CurrentRoomHeader.Height;
      t.Paint();
      bool finishes = false;
      switch (answer.save) {
        case Save::RefusedAtAlert1:
          t.LevelEntries(16);
          t.p.alerts.answers = {shell::kAlertYes, shell::kAlertCancel};
          break;
        case Save::ResizedListDeclined:
          t.m->HeightText1->setText(QString::number(height + 1));
          t.m->EnemyPLMScroll1[0]->setValue(t.m->EnemyPLMScroll1[0]->value() + 1);
          // Yes, OK to the other state keeping its size, Cancel to the grown list.
          t.p.alerts.answers = {shell::kAlertYes, shell::kAlertOK, shell::kAlertCancel};
          break;
        case Save::ResizedInAnotherState:
          t.m->HeightText1->setText(QString::number(height + 1));
          t.p.alerts.answers = {shell::kAlertYes, shell::kAlertOK};
          finishes = true;
          break;
        case Save::Finished:
          t.p.alerts.answers = {shell::kAlertYes};
          finishes = true;
          break;
      }
      t.p.alerts.otherwise = shell::kAlertOK;  // notices, such as a state of another size
      const bool statePick = std::string(flow.name) == "a state pick";
      const std::string pickedState = statePick ? t.m->TestCodeList1->itemText(otherState).left(4).toStdString()
                                                : std::string("E5E6");
      flow.act(t);
      ASSERT_FALSE(t.p.alerts.asked.empty());
      EXPECT_EQ(t.p.alerts.asked.front(), 9) << "the unsaved-changes question";
      if (flow.closes && finishes) {
        EXPECT_EQ(t.p.quits, 1) << "the save finished, so the program ends";
        EXPECT_FALSE(t.Asked(kAlertCorruptedRoomHeader));
        continue;
      }
      EXPECT_EQ(t.p.quits, 0);
      t.ExpectOneRoomAndState();
      if (finishes) {
        const bool intoStore = !statePick && std::string(flow.name) != "Open ROM";
        EXPECT_EQ(t.ws().LoadedHeaderPc, intoStore ? store : hall) << "the pick goes on";
        EXPECT_EQ(t.ws().LoadedStateCode, pickedState);
        EXPECT_FALSE(t.ws().RoomChanged);
      } else {
        EXPECT_EQ(t.ws().LoadedHeaderPc, hall) << "the Yes counts as Cancel";
        EXPECT_EQ(t.ws().LoadedStateCode, shownState);
        EXPECT_TRUE(t.ws().RoomChanged);
        if (answer.save == Save::ResizedListDeclined) {
          EXPECT_EQ(t.ws().CurrentRoomHeader.Height, height + 1) << "saved at the new size and loaded again";
        }
      }
      t.ExpectASaveWritesOnlyTheRoomOnScreen();
      t.ExpectOneRoomAndState();
    }
  }
}

// A save from a state pick's question that changes the shown state's condition code: the rebuilt list
// names that state by its new code, and the pick still loads the entry picked.
TEST(RoomOnScreen, AStatePickAfterASaveThatChangedTheStatesCode) {
  for (const bool finishes : {true, false}) {
    SCOPED_TRACE(finishes ? "the save finishes" : "Cancel at alert 1");
    OnScreen t;
    t.ShowState("E612");
    const int boss = t.m->RoomStatesCombo->findText("E629", Qt::MatchEndsWith);
    ASSERT_GE(boss, 0);
    t.m->RoomStatesCombo->setCurrentIndex(boss);
    t.Paint();
    if (!finishes) t.LevelEntries(16);
    t.p.alerts.answers = {shell::kAlertYes, shell::kAlertCancel};
    t.PickState(t.StateIndex("E5E6"));
    t.ExpectOneRoomAndState();
    if (finishes) {
      EXPECT_EQ(t.ws().LoadedStateCode, "E5E6") << "the entry picked, under the rebuilt list";
      EXPECT_EQ(t.m->TestCodeList1->itemText(0).left(4), "E629");
    } else {
      EXPECT_EQ(t.ws().LoadedStateCode, "E629") << "the state on screen, under its new code";
      EXPECT_EQ(t.p.program.mainForm.NewStateText1.substr(0, 4), "E629");
      EXPECT_TRUE(t.ws().RoomChanged);
    }
    t.ExpectASaveWritesOnlyTheRoomOnScreen();
    t.ExpectOneRoomAndState();
  }
}

}  // namespace
