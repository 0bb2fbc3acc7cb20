// A new user's first hour, through the program as main() builds it, on the demo image: the settings
// file that scripts/run writes, the first start, window places, texts that fit, the unsaved-changes
// question and the end of the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "app/SettingsCommand.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ProgramWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/ScriptedDialogs.h"
#include "fixtures/TempDir.h"
#include "fixtures/TextsFit.h"
#include "shell/Settings.h"

namespace fs = std::filesystem;

namespace {


QRect Available(const QWidget& w) {
  return w.screen()->availableGeometry();
}

using fixtures::ExpectTextsFit;

TEST(FirstHour, TheScriptsFirstStartShowsTheFirstRoomBesideTheMainWindow) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  EXPECT_TRUE(m.isVisible());
  EXPECT_EQ(m.MDBCombo->currentText().toStdString(), p.RoomText(0));
  EXPECT_TRUE(p.alerts.asked.empty());
  QWidget* level = p.Tool(shell::kLevelEditor);
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->isVisible());
  EXPECT_TRUE(m.mnuWindows[shell::kLevelEditor]->isChecked());
  // Beside the main window, not over it, and inside the screen.
  EXPECT_GT(level->frameGeometry().left(), m.frameGeometry().right());
  EXPECT_EQ(level->frameGeometry().top(), m.frameGeometry().top());
  EXPECT_TRUE(Available(*level).contains(level->frameGeometry().topLeft()));
  // Sized for the room: the demo's first room has a preset of its size.
  const auto& room = p.demo.Rooms[0];
  const std::string size = std::to_string(room.Width) + "x" + std::to_string(room.Height);
  bool ticked = false;
  for (QAction* a : m.mnuLevelSize) ticked |= a && a->isChecked() && a->text().toStdString() == size;
  EXPECT_TRUE(ticked) << size;
  // The room is in the canvas.
  EXPECT_EQ(p.program.room.Layer1.size(), static_cast<size_t>(room.Width * room.Height * 256));
}

TEST(FirstHour, WithoutASettingsFileCheckUnsavedChangesIsTicked) {
  fixtures::DemoProgram p;
  shell::MainWindow& m = p.Start();
  EXPECT_TRUE(m.mnuSaveWarning->isChecked());
  EXPECT_FALSE(m.MDBCombo->isEnabled());  // nothing else of a first start changed
  EXPECT_EQ(p.Tool(shell::kLevelEditor)->isVisible(), false);
}

TEST(FirstHour, AnEditIsNeverDroppedWithoutAQuestion) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  // A file the program wrote itself without the option: the stored choice stays.
  shell::SettingsData d = shell::ReadSettingsFile(p.SettingsPath());
  EXPECT_TRUE(d.SaveWarning);
  shell::MainWindow& m = p.Start();
  ASSERT_TRUE(m.mnuSaveWarning->isChecked());
  // A paint stroke on the canvas, then another room: the question comes, and Cancel keeps the edit.
  auto* canvas = p.Tool(shell::kLevelEditor)->findChild<QWidget*>("RoomLevel");
  ASSERT_NE(canvas, nullptr);
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(20, 20), canvas->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &e);
  }
  ASSERT_TRUE(p.program.room.RoomChanged);
  p.alerts.answers = {shell::kAlertCancel};
  m.MDBCombo->setCurrentIndex(1);
  EXPECT_EQ(p.alerts.asked, std::vector<int32_t>{9});
  EXPECT_EQ(m.MDBCombo->currentText().toStdString(), p.RoomText(0));
  EXPECT_TRUE(p.program.room.RoomChanged);
}

