// Work a save left unwritten, through the program as main() builds it on the demo image: a refused
// level-data write, Save Pointers without "Overwrite Data", and a resize that leaves another state's
// level data at its old size.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/windows/MainWindow.h"
#include "editing/TileClipboard.h"
#include "fixtures/DemoProgram.h"
#include "room/Populations.h"
#include "room/RecordIo.h"
#include "room/RoomStateData.h"
#include "shell/Addresses.h"
#include "shell/Alerts.h"
#include "shell/RomFile.h"

namespace {

struct DemoOnFirstRoom {
  fixtures::DemoProgram p;
  shell::MainWindow* m = nullptr;

  DemoOnFirstRoom() {
    p.WriteFirstStartSettings();
    m = &p.Start();
    EXPECT_TRUE(m->mnuSaveWarning->isChecked());
  }
  std::vector<uint8_t> Image() const {
    std::ifstream in(p.image, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // One paint stroke of the brush on the canvas; the level arrays afterwards.
  std::vector<uint16_t> Paint() {
    auto* canvas = p.Tool(shell::kLevelEditor)->findChild<QWidget*>("RoomLevel");
    EXPECT_NE(canvas, nullptr);
    const auto before = p.program.room.Layer1;
    editing::BeginBrush(p.program.clipboard, 1, 1);
    p.program.clipboard.Clip.ClipTiles[0] = 0x0123;
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(20, 20), canvas->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(canvas, &e);
    }
    EXPECT_TRUE(p.program.room.RoomChanged);
    EXPECT_NE(p.program.room.Layer1, before);
    return p.program.room.Layer1;
  }
  // level_entries.txt giving the state's level data `space` bytes.
  void GiveLevelDataSpace(int32_t space) {
    const room::RoomStateData& d = p.program.room.CurrentStateData;
    const int32_t pc = shell::PointerToPc(p.program.shell, d.LevelDataLo(), d.LevelDataHi(), d.LevelDataBank());
    char text[32];
    std::snprintf(text, sizeof text, "%06X\r\n%06X\r\n", static_cast<unsigned>(pc),
                  static_cast<unsigned>(pc + space));
    std::ofstream(p.program.shell.Located.LevelEntriesPath, std::ios::binary | std::ios::trunc) << text;
  }
  bool LogHas(const std::string& part) const {
    const auto& lines = p.program.shell.log.Lines;
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }
};

// Paint, Save Room refused at alert 1: the image is as it was, and the next room pick asks again.
// Cancel and a Yes whose save is refused again keep the room and its blocks; No drops them.
TEST(UnsavedRoomWindow, BlocksARefusedSaveLeftUnwrittenAreAskedAboutAtTheNextRoomPick) {
  DemoOnFirstRoom t;
  app::Program& program = t.p.program;
  const auto image = t.Image();
  const int32_t firstRoom = program.room.LoadedHeaderPc;
  const auto painted = t.Paint();
  t.GiveLevelDataSpace(16);
  t.p.alerts.answers = {shell::kAlertCancel};
  t.m->mnuSaveRoom->trigger();
  EXPECT_EQ(t.p.alerts.asked, std::vector<int32_t>{1});
  EXPECT_EQ(t.Image(), image) << "the records saved hold what the image held";
  EXPECT_TRUE(program.room.RoomChanged);
  EXPECT_TRUE(t.LogHas("Room Level Data Not Saved."));

  const struct {
    const char* name;
    std::deque<int> answers;
    std::vector<int32_t> asked;
    bool kept;
  } picks[] = {
      {"Cancel", {shell::kAlertCancel}, {9}, true},
      {"Yes, then Cancel at alert 1", {shell::kAlertYes, shell::kAlertCancel}, {9, 1}, true},
      {"No", {shell::kAlertNo}, {9}, false},
  };
  for (const auto& pick : picks) {
    SCOPED_TRACE(pick.name);
    t.p.alerts.asked.clear();
    t.p.alerts.answers = pick.answers;
    // Long after the refusal: alert 1 is asked again (no forced save pending).
    program.toolWindows.ForceSaveCountdown = 0;
    t.m->MDBCombo->setCurrentIndex(1);
    EXPECT_EQ(t.p.alerts.asked, pick.asked);
    EXPECT_EQ(t.Image(), image);
    if (pick.kept) {
      EXPECT_EQ(t.m->MDBCombo->currentText().toStdString(), t.p.RoomText(0));
      EXPECT_EQ(program.room.LoadedHeaderPc, firstRoom);
      EXPECT_TRUE(program.room.RoomChanged);
      EXPECT_EQ(program.room.Layer1, painted);
    } else {
      EXPECT_EQ(t.m->MDBCombo->currentText().toStdString(), t.p.RoomText(1));
      EXPECT_EQ(program.room.LoadedHeaderPc, t.p.demo.Rooms[1].HeaderPc);
      EXPECT_FALSE(program.room.RoomChanged);
    }
  }
}

// Save Pointers without "Overwrite Data" loads the state again at the new pointers: painted blocks are
// asked about first. Cancel changes nothing; No writes the pointers and the panel shows them.
TEST(UnsavedRoomWindow, SavePointersWithoutOverwriteAsksBeforeItDropsPaintedBlocks) {
  DemoOnFirstRoom t;
  app::Program& program = t.p.program;
  const auto image = t.Image();
  const auto painted = t.Paint();
  auto* overwrite = t.m->findChild<QCheckBox*>("PointerCopy");
  auto* save = t.m->findChild<QPushButton*>("CmdSavePointersCheck");
  auto* fx = t.m->findChild<QLineEdit*>("PointerText1(5)");
  ASSERT_TRUE(overwrite && save && fx);
  overwrite->setChecked(false);
  const QString oldFx = fx->text();
  const QString newFx = oldFx == "0000" ? "8123" : "0000";
  fx->setText(newFx);

  t.p.alerts.answers = {shell::kAlertCancel};
  save->click();
  EXPECT_EQ(t.p.alerts.asked, std::vector<int32_t>{9});
  EXPECT_EQ(t.Image(), image);
  EXPECT_TRUE(program.room.RoomChanged);
  EXPECT_EQ(program.room.Layer1, painted);

  t.p.alerts.asked.clear();
  t.p.alerts.answers = {shell::kAlertNo};
  save->click();
  EXPECT_EQ(t.p.alerts.asked, std::vector<int32_t>{9});
  EXPECT_FALSE(program.room.RoomChanged);
  EXPECT_NE(program.room.Layer1, painted) << "the state was loaded again from the image";
  auto rom = shell::RomFile::Open(t.p.image, program.shell.RomBase);
  const auto stored = room::ReadRecord<room::RoomStateData>(*rom, program.room.StateDataPos);
  EXPECT_EQ(stored.FxPtr, *shell::ParseHex(newFx.toStdString()));
  EXPECT_EQ(fx->text(), newFx) << "the panel shows what the image holds";
}

// A resize through one state names the other state whose level data keeps the old size before the
// save; opening that state afterwards says so in a message box.
TEST(UnsavedRoomWindow, AResizeNamesTheOtherStatesAndOpeningOneSaysSo) {
  DemoOnFirstRoom t;
  app::Program& program = t.p.program;
  const auto image = t.Image();
  const auto& hall = t.p.demo.Rooms[0];
  ASSERT_EQ(hall.LevelDataPcs.size(), 2u);
  t.m->WidthText1->setText(QString::number(hall.Width + 1, 16).toUpper());
  // Cancel at the question: nothing is written, and the log says why.
  t.p.alerts.answers = {shell::kAlertCancel};
  t.m->mnuSaveRoom->trigger();
  EXPECT_EQ(t.p.alerts.asked, std::vector<int32_t>{0});
  EXPECT_EQ(t.Image(), image);
  EXPECT_TRUE(t.LogHas("Other States Keep Level Data Of Another Size: "));

  t.p.alerts.asked.clear();
  t.p.alerts.otherwise = shell::kAlertOK;
  t.m->mnuSaveRoom->trigger();
  ASSERT_FALSE(t.p.alerts.asked.empty());
  EXPECT_EQ(t.p.alerts.asked[0], 0);
  EXPECT_EQ(program.room.CurrentRoomHeader.Width, hall.Width + 1);

  // The other state: its level data holds the old size.
  t.p.alerts.asked.clear();
  const int other = t.m->TestCodeList1->currentIndex() == 0 ? 1 : 0;
  t.m->TestCodeList1->setCurrentIndex(other);
  emit t.m->TestCodeList1->activated(other);
  EXPECT_EQ(t.p.alerts.asked, std::vector<int32_t>{0});
  EXPECT_TRUE(t.LogHas(" of the room's " + std::to_string((hall.Width + 1) * hall.Height * 256) + " blocks"));
}

// A save run from a room pick's question (Yes) is logged under the room it saves, not the room picked,
// whether its level data is written or refused.
TEST(UnsavedRoomWindow, ASaveFromARoomPicksQuestionIsLoggedUnderTheRoomSaved) {
  const struct {
    const char* name;
    int32_t space;
    std::deque<int> answers;
  } cases[] = {{"written", 0x8000, {shell::kAlertYes}},
               {"refused at alert 1", 16, {shell::kAlertYes, shell::kAlertCancel}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DemoOnFirstRoom t;
    const std::string saved = t.p.RoomText(0), picked = t.p.RoomText(1);
    t.Paint();
    t.GiveLevelDataSpace(c.space);
    t.p.program.shell.log.Lines.clear();
    t.p.alerts.answers = c.answers;
    t.m->MDBCombo->setCurrentIndex(1);
    ASSERT_FALSE(t.p.alerts.asked.empty());
    EXPECT_EQ(t.p.alerts.asked[0], 9);
    // The saved line's own double space, or the single one of the others.
    const auto names = [&](const std::string& room) {
      return t.LogHas("Room $" + room + "  State $") || t.LogHas("Room $" + room + " State $");
    };
    EXPECT_TRUE(names(saved)) << "the save's lines name the room saved";
    EXPECT_FALSE(names(picked)) << "and never the room picked";
    EXPECT_TRUE(t.LogHas(c.space > 16 ? "Saved Room $" + saved + "  State $" : "Room Level Data Not Saved."));
  }
}

}  // namespace

namespace {

// Painted blocks and one more enemy than the image's list, Ctrl+S on the level editor's canvas, Cancel
// at the grown list's question: not a byte is written, and the room stays on screen as the user left
// it. A room pick's or the quit's "save?" answered Yes meets the same question; its Cancel keeps the
// room and the program, as any refused save does. OK writes it all.
TEST(UnsavedRoomWindow, CancelAtAGrownListsQuestionWritesNothingAndStopsAPickOrQuit) {
  DemoOnFirstRoom t;
  app::Program& program = t.p.program;
  const room::RoomWorkingSet& ws = program.room;
  const auto image = t.Image();
  const int32_t firstRoom = ws.LoadedHeaderPc;
  const auto painted = t.Paint();
  const int stored = ws.EnemyPLMScroll1Tag[0];
  const auto enemies = ws.EnemyPopulation;
  t.m->EnemyPLMScroll1[0]->setValue(stored + 1);
  auto* canvas = t.p.Tool(shell::kLevelEditor)->findChild<QWidget*>("RoomLevel");
  t.p.alerts.answers = {shell::kAlertCancel};
  QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(t.p.alerts.asked, std::vector<int32_t>{shell::kAlertEnemyListTooLarge});
  EXPECT_EQ(t.Image(), image);
  EXPECT_TRUE(ws.RoomChanged);
  EXPECT_TRUE(t.p.Tool(shell::kLevelEditor)
                  ->windowTitle()
                  .endsWith("       Save Cancelled - The Enemy List Would Overwrite The Data After It"))
      << t.p.Tool(shell::kLevelEditor)->windowTitle().toStdString();
  EXPECT_EQ(t.m->EnemyPLMScroll1[0]->value(), stored + 1);
  EXPECT_EQ(ws.EnemyPLMScroll1Tag[0], stored);
  EXPECT_EQ(ws.EnemyPopulation, enemies);
  EXPECT_EQ(ws.Layer1, painted);
  EXPECT_TRUE(t.LogHas("nothing was written"));

  const struct {
    const char* name;
    std::function<void()> act;
  } flows[] = {{"a room pick", [&] { t.m->MDBCombo->setCurrentIndex(1); }},
               {"the quit", [&] { t.m->close(); }}};
  for (const auto& flow : flows) {
    SCOPED_TRACE(flow.name);
    t.p.alerts.asked.clear();
    t.p.alerts.answers = {shell::kAlertYes, shell::kAlertCancel};
    flow.act();
    EXPECT_EQ(t.p.alerts.asked, (std::vector<int32_t>{9, shell::kAlertEnemyListTooLarge}));
    EXPECT_EQ(t.Image(), image);
    EXPECT_EQ(t.p.quits, 0);
    EXPECT_EQ(t.m->MDBCombo->currentText().toStdString(), t.p.RoomText(0));
    EXPECT_EQ(ws.LoadedHeaderPc, firstRoom);
    EXPECT_TRUE(ws.RoomChanged);
    EXPECT_EQ(ws.Layer1, painted);
  }

  t.p.alerts.asked.clear();
  t.p.alerts.otherwise = shell::kAlertOK;
  QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(t.p.alerts.asked, std::vector<int32_t>{shell::kAlertEnemyListTooLarge});
  EXPECT_FALSE(ws.RoomChanged);
  auto rom = shell::RomFile::Open(t.p.image, program.shell.RomBase);
  EXPECT_EQ(room::ReadEnemyList(*rom, ws.EnemyLabel).size(), size_t(stored + 1));
}

}  // namespace
