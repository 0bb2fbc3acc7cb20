/*
 * Hit-tests, drags and drops the room canvas's enemy and PLM markers. All drag state lives in
 * p.canvas (HeldMarker, MarkerDragging) beside the room's marker boxes and population lists.
 * MarkerPress records the held marker and a grid-snapped grab offset. MarkerDragMove and
 * MarkerEdgeScroll read that hold on each move, snapping the marker's corner and nudging the
 * scroll bars. MarkerRelease clears the hold and turns the marker's final rectangle into the
 * entry's X and Y. For an enemy, the entries LinkedEnemies returns are moved along on each move
 * and again at the release.
 */
#include "editing/MarkerDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editing/LinkedEnemies.h"
#include "editing/RoomCanvasTool.h"
#include "editing/RoomEditing.h"
#include "room/Markers.h"

namespace editing {

namespace {

// Halves go to the even neighbour, as the release's rounding does everywhere in the editor.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// v less the remainder of round(v) by step (the remainder takes the sign of v).
double Snap(double v, int64_t step) {
  // A step of zero or less leaves v as it is. Enemy snapping gets that at a tile size of 8 or
  // below, since round(8/16) rounds 0.5 to the even 0.
  if (step <= 0) return v;
  // With v = 37.4 and step 4, round gives 37, remainder 1, result 36.4: the fraction of v is kept.
  // With v = -5 the remainder is -1, giving -4, so negatives move toward zero.
  return v - static_cast<double>(RoundEven(v) % step);
}

// Returns null when nothing is held, or when the held index no longer fits the current box list.
room::Marker* HeldMarker(const RoomEditing& p) {
  const auto& held = p.canvas.HeldMarker;
  if (!held) return nullptr;
  auto& set = p.room.Markers;
  if (held->Kind == MarkerKind::Enemy) {
    if (held->Index < 0 || held->Index >= static_cast<int>(set.EnemyBox.size())) return nullptr;
    return &set.EnemyBox[static_cast<size_t>(held->Index)];
  }
  if (held->Index < 0 || held->Index >= static_cast<int>(set.PLMBox.size())) return nullptr;
  return &set.PLMBox[static_cast<size_t>(held->Index)];
}

// The Alt bit of the shift mask.
constexpr int kAltBit = 4;

// "Move Possessors Together": the entries linked to enemy i take its marker's corner and its X, Y.
// Alt holds them back.
void MovePossessorsTogether(const RoomEditing& p, int i, int shift) {
  if (!p.canvas.MovePossessors || (shift & kAltBit)) return;
  auto& pop = p.room.EnemyPopulation;
  auto& boxes = p.room.Markers.EnemyBox;
  if (i < 0 || static_cast<size_t>(i) >= pop.size() || static_cast<size_t>(i) >= boxes.size()) return;
  const room::Marker& m = boxes[static_cast<size_t>(i)];
  const room::EnemyPopulationEntry e = pop[static_cast<size_t>(i)];
  for (int j : LinkedEnemies(pop, i)) {
    // A linked entry without a box still gets the new X and Y; only its box corner is skipped.
    if (static_cast<size_t>(j) < boxes.size()) {
      boxes[static_cast<size_t>(j)].Left = m.Left;
      boxes[static_cast<size_t>(j)].Top = m.Top;
    }
    pop[static_cast<size_t>(j)].X = e.X;
    pop[static_cast<size_t>(j)].Y = e.Y;
  }
}

}  // namespace

std::optional<MarkerHit> MarkerAt(const RoomEditing& program, double x, double y) {
  const auto& set = program.room.Markers;
  const QPointF point(x, y);
  // The scan runs from the end, so a later marker wins, and all enemies come before any PLM. A
  // hidden marker or one without a picture is never hit.
  for (int i = static_cast<int>(set.EnemyBox.size()) - 1; i >= 0; --i) {
    const room::Marker& m = set.EnemyBox[static_cast<size_t>(i)];
    if (m.Shown() && !m.Picture.isNull() && m.Rect().contains(point)) return MarkerHit{MarkerKind::Enemy, i};
  }
  for (int i = static_cast<int>(set.PLMBox.size()) - 1; i >= 0; --i) {
    const room::Marker& m = set.PLMBox[static_cast<size_t>(i)];
    if (m.Shown() && !m.Picture.isNull() && m.Rect().contains(point)) return MarkerHit{MarkerKind::Plm, i};
  }
  return std::nullopt;
}

std::string MarkerToolTip(const MarkerHit& hit) {
  // "Enemy Index $FF" plus its terminator is 16 bytes. Only the low byte of the index is shown, so
  // index 256 reads as $00.
  char text[24];
  std::snprintf(text, sizeof text, "%s Index $%02X", hit.Kind == MarkerKind::Enemy ? "Enemy" : "PLM",
                static_cast<unsigned>(hit.Index & 0xFF));
  return text;
}

double SnapEnemyCoordinate(double v, int t, bool halfBlocks) {
  // The value is snapped twice, first to game pixels and then, for half blocks, to round(T/2). At
  // T = 32, v = 37.6: round 38 % 2 = 0 leaves 37.6, then 38 % 16 = 6 gives 31.6.
  v = Snap(v, RoundEven(t / 16.0));
  if (halfBlocks) v = Snap(v, RoundEven(t / 2.0));
  return v;
}

double SnapPlmCoordinate(double v, int t) { return Snap(v, t); }

uint16_t EnemyFieldFromMarker(double leftOrTop, double size, int t) {
  if (t <= 0) return 0;
  // This is the marker's centre scaled by 16/T. At T = 32, a left of 64 and a width of 32 give (64
  // + 16) / 2 = 40. The clamp turns values off either end into 0 or 65535 instead of wrapping
  // them.
  const int64_t v = RoundEven((leftOrTop + size / 2) / (t / 16.0));
  return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF));
}

