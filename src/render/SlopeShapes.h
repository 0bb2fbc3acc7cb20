#pragma once
// The figures of slope BTS values: outlines and lines in green or yellow inside a block's square,
// scaled to the block size. Bits 0-4 of the value pick the shape, bit 5 the yellow set, bit 6 mirrors
// it left to right and bit 7 top to bottom.
#include <array>
#include <cstdint>
#include <span>

#include "render/PixelBuffer.h"

namespace render {

namespace slope_colors {
inline constexpr uint32_t kGreen = 0x00FF00;
inline constexpr uint32_t kYellow = 0xFFFF00;
}  // namespace slope_colors

// One drawing call of a figure: the companion library's outline (DrawSquare) or line (DrawLine, end
// point left out), with its points in the order the call passes them.
struct SlopePrimitive {
  enum class Kind : uint8_t { Square, Line };
  Kind kind = Kind::Line;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const SlopePrimitive&) const = default;
};

// A figure ready to draw: its colour and its calls, in order.
struct SlopeFigure {
  static constexpr int kMaxPrimitives = 5;
  uint32_t Color = slope_colors::kGreen;
  std::array<SlopePrimitive, kMaxPrimitives> Items{};
  int Count = 0;
  std::span<const SlopePrimitive> Primitives() const { return {Items.data(), static_cast<size_t>(Count)}; }
};

// The figure of bts in the z x z square at (x, y) as the level view draws it: the shape table's
// positions, fractions of z rounded to the nearest pixel (halves to even), mirrored by the flip bits,
// with the exceptions of shapes $10, $11, $17 and the values drawn from lists of their own.
SlopeFigure SlopeFigureOf(int32_t x, int32_t y, int z, uint8_t bts);
// The slope picker's 16-pixel figure of bts in the cell at (x, y): the z = 16 figure, except for
// the few values the picker draws with offsets of its own.
SlopeFigure SlopeIconFigureOf(int32_t x, int32_t y, uint8_t bts);

// Draws a figure onto a surface whose pixel (0, 0) is the figure's point (originX, originY); clipped.
void DrawFigure(PixelBuffer& surface, const SlopeFigure& figure, int32_t originX = 0, int32_t originY = 0);

// The picker's 16-pixel figure of bts in the 16 x 16 cell at (x, y) of the picker picture.
void DrawSlopeIcon(PixelBuffer& slopes1, int32_t x, int32_t y, uint8_t bts);

}  // namespace render
