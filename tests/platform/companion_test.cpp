#include "platform/companion/Companion.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using companion::CrystalBlt;
using render::PixelBuffer;
using Points = std::set<std::pair<int, int>>;

Points Painted(const PixelBuffer& b, uint32_t background = 0) {
  Points p;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != background) p.insert({x, y});
  return p;
}

// Sheets with one asymmetric block at n: colour (c + 1) | (r + 1) << 8 | n << 16, except that
// column 0 and the pixel (5, 9) are colour index 0 (black, white in the mask).
struct Sheets {
  PixelBuffer color{512, 512}, mask{512, 512};
  int sx, sy;
  explicit Sheets(int n) : sx(16 * (n % 32)), sy(16 * (n / 32)) {
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16; ++c) {
        const bool zero = c == 0 || (c == 5 && r == 9);
        color.SetPixel(sx + c, sy + r,
                       zero ? 0u : static_cast<uint32_t>((c + 1) | (r + 1) << 8 | (n & 0xFF) << 16));
        mask.SetPixel(sx + c, sy + r, zero ? 0x00FFFFFFu : 0u);
      }
    }
  }
  uint32_t At(int c, int r) const { return color.Pixel(sx + c, sy + r); }
};

TEST(CrystalBlt, EachFlipAtZoom16CoversExactlyItsCell) {
  const int n = 0x2A5;  // H = 2, L = $A5
  const Sheets s(n);
  // The renderer's anchors by flip value: X flip at x + 15 with width -16, Y flip at y + 15.
  for (int f = 0; f < 4; ++f) {
    const bool fx = f & 1, fy = f & 2;
    PixelBuffer d(64, 64);
    d.Fill(0xABCDEF);
    CrystalBlt(d, 20 + (fx ? 15 : 0), 30 + (fy ? 15 : 0), fx ? -16 : 16, fy ? -16 : 16, s.mask, s.color,
               n & 0xFF, n >> 8, 16, 16, false);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i)
        ASSERT_EQ(d.Pixel(20 + i, 30 + j), s.At(fx ? 15 - i : i, fy ? 15 - j : j)) << "flip " << f;
    for (auto [x, y] : Painted(d, 0xABCDEF)) {
      ASSERT_TRUE(x >= 20 && x < 36 && y >= 30 && y < 46) << "flip " << f << " at " << x << "," << y;
    }
    // Opaque: colour-0 pixels are black, not left alone.
    EXPECT_EQ(d.Pixel(20 + (fx ? 15 : 0), 30), 0u);
  }
}

TEST(CrystalBlt, ScaledFlipsAreExactMirrors) {
  const int n = 0x3FF;
  const Sheets s(n);
  for (int z : {8, 24, 32, 48}) {
    PixelBuffer plain(z, z), mx(z, z), my(z, z);
    CrystalBlt(plain, 0, 0, z, z, s.mask, s.color, 0xFF, 3, 16, 16, false);
    CrystalBlt(mx, z - 1, 0, -z, z, s.mask, s.color, 0xFF, 3, 16, 16, false);
    CrystalBlt(my, 0, z - 1, z, -z, s.mask, s.color, 0xFF, 3, 16, 16, false);
    for (int y = 0; y < z; ++y) {
      for (int x = 0; x < z; ++x) {
        ASSERT_EQ(plain.Pixel(x, y), s.At(x * 16 / z, y * 16 / z)) << z;
        ASSERT_EQ(mx.Pixel(x, y), plain.Pixel(z - 1 - x, y)) << z;
        ASSERT_EQ(my.Pixel(x, y), plain.Pixel(x, z - 1 - y)) << z;
      }
    }
  }
}

