// Slope figures: the shape table at z = 16, flips and their exceptions, fractions at other zooms, the
// picker's own 16-pixel figures, and pixels on a surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/PixelBuffer.h"
#include "render/SlopeShapes.h"

namespace {

using render::SlopeFigure;
using render::SlopePrimitive;
using Kind = SlopePrimitive::Kind;
namespace colors = render::slope_colors;

SlopePrimitive R(int a, int b, int c, int d) {
  return {Kind::Square, a, b, c, d};
}
SlopePrimitive L(int a, int b, int c, int d) {
  return {Kind::Line, a, b, c, d};
}

// An outline is the same whatever order its corners come in; a line keeps its direction.
SlopePrimitive Normal(SlopePrimitive p) {
  if (p.kind == Kind::Square) {
    if (p.X1 > p.X2) std::swap(p.X1, p.X2);
    if (p.Y1 > p.Y2) std::swap(p.Y1, p.Y2);
  }
  return p;
}

std::string Text(const SlopePrimitive& p) {
  return std::string(p.kind == Kind::Square ? "R" : "L") + "(" + std::to_string(p.X1) + "," +
         std::to_string(p.Y1) + ")-(" + std::to_string(p.X2) + "," + std::to_string(p.Y2) + ")";
}

std::string Text(std::vector<SlopePrimitive> list, bool normal) {
  std::string s;
  for (SlopePrimitive p : list) s += Text(normal ? Normal(p) : p) + " ";
  return s;
}

// The figure's calls as offsets from (x, y).
std::vector<SlopePrimitive> Offsets(const SlopeFigure& f, int x, int y) {
  std::vector<SlopePrimitive> out;
  for (SlopePrimitive p : f.Primitives()) out.push_back({p.kind, p.X1 - x, p.Y1 - y, p.X2 - x, p.Y2 - y});
  return out;
}

void ExpectFigure(const SlopeFigure& f, int x, int y, const std::vector<SlopePrimitive>& want,
                  bool normal = false) {
  EXPECT_EQ(Text(Offsets(f, x, y), normal), Text(want, normal));
}

TEST(SlopeShapes, EveryShapeAtSixteenMatchesTheTable) {
  const std::vector<std::vector<SlopePrimitive>> table = {
      /* 00 */ {R(0, 8, 15, 15), R(1, 9, 14, 14)},
      /* 01 */ {R(8, 15, 15, 0), R(9, 14, 14, 1)},
      /* 02 */ {R(8, 8, 15, 15), R(9, 9, 14, 14)},
      /* 03 */ {R(0, 15, 8, 8), R(1, 14, 7, 9), R(8, 0, 15, 15), R(9, 1, 14, 14)},
      /* 04 */ {R(0, 0, 15, 15), R(1, 1, 14, 14)},
      /* 05 */ {L(0, 15, 8, 7), L(8, 8, 15, 15), L(0, 15, 15, 15)},
      /* 06 */ {L(0, 15, 8, 0), L(8, 0, 15, 15), L(0, 15, 15, 15)},
      /* 07 */ {R(0, 8, 15, 15)},
      /* 08 */ {R(0, 0, 15, 15), L(0, 2, 15, 2)},
      /* 09 */ {R(0, 0, 15, 15), L(0, 2, 15, 2)},
      /* 0A */ {R(0, 0, 15, 15), L(0, 2, 15, 2)},
      /* 0B */ {R(0, 0, 15, 15), L(0, 2, 15, 2)},
      /* 0C */ {R(0, 0, 15, 15), L(0, 2, 15, 2)},
      /* 0D */ {R(0, 0, 15, 15), L(0, 2, 15, 2)},
      /* 0E */ {R(0, 15, 15, 11), R(4, 11, 15, 8), R(8, 8, 15, 4), R(11, 4, 15, 0)},
      /* 0F */ {L(0, 15, 8, 11), L(8, 11, 15, 0), L(15, 0, 15, 15), L(0, 15, 15, 15)},
      /* 10 */ {L(0, 15, 15, 15), L(0, 11, 15, 11), L(0, 8, 15, 8), L(0, 4, 15, 4)},
      /* 11 */ {L(0, 0, 0, 15), L(4, 0, 4, 15), L(8, 0, 8, 15), L(11, 0, 11, 15)},
      /* 12 */ {L(0, 15, 15, 0), L(15, 0, 15, 15), L(0, 15, 15, 15)},
      /* 13 */ {R(0, 0, 15, 15), L(0, 2, 15, 2)},
      /* 14 */ {L(8, 15, 15, 8), L(15, 9, 15, 15), L(8, 15, 15, 15)},
      /* 15 */ {L(0, 8, 8, 0), L(8, 0, 15, 0), L(15, 15, 15, 0), L(0, 15, 15, 15), L(0, 15, 0, 8)},
      /* 16 */ {L(0, 15, 15, 8), L(15, 8, 15, 15), L(0, 15, 15, 15)},
      /* 17 */ {L(0, 8, 15, 0), L(15, 0, 15, 15), L(0, 15, 15, 15), L(0, 8, 0, 15)},
      /* 18 */ {L(0, 15, 15, 15), L(15, 15, 15, 10), L(0, 15, 15, 10)},
      /* 19 */ {L(0, 15, 15, 15), L(15, 15, 15, 5), L(0, 10, 15, 5)},
      /* 1A */ {L(0, 15, 15, 15), L(15, 15, 15, 0), L(0, 5, 15, 0)},
      /* 1B */ {L(8, 15, 15, 0), L(15, 0, 15, 15), L(8, 15, 15, 15)},
      /* 1C */ {L(0, 15, 8, 0), L(15, 0, 15, 15), L(0, 15, 15, 15), L(8, 0, 15, 0)},
      /* 1D */ {L(15, 0, 15, 15), L(10, 15, 15, 15), L(10, 15, 15, 0)},
      /* 1E */ {L(15, 0, 15, 15), L(5, 15, 15, 15), L(5, 15, 10, 0), L(10, 0, 15, 0)},
      /* 1F */ {L(15, 0, 15, 15), L(0, 15, 15, 15), L(0, 15, 5, 0), L(5, 0, 15, 0)},
  };
  for (int n = 0; n < 32; ++n) {
    SCOPED_TRACE(n);
    // Away from the origin too: positions are the square's, not the surface's.
    const SlopeFigure f = render::SlopeFigureOf(320, 48, 16, static_cast<uint8_t>(n));
    EXPECT_EQ(f.Color, colors::kGreen);
    ExpectFigure(f, 320, 48, table[n]);
  }
}

TEST(SlopeShapes, FlipsMirrorEdgesAndCentre) {
  // $41: X0 + a <-> X1 - a, Xc + 1 -> Xc - 1. $80 is the top half.
  ExpectFigure(render::SlopeFigureOf(0, 0, 16, 0x41), 0, 0, {R(8, 15, 0, 0), R(7, 14, 1, 1)});
  ExpectFigure(render::SlopeFigureOf(0, 0, 16, 0x80), 0, 0, {R(0, 8, 15, 0), R(1, 7, 14, 1)});
  // Both flips of shape $02: the top-left quarter.
  ExpectFigure(render::SlopeFigureOf(0, 0, 48, 0xC2), 0, 0, {R(24, 24, 0, 0), R(23, 23, 1, 1)});
  // Fractions mirror with their edge: $59 at 48 and 16.
  ExpectFigure(render::SlopeFigureOf(0, 0, 48, 0x59), 0, 0,
               {L(47, 47, 0, 47), L(0, 47, 0, 16), L(47, 31, 0, 16)});
  ExpectFigure(render::SlopeFigureOf(0, 0, 16, 0x59), 0, 0,
               {L(15, 15, 0, 15), L(0, 15, 0, 5), L(15, 10, 0, 5)});
  // The line z/8 below the top moves to z/8 above the bottom with the Y flip.
  for (uint8_t v : {0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x93}) {
    SCOPED_TRACE(v);
    ExpectFigure(render::SlopeFigureOf(0, 0, 16, v), 0, 0, {R(0, 15, 15, 0), L(0, 13, 15, 13)});
  }
}

TEST(SlopeShapes, FlipExceptions) {
  const auto at16 = [](int v) {
    return Offsets(render::SlopeFigureOf(0, 0, 16, static_cast<uint8_t>(v)), 0, 0);
  };
  // $10 and $11 ignore the flips.
  for (int flip : {0x40, 0x80, 0xC0}) {
    SCOPED_TRACE(flip);
    EXPECT_EQ(Text(at16(0x10 | flip), false), Text(at16(0x10), false));
    EXPECT_EQ(Text(at16(0x11 | flip), false), Text(at16(0x11), false));
    // Flipped $17 leaves out its short side.
    EXPECT_EQ(at16(0x17 | flip).size(), 3u);
  }
  EXPECT_EQ(Text(at16(0x57), false), Text({L(15, 8, 0, 0), L(0, 0, 0, 15), L(15, 15, 0, 15)}, false));
  // Values drawn from lists of their own, at z = 16.
  const struct {
    int value;
    std::vector<SlopePrimitive> want;
  } own[] = {
      {0x45, {L(0, 15, 8, 7), L(8, 8, 15, 15), L(0, 15, 15, 15)}},
      {0x85, {L(0, 0, 8, 8), L(8, 7, 15, 0), L(0, 0, 15, 0)}},
      {0xC5, {L(0, 0, 8, 8), L(7, 7, 14, 0), L(0, 0, 15, 0)}},
      {0x8F, {L(0, 0, 8, 5), L(8, 5, 15, 15), L(15, 15, 15, 0), L(0, 0, 15, 0)}},
      {0xCF, {L(15, 0, 8, 5), L(8, 5, 0, 15), L(0, 15, 0, 0), L(15, 0, 0, 0)}},
      {0x54, {L(8, 15, 0, 7), L(0, 8, 0, 15), L(1, 15, 8, 15)}},
      {0x94, {L(8, 0, 15, 7), L(15, 7, 15, 0), L(8, 0, 15, 0)}},
      {0xD4, {L(8, 0, 0, 8), L(0, 8, 0, 0), L(8, 0, 0, 0)}},
      {0x55, {L(15, 8, 7, 0), L(7, 0, 0, 0), L(0, 15, 0, 0), L(15, 15, 0, 15), L(15, 15, 15, 8)}},
      {0x95, {L(0, 7, 8, 15), L(8, 15, 15, 15), L(15, 0, 15, 15), L(0, 0, 15, 0), L(0, 0, 0, 7)}},
  };
  for (const auto& k : own) {
    SCOPED_TRACE(k.value);
    EXPECT_EQ(Text(at16(k.value), false), Text(k.want, false));
    // The yellow set uses the same list.
    EXPECT_EQ(Text(at16(k.value | 0x20), false), Text(k.want, false));
  }
}

TEST(SlopeShapes, ColourSetsAndSymmetricFlips) {
  const SlopeFigure y00 = render::SlopeFigureOf(0, 0, 16, 0x20);
  EXPECT_EQ(y00.Color, colors::kYellow);
  ExpectFigure(y00, 0, 0, {R(0, 8, 15, 15), R(1, 9, 14, 14)});
  const SlopeFigure e4 = render::SlopeFigureOf(0, 0, 16, 0xE4);
  EXPECT_EQ(e4.Color, colors::kYellow);
  ExpectFigure(e4, 0, 0, {R(0, 0, 15, 15), R(1, 1, 14, 14)}, true);
}

TEST(SlopeShapes, FractionsRoundToTheNearestPixel) {
  // z = 8: z/8 = 1, z/4 = 2, z/3 -> 3, 2z/3 -> 5.
  ExpectFigure(render::SlopeFigureOf(0, 0, 8, 0x18), 0, 0, {L(0, 7, 7, 7), L(7, 7, 7, 4), L(0, 7, 7, 4)});
  ExpectFigure(render::SlopeFigureOf(0, 0, 8, 0x0F), 0, 0,
               {L(0, 7, 4, 5), L(4, 5, 7, 0), L(7, 0, 7, 7), L(0, 7, 7, 7)});
  ExpectFigure(render::SlopeFigureOf(0, 0, 8, 0x08), 0, 0, {R(0, 0, 7, 7), L(0, 1, 7, 1)});
  // z = 24: z/3 = 8, 2z/3 = 16; z = 32: z/3 -> 11 (10.67), Y1 - z/3 -> 20 (20.33).
  ExpectFigure(render::SlopeFigureOf(0, 0, 24, 0x1E), 0, 0,
               {L(23, 0, 23, 23), L(8, 23, 23, 23), L(8, 23, 15, 0), L(15, 0, 23, 0)});
  ExpectFigure(render::SlopeFigureOf(0, 0, 32, 0x18), 0, 0,
               {L(0, 31, 31, 31), L(31, 31, 31, 20), L(0, 31, 31, 20)});
  // Halves go to the even pixel of the canvas position: z/8 of an odd size is 1.5.
  EXPECT_EQ(render::SlopeFigureOf(0, 0, 12, 0x08).Items[1].Y1, 2);  // 1.5
  EXPECT_EQ(render::SlopeFigureOf(0, 1, 12, 0x08).Items[1].Y1, 2);  // 2.5
  EXPECT_EQ(render::SlopeFigureOf(0, 2, 12, 0x08).Items[1].Y1, 4);  // 3.5
  // z = 48 away from the origin.
  ExpectFigure(render::SlopeFigureOf(96, 480, 48, 0x0E), 96, 480,
               {R(0, 47, 47, 35), R(12, 35, 47, 24), R(24, 24, 47, 12), R(35, 12, 47, 0)});
}

TEST(SlopeShapes, PickerFiguresOfTheirOwn) {
  const auto icon = [](int v) {
    return Offsets(render::SlopeIconFigureOf(32, 16, static_cast<uint8_t>(v)), 32, 16);
  };
  const struct {
    int value;
    std::vector<SlopePrimitive> want;
  } cases[] = {
      {0x0E, {R(0, 15, 15, 11), R(4, 11, 15, 7), R(8, 7, 15, 3), R(12, 3, 15, 0)}},
      {0x4E, {R(0, 15, 15, 11), R(0, 11, 11, 7), R(0, 7, 7, 3), R(0, 3, 3, 0)}},
      {0x8E, {R(0, 0, 15, 4), R(4, 4, 15, 8), R(8, 8, 15, 12), R(12, 12, 15, 15)}},
      {0xCE, {R(0, 0, 15, 4), R(0, 4, 11, 8), R(0, 8, 7, 12), R(0, 12, 3, 15)}},
      {0x19, {L(0, 15, 15, 15), L(15, 15, 15, 4), L(0, 10, 15, 5)}},
      {0x99, {L(0, 0, 15, 0), L(15, 0, 15, 11), L(0, 5, 15, 10)}},
      {0x1A, {L(0, 15, 15, 15), L(15, 15, 15, -1), L(0, 5, 15, 0)}},
      {0x9A, {L(0, 0, 15, 0), L(15, 0, 15, 16), L(0, 10, 15, 15)}},
      {0x43, {R(15, 15, 8, 8), R(14, 14, 9, 9), R(7, 0, 0, 15), R(6, 1, 1, 14)}},
      {0x10, {L(0, 15, 15, 15), L(0, 11, 15, 11), L(0, 7, 15, 7), L(0, 3, 15, 3)}},
      {0xD0, {L(0, 15, 15, 15), L(0, 11, 15, 11), L(0, 7, 15, 7), L(0, 3, 15, 3)}},
      {0x91, {L(0, 0, 0, 15), L(4, 0, 4, 15), L(8, 0, 8, 15), L(12, 0, 12, 15)}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.value);
    EXPECT_EQ(Text(icon(k.value), true), Text(k.want, true));
  }
  // Everything else is the z = 16 figure, in its colour.
  for (int v : {0x00, 0x41, 0x45, 0xC3, 0x57, 0x3F}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(Text(icon(v), false),
              Text(Offsets(render::SlopeFigureOf(32, 16, 16, static_cast<uint8_t>(v)), 32, 16), false));
  }
  EXPECT_EQ(render::SlopeIconFigureOf(0, 0, 0x7A).Color, colors::kYellow);
}

// Pixels of a figure drawn in a square at (m, m) of a surface with a margin m around it.
struct Drawn {
  static constexpr int m = 4;
  render::PixelBuffer surface;
  int z;
  Drawn(int zoom, int bts, bool icon = false) : surface(zoom + 2 * m, zoom + 2 * m), z(zoom) {
    if (icon) {
      render::DrawSlopeIcon(surface, m, m, static_cast<uint8_t>(bts));
    } else {
      render::DrawFigure(surface, render::SlopeFigureOf(m, m, zoom, static_cast<uint8_t>(bts)));
    }
  }
  uint32_t At(int i, int j) const { return surface.Pixel(m + i, m + j); }
  // Whether every drawn pixel lies inside the square.
  bool Inside() const {
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) {
        const bool in = x >= m && y >= m && x < m + z && y < m + z;
        if (!in && surface.Pixel(x, y) != 0) return false;
      }
    }
    return true;
  }
  int Count() const {
    int n = 0;
    for (uint32_t p : surface.Pixels()) n += p != 0;
    return n;
  }
};

