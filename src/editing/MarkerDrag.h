#pragma once
// Grabbing the enemy and PLM markers on the room canvas: the held marker follows the mouse with its
// snapping, and the release writes its place into the population entry. A marker move is no room
// edit: it records no undo step and leaves RoomChanged alone; Save Room writes the populations.
#include <cstdint>
#include <optional>
#include <string>

namespace editing {
struct RoomEditing;
}

namespace editing {

enum class MarkerKind { Enemy, Plm };

struct MarkerHit {
  MarkerKind Kind = MarkerKind::Enemy;
  int Index = 0;
};

// The drag under way, kept between the press and the release.
struct MarkerDrag {
  MarkerKind Kind = MarkerKind::Enemy;
  int Index = 0;
  double GrabX = 0, GrabY = 0;  // the grab point inside the marker, snapped
};

// The topmost shown marker under the canvas point: enemies stand in front of PLMs, later ones in
// front of earlier ones.
std::optional<MarkerHit> MarkerAt(const RoomEditing& program, double x, double y);
// "Enemy Index $0A" / "PLM Index $1F".
std::string MarkerToolTip(const MarkerHit& hit);

// A left press on the marker: true when a drag starts (Ctrl+left on a PLM belongs to the canvas).
bool MarkerPress(const RoomEditing& program, const MarkerHit& hit, int button, int shift, double x, double y);
// A move with the left button held: the marker follows (x, y). snapToGrid is "Snap Enemies to Grid".
// Linked enemies follow an enemy marker when "Move Possessors Together" is ticked and Alt is not held.
void MarkerDragMove(const RoomEditing& program, int shift, double x, double y, bool snapToGrid);
// The left release: the entry takes the marker's place, when the entry still exists.
// With "Move Possessors Together" the linked enemies follow the drag and the release (not with Alt).
void MarkerRelease(const RoomEditing& program, int shift);
bool MarkerHeld(const RoomEditing& program);
// While a marker is dragged against the view's edge the view scrolls a block, at most once per tick
// of the throttle. viewCols and viewRows: the view's size in whole blocks.
void MarkerEdgeScroll(const RoomEditing& program, int viewCols, int viewRows);

// Snapping of a marker corner at T canvas pixels per block: enemies to game pixels (round(T / 16))
// and, with halfBlocks, to half blocks; PLMs to whole blocks.
double SnapEnemyCoordinate(double v, int levelTileSize, bool halfBlocks);
double SnapPlmCoordinate(double v, int levelTileSize);
// The entry's fields from a marker rectangle. Enemy X and Y are the centre in game pixels, kept
// within 0-65535; PLM X and Y keep their low eight bits (248-255 stand left of or above the room).
uint16_t EnemyFieldFromMarker(double leftOrTop, double size, int levelTileSize);
uint8_t PlmFieldFromMarker(double leftOrTop, int levelTileSize, uint8_t drawOffset);

}  // namespace editing
