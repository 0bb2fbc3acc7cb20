#include "shell/windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <tuple>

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
constexpr const char* kAutoPlaceStaleProperty = "AutoPlaceStale";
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

QSize FrameExtras(const QWidget& w) {
  return (w.frameGeometry().size() - w.size()).expandedTo(QSize(kBorderGuess, kTitleHeightGuess));
}

namespace {

int64_t Covered(const QRect& frame, const std::vector<QRect>& rects) {
  int64_t area = 0;
  for (const QRect& r : rects) {
    const QRect common = frame.intersected(r);
    if (!common.isEmpty()) area += static_cast<int64_t>(common.width()) * common.height();
  }
  return area;
}

// How many windows `frame` would cover whole on its own.
int64_t Contained(const QRect& frame, const std::vector<QRect>& shown) {
  return std::count_if(shown.begin(), shown.end(), [&](const QRect& r) { return frame.contains(r); });
}

// How many windows would have nothing left in view with `frame` in front: `shown` bottom to top, each
// under the ones after it.
int64_t WhollyHidden(const QRect& frame, const std::vector<QRect>& shown) {
  int64_t hidden = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    QRegion left = QRegion(shown[i]) - QRegion(frame);
    for (size_t j = i + 1; j < shown.size() && !left.isEmpty(); ++j) left -= QRegion(shown[j]);
    if (left.isEmpty()) ++hidden;
  }
  return hidden;
}

// The frame's left (or top) inside [low, high] when it fits, else at low.
int Inside(int at, int length, int low, int high) {
  return std::max(low, std::min(at, high - length + 1));
}

// The places a frame of `size` may take: lined up with the edges of what is there (beside, below, left
// of or above each window, and the edges of the screen), inside the screen where it fits.
std::vector<QPoint> PlacesBeside(const QSize& size, const std::vector<QRect>& keepClear,
                                 const std::vector<QRect>& others, const QRect& available) {
  std::vector<int> xs = {available.left(), available.right() - size.width() + 1};
  std::vector<int> ys = {available.top(), available.bottom() - size.height() + 1};
  for (const std::vector<QRect>* rects : {&keepClear, &others}) {
    for (const QRect& r : *rects) {
      xs.insert(xs.end(), {r.right() + 1 + kGap, r.left(), r.left() - kGap - size.width()});
      ys.insert(ys.end(), {r.bottom() + 1 + kGap, r.top(), r.top() - kGap - size.height()});
    }
  }
  std::vector<QPoint> places;
  places.reserve(xs.size() * ys.size());
  for (int x0 : xs)
    for (int y0 : ys)
      places.push_back(QPoint(Inside(x0, size.width(), available.left(), available.right()),
                              Inside(y0, size.height(), available.top(), available.bottom())));
  return places;
}

// Nearest to the place right of the main window counts as most beside it, a row along the top before a
// second row.
int64_t FromBeside(const QPoint& p, const std::vector<QRect>& keepClear, const QRect& available) {
  const QPoint beside = keepClear.empty() ? available.topLeft()
                                          : QPoint(keepClear.front().right() + 1 + kGap, keepClear.front().top());
  return std::abs(p.x() - beside.x()) + 2 * std::abs(p.y() - beside.y());
}

// The main window: `keepClear`'s first.
std::vector<QRect> MainOf(const std::vector<QRect>& keepClear) {
  return std::vector<QRect>(keepClear.begin(), keepClear.empty() ? keepClear.end() : keepClear.begin() + 1);
}