TEST(SlopeShapes, PixelsAtEightSixteenAndFortyEight) {
  {
    // The bottom half at 8, two pixels thick: at 8 the two outlines fill rows 4-7.
    const Drawn d(8, 0x00);
    for (int j = 4; j < 8; ++j) EXPECT_EQ(d.At(3, j), colors::kGreen) << j;
    EXPECT_EQ(d.At(3, 3), 0u);
    // At 16 the outlines leave the middle rows 10-13 clear.
    const Drawn e(16, 0x00);
    EXPECT_EQ(e.At(5, 9), colors::kGreen);
    EXPECT_EQ(e.At(5, 10), 0u);
    EXPECT_EQ(e.At(1, 12), colors::kGreen);
  }
  {
    // $41 at 16: the left half, its outer right side on the centre column 8.
    const Drawn d(16, 0x41);
    EXPECT_EQ(d.At(8, 4), colors::kGreen);
    EXPECT_EQ(d.At(7, 4), colors::kGreen);
    EXPECT_EQ(d.At(9, 4), 0u);
    EXPECT_EQ(d.At(0, 0), colors::kGreen);
    EXPECT_EQ(d.At(15, 0), 0u);
  }
  {
    // $12 at 48: the diagonal from the bottom-left to the top-right, right side and bottom.
    const Drawn d(48, 0x32);
    EXPECT_EQ(d.At(24, 23), colors::kYellow);
    EXPECT_EQ(d.At(47, 10), colors::kYellow);
    EXPECT_EQ(d.At(10, 47), colors::kYellow);
    EXPECT_EQ(d.At(10, 10), 0u);
  }
  {
    // The picker's $1A ends its side one row above the cell and the line leaves that point out.
    const Drawn d(16, 0x1A, true);
    EXPECT_EQ(d.At(15, 0), colors::kGreen);
    EXPECT_TRUE(d.Inside());
    const Drawn f(16, 0x9A, true);
    EXPECT_EQ(f.At(15, 15), colors::kGreen);
    EXPECT_TRUE(f.Inside());
  }
}

TEST(SlopeShapes, EveryFigureStaysInsideItsSquare) {
  for (int z : {8, 16, 24, 32, 48}) {
    for (int v = 0; v < 256; ++v) {
      const Drawn d(z, v);
      ASSERT_TRUE(d.Inside()) << "z " << z << " value " << v;
      ASSERT_GT(d.Count(), 0) << "z " << z << " value " << v;
    }
  }
  for (int v = 0; v < 256; ++v) {
    const Drawn d(16, v, true);
    ASSERT_TRUE(d.Inside()) << "picker value " << v;
  }
}

}  // namespace
