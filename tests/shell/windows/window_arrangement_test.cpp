// The tool windows' arrangement on the screens users have, built as main() builds the program on the demo
// image: a first start, every window opened in two orders, places stored on a 1600 x 1000 screen, the
// level editor's sizes, and a window the user moved. Frames are checked as a window manager draws
// them: the offscreen screen draws none, so each window's inside gets a desktop's border and title bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QProcess>
#include <QRegion>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <fstream>
#include <map>

#include "app/windows/MainWindow.h"
#include "app/windows/SettingsApply.h"
#include "app/windows/ToolWindowManager.h"
#include "fixtures/DemoProgram.h"
#include "shell/Settings.h"
#include "shell/windows/WindowPlacement.h"

namespace {

constexpr QSize kDesktopFrame(8, 30);
// The frame the desktop of a test draws around each window's inside.
QSize desktopFrame = kDesktopFrame;
constexpr const char* kScreenVar = "VANTO_TEST_SCREEN";
// The places a program at 1600 x 1000 stored, for the starts on the other screens.
constexpr const char* kStoredVar = "VANTO_TEST_STORED_PLACES";

QRect Frame(const QWidget& w) {
  return QRect(w.frameGeometry().topLeft(), w.size() + desktopFrame);
}

// Its title bar and menu bar.
QRect Head(const QWidget& w) {
  int height = desktopFrame.height();
  if (const auto* bar = w.findChild<QMenuBar*>(); bar && bar->isVisibleTo(&w)) height += bar->height();
  return QRect(w.frameGeometry().topLeft(), QSize(w.width() + desktopFrame.width(), height));
}

QRect MainHead(const shell::MainWindow& m) {
  const QWidget* tabs = m.PageOption[0];
  return QRect(m.frameGeometry().topLeft(),
               QPoint(m.frameGeometry().right(), tabs->mapToGlobal(QPoint(0, tabs->height())).y()));
}

using Frames = std::map<int, QRect>;

// The same places and sizes.
void ExpectSameArrangement(const Frames& a, const Frames& b) {
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [i, f] : a) {
    ASSERT_TRUE(b.count(i)) << i;
    EXPECT_EQ(f, b.at(i)) << i;
  }
}

Frames Shown(fixtures::DemoProgram& p) {
  Frames f;
  for (int i = 0; i < shell::kToolWindowCount; ++i)
    if (QWidget* w = p.Tool(i); w && w->isVisible()) f[i] = Frame(*w);
  return f;
}

// Rules 1 and 2 always: nothing over the main window's menus, room list and tabs; every frame on the
// screen, no tool window over another's title bar and menu bar. Rule 3 (nothing over the main window
// or another tool window) and rule 4 (nothing over the room) where `roomClear`. `besides`: windows the
// user put somewhere, which the rules do not bind.
void ExpectRules(fixtures::DemoProgram& p, bool roomClear, const std::vector<int>& besides = {}) {
  shell::MainWindow& m = p.Main();
  const QRect available = m.screen()->availableGeometry();
  const QRect mainFrame = Frame(m);
  const Frames shown = Shown(p);
  auto theUsers = [&](int i) { return std::find(besides.begin(), besides.end(), i) != besides.end(); };
  QRegion roomLeft;
  for (const auto& [i, f] : shown) {
    QWidget& w = *p.Tool(i);
    const std::string name = w.objectName().toStdString();
    if (i == shell::kLevelEditor) roomLeft = QRegion(f.adjusted(0, Head(w).height(), 0, 0));
    if (theUsers(i)) continue;
    EXPECT_TRUE(available.contains(f)) << name << " " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
    EXPECT_FALSE(f.intersects(MainHead(m))) << name;
    EXPECT_FALSE(f.intersects(mainFrame)) << name;
    for (const auto& [j, g] : shown) {
      if (j == i || j == shell::kLevelEditor || theUsers(j)) continue;
      EXPECT_FALSE(g.intersects(Head(w))) << p.Tool(j)->objectName().toStdString() << " over " << name << "'s title";
      if (roomClear && i != shell::kLevelEditor) {
        EXPECT_FALSE(g.intersects(f)) << p.Tool(j)->objectName().toStdString() << " over " << name;
      }
    }
  }
  for (const auto& [i, f] : shown) {
    if (i == shell::kLevelEditor) continue;
    roomLeft -= QRegion(f);
    if (roomClear && shown.count(shell::kLevelEditor) && !theUsers(i)) {
      EXPECT_FALSE(f.intersects(shown.at(shell::kLevelEditor))) << p.Tool(i)->objectName().toStdString() << " over the room";
    }
  }
  if (shown.count(shell::kLevelEditor)) { EXPECT_FALSE(roomLeft.isEmpty()) << "the whole room covered"; }
}

