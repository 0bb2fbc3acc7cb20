// The arrangement of the seven tool windows for a screen: the rules in their order on the screens users
// have, at every level editor size, with windows the user put somewhere.
#include <gtest/gtest.h>

#include <QRegion>
#include <string>

#include "shell/ToolWindowArrangement.h"

namespace {

using shell::ArrangedWindow;
using shell::ArrangementInput;

// A frame as a window manager draws it around an inside: a border and a title bar.
constexpr QSize kFrame(8, 30);
constexpr int kMenuBar = 22;

// The program's windows at this desktop's font (insides, as the window tests measure them): the level
// editor by its size, the others the size they want and the least they scroll at.
ArrangementInput Program(const QSize& screen, const QSize& levelInside) {
  ArrangementInput in;
  in.available = QRect(QPoint(0, 0), screen);
  in.mainFrame = QRect(0, 0, 316, std::min(screen.height() - 26, 813));
  auto window = [](QSize preferred, QSize least, bool menus) {
    ArrangedWindow w;
    w.present = true;
    w.preferred = preferred + kFrame;
    w.least = least + kFrame;
    w.head = kFrame.height() + (menus ? kMenuBar : 0);
    return w;
  };
  // The level editor shrinks to the space beside the main window, as the window side sizes it.
  const QSize levelMost = QSize(screen.width() - 324, screen.height()) - kFrame;
  in.windows[shell::kLevelEditor] = window(levelInside.boundedTo(levelMost), levelInside.boundedTo(levelMost), false);
  in.windows[shell::kTileTable] = window({544, 286}, {200, 200}, true);
  in.windows[shell::kMapEditor] = window({716, 440}, {200, 200}, true);
  in.windows[shell::kFxEditor] = window({402, 637}, {305, 637}, false);
  in.windows[shell::kTilesetEditor] = window({1084, 562}, {200, 200}, true);
  in.windows[shell::kPaletteEditor] = window({774, 484}, {200, 200}, true);
  in.windows[shell::kTaskLog] = window({396, 213}, {173, 89}, true);
  return in;
}

const QSize k2x1(529, 273), k3x2(785, 529), k4x3(1041, 785);

std::string Name(int i) {
  static const char* names[] = {"Level Editor", "Tile Table", "Map Editor", "FX Editor",
                                "Tileset Editor", "Palette Editor", "Task Log"};
  return names[i];
}

QRect MainHead(const ArrangementInput& in) {
  return QRect(in.mainFrame.topLeft(), QSize(in.mainFrame.width(), 69));
}

// Rules 1 and 2 always; rule 4 (the room clear) where `roomClear`, and then rule 3 as well.
void ExpectRules(const ArrangementInput& in, const std::array<QRect, shell::kToolWindowCount>& out, bool roomClear) {
  const QRect room = out[shell::kLevelEditor];
  QRegion roomLeft(room.adjusted(0, in.windows[0].head, 0, 0));
  for (int i = 0; i < shell::kToolWindowCount; ++i) {
    SCOPED_TRACE(Name(i));
    const QRect f = out[i];
    ASSERT_FALSE(f.isEmpty());
    EXPECT_TRUE(in.available.contains(f)) << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
    EXPECT_FALSE(f.intersects(MainHead(in)));
    EXPECT_GE(f.width(), in.windows[i].least.width());
    EXPECT_GE(f.height(), in.windows[i].least.height());
    EXPECT_LE(f.width(), in.windows[i].preferred.width());
    EXPECT_LE(f.height(), in.windows[i].preferred.height());
    // Its title bar and menu bar in view: no other window over them, whichever is in front.
    const QRect head(f.topLeft(), QSize(f.width(), in.windows[i].head));
    for (int j = 0; j < shell::kToolWindowCount; ++j) {
      if (j == i || j == shell::kLevelEditor || in.windows[j].fixed) continue;
      if (i > j && !roomClear) continue;  // a later cascaded window is in front
      EXPECT_FALSE(out[j].intersects(head)) << Name(j) << " over its head";
    }
    if (i == shell::kLevelEditor) continue;
    roomLeft -= QRegion(f);
    if (!in.windows[i].fixed) { EXPECT_FALSE(f.intersects(in.mainFrame)); }
    if (!roomClear) continue;
    EXPECT_FALSE(f.intersects(room)) << "over the room";
    for (int j = shell::kTileTable; j < i; ++j) EXPECT_FALSE(f.intersects(out[j])) << "over " << Name(j);
  }
  EXPECT_FALSE(roomLeft.isEmpty()) << "the whole room covered";
}

TEST(ToolWindowArrangement, TheRulesHoldOnEveryScreenAtEverySizeAndTheRoomStaysClearWhereTheScreenAllows) {
  struct Case {
    QSize screen;
    QSize level;
    bool roomClear;
  };
  const QSize s1280(1280, 720), s1366(1366, 768), s1600(1600, 1000), s1920(1920, 1080);
  const std::vector<Case> cases = {
      {s1280, k2x1, false}, {s1280, k3x2, false}, {s1280, k4x3, false},
      {s1366, k2x1, true},  {s1366, k3x2, false}, {s1366, k4x3, false},
      {s1600, k2x1, true},  {s1600, k3x2, true},  {s1600, k4x3, false},
      {s1920, k2x1, true},  {s1920, k3x2, true},  {s1920, k4x3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height()) + " at " +
                 std::to_string(c.level.width()));
    const ArrangementInput in = Program(c.screen, c.level);
    const auto out = shell::ArrangeToolWindows(in);
    ExpectRules(in, out, c.roomClear);
    // The same input, the same arrangement.
    EXPECT_EQ(shell::ArrangeToolWindows(in), out);
  }
}

