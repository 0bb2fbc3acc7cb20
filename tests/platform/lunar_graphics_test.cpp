// Planar tiles to pixel maps, 8x8 drawing and colour conversion.
#include <gtest/gtest.h>

#include <vector>

#include "platform/lunar/Lunar.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Encodes one 4bpp tile from 64 pixel values (row by row) the way the game stores it.
Bytes Planar4(const Bytes& pixels) {
  Bytes t(32, 0);
  for (int r = 0; r < 8; ++r)
    for (int x = 0; x < 8; ++x) {
      const unsigned v = pixels[r * 8 + x];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> x);
      if (v & 1) t[2 * r] |= bit;
      if (v & 2) t[2 * r + 1] |= bit;
      if (v & 4) t[16 + 2 * r] |= bit;
      if (v & 8) t[16 + 2 * r + 1] |= bit;
    }
  return t;
}

Bytes TestPixels() {
  Bytes px(64);
  for (int k = 0; k < 64; ++k) px[k] = static_cast<uint8_t>((k * 5 + k / 8) % 16);
  return px;
}

TEST(LunarPixelMap, UnpacksPlanarTiles) {
  const Bytes px = TestPixels();
  Bytes gfx = Planar4(px);
  const Bytes second = Planar4(Bytes(64, 9));
  gfx.insert(gfx.end(), second.begin(), second.end());
  Bytes map(65536, 0xEE);
  EXPECT_EQ(lunar::LunarCreatePixelMap(gfx, map, 1024, 4), 1024u);
  EXPECT_EQ(Bytes(map.begin(), map.begin() + 64), px);
  EXPECT_EQ(Bytes(map.begin() + 64, map.begin() + 128), Bytes(64, 9));
  EXPECT_EQ(map[128], 0);  // missing graphics count as colour 0
  EXPECT_EQ(map[65535], 0);

  // 2bpp: planes 0 and 1 only, 16 bytes a tile. Leftmost pixel in bit 7.
  const Bytes two = {0x80, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes m2(64);
  EXPECT_EQ(lunar::LunarCreatePixelMap(two, m2, 1, 2), 1u);
  EXPECT_EQ(m2[0], 1);
  EXPECT_EQ(m2[7], 2);
  // A destination too small for all tiles gets the whole tiles that fit; a bad depth converts nothing.
  Bytes small(100, 0xEE);
  EXPECT_EQ(lunar::LunarCreatePixelMap(gfx, small, 2, 4), 1u);
  EXPECT_EQ(small[64], 0xEE);
  EXPECT_EQ(lunar::LunarCreatePixelMap(gfx, small, 1, 3), 0u);
}

struct Surface {
  int w, h;
  std::vector<uint32_t> bits;
  Surface(int w_, int h_) : w(w_), h(h_), bits(static_cast<size_t>(w_) * h_, 0x123456) {}
  uint32_t At(int x, int y) const { return bits[static_cast<size_t>(y) * w + x]; }
};

class Render8x8 : public ::testing::Test {
 protected:
  void SetUp() override {
    map.assign(65536, 0);
    const Bytes px = TestPixels();
    std::copy(px.begin(), px.end(), map.begin() + 5 * 64);  // tile 5
    for (int k = 0; k < 128; ++k) colours.push_back(0x010000u * static_cast<uint32_t>(k) + 0x77);
  }
  uint32_t Expected(int row, int px, int py) const {
    const unsigned v = TestPixels()[py * 8 + px];
    return v == 0 ? 0x123456 : colours[row * 16 + v];
  }
  Bytes map;
  std::vector<uint32_t> colours;
};

TEST_F(Render8x8, DrawsWithPaletteRowFlipsAndTransparentZero) {
  struct Case {
    uint16_t word;
    bool h, v;
  };
  for (const Case c : {Case{0x0005, false, false}, Case{0x4C05, true, false}, Case{0x9405, false, true},
                       Case{0xFC05, true, true}}) {
    SCOPED_TRACE(c.word);
    Surface s(20, 12);
    const int row = (c.word >> 10) & 7;
    lunar::LunarRender8x8(s.bits.data(), s.w, s.h, 3, 2, map, colours, c.word, 0xF000);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const bool inside = x >= 3 && x < 11 && y >= 2 && y < 10;
        if (!inside) {
          ASSERT_EQ(s.At(x, y), 0x123456u) << x << "," << y;
          continue;
        }
        const int tx = x - 3, ty = y - 2;
        ASSERT_EQ(s.At(x, y), Expected(row, c.h ? 7 - tx : tx, c.v ? 7 - ty : ty)) << x << "," << y;
      }
  }
}

TEST_F(Render8x8, ClipsToTheSurfaceAndSkipsWhatIsMissing) {
  // Partly off every edge: only the inside pixels change, nothing outside the buffer is touched.
  for (auto [x, y] :
       {std::pair{-5, -3}, std::pair{6, 4}, std::pair{-8, 0}, std::pair{10, 10}, std::pair{-100, 5}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    std::vector<uint32_t> guarded(10 * 10 + 20, 0xABCDEF);
    uint32_t* bits = guarded.data() + 10;
    std::fill(bits, bits + 100, 0x123456u);
    lunar::LunarRender8x8(bits, 10, 10, x, y, map, colours, 0x0405, 0xF000);
    for (int k = 0; k < 10; ++k) ASSERT_EQ(guarded[k], 0xABCDEFu);
    for (int k = 110; k < 120; ++k) ASSERT_EQ(guarded[k], 0xABCDEFu);
    for (int py = 0; py < 10; ++py)
      for (int px = 0; px < 10; ++px) {
        const int tx = px - x, ty = py - y;
        const uint32_t want = (tx >= 0 && tx < 8 && ty >= 0 && ty < 8) ? Expected(1, tx, ty) : 0x123456;
        ASSERT_EQ(bits[py * 10 + px], want);
      }
  }
  // A tile past the end of the map, or colours missing from the list, draw nothing.
  Surface s(8, 8);
  lunar::LunarRender8x8(s.bits.data(), 8, 8, 0, 0, std::span(map).first(5 * 64 + 63), colours, 5, 0);
  lunar::LunarRender8x8(s.bits.data(), 8, 8, 0, 0, map, std::span(colours).first(16), 0x1C05, 0);
  for (uint32_t b : s.bits) EXPECT_EQ(b, 0x123456u);
  lunar::LunarRender8x8(nullptr, 8, 8, 0, 0, map, colours, 5, 0);
}

TEST(LunarColour, ConvertsBothWays) {
  EXPECT_EQ(lunar::LunarSNEStoPCRGB(0x7FFF), 0xF8F8F8u);
  EXPECT_EQ(lunar::LunarSNEStoPCRGB(0x001F), 0xF80000u);
  EXPECT_EQ(lunar::LunarSNEStoPCRGB(0x03E0), 0x00F800u);
  EXPECT_EQ(lunar::LunarSNEStoPCRGB(0x7C00), 0x0000F8u);
  EXPECT_EQ(lunar::LunarSNEStoPCRGB(0x8000), 0u);  // bit 15 is not a colour bit
  EXPECT_EQ(lunar::LunarPCtoSNESRGB(0xFFFFFF), 0x7FFF);
  EXPECT_EQ(lunar::LunarPCtoSNESRGB(0x0F0807), 0x0021);  // 15/8 = 1 red, 8/8 = 1 green, 7/8 = 0 blue
  for (uint32_t c = 0; c < 0x8000; ++c)
    ASSERT_EQ(lunar::LunarPCtoSNESRGB(lunar::LunarSNEStoPCRGB(static_cast<uint16_t>(c))), c);
}

}  // namespace
