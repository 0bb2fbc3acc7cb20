#pragma once
// The current tileset, owned by the rendering subsystem.
#include "render/SnesColor.h"
#include "render/TileColorSources.h"

namespace render {

struct TilesetState {
  // Colours the single-tile drawers paint with (filled by the map, enemy and message editors).
  TileColorSources TileColors;
  // Components and bytes left by the last colour split, conversion or swap.
  ColorScratch Colors;
};

}  // namespace render
