// Planar tiles to pixel maps, 8x8 tile drawing and SNES colour conversion.
#include <algorithm>

#include "platform/lunar/Lunar.h"

namespace lunar {

// Each tile takes 8 * bpp source bytes and yields 64 destination bytes, one pixel value per byte
// with plane p giving bit p of the value; the count returned stops at the first tile that does not
// fit completely.
uint32_t LunarCreatePixelMap(std::span<const uint8_t> source, std::span<uint8_t> destination,
                             uint32_t numTiles, uint32_t bpp) {
  if (bpp != 2 && bpp != 4 && bpp != 8) return 0;
  // Eight rows of one byte per plane, e.g. 32 bytes a tile at 4 bpp.
  const size_t tileBytes = 8 * bpp;
  auto at = [&](size_t i) -> unsigned { return i < source.size() ? source[i] : 0; };
  uint32_t done = 0;
  for (uint32_t t = 0; t < numTiles; ++t) {
    const size_t outBase = static_cast<size_t>(t) * 64;
    // Breaking here, before any byte of the tile is written, keeps `done` equal to the tiles
    // written whole and leaves no partial tile.
    if (outBase + 64 > destination.size()) break;
    const size_t base = static_cast<size_t>(t) * tileBytes;
    for (int r = 0; r < 8; ++r) {
      // Plane pairs sit 16 bytes apart: (0,1) at 2r, (2,3) at 16 + 2r, (4,5) at 32 + 2r, ...
      unsigned planes[8] = {};
      for (uint32_t pair = 0; pair < bpp / 2; ++pair) {
        planes[2 * pair] = at(base + 16 * pair + 2 * r);
        planes[2 * pair + 1] = at(base + 16 * pair + 2 * r + 1);
      }
      for (int x = 0; x < 8; ++x) {
        // Bit 7 of each plane byte is the leftmost pixel.
        const int bit = 7 - x;
        unsigned v = 0;
        // Example at 4 bpp: plane bits 1, 0, 1, 0 for this pixel give v = 0b0101 = 5.
        for (uint32_t p = 0; p < bpp; ++p) v |= ((planes[p] >> bit) & 1u) << p;
        destination[outBase + r * 8 + x] = static_cast<uint8_t>(v);
      }
    }
    ++done;
  }
  return done;
}

void LunarRender8x8(uint32_t* bits, int width, int height, int x, int y, std::span<const uint8_t> pixelMap,
                    std::span<const uint32_t> colours, uint16_t tileWord, uint32_t flags) {
  if (!bits || width <= 0 || height <= 0) return;
  const size_t tile = tileWord & 0x3FF;
  const size_t row = (tileWord >> 10) & 7;
  const bool hflip = tileWord & 0x4000;
  const bool vflip = tileWord & 0x8000;
  // The whole 64-byte tile must lie in the map; a tile index past it draws nothing.
  if ((tile + 1) * 64 > pixelMap.size()) return;
  const uint8_t* px = pixelMap.data() + tile * 64;
  // Clip to the surface: x = -3 gives x0 = 3, x = width - 5 gives x1 = 5; a tile fully off the
  // surface leaves an empty range and draws nothing.
  const int x0 = std::max(0, -x), x1 = std::min(8, width - x);
  const int y0 = std::max(0, -y), y1 = std::min(8, height - y);
  for (int ty = y0; ty < y1; ++ty) {
    const int sy = vflip ? 7 - ty : ty;
    uint32_t* line = bits + static_cast<size_t>(y + ty) * static_cast<size_t>(width);
    for (int tx = x0; tx < x1; ++tx) {
      const int sx = hflip ? 7 - tx : tx;
      const unsigned v = px[sy * 8 + sx];
      if (v == 0) continue;  // transparent: what lies below stays
      // Palette rows 0-7 of 16 colours each, so ci runs up to 127.
      const size_t ci = row * 16 + v;
      if (ci >= colours.size()) continue;
      line[x + tx] = colours[ci];
    }
  }
}

uint32_t LunarSNEStoPCRGB(uint16_t snesColor) {
  // Components scale by 8 with no fill of the low bits, so 31 becomes 248 and white gives
  // 0xF8F8F8.
  const uint32_t r = (snesColor & 0x1F) * 8u;
  const uint32_t g = ((snesColor >> 5) & 0x1F) * 8u;
  const uint32_t b = ((snesColor >> 10) & 0x1F) * 8u;
  return (r << 16) | (g << 8) | b;
}

uint16_t LunarPCtoSNESRGB(uint32_t rgb) {
  // Truncating division drops the low three bits; values made by LunarSNEStoPCRGB convert back
  // exactly.
  const uint32_t r = ((rgb >> 16) & 0xFF) / 8u;
  const uint32_t g = ((rgb >> 8) & 0xFF) / 8u;
  const uint32_t b = (rgb & 0xFF) / 8u;
  return static_cast<uint16_t>(r | (g << 5) | (b << 10));
}

}  // namespace lunar
