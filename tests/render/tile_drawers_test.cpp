#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "render/SnesColor.h"
#include "render/TileDrawers.h"

namespace {

using namespace render;

class TileDrawers : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) colors.MapColorLabel[i] = 0x100000u + i;
    for (int i = 0; i < 32; ++i) colors.MapPaletteLabel[i] = 0x200000u + i;
    for (int i = 0; i < 16; ++i) colors.ColorLabel1[i] = 0x300000u + i;
    for (int i = 0; i < 32; ++i) colors.MsgPaletteLabel[i] = 0x400000u + i;
  }

  // An image with a copier header of `header` bytes; tile bytes at PC `pc`.
  void WriteRom(int header, int64_t pc, const std::vector<uint8_t>& tile, size_t size = 0x1000) {
    std::vector<uint8_t> bytes(header + size, 0);
    for (size_t i = 0; i < tile.size() && pc + i < size; ++i) bytes[header + pc + i] = tile[i];
    shell.RomPath = dir.path().toStdString() + "/test.sfc";
    shell.RomBase = static_cast<int16_t>(header + 1);
    std::ofstream(shell.RomPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  QTemporaryDir dir;
  shell::ShellState shell;
  TileColorSources colors;
};

// A 4bpp tile whose row r holds value r + 8 * (column & 1) in every column, so rows 0-7 show
// values 0-15 across two columns.
std::vector<uint8_t> Rows4bpp() {
  std::vector<uint8_t> t(32, 0);
  for (int r = 0; r < 8; ++r) {
    t[2 * r] = (r & 1) ? 0xFF : 0;
    t[2 * r + 1] = (r & 2) ? 0xFF : 0;
    t[16 + 2 * r] = (r & 4) ? 0xFF : 0;
    t[17 + 2 * r] = 0x55;  // odd columns (bit 7-c set for c odd)
  }
  return t;
}

TEST_F(TileDrawers, FourBppUnderEverySource) {
  WriteRom(512, 0x200, Rows4bpp());
  struct Case {
    int source;
    uint32_t (*expect)(const TileColorSources&, int v);
  } cases[] = {
      {-1, [](const TileColorSources& c, int v) { return c.MapColorLabel[v & 3]; }},
      {0, [](const TileColorSources& c, int v) { return c.MapPaletteLabel[v & 3]; }},
      {3, [](const TileColorSources& c, int v) { return c.MapPaletteLabel[12 + (v & 3)]; }},
      {7, [](const TileColorSources& c, int v) { return c.MapPaletteLabel[28 + (v & 3)]; }},
      {8, [](const TileColorSources& c, int v) { return c.ColorLabel1[v]; }},
      {9, [](const TileColorSources&, int) { return 0u; }},
      {16, [](const TileColorSources&, int) { return 0u; }},
      {17, [](const TileColorSources&, int) { return 0u; }},
      {-2, [](const TileColorSources&, int) { return 0u; }},
  };
  for (const auto& c : cases) {
    PixelBuffer b(16, 16);
    b.Fill(0xEEEEEE);
    ASSERT_TRUE(Draw4bppTileFromROM(shell, 0x200, b, 4, 2, c.source, colors));
    for (int r = 0; r < 8; ++r) {
      for (int col = 0; col < 2; ++col) {
        const int v = r + 8 * col;
        const uint32_t want = v == 0 ? 0u : c.expect(colors, v);
        EXPECT_EQ(b.Pixel(4 + col, 2 + r), want) << "source " << c.source << " value " << v;
      }
    }
    EXPECT_EQ(b.Pixel(3, 2), 0xEEEEEEu);
    EXPECT_EQ(b.Pixel(12, 2), 0xEEEEEEu);
  }
}

TEST_F(TileDrawers, TwoBppValueZeroTakesItsColour) {
  std::vector<uint8_t> t(16, 0);
  t[2] = 0xFF;         // row 1: value 1
  t[5] = 0xFF;         // row 2: value 2
  t[6] = t[7] = 0xFF;  // row 3: value 3
  WriteRom(0, 0x10, t);
  for (int source : {-1, 2, 8, 9, 12, 16, 17}) {
    PixelBuffer b(8, 8);
    ASSERT_TRUE(Draw2bppTileFromROM(shell, 0x10, b, 0, 0, source, colors));
    for (int v = 0; v < 4; ++v) {
      uint32_t want = 0;
      if (source == -1) want = colors.MapColorLabel[v];
      if (source == 2) want = colors.MapPaletteLabel[8 + v];
      if (source == 8) want = colors.ColorLabel1[v];
      if (source >= 9 && source <= 16) want = colors.MsgPaletteLabel[4 * (source - 9) + v];
      EXPECT_EQ(b.Pixel(5, v), want) << "source " << source << " value " << v;
    }
  }
}

TEST_F(TileDrawers, ClippedAtTheEdgesAndReadingPastTheImage) {
  WriteRom(0, 0x200, Rows4bpp(), 0x1000);
  {
    // Off the top-left: tile column 4 + i and row 5 + j land at (i, j).
    PixelBuffer b(10, 10);
    ASSERT_TRUE(Draw4bppTileFromROM(shell, 0x200, b, -4, -5, 8, colors));
    EXPECT_EQ(b.Pixel(0, 0), colors.ColorLabel1[5]);
    EXPECT_EQ(b.Pixel(1, 0), colors.ColorLabel1[13]);
    EXPECT_EQ(b.Pixel(3, 2), colors.ColorLabel1[15]);
    EXPECT_EQ(b.Pixel(4, 0), 0u);
    EXPECT_EQ(b.Pixel(0, 3), 0u);
    // Off the bottom-right: only tile columns and rows 0-3 land.
    b.Fill(0xEE);
    ASSERT_TRUE(Draw4bppTileFromROM(shell, 0x200, b, 6, 6, 8, colors));
    EXPECT_EQ(b.Pixel(6, 6), 0u);  // value 0: black
    EXPECT_EQ(b.Pixel(9, 9), colors.ColorLabel1[11]);
    EXPECT_EQ(b.Pixel(5, 9), 0xEEu);
  }
  WriteRom(0, 0xFF0, Rows4bpp(), 0x1000);
  // The tile's last 16 bytes lie past the image's end: planes 2/3 read as 0.
  PixelBuffer b(8, 8);
  ASSERT_TRUE(Draw4bppTileFromROM(shell, 0xFF0, b, 0, 0, 8, colors));
  EXPECT_EQ(b.Pixel(1, 5), colors.ColorLabel1[1]);  // value 5 without plane 2, odd column without plane 3
  // No image: nothing painted.
  shell.RomPath = dir.path().toStdString() + "/missing.sfc";
  b.Fill(0x777777);
  EXPECT_FALSE(Draw4bppTileFromROM(shell, 0, b, 0, 0, 8, colors));
  EXPECT_FALSE(Draw2bppTileFromROM(shell, 0, b, 0, 0, 8, colors));
  EXPECT_EQ(b.Pixel(0, 0), 0x777777u);
}

TEST_F(TileDrawers, Mode7InDisplayOrRomPalette) {
  // Palette at PC $100 of the image: colour i = SNES i (red i & 31, green i >> 5).
  std::vector<uint8_t> pal(256);
  for (int i = 0; i < 128; ++i) {
    pal[2 * i] = static_cast<uint8_t>(i & 0xFF);
    pal[2 * i + 1] = static_cast<uint8_t>(i >> 8);
  }
  WriteRom(512, 0x100, pal);
  std::array<uint8_t, 64> tile{};
  tile[0] = 0x85;
  tile[9] = 0x7F;
  std::vector<uint32_t> display(40);  // shorter than 128: the rest is black
  for (int i = 0; i < 40; ++i) display[i] = 0x010101u * (i + 1);

  PixelBuffer b(8, 8);
  PaintMode7Tile(b, 0, 0, DecodeMode7Tile(tile), BuildMode7Palette(0, display, nullptr));
  EXPECT_EQ(b.Pixel(0, 0), display[5]);  // $85 is colour 5
  EXPECT_EQ(b.Pixel(1, 1), 0u);          // colour 127 lies past the short palette
  EXPECT_EQ(b.Pixel(7, 7), display[0]);

  auto rom = shell::RomFile::Open(shell.RomPath, shell.RomBase);
  ASSERT_TRUE(rom);
  PaintMode7Tile(b, 0, 0, DecodeMode7Tile(tile), BuildMode7Palette(0x100, display, &*rom));
  EXPECT_EQ(b.Pixel(0, 0), SheetRgb(5 * 8, 0, 0));
  EXPECT_EQ(b.Pixel(1, 1), SheetRgb(31 * 8, 3 * 8, 0));  // $7F: red 31, green 3
}

}  // namespace