void Open(shell::MainWindow& m, const std::vector<int>& order) {
  for (int i : order) m.mnuWindows[i]->trigger();  // what Ctrl+F2 to Ctrl+F7 run
}

const std::vector<int> kInOrder = {1, 2, 3, 4, 5, 6}, kReversed = {6, 4, 2, 5, 3, 1};

// A window manager whose frames turn out larger than the guess the windows were placed by: once it
// has framed a window, the windows at their automatic places are arranged again for its frames, and a
// window the user put somewhere stays.
void LargerFramesThanGuessed() {
  SCOPED_TRACE("a window manager's frames larger than the guess");
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  Open(m, kInOrder);
  QWidget* table = p.Tool(shell::kTileTable);
  const QRect available = m.screen()->availableGeometry();
  const QPoint put(available.right() - table->width() - 40, available.bottom() - table->height() - 60);
  table->move(put);
  // Places and insides, which the desktop's frame does not change.
  const auto insides = [&p] {
    Frames f;
    for (int i = 0; i < shell::kToolWindowCount; ++i)
      if (QWidget* w = p.Tool(i); w && w->isVisible()) f[i] = QRect(w->frameGeometry().topLeft(), w->size());
    return f;
  };
  const Frames before = insides();

  // The stand-in for the window manager: it has framed the map editor with a 14 px border and a 44 px
  // title bar, then draws it.
  desktopFrame = QSize(14, 44);
  struct Restore {
    ~Restore() {
      desktopFrame = kDesktopFrame;
      shell::ForgetDesktopFrame();
    }
  } restore;
  ASSERT_TRUE(shell::LearnFrame(desktopFrame));
  p.Tool(shell::kMapEditor)->repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return insides() != before; }));
  EXPECT_EQ(table->pos(), put);
  if (available.height() >= 768) {
    ExpectRules(p, false, {shell::kTileTable});
  } else {
    // The FX editor's least frame with such a title bar is taller than the screen below the level
    // editor's title: it is cascaded over that title, the main window's menus still clear.
    for (const auto& [i, f] : Shown(p)) {
      if (i == shell::kTileTable) continue;
      EXPECT_TRUE(available.contains(f)) << p.Tool(i)->objectName().toStdString();
      EXPECT_FALSE(f.intersects(MainHead(m))) << p.Tool(i)->objectName().toStdString();
      EXPECT_FALSE(f.intersects(Frame(m))) << p.Tool(i)->objectName().toStdString();
    }
  }
  // Arranged once: drawn again, nothing moves.
  const Frames after = insides();
  p.Tool(shell::kFxEditor)->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(insides(), after);
}

