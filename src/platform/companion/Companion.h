#pragma once
// The companion library: block blitting from the tile sheets, cell positions, byte/bit arrays and
// one-pixel lines and outlines, all on pixel buffers.
#include <array>
#include <cstdint>
#include <span>

#include "render/PixelBuffer.h"

namespace companion {

// Draws block n = 256 * (blockHigh & 3) + (blockLow & $FF), whose source is the srcWidth x srcHeight
// square at (16 * (n mod 32), 16 * (n \ 32)) of the 512x512 sheets, scaled to |width| x |height|.
// A negative width mirrors the block left to right with x as its right-most column; a negative
// height top to bottom with y as its bottom row. layer2 true: pixels that are white in the mask
// sheet (colour index 0) leave the destination unchanged, so layer 2 shows through. layer2 false:
// the block covers its whole cell, colour-0 pixels black. Clipped to the destination; never reads
// outside either sheet.
void CrystalBlt(render::PixelBuffer& dest, int x, int y, int width, int height,
                const render::PixelBuffer& maskSheet, const render::PixelBuffer& colorSheet, int blockLow,
                int blockHigh, int srcWidth, int srcHeight, bool layer2);

// Top-left pixel of cell n in rows of rowWidth / cellSize cells: x = (n * c) mod w,
// y = ((n * c) \ w) * c. A row width of 0 or less gives (0, 0).
struct TileXY {
  int32_t X = 0, Y = 0;
};
constexpr TileXY Figure_RoomTileXY(int32_t n, int32_t cellSize, int32_t rowWidth) {
  if (rowWidth <= 0) return {};
  const int64_t p = int64_t{n} * cellSize;
  return {static_cast<int32_t>(p % rowWidth), static_cast<int32_t>(p / rowWidth * cellSize)};
}

// Element k = bit 7-k of the value (most significant bit first).
constexpr std::array<uint8_t, 8> ToBin(uint8_t value) {
  std::array<uint8_t, 8> bits{};
  for (int k = 0; k < 8; ++k) bits[k] = (value >> (7 - k)) & 1;
  return bits;
}
// The byte whose bit 7-k is element k (a non-zero element counts as 1).
constexpr uint8_t FromBin(std::span<const uint8_t, 8> bits) {
  uint8_t value = 0;
  for (int k = 0; k < 8; ++k) value |= (bits[k] ? 1 : 0) << (7 - k);
  return value;
}

// A line from (x1, y1) towards (x2, y2) that leaves out its end point, as a pen's move-to/line-to
// does; a line from a point to itself draws nothing. The slope figures rely on this: their 16-pixel
// picker forms end lines one pixel outside the cell (rows -1 and 16) and must stay inside it.
void DrawLine(render::PixelBuffer& dest, int x1, int y1, int x2, int y2, uint32_t color);

// The outline of the rectangle with corners (x1, y1) and (x2, y2), drawn as the closed loop of four
// such lines (x1,y1) -> (x2,y1) -> (x2,y2) -> (x1,y2) -> (x1,y1). Each line starts where the last one
// stopped short, so the outline includes both corners whatever order they are given in. Equal
// corners make four empty lines: nothing is drawn.
void DrawSquare(render::PixelBuffer& dest, int x1, int y1, int x2, int y2, uint32_t color);

}  // namespace companion
