// The background viewer's data: the first BG instruction, the tilemap it loads (bounded), the sheet
// places of tile numbers and the map drawn from the palette sheets.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fixtures/Format4.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "shell/RomFile.h"
#include "tileset/BgData.h"
#include "tileset/GraphicSheet.h"

namespace {

std::vector<uint8_t> Words(int count, int seed) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    const uint16_t w = static_cast<uint16_t>(i * 37 + seed);
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

struct Image {
  fixtures::TempDir dir;
  std::filesystem::path path;
  std::optional<shell::RomFile> rom;
  void Open(const fixtures::RomBuilder& b) {
    path = b.SaveIn(dir);
    rom = shell::RomFile::Open(path, b.RomBase());
    ASSERT_TRUE(rom);
  }
};

TEST(BgData, OpsLoadTheirSourceAtTheirOffsetsWithAndWithoutAHeader) {
  for (bool header : {false, true}) {
    fixtures::RomBuilder b(fixtures::kLoRomSize, header);
    // $0002 with size $0800: 2048 words from $A8:8000.
    b.WritePc(0x7C000, {0x02, 0x00, 0x00, 0x80, 0xA8, 0x00, 0x00, 0x00, 0x08});
    b.WritePc(b.SnesToPc(0xA88000), Words(0x800, 1));
    // $000E: source at +4, size at +9.
    b.WritePc(0x7C100, {0x0E, 0x00, 0xEE, 0xEE, 0x00, 0x90, 0xA8, 0xEE, 0xEE, 0x10, 0x00});
    b.WritePc(b.SnesToPc(0xA89000), Words(0x10, 5));
    // $0004 with source $8A:C000 (PC $54000): decompressed.
    b.WritePc(0x7C200, {0x04, 0x00, 0x00, 0xC0, 0x8A});
    b.WritePc(0x54000, fixtures::DirectCopyFormat4(Words(1024, 9)));
    // Any other op loads nothing.
    b.WritePc(0x7C300, {0x0A, 0x00, 0x00, 0x80, 0xA8});
    Image img;
    img.Open(b);
    shell::RomFile& rom = *img.rom;

    const tileset::BgTilemap raw = tileset::LoadBgTilemap(rom, 0x7C000);
    EXPECT_TRUE(raw.Loaded);
    EXPECT_EQ(raw.Bytes, Words(0x800, 1)) << header;
    ASSERT_EQ(raw.Words.size(), 0x800u);
    EXPECT_EQ(raw.Words[1], 38);
    EXPECT_EQ(tileset::LoadBgTilemap(rom, 0x7C100).Bytes, Words(0x10, 5));
    const tileset::BgTilemap packed = tileset::LoadBgTilemap(rom, 0x7C200);
    EXPECT_EQ(packed.Bytes, Words(1024, 9));
    EXPECT_EQ(packed.Words.size(), 1024u);
    const tileset::BgTilemap unknown = tileset::LoadBgTilemap(rom, 0x7C300);
    EXPECT_FALSE(unknown.Loaded);
    EXPECT_TRUE(unknown.Words.empty());
  }
}

TEST(BgData, AHostileSizeReadsOnlyWhatTheImageHoldsAndAnOddTilemapEndsInAHalfWord) {
  fixtures::RomBuilder b;
  // Size $FFFF from a source 6 bytes before the image's end.
  const int32_t end = static_cast<int32_t>(b.Size());
  b.WritePc(0x7C000, {0x02, 0x00, 0, 0, 0, 0, 0, 0xFF, 0xFF});
  const uint32_t snes = 0x800000u + static_cast<uint32_t>((end - 6) / 0x8000) * 0x10000u + 0x8000u +
                        static_cast<uint32_t>((end - 6) % 0x8000);
  b.WritePc(0x7C002, {static_cast<uint8_t>(snes), static_cast<uint8_t>(snes >> 8), static_cast<uint8_t>(snes >> 16)});
  b.WritePc(end - 6, {1, 2, 3, 4, 5, 6});
  // Size $FFFF from the middle of the image: at most 64 KB.
  b.WritePc(0x7C100, {0x08, 0x00, 0x00, 0x80, 0xA8, 0, 0, 0xFF, 0xFF});
  // Compressed data of three bytes, and a source that does not decompress.
  b.WritePc(0x7C200, {0x04, 0x00, 0x00, 0xC0, 0x8A});
  b.WritePc(0x54000, fixtures::DirectCopyFormat4(std::vector<uint8_t>{0x11, 0x22, 0x33}));
  b.WritePc(0x7C300, {0x04, 0x00, 0x00, 0xD0, 0x8A});
  b.WritePc(0x55000, {0x00, 0x01});  // no end byte
  Image img;
  img.Open(b);

  const tileset::BgTilemap tail = tileset::LoadBgTilemap(*img.rom, 0x7C000);
  EXPECT_EQ(tail.Bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(tileset::LoadBgTilemap(*img.rom, 0x7C100).Bytes.size(), 2u * tileset::kBgMaxRawWords);
  const tileset::BgTilemap odd = tileset::LoadBgTilemap(*img.rom, 0x7C200);
  EXPECT_EQ(odd.Words, (std::vector<uint16_t>{0x2211, 0x0033}));
  const tileset::BgTilemap broken = tileset::LoadBgTilemap(*img.rom, 0x7C300);
  EXPECT_TRUE(broken.Loaded);
  EXPECT_TRUE(broken.Words.empty());
}

TEST(BgData, BackgroundPointerText) {
  EXPECT_EQ(tileset::BackgroundPointerPc("B76A", false), 0x7B76A);
  EXPECT_EQ(tileset::BackgroundPointerPc("b76a", false), 0x7B76A);
  // No BG data, and text that names no pointer.
  EXPECT_FALSE(tileset::BackgroundPointerPc("0000", false));
  EXPECT_FALSE(tileset::BackgroundPointerPc("", false));
  EXPECT_FALSE(tileset::BackgroundPointerPc("12", false));
  EXPECT_FALSE(tileset::BackgroundPointerPc("ZZZZ", false));
  EXPECT_FALSE(tileset::BackgroundPointerPc("B76A0", false));
}

TEST(BgData, SheetPlacesAndTheMapDrawnMirroredWithCellsPastTheEndBlank) {
  EXPECT_EQ(tileset::BgSheetSource(700, false).X, 96);
  EXPECT_EQ(tileset::BgSheetSource(700, false).Y, 312);
  EXPECT_EQ(tileset::BgSheetSource(700, true).Y, 344);
  EXPECT_EQ(tileset::BgSheetSource(600, false).Y, 37 * 8);
  EXPECT_EQ(tileset::BgSheetSource(640, false).Y, 36 * 8);

  // Sheet 0 marks its pixels by place; sheet 1 is all one colour.
  std::array<render::PixelBuffer, 8> sheets;
  for (auto& s : sheets) s.Create(tileset::kBgSheetWidth, tileset::kBgSheetHeight);
  for (int y = 0; y < tileset::kBgSheetHeight; ++y)
    for (int x = 0; x < tileset::kBgSheetWidth; ++x) sheets[0].SetPixel(x, y, static_cast<uint32_t>(y * 256 + x));
  sheets[1].Fill(0x123456);
  // Word $C2BC: both flips, row 0, tile 700; word 1: row 1; only two words loaded.
  const render::PixelBuffer map = tileset::DrawBgMap({0xC2BC, 0x0400}, sheets, false, 0xABCDEF);
  // The top-left pixel of the cell shows the tile's bottom-right pixel.
  EXPECT_EQ(map.Pixel(0, 0), static_cast<uint32_t>((312 + 7) * 256 + 96 + 7));
  EXPECT_EQ(map.Pixel(15, 15), static_cast<uint32_t>(312 * 256 + 96));
  EXPECT_EQ(map.Pixel(16, 0), 0x123456u);
  EXPECT_EQ(map.Pixel(32, 0), 0xABCDEFu);
  EXPECT_EQ(map.Pixel(511, 511), 0xABCDEFu);
}

// The viewer's sheets are the graphic sheet drawn from the temp sheets: CRE tile 0 (number 640) follows
// SCE tile 575, except on tileset $1A, whose own tiles fill all 64 rows.
TEST(BgData, TheSheetSkipsTileNumbers576To639ExceptOnTileset1A) {
  // Each tile's top-left pixel has colour (its tile number mod 16), in the four 4bpp planes.
  auto tiles = [](int count, int firstNumber) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 32, 0);
    for (int k = 0; k < count; ++k) {
      const int c = (firstNumber + k) % 16;
      const size_t at = static_cast<size_t>(k) * 32;
      bytes[at] = static_cast<uint8_t>((c & 1) << 7);
      bytes[at + 1] = static_cast<uint8_t>(((c >> 1) & 1) << 7);
      bytes[at + 16] = static_cast<uint8_t>(((c >> 2) & 1) << 7);
      bytes[at + 17] = static_cast<uint8_t>(((c >> 3) & 1) << 7);
    }
    return bytes;
  };
  fixtures::TempDir dir;
  dir.Write("Files/temp/ure.gfx", tiles(1024, 0));
  dir.Write("Files/temp/cre.gfx", tiles(384, 640));
  std::array<uint32_t, 16> row{};
  for (size_t i = 0; i < 16; ++i) row[i] = 0x010000u * static_cast<uint32_t>(32 + i);
  const int rows[] = {0};
  const render::PixelBuffer sheet = tileset::DrawGraphicSheets(dir.TempFolder(), row, rows, false).Sheets.at(0);
  EXPECT_EQ(sheet.Pixel(8, 36 * 8), row[641 % 16]);  // slot 577: tile 641
  EXPECT_EQ(sheet.Pixel(8 * 5, 0), row[5]);
  EXPECT_EQ(sheet.Pixel(0, 60 * 8), 0u);  // past the sheet's 60 rows
  const render::PixelBuffer own = tileset::DrawGraphicSheets(dir.TempFolder(), row, rows, true).Sheets.at(0);
  EXPECT_EQ(own.Pixel(8 * 3, 63 * 8), row[3]);
  EXPECT_EQ(own.Pixel(8, 36 * 8), row[577 % 16]);
}

}  // namespace
