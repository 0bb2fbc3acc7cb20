#include "shell/windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace shell {

namespace {

// A frame's title bar before the window manager has framed the window once.
constexpr int kTitleHeightGuess = 30;
constexpr int kGap = 8;

QScreen* ScreenFor(const QRect& frame) {
  if (QScreen* s = QGuiApplication::screenAt(frame.topLeft())) return s;
  if (QScreen* s = QGuiApplication::screenAt(frame.center())) return s;
  QScreen* nearest = QGuiApplication::primaryScreen();
  int best = -1;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect a = s->availableGeometry();
    const QPoint c = frame.topLeft();
    const int dx = c.x() < a.left() ? a.left() - c.x() : std::max(0, c.x() - a.right());
    const int dy = c.y() < a.top() ? a.top() - c.y() : std::max(0, c.y() - a.bottom());
    if (best < 0 || dx + dy < best) {
      best = dx + dy;
      nearest = s;
    }
  }
  return nearest;
}

}  // namespace

QPoint TitleBarInside(const QRect& frame, int titleHeight, const QRect& available) {
  QPoint p = frame.topLeft();
  // Horizontally the whole bar when it fits, else its left end with the window menu and the title.
  if (frame.right() > available.right()) p.rx() -= frame.right() - available.right();
  if (p.x() < available.left()) p.setX(available.left());
  const int bottom = available.bottom() - titleHeight + 1;
  if (p.y() > bottom) p.setY(bottom);
  if (p.y() < available.top()) p.setY(available.top());
  return p;
}

QPoint PlaceBeside(const QRect& mainFrame, const QSize& size, int step, const QRect& available) {
  const QRect frame(QPoint(mainFrame.right() + 1 + kGap, mainFrame.top() + step * kTitleHeightGuess), size);
  return TitleBarInside(frame, kTitleHeightGuess, available);
}

void KeepTitleBarOnScreen(QWidget& w) {
  const QRect frame = w.frameGeometry();
  QScreen* screen = ScreenFor(frame);
  if (!screen) return;
  // Before the window manager has framed the window its frame is unknown (or a thin border): the bar
  // is taken at least as tall as a usual title bar.
  const int title = std::max(w.geometry().top() - frame.top(), kTitleHeightGuess);
  const QPoint p = TitleBarInside(frame, title, screen->availableGeometry());
  if (p != frame.topLeft()) w.move(p);
}

void MarkPlaced(QWidget& w) {
  w.setProperty("Placed", true);
}

bool IsPlaced(const QWidget& w) {
  return w.property("Placed").toBool();
}

}  // namespace shell
