#include "shell/ToolWindowArrangement.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace shell {

namespace {

// How far windows are made smaller, in steps from the size they want to their least.
constexpr int kScaleSteps = 8;
// A cascaded window's step to the right of the one before; downwards it steps by that one's head.
constexpr int kCascadeStep = 24;

int64_t Area(const QRect& r) {
  return r.isEmpty() ? 0 : int64_t{r.width()} * r.height();
}

int64_t Covered(const QRect& r, const QRect& by) {
  return Area(r.intersected(by));
}

bool HitsAny(const QRect& r, const std::vector<QRect>& taken) {
  return std::any_of(taken.begin(), taken.end(), [&](const QRect& t) { return r.intersects(t); });
}

// The free space left in `area` by `taken`, as the largest rectangles that fit in it (they overlap).
class FreeSpace {
 public:
  FreeSpace(const QRect& area, const std::vector<QRect>& taken) : free_{area} {
    for (const QRect& t : taken) Take(t);
  }

  void Take(const QRect& t) {
    if (t.isEmpty()) return;
    std::vector<QRect> next;
    for (const QRect& f : free_) {
      if (!f.intersects(t)) {
        next.push_back(f);
        continue;
      }
      if (t.top() > f.top()) next.push_back(QRect(f.left(), f.top(), f.width(), t.top() - f.top()));
      if (t.bottom() < f.bottom()) next.push_back(QRect(QPoint(f.left(), t.bottom() + 1), f.bottomRight()));
      if (t.left() > f.left()) next.push_back(QRect(f.topLeft(), QPoint(t.left() - 1, f.bottom())));
      if (t.right() < f.right()) next.push_back(QRect(QPoint(t.right() + 1, f.top()), f.bottomRight()));
    }
    // Only the largest: one inside another adds no place.
    free_.clear();
    for (size_t i = 0; i < next.size(); ++i) {
      bool inside = false;
      for (size_t j = 0; j < next.size() && !inside; ++j)
        inside = j != i && next[j].contains(next[i]) && (next[j] != next[i] || j < i);
      if (!inside) free_.push_back(next[i]);
    }
  }

  const std::vector<QRect>& Rects() const { return free_; }

