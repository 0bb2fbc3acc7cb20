#pragma once
// The colours that the 4bpp and 2bpp tile drawers paint with, kept here instead of in the colour
// labels of the map, enemy and message editors; those windows fill these arrays and show them.
// All entries are sheet colours (0x00RRGGBB).
#include <array>
#include <cstdint>

namespace render {

struct TileColorSources {
  std::array<uint32_t, 4> MapColorLabel{};     // MapEditor1: the four map colours (source -1)
  std::array<uint32_t, 32> MapPaletteLabel{};  // MapEditor1: four a map palette row (sources 0-7)
  std::array<uint32_t, 16> ColorLabel1{};      // SpeciesForm: the enemy palette (source 8)
  std::array<uint32_t, 32> MsgPaletteLabel{};  // MessageEditor1: four a row (sources 9-16, 2bpp only)
};

enum class TileDepth { Bpp4, Bpp2 };

// The colour of pixel value v under a colour source. 4bpp value 0 is black under every source;
// 2bpp value 0 takes its colour. Sources -1 and 0-7 use the low two bits of the value. Sources
// outside the table, and 9-16 for 4bpp tiles, paint black.
constexpr uint32_t TileSourceColor(const TileColorSources& colors, int colorSource, uint8_t value,
                                   TileDepth depth) {
  if (depth == TileDepth::Bpp4 && value == 0) return 0;
  if (colorSource == -1) return colors.MapColorLabel[value & 3];
  if (colorSource >= 0 && colorSource <= 7) return colors.MapPaletteLabel[4 * colorSource + (value & 3)];
  if (colorSource == 8) return colors.ColorLabel1[value & 15];
  if (colorSource >= 9 && colorSource <= 16 && depth == TileDepth::Bpp2) {
    return colors.MsgPaletteLabel[4 * (colorSource - 9) + (value & 3)];
  }
  return 0;
}

}  // namespace render
