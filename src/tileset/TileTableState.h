#pragma once
// Values of the tile table and tileset editor windows that other parts of the program read and write.
#include <array>
#include <cstdint>

namespace tileset {

struct TileTableState {
  // The Mode 7 custom tile table: 128 entries of four tile numbers (top-left, top-right, bottom-left,
  // bottom-right); byte 4 x entry + 2 x row + column.
  std::array<uint8_t, 512> Mode7CustomTable{};
  // Tag of Mode7TilePreview: 4 x the selected custom-table entry (0 after Mode 7 graphics are read).
  int Mode7TilePreviewTag = 0;
  // Counts the readings of Mode 7 graphics into Mode7Picture: the Mode 7 canvas redraws its map on a
  // new count.
  uint32_t Mode7GraphicsSerial = 0;
  // The colour selected in the tileset editor's palette (0-127), which shows the tileset's EditPalette.
  int EditPaletteSelection = 0;
};

}  // namespace tileset
