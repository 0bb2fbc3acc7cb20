/*
 * Places the working set's enemy and PLM markers at the current zoom. The Place functions first
 * check the index against the marker array and the loaded population. For an enabled marker, the
 * detail Set functions fetch its picture through the shared cache, compute its canvas rectangle
 * and set its visibility. Nothing here enables a marker: placement only disables markers past the
 * population and hides disabled ones.
 */
#include "room/Markers.h"

#include <cmath>

#include "shell/ShellState.h"

namespace room {

MarkerContext MarkerContextFor(const shell::ShellState& s, int levelTileSize, bool enemies, bool plms) {
  return MarkerContext{levelTileSize, enemies, plms, s.Located.EnemiesFolder, s.Located.PlmFolder};
}

// The picture is scaled by t/16 and centred on the enemy's scaled position. Example: a 32x32
// picture at t 8 for an enemy at (64, 48) gives a 16x16 rect at (24, 16).
QRectF EnemyMarkerRect(const EnemyPopulationEntry& e, QSize picture, int t, bool truncateHalves) {
  const double w = picture.width() * t / 16.0;
  const double h = picture.height() * t / 16.0;
  // Truncation matters only for odd scaled sizes: a width of 15 gives a half of 7, not 7.5.
  const double halfW = truncateHalves ? std::trunc(w / 2) : w / 2;
  const double halfH = truncateHalves ? std::trunc(h / 2) : h / 2;
  return QRectF(e.X / 16.0 * t - halfW, e.Y / 16.0 * t - halfH, w, h);
}

QRectF PlmMarkerRect(const PLMPopulationEntry& p, QSize picture, int t, const PlmOffsetLine& offset) {
  const double w = picture.width() * t / 16.0;
  const double h = picture.height() * t / 16.0;
  // The block coordinate minus the draw offset, times t, gives the top-left corner; a PLM picture
  // is not centred.
  const double left = (PlmBlockCoordinate(p.X) - offset.X) * static_cast<double>(t);
  const double top = (PlmBlockCoordinate(p.Y) - offset.Y) * static_cast<double>(t);
  return QRectF(left, top, w, h);
}

namespace {

void SetRect(Marker& m, const QRectF& r) {
  m.Left = r.left();
  m.Top = r.top();
  m.Width = r.width();
  m.Height = r.height();
}

void Disable(Marker& m) {
  m.Enabled = false;
  m.Visible = false;
}

}  // namespace

namespace detail {

void SetEnemyMarker(RoomWorkingSet& ws, int i, const MarkerContext& ctx, bool truncateHalves) {
  Marker& m = ws.Markers.EnemyBox[i];
  const EnemyPopulationEntry& e = ws.EnemyPopulation[i];
  m.Picture = ws.Markers.Pictures.Picture(ctx.EnemiesFolder, e.Species);
  SetRect(m, EnemyMarkerRect(e, m.Picture.size(), ctx.LevelTileSize, truncateHalves));
  // At the scroll editor's 8-pixel zoom every marker is hidden, whatever the view option.
  m.Visible = ctx.LevelTileSize != 8 && ctx.mnuEnemies;
}

void SetPlmMarker(RoomWorkingSet& ws, int i, const MarkerContext& ctx) {
  Marker& m = ws.Markers.PLMBox[i];
  const PLMPopulationEntry& p = ws.PlmPopulation[i];
  m.Picture = ws.Markers.Pictures.Picture(ctx.PlmFolder, p.Plm);
  SetRect(m, PlmMarkerRect(p, m.Picture.size(), ctx.LevelTileSize, FindPlmDrawOffset(ws.PlmOffsets, p.Plm)));
  m.Visible = ctx.LevelTileSize != 8 && ctx.mnuViewPLM;
}

}  // namespace detail

void PlaceEnemyMarker(RoomWorkingSet& ws, int i, const MarkerContext& ctx) {
  if (i < 0 || i >= static_cast<int>(MarkerSet::kEnemyMarkers)) return;
  Marker& m = ws.Markers.EnemyBox[i];
  if (i >= static_cast<int>(ws.EnemyPopulation.size())) return Disable(m);
  // A disabled marker inside the population is only hidden; its picture and rectangle are left as
  // they were.
  if (!m.Enabled) {
    m.Visible = false;
    return;
  }
  // Placing here keeps fractional halves; only the room load asks for truncation.
  detail::SetEnemyMarker(ws, i, ctx, false);
}

void PlacePLMMarker(RoomWorkingSet& ws, int i, const MarkerContext& ctx) {
  if (i < 0 || i >= static_cast<int>(MarkerSet::kPlmMarkers)) return;
  Marker& m = ws.Markers.PLMBox[i];
  if (i >= static_cast<int>(ws.PlmPopulation.size())) return Disable(m);
  if (!m.Enabled) {
    m.Visible = false;
    return;
  }
  detail::SetPlmMarker(ws, i, ctx);
}

void PlaceAllMarkers(RoomWorkingSet& ws, const MarkerContext& ctx) {
  for (int i = 0; i < static_cast<int>(MarkerSet::kEnemyMarkers); ++i) PlaceEnemyMarker(ws, i, ctx);
  for (int i = 0; i < static_cast<int>(MarkerSet::kPlmMarkers); ++i) PlacePLMMarker(ws, i, ctx);
}

void ResetEnemyMarkers(RoomWorkingSet& ws) {
  for (auto& m : ws.Markers.EnemyBox) Disable(m);
}
void ResetPlmMarkers(RoomWorkingSet& ws) {
  for (auto& m : ws.Markers.PLMBox) Disable(m);
}

}  // namespace room
