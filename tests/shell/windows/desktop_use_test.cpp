// The program on a desktop as a new user meets it, built as main() builds it on the demo image: where
// tool windows first open, typing and Tab that stay in their window, the data watcher across images,
// the wheel over the room, and every text of every window at the desktop's font.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "fixtures/DemoProgram.h"
#include "shell/windows/WindowPlacement.h"

namespace {

struct PlaceCase {
  const char* what;
  QSize size;
  std::vector<QRect> keepClear;
  std::vector<QRect> others;
  QPoint expected;  // (-1, -1): any place that covers none of keepClear
};

TEST(WindowPlaces, FreeSpaceBesideFirstThenAnywhereThenTheLeastCovered) {
  const QRect screen(0, 0, 1600, 1000);
  const QRect main(0, 0, 300, 900);
  const QRect level(308, 0, 700, 500);
  const std::vector<PlaceCase> cases = {
      {"beside the main window", {400, 300}, {main}, {}, {308, 0}},
      {"beside the room", {400, 300}, {main, level}, {}, {1016, 0}},
      {"below the room when its right side is too narrow", {700, 300}, {main, level}, {}, {308, 508}},
      {"past a tool window already there", {400, 300}, {main, level}, {{1016, 0, 400, 300}}, {308, 508}},
      {"over a tool window rather than the room", {500, 400}, {main, level},
       {{308, 508, 700, 492}, {1016, 0, 584, 1000}}, {-1, -1}},
      {"larger than the screen: its top left on it", {2000, 1200}, {main}, {}, {0, 0}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint p = shell::PlaceInFreeSpace(c.size, c.keepClear, c.others, screen);
    EXPECT_TRUE(screen.contains(p));
    if (c.expected != QPoint(-1, -1)) {
      EXPECT_EQ(p, c.expected);
      continue;
    }
    for (const QRect& r : c.keepClear) EXPECT_FALSE(QRect(p, c.size).intersects(r)) << p.x() << "," << p.y();
  }
}

TEST(WindowPlaces, FirstStartOpensEveryToolWindowWhereTheRoomStaysVisible) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  QWidget* level = p.Tool(shell::kLevelEditor);
  ASSERT_TRUE(level->isVisible());
  const QRect available = m.screen()->availableGeometry();
  std::vector<QRect> shown;
  for (int i = shell::kTileTable; i <= shell::kPaletteEditor; ++i) {
    m.mnuWindows[i]->trigger();
    QWidget* w = p.Tool(i);
    ASSERT_TRUE(w->isVisible()) << i;
    const QRect f = w->frameGeometry();
    const std::string name = w->objectName().toStdString();
    EXPECT_TRUE(available.contains(f.topLeft())) << name;
    EXPECT_LE(f.top() + 20, available.bottom()) << name;
    // Where the screen has room for it beside the main window and the room, it is there.
    const QPoint free = shell::PlaceInFreeSpace(f.size(), {}, {m.frameGeometry(), level->frameGeometry()}, available);
    if (!QRect(free, f.size()).intersects(m.frameGeometry()) && !QRect(free, f.size()).intersects(level->frameGeometry())) {
      EXPECT_FALSE(f.intersects(m.frameGeometry())) << name;
      EXPECT_FALSE(f.intersects(level->frameGeometry())) << name;
    }
    shown.push_back(f);
  }
  // Not cascaded: no two share their top left corner.
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b) EXPECT_NE(shown[a].topLeft(), shown[b].topLeft()) << a << " " << b;
}

}  // namespace
