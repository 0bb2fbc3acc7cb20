#pragma once
// The current tileset, owned by the rendering subsystem.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/SnesColor.h"
#include "render/TileColorSources.h"
#include "render/TilesetSheets.h"

namespace shell {
class KeptRead;
}

namespace render {

struct TilesetState {
  // Colours the single-tile drawers paint with (filled by the map, enemy and message editors).
  TileColorSources TileColors;
  // Components and bytes left by the last colour split, conversion or swap.
  ColorScratch Colors;

  // The loaded tileset's sheets, tables, graphics and palettes.
  TilesetSheets Sheets;

  // PC offsets the parts of the loaded tileset were read from (the tileset editor writes back there).
  int32_t CreTablePc = 0;
  int32_t CreGraphicsPc = 0;
  int32_t SceTablePc = 0;
  int32_t SceGraphicsPc = 0;
  int32_t TilesetPalettePc = 0;
  // What the load read of the parts the tileset editor writes back (shell/KeptRead.h): each compressed
  // stream as stored, the two tile tables together. None for a load that keeps nothing.
  std::shared_ptr<shell::KeptRead> TablesRead, PaletteRead, CreGraphicsRead, SceGraphicsRead;
  // The palette and both tile tables as the last load left them: the editor's edits are what differs.
  TilesetPalette PaletteAsLoaded{};
  std::vector<uint8_t> CreTableAsLoaded, SceTableAsLoaded;
  // True when the palette or a tile table holds an edit the image does not have yet.
  bool EditedSinceLoad() const {
    return Sheets.EditPalette != PaletteAsLoaded || Sheets.CreTileTable != CreTableAsLoaded ||
           Sheets.SceTileTable != SceTableAsLoaded;
  }

  // True while a tileset load runs (keeps the list road from re-entering itself).
  bool TilesetBusy = false;
  // True while the mask sheet is drawn.
  bool TilesetMaskPass = false;
  // 1 "Normal", 2 "Bright", 3 "Brightest".
  int16_t BrightnessLevel = 1;

  // Mode 7 tilesets: their tile map (128 x 128 cells, row-major) and 256 tiles of 64 pixel bytes.
  bool Mode7Active = false;
  std::array<uint8_t, 16384> Mode7Map{};
  std::array<uint8_t, 16384> Mode7Graphics{};
  // Armed by one Mode 7 load pass with Shift held; the next such pass stops for an edit.
  bool Mode7EditArmed = false;
};

}  // namespace render