std::vector<QRect> Joined(const std::vector<QRect>& a, const std::vector<QRect>& b) {
  std::vector<QRect> all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

// The best place for the whole frame of `size` that covers none of `blocked`: none of the windows shown
// whole under it, no window wholly hidden, then the least of `keepClear` (the room) and of `others`,
// then nearest the main window. Nothing where every place covers some of `blocked`.
std::optional<QPoint> ClearPlace(const QSize& size, const std::vector<QRect>& keepClear,
                                 const std::vector<QRect>& others, const QRect& available,
                                 const std::vector<QRect>& blocked) {
  const std::vector<QRect> shown = Joined(keepClear, others);
  using Rank = std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t>;
  std::optional<QPoint> best;
  std::optional<Rank> bestRank;
  for (const QPoint& p : PlacesBeside(size, keepClear, others, available)) {
    const QRect frame(p, size);
    if (Covered(frame, blocked) > 0) continue;
    const Rank rank(Contained(frame, shown), WhollyHidden(frame, shown), Covered(frame, keepClear),
                    Covered(frame, others), FromBeside(p, keepClear, available));
    if (bestRank && rank >= *bestRank) continue;
    best = p;
    bestRank = rank;
  }
  return best;
}

// The largest frame between `least` and `size` that covers none of `blocked`, as ClearPlace ranks the
// rest; nothing where none fits.
std::optional<QRect> ClearShrunkFrame(const QSize& size, const QSize& least, const std::vector<QRect>& keepClear,
                                      const std::vector<QRect>& others, const QRect& available,
                                      const std::vector<QRect>& blocked) {
  // A smaller frame's edges line up with the windows' and the blocked places' edges.
  std::vector<int> lefts = {available.left()}, tops = {available.top()}, rights = {available.right()};
  for (const std::vector<QRect>* rects : {&keepClear, &others, &blocked}) {
    for (const QRect& r : *rects) {
      lefts.insert(lefts.end(), {r.left(), r.right() + 1 + kGap});
      tops.insert(tops.end(), {r.top(), r.bottom() + 1 + kGap});
      rights.insert(rights.end(), {r.right(), r.left() - 1 - kGap});
    }
  }
  for (std::vector<int>* v : {&lefts, &tops, &rights}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  std::vector<QRect> frames;
  for (int l : lefts) {
    if (l < available.left() || l + least.width() - 1 > available.right()) continue;
    for (int t : tops) {
      if (t < available.top() || t + least.height() - 1 > available.bottom()) continue;
      for (int r : rights) {
        r = std::min({r, available.right(), l + size.width() - 1});
        if (r - l + 1 < least.width()) continue;
        // As low as it may reach between these sides.
        int b = std::min(available.bottom(), t + size.height() - 1);
        for (const QRect& k : blocked) {
          if (k.right() < l || k.left() > r || k.bottom() < t) continue;
          b = std::min(b, k.top() <= t ? t - 1 : k.top() - 1 - kGap);
        }
        // A wider frame reaches no lower.
        if (b - t + 1 < least.height()) break;
        frames.push_back(QRect(QPoint(l, t), QPoint(r, b)));
      }
    }
  }
  if (frames.empty()) return std::nullopt;
  auto corners = [](const QRect& r) { return std::make_tuple(r.left(), r.top(), r.right(), r.bottom()); };
  std::sort(frames.begin(), frames.end(), [&](const QRect& a, const QRect& b) { return corners(a) < corners(b); });
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  const std::vector<QRect> shown = Joined(keepClear, others);
  const std::vector<QRect> room(keepClear.empty() ? keepClear.end() : keepClear.begin() + 1, keepClear.end());
  // Nothing shown whole under it, no window wholly hidden, then as large as it can be, then over the
  // room rather than over another tool window, then nearest the main window. The costly test of what
  // stays in view is made only in the order of the others.
  using Rank = std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t>;
  std::vector<std::pair<Rank, QRect>> ranked;
  ranked.reserve(frames.size());
  for (const QRect& f : frames)
    ranked.push_back({{Contained(f, shown), -int64_t{f.width()} * f.height(), Covered(f, others), Covered(f, room),
                       FromBeside(f.topLeft(), keepClear, available)},
                      f});
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return std::make_tuple(a.first, a.second.left(), a.second.top()) <
           std::make_tuple(b.first, b.second.left(), b.second.top());
  });
  const int64_t fewestUnder = std::get<0>(ranked.front().first);
  std::optional<QRect> best;
  int64_t bestHidden = 0;
  for (const auto& [rank, f] : ranked) {
    if (std::get<0>(rank) != fewestUnder) break;
    const int64_t hidden = WhollyHidden(f, shown);
    if (best && hidden >= bestHidden) continue;
    best = f;
    bestHidden = hidden;
    if (hidden == 0) break;
  }
  return best;
}

}  // namespace

QPoint PlaceInFreeSpace(const QSize& size, const std::vector<QRect>& keepClear, const std::vector<QRect>& others,
                        const QRect& available, const std::vector<QRect>& avoid,
                        const std::vector<QRect>& inView) {
  const std::vector<QRect> shown = Joined(keepClear, others);
  // Free space first; where there is none, over the room rather than over the main window (whose
  // controls stay under every tool window) or a button, then over as little of them as it can.
  const std::vector<QRect> main = MainOf(keepClear);
  using Rank = std::tuple<int64_t, int64_t, int64_t, bool, int64_t, int64_t, int64_t, int64_t, int64_t>;
  QPoint best = available.topLeft();
  std::optional<Rank> bestRank;
  for (const QPoint& p : PlacesBeside(size, keepClear, others, available)) {
    const QRect frame(p, size);
    const int64_t clear = Covered(frame, keepClear);
    const Rank rank(Covered(frame, avoid), Contained(frame, shown), WhollyHidden(frame, shown), clear > 0,
                    Covered(frame, main), Covered(frame, inView), clear, Covered(frame, others),
                    FromBeside(p, keepClear, available));
    if (bestRank && rank >= *bestRank) continue;
    best = p;
    bestRank = rank;
  }
  return best;
}

QRect PlaceOrShrinkInFreeSpace(const QSize& size, const QSize& least, const std::vector<QRect>& keepClear,
                               const std::vector<QRect>& others, const QRect& available,
                               const std::vector<QRect>& avoid, const std::vector<QRect>& inView) {
  // What it covers none of where any place allows: the main window (its controls stay under every tool
  // window), what must stay in view of it and the tool windows' buttons.
  const std::vector<QRect> blocked = Joined(Joined(avoid, MainOf(keepClear)), inView);
  if (const auto p = ClearPlace(size, keepClear, others, available, blocked)) return QRect(*p, size);
  // Else the free space between them, its contents scrolled.
  const QSize smallest = least.boundedTo(size);
  if (smallest != size) {
    if (const auto f = ClearShrunkFrame(size, smallest, keepClear, others, available, blocked)) return *f;
  }
  return QRect(PlaceInFreeSpace(size, keepClear, others, available, avoid, inView), size);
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
  w.setProperty(kAutoPlaceStaleProperty, false);
}

bool IsPlaced(const QWidget& w) {
  return w.property(kPlacedProperty).toBool() || w.property(kAutoPlaceProperty).isValid();
}

bool HasAutomaticPlace(const QWidget& w) {
  if (w.property(kPlacedProperty).toBool()) return false;
  const QVariant at = w.property(kAutoPlaceProperty);
  return !at.isValid() || (w.pos() - at.toPoint()).manhattanLength() <= kPlaceTolerance;
}

void MarkAutoPlaceStale(QWidget& w) {
  w.setProperty(kAutoPlaceStaleProperty, true);
}

bool IsAutoPlaceStale(const QWidget& w) {
  return w.property(kAutoPlaceStaleProperty).toBool();
}

}  // namespace shell
