#pragma once
// The markers of the room canvas: one picture per enemy and per PLM of the loaded populations, placed
// in canvas pixels at the current zoom. The canvas paints them; nothing here needs a window.
#include <QImage>
#include <QRectF>
#include <array>
#include <cstddef>

#include "room/MarkerPictures.h"

namespace room {

struct Marker {
  bool Enabled = false;  // exactly when its index lies inside the loaded population
  bool Visible = false;
  QImage Picture;                                   // at its own size; the canvas scales it to Width x Height
  double Left = 0, Top = 0, Width = 0, Height = 0;  // canvas pixels

  QRectF Rect() const { return QRectF(Left, Top, Width, Height); }
  bool Shown() const { return Enabled && Visible; }
};

struct MarkerSet {
  static constexpr size_t kEnemyMarkers = 32;
  static constexpr size_t kPlmMarkers = 40;

  std::array<Marker, kEnemyMarkers> EnemyBox;
  std::array<Marker, kPlmMarkers> PLMBox;
  MarkerPictures Pictures;  // pictures already read, shared by both kinds
};

}  // namespace room