TEST(FirstHour, ClosingTheMainWindowEndsTheProgramWithToolWindowsOpen) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  for (int i = 0; i <= shell::kPaletteEditor; ++i) {
    if (!m.mnuWindows[i]->isChecked()) m.mnuWindows[i]->trigger();
  }
  for (int i = 0; i <= shell::kPaletteEditor; ++i) EXPECT_TRUE(p.Tool(i)->isVisible()) << i;
  p.alerts.otherwise = shell::kAlertNo;
  m.QuitApplication = p.realQuit;  // the program's own end, inside the loop it ends
  QTimer::singleShot(0, &m, [&m] { m.close(); });
  // A loop that does not end fails here; the watchdog ends with the test, not in a later one's loop.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  watchdog.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  // The shut-down steps ran: the settings were written, and nothing is left beside the image.
  EXPECT_TRUE(shell::ReadSettingsFile(p.SettingsPath()).WindowOpen[shell::kPaletteEditor]);
  for (const auto& entry : fs::directory_iterator(p.image.parent_path()))
    EXPECT_EQ(entry.path(), p.image) << entry.path();
}

TEST(FirstHour, StoredCollapsedSectionsStayCollapsedWhenNoImageIsReopened) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::SettingsData d = shell::ReadSettingsFile(p.SettingsPath());
  for (int slot : {1, 5, 9}) d.SectionCollapsed[slot] = true;  // one section of each page
  ASSERT_TRUE(shell::WriteSettingsFile(p.SettingsPath(), shell::BuildSettingsBytes(d)));
  shell::MainWindow& m = p.Start(/*noReopen=*/true);
  ASSERT_FALSE(m.MDBCombo->isEnabled());  // no image: the room page's controls stay disabled
  constexpr int kCollapsed = 345 / 15;
  EXPECT_EQ(m.TileFrame[1]->height(), kCollapsed);
  EXPECT_EQ(m.RoomMDBFrame[1]->height(), kCollapsed);
  EXPECT_EQ(m.ROMFrame[0]->height(), kCollapsed);
  EXPECT_GT(m.TileFrame[0]->height(), kCollapsed);
  EXPECT_GT(m.RoomMDBFrame[0]->height(), kCollapsed);
  EXPECT_TRUE(m.ShowHideRoom[1]->isChecked());
  EXPECT_EQ(m.ShowHideRoom[1]->text(), "v");
  const auto& tags = p.program.mainForm.ShowHideFrameTag;
  EXPECT_EQ(tags[1] + tags[5] + tags[9], 3);
  EXPECT_EQ(tags[0] + tags[4], 0);
}

TEST(FirstHour, AFileOfRandomBytesIsNoSettingsFileAndAUsersBinFileStays) {
  fixtures::DemoProgram p;
  std::vector<char> noise(70000);
  std::mt19937 rng(11);
  for (char& c : noise) c = static_cast<char>(rng());
  { std::ofstream(p.SettingsPath(), std::ios::binary).write(noise.data(), static_cast<std::streamsize>(noise.size())); }
  shell::MainWindow& m = p.Start();
  EXPECT_TRUE(m.mnuSaveWarning->isChecked());  // the defaults
  EXPECT_FALSE(m.mnuSaveSettings->isChecked());
  EXPECT_FALSE(m.MDBCombo->isEnabled());  // no image named by noise
  const auto& lines = p.program.shell.log.Lines;
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("Settings not read:", 0) == 0 && l.find("the defaults are used") != std::string::npos;
  }));
  p.alerts.otherwise = shell::kAlertNo;
  m.close();
  EXPECT_EQ(p.quits, 1);
  std::ifstream in(p.SettingsPath(), std::ios::binary);
  EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), {}), noise);  // left as it is

  // An image's neighbour of the old level-data name is the user's: opening and closing keep it.
  fixtures::DemoProgram q;
  q.WriteFirstStartSettings();
  const fs::path bin = fs::path(q.image.string() + ".bin");
  { std::ofstream(bin) << "mine"; }
  shell::MainWindow& n = q.Start();
  ASSERT_TRUE(n.MDBCombo->isEnabled());  // the image was reopened and a room loaded
  n.MDBCombo->setCurrentIndex(1);
  q.alerts.otherwise = shell::kAlertNo;
  n.close();
  EXPECT_TRUE(fs::exists(bin));
}

