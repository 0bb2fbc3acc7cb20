#pragma once
// Placing the enemy and PLM markers from the populations: picture, size, place and visibility at the
// current zoom. The canvas paints every marker whose Shown() is true, scaled to its Rect().
#include <QRectF>
#include <QSize>
#include <filesystem>

#include "room/EnemyPopulationEntry.h"
#include "room/PLMPopulationEntry.h"
#include "room/PlmOffsets.h"
#include "room/RoomWorkingSet.h"

namespace shell {
struct ShellState;
}

namespace room {

// What placement needs of the view and the data folders.
struct MarkerContext {
  int LevelTileSize = 16;  // canvas pixels per block; 8 is the scroll editor, where no marker shows
  bool mnuEnemies = true;  // the "Enemies" view option
  bool mnuViewPLM = true;  // the "PLMs" view option
  std::filesystem::path EnemiesFolder;
  std::filesystem::path PlmFolder;
};
// The folders the data locator chose for the open image.
MarkerContext MarkerContextFor(const shell::ShellState& s, int levelTileSize, bool enemies, bool plms);

// An enemy marker centred on the enemy (X, Y in game pixels): the picture scaled by T / 16. The room
// load truncates the half width and height to whole pixels.
QRectF EnemyMarkerRect(const EnemyPopulationEntry& e, QSize picture, int levelTileSize,
                       bool truncateHalves = false);
// A PLM marker at its block (248-255 count as -8 to -1), moved left and up by its draw offset.
QRectF PlmMarkerRect(const PLMPopulationEntry& p, QSize picture, int levelTileSize,
                     const PlmOffsetLine& offset);

// Marker i from EnemyPopulation(i): beyond the population it is disabled and hidden; a disabled
// marker is hidden; otherwise it gets its picture, size, place and visibility. Indexes outside 0-31
// are ignored.
void PlaceEnemyMarker(RoomWorkingSet& ws, int index, const MarkerContext& ctx);
// The same for PLM marker i (0-39) from PlmPopulation(i), with the draw offsets of PlmOffsets.
void PlacePLMMarker(RoomWorkingSet& ws, int index, const MarkerContext& ctx);
// Every marker again, as after a zoom change or a restored room.
void PlaceAllMarkers(RoomWorkingSet& ws, const MarkerContext& ctx);

// Disables and hides every enemy marker, or every PLM marker.
void ResetEnemyMarkers(RoomWorkingSet& ws);
void ResetPlmMarkers(RoomWorkingSet& ws);

namespace detail {
// The placement steps of an enabled enemy marker, as the room load and PlaceEnemyMarker share them.
void SetEnemyMarker(RoomWorkingSet& ws, int index, const MarkerContext& ctx, bool truncateHalves);
void SetPlmMarker(RoomWorkingSet& ws, int index, const MarkerContext& ctx);
}  // namespace detail

}  // namespace room
