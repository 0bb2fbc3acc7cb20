#pragma once
// One arrangement of the seven tool windows for a screen, computed for all of them at once, so the order
// they are opened in changes nothing. Its rules, highest first; a lower one gives way only where the
// screen cannot hold a higher one:
//   1. no window covers the main window's menu bar, room list or page tabs;
//   2. every window's title bar and menu bar stay in view;
//   3. no window covers the rest of the main window, nor another tool window;
//   4. no window covers the level editor's room; where one must, as little of it as it can.
// A window is made smaller (down to its least size, its contents then scroll) to keep a higher rule;
// windows that find no place even so are cascaded over the room, each title bar and menu bar in view.
// Everything here is a frame: a window's inside with the title bar and border around it.
#include <QRect>
#include <QSize>
#include <array>
#include <optional>

#include "shell/ToolWindows.h"

namespace shell {

struct ArrangedWindow {
  bool present = false;  // a window that exists (or can be built)
  QSize preferred;       // the frame it wants; for the level editor, the frame of its chosen size
  QSize least;           // the smallest frame it works at
  int head = 0;          // its title bar and menu bar: the top of the frame that stays in view
  // Put there by the user (or kept from the settings): it stays, and the others work around it.
  std::optional<QRect> fixed;
};

struct ArrangementInput {
  QRect available;  // the screen's available area
  QRect mainFrame;
  // Indexed by ToolWindowIndex: 0 the level editor, then the tile table, map, FX, tileset and palette
  // editors and the task log, the order in which they take places.
  std::array<ArrangedWindow, kToolWindowCount> windows;
};

// The frame of every window (an empty rect for one not present; a fixed window's own frame).
std::array<QRect, kToolWindowCount> ArrangeToolWindows(const ArrangementInput& in);

// The gap kept between the main window and the level editor.
inline constexpr int kMainWindowGap = 4;

}  // namespace shell