// The main window's stored place is moved only as far as it needs to be wholly on the screen; a tool
// window's is kept where its whole frame is on the screen clear of the main window's menus and tabs,
// and otherwise replaced by its place in the arrangement, the task log naming the window.
TEST(FirstHour, NoTitleBarOutsideTheScreen) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::SettingsData d = shell::ReadSettingsFile(p.SettingsPath());
  d.WindowLeft[0] = -600 * 15;  // main window: far to the left and above the top
  d.WindowTop[0] = -80 * 15;
  d.WindowOpen[shell::kFxEditor] = true;  // FX editor stored below the bottom of the screen
  d.WindowLeft[1 + shell::kFxEditor] = 100 * 15;
  d.WindowTop[1 + shell::kFxEditor] = 5000 * 15;
  d.WindowOpen[shell::kTileTable] = true;  // tile table at a place inside: it stays there
  d.WindowLeft[1 + shell::kTileTable] = 330 * 15;
  d.WindowTop[1 + shell::kTileTable] = 390 * 15;
  d.WindowLeft[1 + shell::kLevelEditor] = 1200 * 15;  // the level editor mostly past the right edge
  d.WindowTop[1 + shell::kLevelEditor] = 30 * 15;
  ASSERT_TRUE(shell::WriteSettingsFile(p.SettingsPath(), shell::BuildSettingsBytes(d)));
  shell::MainWindow& m = p.Start();
  for (QWidget* w : {static_cast<QWidget*>(&m), p.Tool(shell::kFxEditor), p.Tool(shell::kLevelEditor)}) {
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(Available(*w).contains(w->frameGeometry())) << w->objectName().toStdString();
  }
  EXPECT_EQ(m.frameGeometry().topLeft(), Available(m).topLeft());  // moved just inside
  const auto& lines = p.program.shell.log.Lines;
  for (const char* name : {"FX Editor:", "Level Editor:"}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(name, 0) == 0; }))
        << name;
  }
  EXPECT_FALSE(p.Tool(shell::kLevelEditor)->frameGeometry().intersects(m.frameGeometry()));
  EXPECT_EQ(p.Tool(shell::kTileTable)->pos(), QPoint(330, 390));
}

TEST(FirstHour, EveryTextOfTheMainWindowFitsAndTheTallPageScrolls) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  // Every menu shows on the bar.
  EXPECT_GE(m.menuBar()->width(), m.menuBar()->sizeHint().width());
  for (int page = 0; page < 3; ++page) {
    m.PageOption[page]->click();
    ExpectTextsFit(m, "on page " + std::to_string(page));
  }
  // Texts that change with the room: every state kind's captions and every block type's name.
  m.PageOption[1]->click();
  for (int i = 0; i < m.RoomStatesCombo->count(); ++i) {
    m.RoomStatesCombo->setCurrentIndex(i);
    m.RoomStatesCombo->activated(i);
    ExpectTextsFit(*m.RoomMDBFrame[1], "for state kind " + std::to_string(i));
  }
  m.PageOption[0]->click();
  for (int t = 0; t < 16; ++t) {
    m.VScroll1->setValue(t);
    ExpectTextsFit(*m.TileFrame[0], "for block type " + std::to_string(t));
  }
  // The window fits the screen; a page taller than it scrolls to its last section.
  EXPECT_LE(m.frameGeometry().height(), Available(m).height());
  for (int page = 0; page < 3; ++page) {
    auto* scroll = m.findChild<QScrollArea*>(QStringLiteral("PageScroll(%1)").arg(page));
    ASSERT_NE(scroll, nullptr);
    const int hidden = m.PageFrame[page]->height() - scroll->viewport()->height();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, hidden)) << page;
  }
}

}  // namespace