 private:
  std::vector<QRect> free_;
};

enum class Fit { TopFirst, TightestSide };

// Places every size of `sizes` (in the order of `order`) in the free space, each at the top left of a
// free rectangle that holds it; nothing when one finds no place.
std::optional<std::vector<QRect>> Pack(FreeSpace space, const std::vector<QSize>& sizes,
                                       const std::vector<size_t>& order, Fit fit) {
  std::vector<QRect> placed(sizes.size());
  for (size_t k : order) {
    const QSize s = sizes[k];
    std::optional<QRect> best;
    std::tuple<int64_t, int64_t, int64_t> bestRank{};
    for (const QRect& f : space.Rects()) {
      if (f.width() < s.width() || f.height() < s.height()) continue;
      const int64_t dw = f.width() - s.width(), dh = f.height() - s.height();
      const auto rank = fit == Fit::TopFirst ? std::make_tuple(int64_t{f.top()}, int64_t{f.left()}, int64_t{0})
                                             : std::make_tuple(std::min(dw, dh), std::max(dw, dh),
                                                               int64_t{f.top()} * 100000 + f.left());
      if (best && rank >= bestRank) continue;
      best = QRect(f.topLeft(), s);
      bestRank = rank;
    }
    if (!best) return std::nullopt;
    placed[k] = *best;
    space.Take(*best);
  }
  return placed;
}

QSize Scaled(const QSize& least, const QSize& preferred, int step) {
  return QSize(least.width() + (preferred.width() - least.width()) * step / kScaleSteps,
               least.height() + (preferred.height() - least.height()) * step / kScaleSteps);
}

// The windows of `which` (indexes into `least`/`preferred`), placed clear of everything taken: each in
// turn as large as it can be (in steps from least to preferred) with the ones after it still at their
// least; nothing when they do not fit even at their least.
std::optional<std::vector<QRect>> PackAtLargest(const FreeSpace& space, const std::vector<QSize>& least,
                                                const std::vector<QSize>& preferred,
                                                const std::vector<size_t>& which) {
  std::vector<int> steps(which.size(), 0);
  auto at = [&]() -> std::optional<std::vector<QRect>> {
    std::vector<QSize> sizes;
    for (size_t k = 0; k < which.size(); ++k) sizes.push_back(Scaled(least[which[k]], preferred[which[k]], steps[k]));
    std::vector<size_t> inOrder(which.size());
    for (size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = i;
    std::vector<size_t> largestFirst = inOrder;
    std::stable_sort(largestFirst.begin(), largestFirst.end(), [&](size_t a, size_t b) {
      return int64_t{sizes[a].width()} * sizes[a].height() > int64_t{sizes[b].width()} * sizes[b].height();
    });
    for (const auto& order : {inOrder, largestFirst})
      for (Fit fit : {Fit::TopFirst, Fit::TightestSide})
        if (auto placed = Pack(space, sizes, order, fit)) return placed;
    return std::nullopt;
  };
  auto placed = at();
  if (!placed) return std::nullopt;
  for (size_t k = 0; k < which.size(); ++k) {
    for (int step = kScaleSteps; step > 0; --step) {
      steps[k] = step;
      if (auto p = at()) {
        placed = p;
        break;
      }
      steps[k] = 0;
    }
  }
  return placed;
}

// Grows `r` towards `most` into the space none of `taken` holds inside `area`: right, down, left, up.
QRect Grow(QRect r, const QSize& most, const std::vector<QRect>& taken, const QRect& area) {
  auto clear = [&](const QRect& c) { return area.contains(c) && !HitsAny(c, taken); };
  auto growBy = [&](auto widen) {
    // The largest step that stays clear (each step is checked whole: `taken` is small).
    int lo = 0, hi = std::max(most.width() - r.width(), most.height() - r.height());
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (clear(widen(r, mid))) lo = mid;
      else hi = mid - 1;
    }
    r = widen(r, lo);
  };
  growBy([&](QRect c, int d) { return c.adjusted(0, 0, std::min(d, most.width() - c.width()), 0); });
  growBy([&](QRect c, int d) { return c.adjusted(0, 0, 0, std::min(d, most.height() - c.height())); });
  growBy([&](QRect c, int d) { return c.adjusted(-std::min(d, most.width() - c.width()), 0, 0, 0); });
  growBy([&](QRect c, int d) { return c.adjusted(0, -std::min(d, most.height() - c.height()), 0, 0); });
  return r;
}

// The place for a frame of `size` that covers none of `taken` and the least of `room`; nothing where
// every place covers some of `taken`.
std::optional<QRect> LeastOverRoom(const QSize& size, const QRect& room, const std::vector<QRect>& taken,
                                   const QRect& area) {
  std::vector<int> xs = {area.left(), area.right() + 1 - size.width()};
  std::vector<int> ys = {area.top(), area.bottom() + 1 - size.height()};
  for (const QRect& r : taken) {
    xs.insert(xs.end(), {r.left(), r.right() + 1, r.left() - size.width(), r.right() + 1 - size.width()});
    ys.insert(ys.end(), {r.top(), r.bottom() + 1, r.top() - size.height(), r.bottom() + 1 - size.height()});
  }
  std::optional<QRect> best;
  std::tuple<int64_t, int, int> bestRank{};
  for (int x : xs) {
    for (int y : ys) {
      const QRect r(QPoint(x, y), size);
      if (!area.contains(r) || HitsAny(r, taken)) continue;
      const auto rank = std::make_tuple(Covered(r, room), y, x);
      if (best && rank >= bestRank) continue;
      best = r;
      bestRank = rank;
    }
  }
  return best;
}

// A frame moved the least that brings it into `area` (its top left where it is larger).
QRect Inside(QRect r, const QRect& area) {
  r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
  r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
  return r;
}

QRect LevelEditorPlace(const ArrangementInput& in) {
  const ArrangedWindow& level = in.windows[kLevelEditor];
  if (level.fixed) return *level.fixed;
  const QRect& a = in.available;
  const QRect& m = in.mainFrame;
  const QSize size = level.preferred.boundedTo(a.size());
  // Beside the main window, on its side with the more room.
  const int rightRoom = a.right() - m.right() - kMainWindowGap;
  const int leftRoom = m.left() - kMainWindowGap - a.left();
  const int x = rightRoom >= leftRoom ? m.right() + 1 + kMainWindowGap : m.left() - kMainWindowGap - size.width();
  return Inside(QRect(QPoint(x, a.top()), size), a);
}

}  // namespace