// The events of the table on the screen this program runs on.
void EventsOnThisScreen() {
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
  const int w = screen.width();
  // Where the room stays clear: "2x1", "3x2", "4x3".
  const std::array<bool, 3> roomClear = {w >= 1366, w >= 1600, w >= 1920};

  Frames first;
  {
    SCOPED_TRACE("first start, then every window in order");
    fixtures::DemoProgram p;
    p.WriteFirstStartSettings();
    shell::MainWindow& m = p.Start();
    ASSERT_TRUE(m.mnuLevelSize[1]->isChecked());  // "3x2"
    ExpectRules(p, true);
    Open(m, kInOrder);
    ExpectRules(p, roomClear[1]);
    first = Shown(p);
    ASSERT_EQ(first.size(), 7u);
    // Every level editor size, and back.
    for (int size : {2, 0, 1}) {
      SCOPED_TRACE("level editor size " + std::to_string(size));
      m.mnuLevelSize[size]->trigger();
      ExpectRules(p, roomClear[size]);
    }
    ExpectSameArrangement(Shown(p), first);
    if (const char* out = std::getenv(kStoredVar); out && screen == QSize(1600, 1000)) {
      ASSERT_TRUE(shell::SaveSettings(m));
      std::filesystem::copy_file(p.SettingsPath(), out, std::filesystem::copy_options::overwrite_existing);
    }
  }
  {
    SCOPED_TRACE("every window in another order");
    fixtures::DemoProgram p;
    p.WriteFirstStartSettings();
    shell::MainWindow& m = p.Start();
    Open(m, kReversed);
    ExpectRules(p, roomClear[1]);
    ExpectSameArrangement(Shown(p), first);
  }
  {
    SCOPED_TRACE("a window moved by the user, then a size change");
    fixtures::DemoProgram p;
    p.WriteFirstStartSettings();
    shell::MainWindow& m = p.Start();
    Open(m, kInOrder);
    QWidget* table = p.Tool(shell::kTileTable);
    const QPoint put(screen.width() - table->width() - 40, screen.height() - table->height() - 60);
    table->move(put);
    m.mnuLevelSize[0]->trigger();  // "2x1"
    EXPECT_EQ(table->pos(), put);
    // The others work around it; clear of the room too where the screen has room to spare.
    const bool spare = w >= 1920;
    ExpectRules(p, spare, {shell::kTileTable});
    if (spare) {
      for (const auto& [i, f] : Shown(p))
        if (i != shell::kTileTable) { EXPECT_FALSE(f.intersects(Frame(*table))) << p.Tool(i)->objectName().toStdString(); }
    }
  }
  LargerFramesThanGuessed();
  if (const char* stored = std::getenv(kStoredVar); stored && screen != QSize(1600, 1000)) {
    SCOPED_TRACE("places stored at 1600 x 1000");
    fixtures::DemoProgram p;
    p.WriteFirstStartSettings();
    const shell::SettingsData from = shell::ReadSettingsFile(stored);
    shell::SettingsData d = shell::ReadSettingsFile(p.SettingsPath());
    d.WindowLeft = from.WindowLeft;
    d.WindowTop = from.WindowTop;
    d.WindowOpen = from.WindowOpen;
    ASSERT_TRUE(shell::WriteSettingsFile(p.SettingsPath(), shell::BuildSettingsBytes(d)));
    shell::MainWindow& m = p.Start();
    ASSERT_EQ(Shown(p).size(), 6u);  // the task log is never reopened
    // Kept or placed anew: the windows kept are the user's, bound by no rule but the first.
    std::vector<int> kept;
    for (const auto& [i, f] : Shown(p)) {
      const bool named = std::any_of(p.program.shell.log.Lines.begin(), p.program.shell.log.Lines.end(),
                                     [&](const std::string& l) {
                                       return l.rfind(std::string(shell::ToolWindowTable()[i].menuEntry) + ":", 0) == 0;
                                     });
      const QPoint at(from.WindowLeft[i + 1] / 15, from.WindowTop[i + 1] / 15);
      if (!named) {
        EXPECT_EQ(p.Tool(i)->frameGeometry().topLeft(), at) << p.Tool(i)->objectName().toStdString();
        EXPECT_TRUE(m.screen()->availableGeometry().contains(f));
        EXPECT_FALSE(f.intersects(MainHead(m)));
        kept.push_back(i);
      }
    }
    ExpectRules(p, false, kept);
  }
}

TEST(WindowArrangement, OnEveryScreenEveryEventKeepsTheRules) {
  if (qEnvironmentVariableIsSet(kScreenVar)) {
    EventsOnThisScreen();
    return;
  }
  // Each screen in a program of its own; 1600 x 1000 first, for the places it stores.
  QTemporaryFile stored;
  ASSERT_TRUE(stored.open());
  for (const char* screen : {"1600x1000", "1280x720", "1366x768", "1920x1080"}) {
    SCOPED_TRACE(screen);
    QProcess again;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kScreenVar, screen);
    env.insert(kStoredVar, stored.fileName());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    again.setProcessEnvironment(env);
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=WindowArrangement.OnEveryScreenEveryEventKeepsTheRules"});
    const bool ended = again.waitForFinished(240000);
    if (!ended) again.kill();
    ASSERT_TRUE(ended);
    const std::string out = again.readAll().toStdString();
    EXPECT_EQ(again.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
  }
}

}  // namespace
