/*
 * Reads tile-table entries and decodes SNES tiles into one palette value per pixel. The 4bpp and
 * 2bpp decoders share one planar routine that differs only in how many plane bytes it reads.
 */
#include "render/SnesTile.h"

namespace render {

std::optional<TileTableEntryWords> ReadTileTableEntry(int32_t block, std::span<const uint8_t> tileTable) {
  // Only the low ten bits choose the entry, so block $400 reads entry 0; entries are 8 bytes, so
  // block 3 starts at byte 24.
  const size_t at = static_cast<size_t>(block & 0x3FF) * 8;
  if (at + 8 > tileTable.size()) return std::nullopt;
  TileTableEntryWords words{};
  for (size_t k = 0; k < 4; ++k) {
    words[k] = static_cast<uint16_t>(tileTable[at + 2 * k] | (tileTable[at + 2 * k + 1] << 8));
  }
  return words;
}

namespace {

// Pixel (c, r) from the plane bytes of row r.
template <size_t Planes>
TilePixels DecodePlanar(const uint8_t* bytes) {
  TilePixels px{};
  for (int r = 0; r < 8; ++r) {
    uint8_t plane[4] = {bytes[2 * r], bytes[2 * r + 1], 0, 0};
    if constexpr (Planes == 4) {
      plane[2] = bytes[16 + 2 * r];
      plane[3] = bytes[17 + 2 * r];
    }
    for (int c = 0; c < 8; ++c) {
      const int bit = 7 - c;
      uint8_t v = 0;
      // Bit p of the value comes from plane p; planes 2 and 3 stay 0 for 2bpp, which keeps those
      // values 0-3.
      for (size_t p = 0; p < Planes; ++p) v |= ((plane[p] >> bit) & 1) << p;
      px[8 * r + c] = v;
    }
  }
  return px;
}

}  // namespace

TilePixels Decode4bppTile(std::span<const uint8_t, 32> bytes) {
  return DecodePlanar<4>(bytes.data());
}

TilePixels Decode2bppTile(std::span<const uint8_t, 16> bytes) {
  return DecodePlanar<2>(bytes.data());
}

TilePixels DecodeMode7Tile(std::span<const uint8_t, 64> bytes) {
  TilePixels px{};
  for (size_t i = 0; i < 64; ++i) px[i] = bytes[i] & 0x7F;
  return px;
}

}  // namespace render