std::array<QRect, kToolWindowCount> ArrangeToolWindows(const ArrangementInput& in) {
  std::array<QRect, kToolWindowCount> out{};
  const QRect& area = in.available;
  const QRect room = in.windows[kLevelEditor].present ? LevelEditorPlace(in) : QRect();
  out[kLevelEditor] = room;
  // The level editor's title bar stays in view whatever goes over its room.
  const QRect roomHead(room.topLeft(), QSize(room.width(), std::min(room.height(), in.windows[kLevelEditor].head)));

  // The main window with the same gap around it as beside the level editor, so windows line up.
  const QRect mainClear = in.mainFrame.adjusted(-kMainWindowGap, -kMainWindowGap, kMainWindowGap, kMainWindowGap);
  std::vector<QRect> taken = {mainClear};
  if (!room.isEmpty()) taken.push_back(room);
  std::vector<size_t> movable;
  std::vector<QSize> least(kToolWindowCount), preferred(kToolWindowCount);
  for (int i = kTileTable; i < kToolWindowCount; ++i) {
    const ArrangedWindow& w = in.windows[i];
    if (!w.present) continue;
    if (w.fixed) {
      out[i] = *w.fixed;
      taken.push_back(*w.fixed);
      continue;
    }
    preferred[i] = w.preferred.boundedTo(area.size());
    least[i] = w.least.boundedTo(preferred[i]);
    movable.push_back(static_cast<size_t>(i));
  }
  const FreeSpace space(area, taken);

  // Which windows keep clear of the room: of the sets that fit at their least, the one whose others
  // cover the least of the room over it, then the one with the most windows cascaded the fewest, then
  // the one holding the earlier windows.
  const size_t n = movable.size();
  std::vector<uint32_t> subsets;
  for (uint32_t s = 0; s < (1u << n); ++s) subsets.push_back(s);
  std::stable_sort(subsets.begin(), subsets.end(), [n](uint32_t a, uint32_t b) {
    const int ca = __builtin_popcount(a), cb = __builtin_popcount(b);
    if (ca != cb) return ca > cb;
    for (size_t i = 0; i < n; ++i) {
      const bool ia = a & (1u << i), ib = b & (1u << i);
      if (ia != ib) return ia;
    }
    return false;
  });
  std::optional<std::tuple<int, int64_t>> bestCost;
  std::array<QRect, kToolWindowCount> best = out;
  for (uint32_t s : subsets) {
    std::vector<size_t> clear;
    for (size_t i = 0; i < n; ++i)
      if (s & (1u << i)) clear.push_back(movable[i]);
    std::optional<std::vector<QRect>> placed;
    if (!clear.empty()) {
      placed = PackAtLargest(space, least, preferred, clear);
      if (!placed) continue;
    }
    std::array<QRect, kToolWindowCount> a = out;
    for (size_t k = 0; k < clear.size(); ++k) a[clear[k]] = (*placed)[k];
    // Each as large as it wants where the space around it allows.
    for (size_t k = 0; k < clear.size(); ++k) {
      std::vector<QRect> others = taken;
      for (size_t j = 0; j < clear.size(); ++j)
        if (j != k) others.push_back(a[clear[j]]);
      a[clear[k]] = Grow(a[clear[k]], preferred[clear[k]], others, area);
    }
    // The rest over the room, each at its least where it covers the least of it; else cascaded.
    std::vector<QRect> windows = {mainClear};
    if (!roomHead.isEmpty()) windows.push_back(roomHead);
    for (int i = kTileTable; i < kToolWindowCount; ++i)
      if (!a[i].isEmpty()) windows.push_back(a[i]);
    QPoint cascade = room.isEmpty() ? area.topLeft() : room.topLeft() + QPoint(0, roomHead.height());
    int cascaded = 0;
    int64_t overRoom = 0;
    for (size_t i : movable) {
      if (std::find(clear.begin(), clear.end(), i) != clear.end()) continue;
      if (auto r = LeastOverRoom(least[i], room, windows, area)) {
        a[i] = *r;
      } else {
        a[i] = Inside(QRect(cascade, least[i]), area);
        cascade += QPoint(kCascadeStep, std::max(1, in.windows[i].head));
        ++cascaded;
      }
      overRoom += Covered(a[i], room);
      // What comes after keeps this one's title bar and menu bar in view.
      windows.push_back(a[i]);
    }
    const std::tuple<int, int64_t> cost(cascaded, overRoom);
    if (bestCost && cost >= *bestCost) continue;
    bestCost = cost;
    best = a;
    if (cost == std::tuple<int, int64_t>(0, 0)) break;  // every window clear of the room
  }
  out = best;
  return out;
}

}  // namespace shell