uint8_t PlmFieldFromMarker(double leftOrTop, int t, uint8_t drawOffset) {
  if (t <= 0) return 0;
  // The block number plus the draw offset, wrapped to 8 bits. A marker at block -1 with offset 0
  // gives 255.
  const int64_t block = RoundEven(leftOrTop / t);
  return static_cast<uint8_t>(static_cast<uint64_t>(block + drawOffset) & 0xFF);
}

bool MarkerPress(const RoomEditing& p, const MarkerHit& hit, int button, int shift, double x, double y) {
  if (button != kLeftButton) return false;
  if (hit.Kind == MarkerKind::Plm && shift == kCtrlBit) return false;  // an extension-block run
  // at() throws std::out_of_range when the hit index is not in the box list.
  const room::Marker& m = hit.Kind == MarkerKind::Enemy ? p.room.Markers.EnemyBox.at(static_cast<size_t>(hit.Index))
                                                         : p.room.Markers.PLMBox.at(static_cast<size_t>(hit.Index));
  const int t = p.levelView.LevelTileSize;
  // The grab point keeps to half blocks for an enemy and whole blocks for a PLM, so a click without
  // a move puts the marker back where it stood.
  const double step = hit.Kind == MarkerKind::Enemy ? t / 2.0 : t;
  MarkerDrag d{hit.Kind, hit.Index, 0, 0};
  if (step > 0) {
    // Flooring keeps the grab offset on the step grid. An enemy at T = 32 has step 16, so a click
    // 21 pixels into the marker gives GrabX 16.
    d.GrabX = std::floor((x - m.Left) / step) * step;
    d.GrabY = std::floor((y - m.Top) / step) * step;
  }
  p.canvas.HeldMarker = d;
  // -1 marks a marker drag under way. The canvas's liquid-line gesture acts only while this is 0.
  p.canvas.MarkerDragging = -1;
  return true;
}

bool MarkerHeld(const RoomEditing& p) { return p.canvas.HeldMarker.has_value(); }

