// Palettes in the image: addresses with line gaps, saving that keeps bit 15 and the gap bytes, the
// "Charge Release" guard, palettes reaching past the image's end, palette_entries.txt, and the tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/TempDir.h"
#include "tables/Palette.h"
#include "fixtures/DataFiles.h"

namespace {

using tables::PaletteColors;
using tables::PaletteGeometry;
using tables::PaletteRgb;

struct Image {
  fixtures::TempDir dir;
  std::filesystem::path path;
  explicit Image(const std::vector<uint8_t>& bytes) { path = dir.Write("rom.sfc", bytes); }
  shell::RomFile Open() { return *shell::RomFile::Open(path, 1, shell::RomFile::Mode::ReadWrite); }
};

TEST(PaletteImage, HeatLinesReadAcrossTheGapAndSaveKeepsGapBytesAndBit15) {
  const tables::SuitCondition& heat = tables::kSamusPaletteTable[3];
  ASSERT_STREQ(heat.name, "Heat");
  const PaletteGeometry g{heat.pc[0], heat.lastIndex, 16, heat.lineGap};
  EXPECT_EQ(g.ColorAddress(16), g.base + 34);
  EXPECT_EQ(g.ColorAddress(255), g.base + 540);
  // Every colour word i holds i with bit 15 set on odd colours; the gap bytes hold $EE.
  std::vector<uint8_t> bytes(0x80000, 0xEE);
  for (int i = 0; i < 256; ++i) {
    // Odd colours get bit 15 set. The saves below must keep that bit even though no RGB value
    // carries it.
    const uint16_t w = static_cast<uint16_t>(i | (i % 2 ? 0x8000 : 0));
    bytes[g.ColorAddress(i)] = w & 0xFF;
    bytes[g.ColorAddress(i) + 1] = w >> 8;
  }
  Image img(bytes);
  auto rom = img.Open();
  PaletteColors colors{};
  tables::ReadPaletteColors(rom, g, colors, 0, 255);
  // Word 17 | $8000 decodes to red 17, green 0 and blue 0, with each 5-bit channel scaled by 8.
  // Bit 15 plays no part in the colour.
  EXPECT_EQ(colors[17], PaletteRgb(17 * 8, 0, 0));
  // Word $80FF has red in its low 5 bits, giving 31. Green comes from bits 5-9, $FF >> 5 = 7. Blue
  // is 0.
  EXPECT_EQ(colors[255], PaletteRgb(31 * 8, 7 * 8, 0));
  // Unchanged colours write back the very same bytes.
  ASSERT_EQ(tables::SavePaletteColors(rom, g, colors, 0x8D7A2), tables::PaletteSaveResult::Saved);
  // Saving what was read must reproduce the file byte for byte, including the $EE gap bytes and
  // every bit 15.
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), bytes);
  colors[17] = PaletteRgb(255, 255, 255);  // not a multiple of 8: stored as 31 each
  colors[16] = PaletteRgb(8, 16, 24);
  ASSERT_EQ(tables::SavePaletteColors(rom, g, colors, 0x8D7A2), tables::PaletteSaveResult::Saved);
  const std::vector<uint8_t> after = fixtures::ReadFileBytes(img.path);
  // 255 / 8 truncates to 31 in each channel, giving $7FFF. Colour 17's old bit 15 is kept on top
  // of that, which makes $FFFF.
  EXPECT_EQ(after[g.ColorAddress(17)] | after[g.ColorAddress(17) + 1] << 8, 0xFFFF);  // bit 15 kept
  // 8, 16 and 24 become 1, 2 and 3 (= $0C41). Colour 16 is even, so bit 15 stays clear.
  EXPECT_EQ(after[g.ColorAddress(16)] | after[g.ColorAddress(16) + 1] << 8, 1 | 2 << 5 | 3 << 10);
  for (int line = 0; line < 16; ++line) {
    // The gap starts 2 bytes past the last colour of each line. All 16 gaps must still hold $EE
    // after the save.
    const int64_t gap = g.ColorAddress(line * 16 + 15) + 2;
    EXPECT_EQ(after[gap], 0xEE);
    EXPECT_EQ(after[gap + 1], 0xEE);
  }
}