TEST(CrystalBlt, MaskLeavesLayerTwoShowingThrough) {
  const int n = 0x041;
  const Sheets s(n);
  PixelBuffer d(32, 32);
  d.Fill(0x112233);
  CrystalBlt(d, 0, 0, -32, 32, s.mask, s.color, 0x41, 0, 16, 16, true);  // anchor 0: columns -31..0
  EXPECT_EQ(d.Pixel(0, 0), 0x112233u);                                   // column 0 is colour 0: kept
  EXPECT_EQ(Painted(d, 0x112233).size(), 0u);

  d.Fill(0x112233);
  CrystalBlt(d, 0, 0, 16, 16, s.mask, s.color, 0x41, 0, 16, 16, true);
  EXPECT_EQ(d.Pixel(0, 4), 0x112233u);
  EXPECT_EQ(d.Pixel(5, 9), 0x112233u);
  EXPECT_EQ(d.Pixel(5, 8), s.At(5, 8));
  EXPECT_EQ(d.Pixel(15, 15), s.At(15, 15));
  EXPECT_EQ(Painted(d, 0x112233).size(), 16u * 15 - 1);
}

TEST(CrystalBlt, ClipsTheCanvasAndNeverReadsPastTheSheets) {
  const Sheets s(0x3FF);
  PixelBuffer d(40, 40);
  d.Fill(0xEE);
  // Hanging over the bottom-right and the top-left corners.
  CrystalBlt(d, 32, 32, 16, 16, s.mask, s.color, 0xFF, 3, 16, 16, false);
  EXPECT_EQ(d.Pixel(39, 39), s.At(7, 7));
  CrystalBlt(d, 7, 7, -16, -16, s.mask, s.color, 0xFF, 3, 16, 16, false);
  EXPECT_EQ(d.Pixel(0, 0), s.At(7, 7));
  EXPECT_EQ(d.Pixel(7, 7), s.At(0, 0));
  EXPECT_EQ(d.Pixel(8, 8), 0xEEu);
  // Far outside: nothing.
  PixelBuffer e(8, 8);
  CrystalBlt(e, -1000, 5000, 48, 48, s.mask, s.color, 0xFF, 3, 16, 16, false);
  EXPECT_TRUE(Painted(e).empty());

  // Short sheets: block 1023 lies outside a 256x256 sheet, and a wide source runs off the edge.
  PixelBuffer small(256, 256), smallMask(256, 256);
  small.Fill(0x999999);
  e.Fill(0xEE);
  CrystalBlt(e, 0, 0, 8, 8, smallMask, small, 0xFF, 3, 16, 16, true);
  EXPECT_TRUE(Painted(e, 0xEE).empty());
  PixelBuffer wide(64, 16);
  CrystalBlt(wide, 0, 0, 64, 16, s.mask, s.color, 0xFF, 3, 64, 16, false);  // block 1023 is the last column
  EXPECT_EQ(wide.Pixel(15, 0), s.At(15, 0));
  EXPECT_EQ(wide.Pixel(16, 0), 0u);  // past x = 511: skipped
  // An empty destination or zero size does nothing.
  PixelBuffer none;
  CrystalBlt(none, 0, 0, 16, 16, s.mask, s.color, 0, 0, 16, 16, false);
  CrystalBlt(d, 0, 0, 0, 16, s.mask, s.color, 0, 0, 16, 16, false);
}

TEST(Figure_RoomTileXY, CellPositions) {
  struct Case {
    int n, c, w, x, y;
  } cases[] = {
      {32, 16, 16 * 32, 0, 16},  // n = room width: start of the next row
      {0, 16, 512, 0, 0},
      {33, 16, 512, 16, 16},
      {31, 24, 24 * 32, 744, 0},
      {12799, 48, 48 * 64, 3024, 9552},  // last block of a 64-block-wide, 50-screen room
      {63, 2, 128, 126, 0},
      {64, 2, 128, 0, 2},
      {65, 2, 128, 2, 2},  // the Mode 7 map
      {16383, 2, 128, 126, 510},
      {5, 16, 0, 0, 0},  // no row width
  };
  for (const auto& k : cases) {
    const auto p = companion::Figure_RoomTileXY(k.n, k.c, k.w);
    EXPECT_EQ(p.X, k.x) << k.n << "/" << k.c << "/" << k.w;
    EXPECT_EQ(p.Y, k.y) << k.n << "/" << k.c << "/" << k.w;
  }
}

