// One room on screen, through the program as main() builds it on the demo image: whatever a question
// about unsaved work is answered, and whatever the save run from it does (refused at alert 1, a resize
// with a grown list declined, a resize while another state is shown, a save that finishes), the lists,
// NewMDBText1/NewStateText1 and the working set name one room and state, and the next Save Room writes
// only that room's and state's records.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/RoomLoader.h"
#include "app/StateSelection.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomOnScreenWiring.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "editing/windows/level_editor_fixture.h"
#include "platform/lunar/Lunar.h"
#include "shell/HeaderFields.h"
#include "editing/TileClipboard.h"
#include "fixtures/DataFiles.h"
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

  explicit OnScreen(const fixtures::DemoVariant& variant = {}, const std::function<void(OnScreen&)>& before = {}) {
    if (variant.SecondEventState || variant.UnknownStateRoom) {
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
    const int32_t record = w.StateDataPos;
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

// The room on screen given back whole by every step that loads another room for a while: a failed
// pick, the ROM-wide passes and the test room's save into its copy.
namespace {
namespace given_back {

namespace fs = std::filesystem;

// What such a step must leave as it found it.
struct Now {
  std::string room, state, code;
  uint16_t occurrence = 0;
  std::vector<std::string> stateItems;
  std::string stateShown, roomShown;
  room::RoomWindowValues values;
  std::vector<uint16_t> layer1, layer2;
  std::vector<uint8_t> bts, scroll;
  std::array<std::string, room::kPointerBoxCount> pointers;
  bool changed = false;
  bool operator==(const Now&) const = default;
};

Now NowOf(OnScreen& t) {
  const room::RoomWorkingSet& w = t.ws();
  Now n;
  n.room = t.program().mainForm.NewMDBText1;
  n.state = t.program().mainForm.NewStateText1;
  n.code = w.LoadedStateCode;
  n.occurrence = w.LoadedOccurrence;
  for (int i = 0; i < t.m->TestCodeList1->count(); ++i) n.stateItems.push_back(t.m->TestCodeList1->itemText(i).toStdString());
  n.stateShown = t.m->TestCodeList1->currentText().toStdString();
  n.roomShown = t.m->MDBCombo->currentText().toStdString();
  n.values = room::TakeRoomWindowValues(*t.m);
  n.layer1 = w.Layer1;
  n.layer2 = w.Layer2;
  n.bts = w.Bts;
  n.scroll = w.ScrollData.Screens;
  n.pointers = w.PointerPanel.PointerText1;
  n.changed = w.RoomChanged;
  return n;
}

void ExpectSame(const Now& a, const Now& b) {
  EXPECT_EQ(a.room, b.room);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(a.occurrence, b.occurrence);
  EXPECT_EQ(a.stateItems, b.stateItems);
  EXPECT_EQ(a.stateShown, b.stateShown);
  EXPECT_EQ(a.roomShown, b.roomShown);
  EXPECT_EQ(a.values.Header, b.values.Header);
  EXPECT_EQ(a.values.Condition.Items, b.values.Condition.Items);
  EXPECT_EQ(a.values.Condition.Selected, b.values.Condition.Selected);
  EXPECT_EQ(a.values.Condition.StateChecker1, b.values.Condition.StateChecker1);
  EXPECT_EQ(a.values.MusicTrack1, b.values.MusicTrack1);
  EXPECT_EQ(a.values.MusicControl1, b.values.MusicControl1);
  EXPECT_EQ(a.values.XYScroll1, b.values.XYScroll1);
  EXPECT_EQ(a.values.BgData, b.values.BgData);
  EXPECT_EQ(a.values.CountBars, b.values.CountBars);
  EXPECT_EQ(a.values.SaveWarning, b.values.SaveWarning);
  EXPECT_EQ(a.values.ViewScroll, b.values.ViewScroll);
  EXPECT_EQ(a.values.Tileset, b.values.Tileset);
  EXPECT_EQ(a.values.CreSet, b.values.CreSet);
  EXPECT_EQ(a.values.CreSetEnabled, b.values.CreSetEnabled);
  EXPECT_EQ(a.values.Condition.Enabled, b.values.Condition.Enabled);
  EXPECT_EQ(a.values.MusicTrackItems, b.values.MusicTrackItems);
  EXPECT_TRUE(a.values == b.values);
  EXPECT_TRUE(a.layer1 == b.layer1);
  EXPECT_TRUE(a.layer2 == b.layer2);
  EXPECT_TRUE(a.bts == b.bts);
  EXPECT_EQ(a.scroll, b.scroll);
  EXPECT_EQ(a.pointers, b.pointers);
  EXPECT_EQ(a.changed, b.changed);
}

room::RoomStateData RecordOnScreen(OnScreen& t) {
  auto rom = shell::RomFile::Open(t.p.image, t.p.program.shell.RomBase);
  return room::RoomStateData::Read(rom->Read(t.ws().StateDataPos, room::RoomStateData::kSize));
}

// The hall's entries, in list order: code and parameter bytes, read from the image.
std::vector<std::vector<uint8_t>> HallEntries(OnScreen& t) {
  auto rom = shell::RomFile::Open(t.p.image, t.p.program.shell.RomBase);
  const auto walk = room::WalkStates(*rom, t.p.demo.Rooms[0].HeaderPc, t.ws().MDBStates);
  std::vector<std::vector<uint8_t>> entries;
  for (const auto& st : walk.States) {
    const auto bytes = rom->Read(st.Pc, 3);
    entries.emplace_back(bytes.begin(), bytes.end());
  }
  return entries;
}

// An unsaved edit, and how the first Save Room afterwards shows that it wrote it.
struct Edit {
  const char* name;
  std::function<void(OnScreen&)> make;
  std::function<void(OnScreen&)> written;
};

int PaintedBlock(OnScreen& t) {
  const auto& l1 = t.ws().Layer1;
  return static_cast<int>(std::find(l1.begin(), l1.end(), uint16_t{0x0123}) - l1.begin());
}

const Edit kEdits[] = {
    {"an unsaved block edit", [](OnScreen& t) { t.Paint(); },
     [](OnScreen& t) {
       const auto image = t.Image();
       const auto level = lunar::DecompressToVector(image, static_cast<size_t>(t.LevelPc() + t.p.program.shell.RomBase - 1));
       const size_t at = 2 + 2 * static_cast<size_t>(PaintedBlock(t));
       ASSERT_LT(at + 1, level.size());
       EXPECT_EQ(level[at] | level[at + 1] << 8, 0x0123);
     }},
    {"an unsaved condition change in a room with two states of one code",
     [](OnScreen& t) {
       t.ShowState("E612");
       ASSERT_EQ(t.ws().LoadedOccurrence, 1);
       const int boss = t.m->RoomStatesCombo->findText("E629", Qt::MatchEndsWith);
       ASSERT_GE(boss, 0);
       t.m->RoomStatesCombo->setCurrentIndex(boss);
       emit t.m->RoomStatesCombo->activated(boss);
     },
     [](OnScreen& t) {
       const auto entries = HallEntries(t);
       ASSERT_EQ(entries.size(), 3u);
       EXPECT_EQ(entries[0], (std::vector<uint8_t>{0x29, 0xE6, 0x0E}));
       EXPECT_EQ(entries[1], (std::vector<uint8_t>{0x12, 0xE6, 0x0F})) << "the other state of that code";
       EXPECT_EQ(t.p.program.mainForm.NewStateText1.substr(0, 4), "E629");
       EXPECT_EQ(t.ws().LoadedStateCode, "E629");
     }},
    {"an unsaved scroll value",
     [](OnScreen& t) {
       t.m->mnuLevelTileSize[5]->trigger();
       QApplication::processEvents();
       ASSERT_EQ(t.p.program.levelView.LevelTileSize, 8);
       editing::LevelEditor& editor = t.m->toolWindows().LevelEditor();
       const QPoint at = editing_test::ShowCanvasPoint(editor, 8, QPointF(128 + 70, 40));
       editing_test::SendCanvasMouse(editor.RoomArea->RoomLevel, QEvent::MouseButtonPress, at, Qt::LeftButton,
                                     Qt::LeftButton);
       editing_test::SendCanvasMouse(editor.RoomArea->RoomLevel, QEvent::MouseButtonRelease, at, Qt::LeftButton,
                                     Qt::NoButton);
       ASSERT_EQ(t.ws().ScrollData.Screens[1], 2);
     },
     [](OnScreen& t) {
       const auto image = t.Image();
       EXPECT_EQ(image[static_cast<size_t>(t.ws().ScrollDataPc + t.p.program.shell.RomBase - 1 + 1)], 2);
     }},
    {"an unsaved music, BG Data and pointer-box choice",
     [](OnScreen& t) {
       const int boss = t.m->MusicTrack1->findText("0C", Qt::MatchStartsWith);
       ASSERT_GE(boss, 0);
       ASSERT_NE(boss, t.m->MusicTrack1->currentIndex());
       t.m->MusicTrack1->setCurrentIndex(boss);
       t.m->Layer2TypeCheck[1]->click();
       QLineEdit* fx = t.m->findChild<QLineEdit*>(QStringLiteral("PointerText1(%1)").arg(room::kFxBox));
       ASSERT_NE(fx, nullptr);
       fx->setText("9110");
       ASSERT_EQ(t.ws().PointerPanel.PointerText1[room::kFxBox], "9110");
     },
     [](OnScreen& t) {
       const room::RoomStateData d = RecordOnScreen(t);
       EXPECT_EQ(d.MusicData, 0x0C);
       EXPECT_EQ(room::Layer2SettingsFor(d.Layer2Scroll).Layer2TypeCheck, 1);
     }},
};

// The step, with the windows as main() builds them.
struct Step {
  const char* name;
  std::function<void(OnScreen&)> run;
};

const Step kSteps[] = {
    {"a failed room pick",
     [](OnScreen& t) {
       t.m->MDBCombo->setCurrentIndex(2);
       ASSERT_TRUE(t.Asked(kAlertCorruptedRoomHeader));
     }},
    {"the room-details export", [](OnScreen& t) { t.m->findChild<QPushButton*>("cmdScanRooms")->click(); }},
    {"Save Bitmap > Area (Small)",
     [](OnScreen& t) { t.m->findChild<QAction*>("mnuLevelToBitmap(1)")->trigger(); }},
    {"Ctrl+E's save into the copy",
     [](OnScreen& t) {
       QWidget* canvas = t.Canvas();
       QTest::mouseMove(canvas, QPoint(13, 13));
       QTest::mouseMove(canvas, QPoint(10, 10));
       const fs::path record = t.p.dir.Path() / "emulator-args.txt";
       QTest::keyClick(canvas, Qt::Key_E, Qt::ControlModifier);
       EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 20000)) << "the emulator was not started";
       EXPECT_TRUE(fs::exists(t.p.dir.Path() / "Files" / "temp" / "QuickPlay.SFC"));
     }},
};

// The test room's files and a stand-in emulator that records what it was given.
void TestRoomReady(OnScreen& t) {
  t.p.dir.Write("Files/Data/music_names.txt", std::string_view("00 = None\r\n05 = Title\r\n09 = Hall\r\n0C = Boss Fight\r\n"));
  const fs::path shipped = fs::path(VANTO_BUILD_FILES) / "testroom";
  const fs::path testroom = t.p.dir.Path() / "Files" / "testroom";
  fs::create_directories(testroom);
  for (const char* name : {"QuickPlay.bin", "QuickPlay.srm", "QuickPlay.ini"})
    fs::copy_file(shipped / name, testroom / name, fs::copy_options::overwrite_existing);
  qputenv("VANTO_STUB_RECORD", QByteArray::fromStdString((t.p.dir.Path() / "emulator-args.txt").string()));
}

TEST(RoomGivenBack, EveryStepThatLoadsAnotherRoomGivesTheRoomOnScreenBackWhole) {
  for (const Step& step : kSteps) {
    for (const Edit& edit : kEdits) {
      SCOPED_TRACE(std::string(step.name) + ", " + edit.name);
      OnScreen t({.SecondEventState = true, .UnknownStateRoom = true}, TestRoomReady);
      t.p.program.shell.Settings.EmulatorPath = std::string(VANTO_EMULATOR_STUB);
      ASSERT_EQ(t.m->MDBCombo->count(), 3);
      ASSERT_EQ(t.ws().LoadedHeaderPc, t.p.demo.Rooms[0].HeaderPc);
      edit.make(t);
      // The failed pick asks nothing: its value is the one after the questions.
      if (std::string(step.name) == "a failed room pick") t.m->mnuSaveWarning->setChecked(false);
      t.p.alerts.otherwise = shell::kAlertOK;
      const auto image = t.Image();
      const Now before = NowOf(t);
      step.run(t);
      EXPECT_EQ(t.Image(), image) << "the step wrote into the image";
      ExpectSame(NowOf(t), before);
      EXPECT_TRUE(t.Canvas()->isVisible());
      t.p.alerts.asked.clear();

      // Two saves: each writes only the room and state on screen, the first the user's values.
      t.ExpectASaveWritesOnlyTheRoomOnScreen();
      edit.written(t);
      t.ExpectASaveWritesOnlyTheRoomOnScreen();
      if (std::string(edit.name).find("pointer-box") != std::string::npos) {
        // Save Pointers writes the typed pointer, not the image's.
        t.p.alerts.answers.clear();
        t.m->findChild<QPushButton*>("CmdSavePointersCheck")->click();
        EXPECT_EQ(RecordOnScreen(t).FxPtr, 0x9110);
      }
    }
  }
}

// Encrypt Room Data after a failed pick, on an image whose bit 2 is set while its records are still
// plain: the pass makes them agree, reads the room on screen again (not the room that failed), and
// Save Room writes it, unsaved edits and all.
TEST(RoomGivenBack, EncryptRoomDataAfterAFailedPickLeavesTheRoomOnScreenSavable) {
  OnScreen t({.UnknownStateRoom = true});
  t.Paint();
  auto image = t.Image();
  image[static_cast<size_t>(t.p.program.shell.RomBase - 1)] |= 0x04;
  fixtures::WriteFileBytes(t.p.image, image);
  t.m->mnuSaveWarning->setChecked(false);
  t.p.alerts.otherwise = shell::kAlertOK;
  t.m->MDBCombo->setCurrentIndex(2);
  ASSERT_TRUE(t.Asked(kAlertCorruptedRoomHeader));
  t.p.alerts.asked.clear();
  const Now before = NowOf(t);
  t.m->findChild<QPushButton*>("EncryptLevels(0)")->click();
  EXPECT_TRUE(t.Asked(kAlertCorruptedRoomHeader)) << "the pass names the room it cannot convert";
  t.p.alerts.asked.clear();
  ExpectSame(NowOf(t), before);
  EXPECT_FALSE(t.ws().SaveRefusedUntilReopen);
  t.ExpectASaveWritesOnlyTheRoomOnScreen();
  EXPECT_FALSE(t.ws().RoomChanged) << t.p.program.toolWindows.LevelCaption;
}

// A picture whose last reload of the room on screen fails (the state list file no longer knows a code
// of the room's list) still gives the room back on a shown canvas, with its unsaved edit.
TEST(RoomGivenBack, APictureWhoseLastReloadFailsShowsTheRoomOnScreenAgain) {
  OnScreen t;
  t.Paint();
  const Now before = NowOf(t);
  const fs::path states = t.p.program.shell.Located.MdbStatePath;
  std::ifstream in(states, std::ios::binary);
  std::string text, line;
  while (std::getline(in, line))
    if (line.find("'E612") == std::string::npos) text += line + "\n";
  in.close();
  std::ofstream(states, std::ios::binary | std::ios::trunc) << text;
  t.p.alerts.otherwise = shell::kAlertOK;
  t.m->findChild<QAction*>("mnuLevelToBitmap(1)")->trigger();
  EXPECT_TRUE(t.Canvas()->isVisible());
  const Now after = NowOf(t);
  EXPECT_EQ(after.room, before.room);
  EXPECT_EQ(after.state, before.state);
  EXPECT_EQ(after.stateItems, before.stateItems);
  EXPECT_TRUE(after.layer1 == before.layer1);
  EXPECT_TRUE(after.changed);
  EXPECT_EQ(t.ws().LoadedHeaderPc, t.p.demo.Rooms[0].HeaderPc);
}

}  // namespace given_back
}  // namespace