TEST(PaletteImage, ChargeReleaseIsWrittenOnlyAfterItsGuardByte) {
  // A single colour with no gap, placed at the same address that is passed to the save as the
  // guarded one.
  const PaletteGeometry g{0x8D7A2, 0, 16, 0};
  // The guard byte sits just before $8D7A2. With $A9 there the save goes ahead; with $A5 it is
  // refused.
  for (const uint8_t guard : {uint8_t{0xA9}, uint8_t{0xA5}}) {
    std::vector<uint8_t> bytes(0x90000, 0);
    bytes[0x8D7A1] = guard;
    Image img(bytes);
    auto rom = img.Open();
    PaletteColors colors{};
    colors[0] = PaletteRgb(248, 0, 0);
    const auto result = tables::SavePaletteColors(rom, g, colors, 0x8D7A2);
    EXPECT_EQ(result, guard == 0xA9 ? tables::PaletteSaveResult::Saved : tables::PaletteSaveResult::ChargeReleaseGuard);
    // Red 248 is stored as 31 in the low byte when saved. When the save is refused, the
    // zero-filled byte stays 0.
    EXPECT_EQ(fixtures::ReadFileBytes(img.path)[0x8D7A2], guard == 0xA9 ? 31 : 0);
  }
}

TEST(PaletteImage, APaletteReachingPastTheEndIsNeitherReadThereNorSaved) {
  std::vector<uint8_t> bytes(0x1000, 0x11);
  Image img(bytes);
  auto rom = img.Open();
  struct Case {
    PaletteGeometry g;
    bool inside;
  };
  // The image is $1000 bytes. Sixteen colours take 32 bytes, so $FE0 + 32 = $1000 just fits. $F00
  // + 512 = $1100 and $FFF + 2 = $1001 both reach past the end.
  const Case cases[] = {
      {{0x0FE0, 15, 16, 0}, true},    // ends on the last byte
      {{0x0FE1, 15, 16, 0}, false},   // the last colour's high byte would be the first byte past it
      {{0x0F00, 255, 16, 0}, false},  // 512 bytes from $F00
      {{0x0FFF, 0, 16, 0}, false},    // a single colour half inside
      {{-2, 0, 16, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tables::PaletteInsideImage(c.g, tables::PcEnd(rom)), c.inside) << c.g.base;
    PaletteColors colors{};
    colors.fill(PaletteRgb(8, 8, 8));
    // Reading a palette that overhangs the end must stay within the file, and a negative base must
    // not be read at all.
    tables::ReadPaletteColors(rom, c.g, colors, 0, c.g.lastIndex);
    const auto result = tables::SavePaletteColors(rom, c.g, colors, 0x8D7A2);
    EXPECT_EQ(result == tables::PaletteSaveResult::OutsideImage, !c.inside) << c.g.base;
  }
  // Only the palette that fits was written; the file never grew.
  const std::vector<uint8_t> after = fixtures::ReadFileBytes(img.path);
  ASSERT_EQ(after.size(), bytes.size());
  // Only the bytes before $FE0 are checked. The refused palette at $F00 would have overwritten
  // them had it been saved.
  EXPECT_TRUE(std::all_of(after.begin(), after.begin() + 0x0FE0, [](uint8_t b) { return b == 0x11; }));
}

TEST(PaletteEntries, ReadByPositionWithTheirFaults) {
  struct Case {
    const char* text;
    std::vector<std::array<std::string, 3>> entries;
  };
  const Case cases[] = {
      {"A comment\r\n'Boyon' 110687 0F\r\n'Ridley, Mother' 9B9400 1F\n",
       {{"Boyon", "110687", "0F"}, {"Ridley, Mother", "9B9400", "1F"}}},
      // five address digits: the separator becomes the sixth and every later field moves by one
      {"'Short' 12345 0F\n'Next' 000010 00", {{"Short", "12345 ", "F\n"}, {"Next", "000010", "00"}}},
      {"'Good' 000010 03\n'Unclosed 000020 04", {{"Good", "000010", "03"}}},
      {"", {}},
      {"'Cut' 0000", {{"Cut", "0000", ""}}},
  };
  for (const Case& c : cases) {
    const auto list = tables::ParsePaletteEntries(c.text);
    ASSERT_EQ(list.size(), c.entries.size()) << c.text;
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].name, c.entries[i][0]);
      EXPECT_EQ(list[i].addressText, c.entries[i][1]);
      EXPECT_EQ(list[i].lastText, c.entries[i][2]);
    }
  }
  std::string many;
  for (int i = 0; i < 300; ++i) many += "'x' 000000 00\n";
  // The list is capped at 255 entries however many lines the text holds.
  EXPECT_EQ(tables::ParsePaletteEntries(many).size(), 255u);
  // Short text is padded with leading zeros; over-long text keeps its last characters.
  EXPECT_EQ(tables::PadBoxText("F", 2), "0F");
  EXPECT_EQ(tables::PadBoxText("1234567", 6), "234567");
}

