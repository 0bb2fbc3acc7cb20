#include "shell/windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace shell {

namespace {

// A frame's title bar and border before the window manager has framed the window once.
constexpr int kTitleHeightGuess = 30;
constexpr int kBorderGuess = 8;
constexpr int kGap = 8;
// A window manager may nudge a window it frames by a few pixels; a move further than this is the user's.
constexpr int kPlaceTolerance = 4;
constexpr const char* kPlacedProperty = "Placed";
constexpr const char* kAutoPlaceProperty = "AutoPlace";
// Where KeepOnScreen was asked to keep a window it could not see the frame of yet, and where it put it.
constexpr const char* kWantedPlaceProperty = "WantedPlace";
constexpr const char* kGivenPlaceProperty = "GivenPlace";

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

QPoint OnScreen(const QRect& frame, int titleHeight, const QRect& available) {
  if (frame.width() > available.width() || frame.height() > available.height())
    return TitleBarInside(frame, titleHeight, available);
  QPoint p = frame.topLeft();
  p.setX(std::clamp(p.x(), available.left(), available.right() + 1 - frame.width()));
  p.setY(std::clamp(p.y(), available.top(), available.bottom() + 1 - frame.height()));
  return p;
}

namespace {

QSize& LearntFrame() {
  static QSize frame(kBorderGuess, kTitleHeightGuess);
  return frame;
}

}  // namespace

QSize DesktopFrame() {
  return LearntFrame();
}

bool LearnFrame(const QSize& extras) {
  const QSize before = LearntFrame();
  LearntFrame() = before.expandedTo(extras);
  return LearntFrame() != before;
}

bool LearnFrame(const QWidget& w) {
  const QSize extras = w.frameGeometry().size() - w.size();
  // A platform that draws no frames, or a window not framed yet, tells nothing.
  return !extras.isEmpty() && LearnFrame(extras);
}

void ForgetDesktopFrame() {
  LearntFrame() = QSize(kBorderGuess, kTitleHeightGuess);
}

QSize FrameExtras(const QWidget& w) {
  return (w.frameGeometry().size() - w.size()).expandedTo(DesktopFrame());
}

QRect LevelEditorSpace(const QRect& available, bool placed, const QRect& mainFrame, const QSize& least) {
  if (placed) return available;
  const QRect right(QPoint(mainFrame.right() + 1 + kGap, available.top()), available.bottomRight());
  const QRect left(available.topLeft(), QPoint(mainFrame.left() - 1 - kGap, available.bottom()));
  const QRect side = right.width() >= left.width() ? right : left;
  return side.width() >= least.width() && side.height() >= least.height() ? side : available;
}

namespace {

// Whether the window manager has framed the window (a platform that draws no frames never does).
bool Framed(const QWidget& w) {
  return w.frameGeometry().size() != w.size();
}

// The window's frame with its top left at `place`: the real one once the window is framed, else its
// inside with a usual title bar and border around it.
QRect FrameAt(const QWidget& w, const QPoint& place) {
  return QRect(place, Framed(w) ? w.frameGeometry().size() : w.size() + FrameExtras(w));
}

// Moves the window the least distance that brings the frame it has at `place` onto the screen.
void FitFrom(QWidget& w, const QPoint& place) {
  const QRect frame = FrameAt(w, place);
  QScreen* screen = ScreenFor(frame);
  if (!screen) return;
  const int title = std::max(w.geometry().top() - w.frameGeometry().top(), kTitleHeightGuess);
  const QPoint p = OnScreen(frame, title, screen->availableGeometry());
  if (p != w.frameGeometry().topLeft()) MoveFrameTo(w, p);
}

// Fits the place asked for again once the window is framed, where the window still is where it was
// put; an automatic place made there moves along.
class FrameWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t != QEvent::Move && t != QEvent::Resize && t != QEvent::Show && t != QEvent::WindowActivate)
      return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isVisible() || !Framed(*w)) return false;
    const QVariant wanted = w->property(kWantedPlaceProperty);
    const QVariant given = w->property(kGivenPlaceProperty);
    w->setProperty(kWantedPlaceProperty, QVariant());
    w->setProperty(kGivenPlaceProperty, QVariant());
    w->removeEventFilter(this);
    deleteLater();
    if (!wanted.isValid() || (w->pos() - given.toPoint()).manhattanLength() > kPlaceTolerance) return false;
    const QVariant automatic = w->property(kAutoPlaceProperty);
    const bool followsAutomatic = automatic.isValid() && automatic.toPoint() == given.toPoint();
    FitFrom(*w, wanted.toPoint());
    if (followsAutomatic) w->setProperty(kAutoPlaceProperty, w->pos());
    return false;
  }
};

}  // namespace

void MoveFrameTo(QWidget& w, const QPoint& place) {
  w.move(place);
  if (!w.isWindow() || !w.testAttribute(Qt::WA_WState_Created) || Framed(w)) return;
  if (QWindow* handle = w.windowHandle()) handle->setFramePosition(place);
}

void KeepOnScreen(QWidget& w) {
  const QPoint at = w.frameGeometry().topLeft();
  if (Framed(w)) {
    FitFrom(w, at);
    return;
  }
  // Not framed yet: the place asked for is kept to be fitted again with the real frame. Fitted again
  // before that, from where it was put, it is the same place asked for.
  const QVariant given = w.property(kGivenPlaceProperty);
  const bool pending = given.isValid() && (at - given.toPoint()).manhattanLength() <= kPlaceTolerance;
  const QPoint wanted = pending ? w.property(kWantedPlaceProperty).toPoint() : at;
  FitFrom(w, wanted);
  if (!pending) w.installEventFilter(new FrameWatch(&w));
  w.setProperty(kWantedPlaceProperty, wanted);
  w.setProperty(kGivenPlaceProperty, w.frameGeometry().topLeft());
}

void MarkPlaced(QWidget& w) {
  w.setProperty(kPlacedProperty, true);
}

void MarkAutoPlaced(QWidget& w) {
  w.setProperty(kAutoPlaceProperty, w.pos());
}

bool IsPlaced(const QWidget& w) {
  return w.property(kPlacedProperty).toBool() || w.property(kAutoPlaceProperty).isValid();
}

bool HasAutomaticPlace(const QWidget& w) {
  if (w.property(kPlacedProperty).toBool()) return false;
  const QVariant at = w.property(kAutoPlaceProperty);
  return !at.isValid() || (w.pos() - at.toPoint()).manhattanLength() <= kPlaceTolerance;
}

void ForgetPlace(QWidget& w) {
  w.setProperty(kPlacedProperty, QVariant());
  w.setProperty(kAutoPlaceProperty, QVariant());
}

}  // namespace shell
