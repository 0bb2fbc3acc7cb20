/*
 * Checks the render layer's SNES helpers against hand-worked values: splitting a 16-bit tile word
 * into its fields, reading an 8-byte tile table entry as four little-endian words, and decoding
 * 2bpp, 4bpp and Mode 7 tiles into 64 pixel values. The colour tests convert between 15-bit SNES
 * words and PC colours both ways, compare the conversions with the lunar library's, and check what
 * the split, swap and hex helpers leave in a ColorScratch.
 */
#include <gtest/gtest.h>

#include "platform/lunar/Lunar.h"
#include "render/SnesColor.h"
#include "render/SnesTile.h"

namespace {

using namespace render;

TEST(SplitTileWord, Fields) {
  // Going by the expectations, bits 0-9 hold the tile, 10-12 the palette row, 13 the priority, 14
  // the horizontal and 15 the vertical flip; 0x2C00 gives row (0x2C00 >> 10) & 7 = 3 with bit 13
  // set.
  struct Case {
    uint16_t word;
    int tile, row, prio, h, v;
  } cases[] = {
      {0xFFFF, 1023, 7, 1, 1, 1}, {0x0000, 0, 0, 0, 0, 0}, {0x13FF, 1023, 4, 0, 0, 0},
      {0x2C00, 0, 3, 1, 0, 0},    {0x4001, 1, 0, 0, 1, 0}, {0x8200, 512, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    const auto p = SplitTileWord(c.word);
    EXPECT_EQ(p.Tile, c.tile) << std::hex << c.word;
    EXPECT_EQ(p.PaletteRow, c.row) << std::hex << c.word;
    EXPECT_EQ(p.Priority, c.prio) << std::hex << c.word;
    EXPECT_EQ(p.HFlip, c.h) << std::hex << c.word;
    EXPECT_EQ(p.VFlip, c.v) << std::hex << c.word;
  }
}

TEST(ReadTileTableEntry, WrapsTheBlockAndRefusesShortEntries) {
  // 0x201 entries of 8 bytes; the index wraps at 0x400, so 0x5FF reads entry 0x1FF, while 0x200
  // and 0x3FF are not folded back and must lie inside the table.
  std::vector<uint8_t> table(0x200 * 8 + 8);
  // Multiplying by 7 makes neighbouring bytes differ, so a wrong offset or byte order shows.
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 7);
  const size_t at = 0x1FF * 8;
  const TileTableEntryWords expect = {static_cast<uint16_t>(table[at] | table[at + 1] << 8),
                                      static_cast<uint16_t>(table[at + 2] | table[at + 3] << 8),
                                      static_cast<uint16_t>(table[at + 4] | table[at + 5] << 8),
                                      static_cast<uint16_t>(table[at + 6] | table[at + 7] << 8)};
  EXPECT_EQ(ReadTileTableEntry(0x5FF, table), expect);
  EXPECT_EQ(ReadTileTableEntry(0x1FF, table), expect);
  EXPECT_TRUE(ReadTileTableEntry(0x200, table).has_value());  // the last whole entry
  table.pop_back();
  EXPECT_FALSE(ReadTileTableEntry(0x200, table).has_value());  // partly past the end
  EXPECT_FALSE(ReadTileTableEntry(0x3FF, table).has_value());  // wholly past it
  EXPECT_FALSE(ReadTileTableEntry(0, {}).has_value());
}

TEST(TileFormats, PlanesAndModes) {
  // Planes 0 and 1 take bytes 2r and 2r+1, planes 2 and 3 the same offsets from byte 16, and bit 7
  // is column 0, so row 3 column 0 gets 1 + 2 = 3.
  std::array<uint8_t, 32> t4{};
  t4[2 * 3] = 0x80;       // row 3 plane 0: column 0
  t4[2 * 3 + 1] = 0x80;   // plane 1: column 0
  t4[16 + 2 * 3] = 0x01;  // plane 2: column 7
  t4[17 + 2 * 7] = 0xFF;  // row 7 plane 3: every column
  const auto p4 = Decode4bppTile(t4);
  EXPECT_EQ(p4[8 * 3 + 0], 3);
  EXPECT_EQ(p4[8 * 3 + 7], 4);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(p4[8 * 7 + c], 8);
  EXPECT_EQ(std::count(p4.begin(), p4.end(), 0), 64 - 10);

  std::array<uint8_t, 16> t2{};
  t2[0] = 0x40;   // row 0 plane 0: column 1
  t2[15] = 0x41;  // row 7 plane 1: columns 1 and 7
  const auto p2 = Decode2bppTile(t2);
  EXPECT_EQ(p2[1], 1);
  EXPECT_EQ(p2[57], 2);
  EXPECT_EQ(p2[63], 2);
  EXPECT_EQ(std::count(p2.begin(), p2.end(), 0), 61);

  std::array<uint8_t, 64> t7{};
  t7[9] = 0x85;
  t7[63] = 0x7F;
  const auto p7 = DecodeMode7Tile(t7);
  EXPECT_EQ(p7[9], 5);  // bit 7 dropped
  EXPECT_EQ(p7[63], 0x7F);
}

TEST(SnesColor, EveryComponentBothWays) {
  for (uint32_t v = 0; v < 32; ++v) {
    // One component at a time, the others at a different value so a swapped channel shows.
    const uint32_t other = 31 - v;
    for (int ch = 0; ch < 3; ++ch) {
      uint32_t comp[3] = {other, other, other};
      comp[ch] = v;
      // Red sits in bits 0-4, green in 5-9 and blue in 10-14, and each becomes eight times its
      // value in the PC colour.
      const uint16_t snes = static_cast<uint16_t>(comp[0] | comp[1] << 5 | comp[2] << 10);
      const uint32_t pc = SNEStoPCColor(snes);
      EXPECT_EQ(pc, SheetRgb(comp[0] * 8, comp[1] * 8, comp[2] * 8)) << v << " ch " << ch;
      EXPECT_EQ(PCtoSNESColor(pc), snes);
      // Any channel value c comes back as c / 8.
      EXPECT_EQ(PCtoSNESColor(pc | 0x070707), snes);
    }
  }
  EXPECT_EQ(SNEStoPCColor(0x8000), 0u);  // bit 15 ignored
  EXPECT_EQ(SNEStoPCColor(0xFFFF), 0x00F8F8F8u);
}

TEST(SnesColor, AgreesWithTheCompressionLayer) {
  for (uint32_t v = 0; v < 0x10000; ++v) {
    ASSERT_EQ(SNEStoPCColor(v), lunar::LunarSNEStoPCRGB(static_cast<uint16_t>(v))) << std::hex << v;
  }
  // Steps of 0x010305 move the three bytes by different amounts over about 253 samples; ASSERT
  // stops at the first mismatch rather than reporting thousands.
  for (uint32_t rgb = 0; rgb < 0x01000000; rgb += 0x010305) {
    ASSERT_EQ(PCtoSNESColor(rgb), lunar::LunarPCtoSNESRGB(rgb)) << std::hex << rgb;
  }
}

TEST(SnesColor, SplitSwapAndHexKeepTheirScratch) {
  ColorScratch s;
  auto c = SplitSNESColor(0x8000, s);
  EXPECT_EQ(c.R + c.G + c.B, 0);
  c = SplitSNESColor(0x7FFF, s);
  EXPECT_EQ(s.SnesColorR, 31);
  EXPECT_EQ(s.SnesColorG, 31);
  EXPECT_EQ(s.SnesColorB, 31);
  c = SplitSNESColor(0x0C21, s);  // red 1, green 1, blue 3
  EXPECT_EQ(s.SnesColorR, 1);
  EXPECT_EQ(s.SnesColorG, 1);
  EXPECT_EQ(s.SnesColorB, 3);

  // SwapRGB exchanges bytes 0 and 2 and clears byte 3; the scratch stores byte 0 of the input as B
  // and byte 2 as R.
  EXPECT_EQ(SwapRGB(0x12345678u, s), 0x00785634u);
  EXPECT_EQ(s.SplitColorB, 0x78);
  EXPECT_EQ(s.SplitColorG, 0x56);
  EXPECT_EQ(s.SplitColorR, 0x34);
  EXPECT_EQ(SwapRGB(SwapRGB(0x00ABCDEF)), 0x00ABCDEFu);

  // Red is the PC colour's low byte, and the result is the SNES word as four uppercase hex digits.
  EXPECT_EQ(RGBToSNESHex(0x0000FF), "001F");  // window colour: pure red
  EXPECT_EQ(RGBToSNESHex(0xFFFFFF, s), "7FFF");
  EXPECT_EQ(s.SnesColorB, 31);
  EXPECT_EQ(RGBToSNESHex(0xFF0000), "7C00");    // pure blue
  EXPECT_EQ(RGBToSNESHex(0xFF000000), "0000");  // byte 3 does not leak into blue
  EXPECT_EQ(RGBToSNESHex(0x12FF0000), "7C00");
}

}  // namespace
