#pragma once
// The SNES tilemap word, the tile-table entry and the three tile formats read from the image.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace render {

// A tilemap word split into its fields (layout vhopppcc cccccccc).
struct TileWordParts {
  int32_t Tile = 0;        // bits 0-9
  int16_t PaletteRow = 0;  // bits 10-12
  uint8_t Priority = 0;    // bit 13
  uint8_t HFlip = 0;       // bit 14
  uint8_t VFlip = 0;       // bit 15
};

constexpr TileWordParts SplitTileWord(uint16_t word) {
  return {word & 0x3FF, static_cast<int16_t>((word >> 10) & 7), static_cast<uint8_t>((word >> 13) & 1),
          static_cast<uint8_t>((word >> 14) & 1), static_cast<uint8_t>((word >> 15) & 1)};
}

// The four tile words of one 16x16 block: top-left, top-right, bottom-left, bottom-right.
using TileTableEntryWords = std::array<uint16_t, 4>;

// Entry (block and $3FF) of the joined tile table, 8 bytes of four little-endian words. No value
// when the entry lies wholly or partly past the table's end: the sheets leave such blocks empty.
std::optional<TileTableEntryWords> ReadTileTableEntry(int32_t block, std::span<const uint8_t> tileTable);

// One value a pixel, row by row (pixel (c, r) at 8r + c).
using TilePixels = std::array<uint8_t, 64>;

// 4bpp: row r has planes 0/1 in bytes 2r/2r+1 and planes 2/3 in bytes 16+2r/17+2r; column c is
// bit 7-c. Values 0-15.
TilePixels Decode4bppTile(std::span<const uint8_t, 32> bytes);
// 2bpp: planes 0/1 only. Values 0-3.
TilePixels Decode2bppTile(std::span<const uint8_t, 16> bytes);
// Mode 7: a byte a pixel; bit 7 is not part of the colour. Values 0-127.
TilePixels DecodeMode7Tile(std::span<const uint8_t, 64> bytes);

}  // namespace render