// A window the user put somewhere stays there; the others work around it as around a window already
// there, and none is placed over it where the screen has room. A level editor the user put somewhere
// keeps its place too.
TEST(ToolWindowArrangement, AWindowTheUserPutSomewhereStaysAndTheOthersWorkAroundIt) {
  for (int moved : {shell::kTileTable, shell::kLevelEditor}) {
    SCOPED_TRACE(Name(moved));
    ArrangementInput in = Program({1920, 1080}, k3x2);
    const QRect put = moved == shell::kLevelEditor ? QRect(QPoint(700, 200), in.windows[moved].preferred)
                                                   : QRect(QPoint(330, 600), in.windows[moved].preferred);
    in.windows[moved].fixed = put;
    const auto out = shell::ArrangeToolWindows(in);
    EXPECT_EQ(out[moved], put);
    ExpectRules(in, out, true);
    for (int i = shell::kTileTable; i < shell::kToolWindowCount; ++i)
      if (i != moved) { EXPECT_FALSE(out[i].intersects(put)) << Name(i); }
  }
}

// Where the screen cannot hold every window beside the room at its least, the windows that fit keep
// clear and the rest cover as little of the room as they can; a window absent takes no place.
TEST(ToolWindowArrangement, OnASmallScreenTheWindowsCoverAsLittleOfTheRoomAsTheyCan) {
  ArrangementInput in = Program({1280, 720}, k3x2);
  in.windows[shell::kFxEditor].present = false;
  const auto out = shell::ArrangeToolWindows(in);
  EXPECT_TRUE(out[shell::kFxEditor].isEmpty());
  const QRect room = out[shell::kLevelEditor];
  for (int i = shell::kTileTable; i < shell::kToolWindowCount; ++i) {
    if (i == shell::kFxEditor) continue;
    SCOPED_TRACE(Name(i));
    // At its least over the room, and never more of it than a window of that size at the room's edge.
    const QRect f = out[i];
    EXPECT_FALSE(f.intersects(in.mainFrame));
    const QRect common = f.intersected(room);
    if (!common.isEmpty()) { EXPECT_EQ(f.size(), in.windows[i].least); }
    EXPECT_LT(common.width() * common.height(), f.width() * f.height());
  }
}

}  // namespace