void MarkerDragMove(const RoomEditing& p, int shift, double x, double y, bool snapToGrid) {
  room::Marker* m = HeldMarker(p);
  if (!m) return;
  const MarkerDrag& d = *p.canvas.HeldMarker;
  const int t = p.levelView.LevelTileSize;
  double left = x - d.GrabX, top = y - d.GrabY;
  if (d.Kind == MarkerKind::Enemy) {
    // Half-block snapping is the "Snap Enemies to Grid" setting, inverted while Ctrl is held.
    const bool half = snapToGrid != ((shift & kCtrlBit) != 0);
    left = SnapEnemyCoordinate(left, t, half);
    top = SnapEnemyCoordinate(top, t, half);
  } else {
    left = SnapPlmCoordinate(left, t);
    top = SnapPlmCoordinate(top, t);
  }
  m->Left = left;
  m->Top = top;
  // Linked enemies follow on every move, not only at the release.
  if (d.Kind == MarkerKind::Enemy) MovePossessorsTogether(p, d.Index, shift);
}

void MarkerEdgeScroll(const RoomEditing& p, int viewCols, int viewRows) {
  const RoomCanvasHooks& hooks = p.canvas.Hooks;
  room::Marker* m = HeldMarker(p);
  const int t = p.levelView.LevelTileSize;
  if (!m || t <= 0 || !hooks.GetScroll || !hooks.SetScroll) return;
  if (hooks.ScrollThrottleRunning && hooks.ScrollThrottleRunning()) return;
  const CanvasScroll s = hooks.GetScroll();
  // Integer division truncates toward zero, so a marker partly left of or above the room still
  // counts as column or row 0.
  const int64_t col = RoundEven(m->Left) / t, row = RoundEven(m->Top) / t;
  int32_t h = s.HValue, v = s.VValue;
  // Each bar moves at most one step per call, and only inside its range. It goes up or left once
  // the marker reaches the first visible row or column, and down once it reaches the last visible
  // row.
  if (row <= v && v > s.VMin) --v;
  if (row >= int64_t{v} + viewRows - 1 && v < s.VMax) ++v;
  if (col <= h && h > s.HMin) --h;
  // Right only at or past the second-last column, so the marker is never pushed out of the view.
  if (col > int64_t{h} + viewCols - 3 && h < s.HMax) ++h;
  if (h != s.HValue || v != s.VValue) hooks.SetScroll(h, v);
  // The throttle is started on every call that got this far, whether or not a bar moved.
  if (hooks.StartScrollThrottle) hooks.StartScrollThrottle();
}

void MarkerRelease(const RoomEditing& p, int shift) {
  // Any marker release also ends an extension-block run, as the canvas's own mouse-up does.
  p.canvas.ExtensionRunX = p.canvas.ExtensionRunY = -1;
  room::Marker* m = HeldMarker(p);
  // The drag is copied before the reset. m points into the box list, not into HeldMarker, so it
  // stays usable afterwards.
  const std::optional<MarkerDrag> d = p.canvas.HeldMarker;
  p.canvas.HeldMarker.reset();
  p.canvas.MarkerDragging = 0;
  if (!m || !d) return;
  const int t = p.levelView.LevelTileSize;
  const size_t i = static_cast<size_t>(d->Index);
  // The population may have shrunk under the held marker (a room or state change): nothing to write.
  if (d->Kind == MarkerKind::Enemy) {
    if (i >= p.room.EnemyPopulation.size()) return;
    room::EnemyPopulationEntry& e = p.room.EnemyPopulation[i];
    e.X = EnemyFieldFromMarker(m->Left, m->Width, t);
    e.Y = EnemyFieldFromMarker(m->Top, m->Height, t);
    // During the drag only the boxes moved, and the entry's X and Y still held their old values.
    // Now that they are final, the linked entries take them.
    MovePossessorsTogether(p, d->Index, shift);
    return;
  }
  if (i >= p.room.PlmPopulation.size()) return;
  room::PLMPopulationEntry& e = p.room.PlmPopulation[i];
  // The PLM's draw offset, looked up by its Plm id, is added into the stored fields.
  const room::PlmOffsetLine offset = room::FindPlmDrawOffset(p.room.PlmOffsets, e.Plm);
  e.X = PlmFieldFromMarker(m->Left, t, offset.X);
  e.Y = PlmFieldFromMarker(m->Top, t, offset.Y);
}

}  // namespace editing