// The palette of `lines` lines of `size` colours with line 0's red at `red`, others black.
struct Lines {
  PaletteColors colors{};
  tables::PaletteVisible visible{};
  Lines(int lines, int size, int red) {
    // Base 0 with no gap. lastIndex covers every colour of every line.
    const PaletteGeometry g{0, lines * size - 1, size, 0};
    visible = tables::PaletteVisibility(g);
    for (int k = 0; k < size; ++k) colors[k] = PaletteRgb(red * 8, 16, 0);
  }
  // Gives the 5-bit red value back from the stored 8-bit channel.
  int Red(int i) const { return tables::Red8(colors[i]) / 8; }
};

TEST(PaletteTools, FadeOutRampsToTheLastLineRoundingHalvesToEven) {
  Lines p(16, 16, 10);
  ASSERT_TRUE(tables::ApplyPaletteTool(p.colors, p.visible, 16, tables::PaletteTool::FadeOut, 31, 0, 0));
  const int want[] = {11, 13, 14, 16, 17, 18, 20, 21, 23, 24, 25, 27, 28, 30, 31};
  for (int line = 1; line < 16; ++line) {
    EXPECT_EQ(p.Red(line * 16), want[line - 1]) << line;
    EXPECT_EQ(p.Red(line * 16 + 15), want[line - 1]) << line;
    EXPECT_EQ(tables::Green8(p.colors[line * 16]), 16);
  }
  Lines zero(16, 16, 10);
  ASSERT_TRUE(tables::ApplyPaletteTool(zero.colors, zero.visible, 16, tables::PaletteTool::FadeOut, 0, 0, 0));
  for (int i = 16; i < 256; ++i) EXPECT_EQ(zero.colors[i], zero.colors[i % 16]);
}

TEST(PaletteTools, HeatGlowPeaksMidwayAndMirrorsDown) {
  Lines p(16, 16, 0);
  ASSERT_TRUE(tables::ApplyPaletteTool(p.colors, p.visible, 16, tables::PaletteTool::HeatGlow, 16, 0, 0));
  EXPECT_EQ(p.Red(128), 16);  // line 8: line 0 plus the offset
  EXPECT_EQ(p.Red(16), 2);    // 16 / 8 a line
  EXPECT_EQ(p.Red(7 * 16), 14);
  EXPECT_EQ(p.Red(9 * 16), 14);
  EXPECT_EQ(p.Red(15 * 16), p.Red(16));
  Lines two(2, 16, 5);
  ASSERT_TRUE(tables::ApplyPaletteTool(two.colors, two.visible, 16, tables::PaletteTool::HeatGlow, 9, 9, 9));
  for (int k = 0; k < 16; ++k) EXPECT_EQ(two.colors[16 + k], two.colors[k]);
}

TEST(PaletteTools, OneVisibleLineChangesNothingAndOneColourLinesStillRamp) {
  for (const auto tool : {tables::PaletteTool::FadeOut, tables::PaletteTool::HeatGlow, tables::PaletteTool::Transition}) {
    for (const int size : {16, 5, 1}) {
      Lines p(1, size, 7);
      const PaletteColors before = p.colors;
      // A palette of one visible line reports false and leaves every colour as it was.
      EXPECT_FALSE(tables::ApplyPaletteTool(p.colors, p.visible, size, tool, 31, 31, 31));
      EXPECT_EQ(p.colors, before);
    }
    // Lines of one colour: two lines and sixteen.
    Lines two(2, 1, 7);
    EXPECT_TRUE(tables::ApplyPaletteTool(two.colors, two.visible, 1, tool, 4, 0, 0));
    EXPECT_EQ(two.Red(1), tool == tables::PaletteTool::FadeOut ? 11 : tool == tables::PaletteTool::HeatGlow ? 7 : 0);
    Lines many(16, 1, 0);
    many.colors[15] = PaletteRgb(15 * 8, 0, 0);
    EXPECT_TRUE(tables::ApplyPaletteTool(many.colors, many.visible, 1, tool, 15, 0, 0));
    if (tool != tables::PaletteTool::HeatGlow) {
      for (int i = 0; i < 16; ++i) EXPECT_EQ(many.Red(i), i) << i;
    }
  }
}

TEST(PaletteAnimation, LinesCycleThroughTheShownRows) {
  std::array<bool, 16> rows{};
  rows.fill(false);
  rows[0] = rows[1] = rows[2] = true;
  EXPECT_EQ(tables::NextAnimatedLine(0, rows), 1);
  // Only the shown rows are visited. Past the last one, the cycle wraps back to the first.
  EXPECT_EQ(tables::NextAnimatedLine(2, rows), 0);
  rows.fill(true);
  EXPECT_EQ(tables::NextAnimatedLine(15, rows), 0);
}

}  // namespace
