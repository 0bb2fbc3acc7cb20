/*
 * Sets up the tileset sheets as two blank 512 x 512 pictures with zeroed graphics and pixel map,
 * and copies their content without the listeners. A version counter and a listener list let
 * windows redraw after NotifyChanged or an assignment.
 */
#include "render/TilesetSheets.h"

#include <algorithm>

namespace render {

TilesetSheets::TilesetSheets()
    : ColorSheet(kSheetSize, kSheetSize),
      MaskSheet(kSheetSize, kSheetSize),
      TilesetGraphics(32768, 0),
      PixelMap(kPixelMapBytes, 0) {
  // Nothing is drawn yet, so every mask pixel starts white, as for colour index 0.
  MaskSheet.Fill(kMaskClear);
}

// The listener list and nextId_ keep their defaults: subscriptions stay with the object they were
// made on, while the version is carried over unchanged.
TilesetSheets::TilesetSheets(const TilesetSheets& other)
    : ColorSheet(other.ColorSheet),
      MaskSheet(other.MaskSheet),
      Area6Shift(other.Area6Shift),
      TilesetTileTable(other.TilesetTileTable),
      CreTileTable(other.CreTileTable),
      SceTileTable(other.SceTileTable),
      TilesetGraphics(other.TilesetGraphics),
      PixelMap(other.PixelMap),
      DisplayPalette(other.DisplayPalette),
      EditPalette(other.EditPalette),
      PaletteColors(other.PaletteColors),
      version_(other.version_) {}

TilesetSheets& TilesetSheets::operator=(const TilesetSheets& other) {
  if (this == &other) return *this;
  ColorSheet = other.ColorSheet;
  MaskSheet = other.MaskSheet;
  Area6Shift = other.Area6Shift;
  TilesetTileTable = other.TilesetTileTable;
  CreTileTable = other.CreTileTable;
  SceTileTable = other.SceTileTable;
  TilesetGraphics = other.TilesetGraphics;
  PixelMap = other.PixelMap;
  DisplayPalette = other.DisplayPalette;
  EditPalette = other.EditPalette;
  PaletteColors = other.PaletteColors;
  // The listeners watch this object: a new content is a change for them.
  ++version_;
  return *this;
}

void TilesetSheets::NotifyChanged() {
  ++version_;
  // Listeners run in subscription order; an empty one is skipped.
  for (auto& [id, listener] : listeners_) {
    if (listener) listener();
  }
}

int TilesetSheets::Subscribe(std::function<void()> listener) {
  // Ids start at 1 and grow by one each call, so unsubscribing an old id cannot remove a newer
  // listener.
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void TilesetSheets::Unsubscribe(int id) {
  // Removes every entry with that id; an unknown id removes nothing.
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace render