TEST(Bits, ToBinAndFromBin) {
  EXPECT_EQ(companion::ToBin(0x80), (std::array<uint8_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(companion::ToBin(0x01), (std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(companion::ToBin(0xA6), (std::array<uint8_t, 8>{1, 0, 1, 0, 0, 1, 1, 0}));
  for (int v = 0; v < 256; ++v) ASSERT_EQ(companion::FromBin(companion::ToBin(static_cast<uint8_t>(v))), v);
  const std::array<uint8_t, 8> loose{2, 0, 0, 0, 0, 0, 0, 0xFF};
  EXPECT_EQ(companion::FromBin(loose), 0x81);
}

TEST(DrawLine, LeavesOutTheEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    Points want;
  } cases[] = {
      {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {4, 0, 0, 0, {{4, 0}, {3, 0}, {2, 0}, {1, 0}}},
      {2, 5, 2, 2, {{2, 5}, {2, 4}, {2, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}}},
      {0, 7, 7, 4, {{0, 7}, {1, 7}, {2, 6}, {3, 6}, {4, 5}, {5, 5}, {6, 4}}},  // a z = 8 slope side
      {3, 3, 3, 3, {}},
  };
  for (const auto& c : cases) {
    PixelBuffer b(8, 8);
    companion::DrawLine(b, c.x1, c.y1, c.x2, c.y2, 0x00FF00);
    EXPECT_EQ(Painted(b), c.want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST(DrawLine, PickerLinesReachingOutsideTheCellStayInIt) {
  // The 16-pixel picker forms run lines to rows -1 and 16; the cell sits at (8, 8) of a larger picture.
  PixelBuffer b(32, 32);
  companion::DrawLine(b, 8 + 15, 8 + 15, 8 + 15, 8 - 1, 0xFFFF00);  // $1A: (15,15)-(15,-1)
  companion::DrawLine(b, 8 + 15, 8 + 0, 8 + 15, 8 + 16, 0xFFFF00);  // $9A: (15,0)-(15,16)
  Points column;
  for (int r = 0; r < 16; ++r) column.insert({8 + 15, 8 + r});
  EXPECT_EQ(Painted(b), column);
}

TEST(DrawLine, ClippedAtTheEdges) {
  PixelBuffer b(8, 8);
  companion::DrawLine(b, -2000000000, 3, 2000000000, 3, 1);
  companion::DrawLine(b, 5, -100, 5, 100, 1);
  companion::DrawLine(b, -4, -4, 12, 12, 1);
  companion::DrawLine(b, 20, 20, 30, -5, 1);  // wholly outside
  Points want;
  for (int i = 0; i < 8; ++i) want.insert({i, 3}), want.insert({5, i}), want.insert({i, i});
  EXPECT_EQ(Painted(b), want);
}

TEST(DrawSquare, InclusiveOutlineWhateverTheCornerOrder) {
  Points want;
  for (int x = 2; x <= 6; ++x) want.insert({x, 3}), want.insert({x, 5});
  want.insert({2, 4});
  want.insert({6, 4});
  const int corners[][4] = {{2, 3, 6, 5}, {6, 5, 2, 3}, {2, 5, 6, 3}, {6, 3, 2, 5}};
  for (const auto& c : corners) {
    PixelBuffer b(8, 8);
    companion::DrawSquare(b, c[0], c[1], c[2], c[3], 0xFF0000);
    EXPECT_EQ(Painted(b), want) << c[0] << "," << c[1] << " - " << c[2] << "," << c[3];
  }
  PixelBuffer line(8, 8), dot(8, 8), edge(8, 8);
  companion::DrawSquare(line, 1, 6, 1, 2, 1);
  EXPECT_EQ(Painted(line), (Points{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}));
  companion::DrawSquare(dot, 4, 4, 4, 4, 1);
  EXPECT_TRUE(Painted(dot).empty());
  companion::DrawSquare(edge, 0, 0, 7, 7, 1);  // the whole picture: its border
  EXPECT_EQ(Painted(edge).size(), 28u);
  companion::DrawSquare(edge, -3, -3, 20, 20, 2);  // only off-picture sides: nothing changes
  EXPECT_EQ(Painted(edge, 0).size(), 28u);
  EXPECT_EQ(edge.Pixel(0, 0), 1u);
}

}  // namespace
