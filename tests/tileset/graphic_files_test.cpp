// The graphic sheet's index and tile numbers, special_gfx.txt, the special-graphics import's size rule,
// and the palette frame's rounding, drops and file bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "platform/lunar/Lunar.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"
#include "tileset/GraphicFiles.h"
#include "tileset/GraphicSheet.h"
#include "tileset/TileTables.h"
#include "tileset/TilesetPalette.h"
#include "fixtures/DataFiles.h"

namespace {

using namespace tileset;

// Off tileset $1A the sheet's 960 slots run 0–575 as tile numbers, then 576–959 as tiles
// $280–$3FF: 959 - 576 = 383, and $280 + 383 = $3FF, while slot 960 lies past the sheet and gives
// -1.
TEST(GraphicSheet, SheetIndexesMapToTileNumbersAndBlocksAcrossTheCreBoundary) {
  EXPECT_EQ(SheetIndexToTile(575, false), 575);
  EXPECT_EQ(SheetIndexToTile(576, false), 0x280);
  EXPECT_EQ(SheetIndexToTile(959, false), 0x3FF);
  EXPECT_EQ(SheetIndexToTile(960, false), -1);
  EXPECT_EQ(SheetIndexToTile(600, true), 600);
  // Tile $250 is 592, inside the band 576–639 that the sheet skips.
  EXPECT_EQ(TileToSheetIndex(0x250, false), -1);  // never on the sheet off $1A
  // The expected maxima are the sheet's rows less 30: 60 rows off $1A, 64 on it.
  EXPECT_EQ(SheetScrollMax(false), 30);
  EXPECT_EQ(SheetScrollMax(true), 34);
  struct Case {
    const char* name;
    int tile;
    bool is1A;
    // The four tiles of a 16x16 block in order top-left, top-right, bottom-left, bottom-right, as
    // tile, +1, +16 and +17 inside one part.
    std::array<int, 4> want;
  };
  // Tile 560 sits on row 35, the last SCE row; the slot below it, 576, is CRE tile $280 off $1A,
  // so the bottom pair becomes $280 and $281. From 574 the slot below is 590, which is $280 + 14 =
  // $28E.
  const Case cases[] = {
      {"inside the SCE part", 0x1E2, false, {0x1E2, 0x1E3, 0x1F2, 0x1F3}},
      {"last SCE row: the bottom row is CRE", 560, false, {560, 561, 0x280, 0x281}},
      {"last SCE row, column 14", 574, false, {574, 575, 0x28E, 0x28F}},
      {"inside the CRE part", 0x280, false, {0x280, 0x281, 0x290, 0x291}},
      {"tileset $1A has no CRE part", 560, true, {560, 561, 576, 577}},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetBlockTiles(c.tile, c.is1A), c.want) << c.name;

  // The drop takes those four tiles.
  OpenTile tile{};
  DropOptions options;
  options.Copy16x16Tiles = true;
  // With Copy16x16Tiles set, dropping tile 560 writes its block, so entries 2 and 3 get the
  // block's bottom pair from the CRE part.
  ASSERT_TRUE(ApplyDrop(tile, 2, 255, 560, options));
  EXPECT_EQ(tile[2].Tile, 0x280);
  EXPECT_EQ(tile[3].Tile, 0x281);
}

TEST(GraphicSheet, PointerOnThePictureIsClampedAndKeepsTheBlockOnTheSheet) {
  // 256 x 480 pixels, 16 per tile, scrolled to row 6.
  const SheetPoint col15 = SheetPointAt(15 * 16 + 4, 3, 256, 480, 6, true, false);
  EXPECT_EQ(col15.Tile, 6 * 16 + 14);
  EXPECT_EQ(col15.TargetX, 14 * 16);
  EXPECT_EQ(col15.TargetSize, 32);
  // Row 29 of the 30 shown is likewise pulled back to row 28 so the block's lower half stays
  // visible.
  const SheetPoint lastRow = SheetPointAt(3, 29 * 16 + 4, 256, 480, 6, true, false);
  EXPECT_EQ(lastRow.Tile, (6 + 28) * 16);
  // Points above or left of the picture clamp to column 0 and row 0.
  const SheetPoint off = SheetPointAt(-40, -40, 256, 480, 0, false, false);
  EXPECT_EQ(off.Tile, 0);
  EXPECT_EQ(SheetPointAt(3, 3, 256, 480, 36, false, false).Tile, 0x280);  // sheet index 576
  // Without the block flag nothing is pulled back: scrolled to row 30, the point clamps to row 29
  // and column 15, slot (30 + 29) * 16 + 15 = 959, which is tile $3FF.
  EXPECT_EQ(SheetPointAt(300, 600, 256, 480, 30, false, false).Tile, 0x3FF);
}

TEST(GraphicSheet, SheetIsDrawnFromTheTempSheetsAndShortFilesLeaveCellsBlack) {
  fixtures::TempDir dir;
  std::vector<uint8_t> ure(32 * 2, 0), cre(32, 0);
  // Tiles are 32 bytes of 4bpp planes; bit 7 of byte 0 is plane 0 of pixel (0, 0), and bit 7 of
  // byte 1 is plane 1.
  ure[32] = 0x80;  // tile 1, pixel (0, 0) = colour 1
  cre[1] = 0x80;   // CRE tile 0, pixel (0, 0) = colour 2
  const auto urePath = dir.Write("Files/temp/ure.gfx", ure);
  dir.Write("Files/temp/cre.gfx", cre);
  std::array<uint32_t, 16> row{};
  // Each colour is non-zero, so a cell left black (0) cannot be confused with colour 0.
  for (size_t i = 0; i < 16; ++i) row[i] = 0x010101u * (i + 1);
  const int rows[] = {0};
  const GraphicSheetDrawing drawn = DrawGraphicSheets(dir.TempFolder(), row, rows, false);
  ASSERT_TRUE(drawn.Refusals.empty());
  const render::PixelBuffer& sheet = drawn.Sheets.at(0);
  EXPECT_EQ(sheet.Pixel(8, 0), row[1]);
  EXPECT_EQ(sheet.Pixel(0, 0), row[0]);
  // ure.gfx holds two tiles, so tile 2 has no bytes and stays black rather than taking colour 0.
  EXPECT_EQ(sheet.Pixel(16, 0), 0u);                  // tile 2: no bytes
  EXPECT_EQ(sheet.Pixel(0, 36 * 8), row[2]);           // sheet index 576
  EXPECT_EQ(DrawTempSheetTile(dir.TempFolder(), 0x280, false, 0, row).Pixels.Pixel(0, 0), row[2]);
  // A single tile past the file's end draws as colour 0 and is not refused.
  const TempTile past = DrawTempSheetTile(dir.TempFolder(), 700, true, 0, row);  // past ure's end
  EXPECT_TRUE(past.Refusal.empty());
  EXPECT_EQ(past.Pixels.Pixel(0, 0), row[0]);

  // A temp file the ripper cannot find: each of its passes says so, the other file is still drawn.
  std::filesystem::remove(urePath);
  const GraphicSheetDrawing missing = DrawGraphicSheets(dir.TempFolder(), row, rows, false);
  const std::string refusal = "File not found [" + urePath.string() + "]";
  // The missing file gives the same refusal twice, and the URE cells stay black while the CRE tile
  // is still drawn.
  EXPECT_EQ(missing.Refusals, (std::vector<std::string>{refusal, refusal}));
  EXPECT_EQ(missing.Sheets.at(0).Pixel(8, 0), 0u);
  EXPECT_EQ(missing.Sheets.at(0).Pixel(0, 36 * 8), row[2]);
  EXPECT_EQ(DrawTempSheetTile(dir.TempFolder(), 1, false, 0, row).Refusal, refusal);
}

TEST(SpecialGfxList, NamesAndOffsetsAreReadAsTheFileLaysThemOut) {
  const auto list = ParseSpecialGfxList(
      "comment without quotes\r\n'Title Screen' 1A8000\r\n"
      "a comment's apostrophe' 0B8ADB trailing\r\n'short' 12G456\r\n'open at the end 123456");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Name, "Title Screen");
  EXPECT_EQ(list[0].Offset, 0x1A8000);
  EXPECT_EQ(list[1].Name, "s apostrophe");  // the comment's apostrophe opened a name
  EXPECT_EQ(list[1].Offset, 0x0B8ADB);
  EXPECT_EQ(list[2].Offset, 0x12);  // a non-hex character ends the number
  EXPECT_TRUE(ParseSpecialGfxList("").empty());
}

TEST(SpecialGfxList, AnEmptyCopyOfTheImageGivesWayToTheProgramsOwn) {
  fixtures::TempDir dir;
  // The program's own list lies under Files/Data in the program folder; an empty located copy
  // gives way to it, and a non-empty one replaces it.
  dir.Write("Files/Data/special_gfx.txt", std::string("'Font 1 tiles' 0AD089\r\n"));
  shell::ShellState s;
  s.ProgramFolder = dir.Path();
  s.Located.SpecialGfxPath = dir.Write("Files/Custom/hack/Data/special_gfx.txt", std::string());
  const auto list = ReadSpecialGfxList(s);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Offset, 0x0AD089);
  s.Located.SpecialGfxPath = dir.Write("Files/Custom/hack/Data/special_gfx.txt", std::string("'Own' 123456"));
  EXPECT_EQ(ReadSpecialGfxList(s).at(0).Name, "Own");
}

TEST(SpecialGfxImport, NeverWritesMoreThanTheBlockItReplacesHolds) {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom;
  std::vector<uint8_t> old(2048);
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 7 + i / 3);
  const auto packed = lunar::Compress(old);
  constexpr int32_t kAt = 0x1A8000;
  rom.WritePc(kAt, packed);
  // 64 bytes of $EE after the compressed block show whether a write ran past it.
  rom.FillPc(kAt + static_cast<int64_t>(packed.size()), 64, 0xEE);  // what follows the block
  shell::ShellState s;
  s.RomPath = rom.SaveIn(dir);
  s.RomBase = 1;
  const auto image = fixtures::ReadFileBytes(s.RomPath);

  std::vector<uint8_t> larger(4096);
  for (size_t i = 0; i < larger.size(); ++i) larger[i] = static_cast<uint8_t>((i * 131) ^ (i >> 2));
  std::string message;
  // Varied data of 4096 bytes is refused, since it cannot fit the block, and the image is left
  // byte for byte as it was.
  EXPECT_EQ(ImportSpecialGraphics(s, larger, kAt, message), ImportOutcome::Refused);
  EXPECT_NE(message.find("Not Imported"), std::string::npos) << message;
  EXPECT_EQ(fixtures::ReadFileBytes(s.RomPath), image);
  // $10001 bytes, one more than 64 KB, reports TooLarge.
  EXPECT_EQ(ImportSpecialGraphics(s, std::vector<uint8_t>(0x10001, 0), kAt, message), ImportOutcome::TooLarge);
  EXPECT_EQ(ImportSpecialGraphics(s, old, 0x1F0000, message), ImportOutcome::Refused);  // no block there
  EXPECT_EQ(fixtures::ReadFileBytes(s.RomPath), image);

  const std::vector<uint8_t> zeros(1024, 0);
  // 1024 zeros fit the block, read back through decompression, and leave the guard bytes alone.
  EXPECT_EQ(ImportSpecialGraphics(s, zeros, kAt, message), ImportOutcome::Written) << message;
  auto file = shell::RomFile::Open(s.RomPath, 1);
  ASSERT_TRUE(file);
  EXPECT_EQ(shell::DecompressFromImage(*file, kAt), zeros);
  EXPECT_EQ(file->Read(kAt + static_cast<int64_t>(packed.size()), 64), std::vector<uint8_t>(64, 0xEE));
}

TEST(TilesetPalette, HexTextIsRoundedAsTheBarsShowIt) {
  struct Case {
    const char* text;
    uint32_t want;
  };
  // Each channel rounds to the nearest multiple of 8, capped at $F8: $12 = 18 -> 16, $34 = 52 ->
  // 56, $56 = 86 -> 88, giving $103858; $04 rounds up to 8, $03 down to 0, and $FC to $F8.
  const Case cases[] = {{"123456", 0x103858}, {"FCFDFF", 0xF8F8F8}, {"040300", 0x080000}, {"fbfbfb", 0xF8F8F8}};
  for (const auto& c : cases) EXPECT_EQ(ColorOfHexText(c.text), c.want) << c.text;
  // Text of five digits is no colour.
  EXPECT_FALSE(ColorOfHexText("12345"));
  EXPECT_EQ(HexTextOfColor(0x103858), "103858");
}

TEST(TilesetPalette, DropsMoveRowsHoldersAndTheSelectedColour) {
  EditColors colors{};
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = static_cast<uint32_t>(i) * 0x010203u;
  HolderColors h1{}, h2{};
  int selected = 0;
  PaletteDropState st{colors, h1, h2, selected, 0xF80008};
  ASSERT_TRUE(ApplyPaletteDrop(st, PaletteTarget::Holder1, 4, 3, 0));
  // The holder takes colours 48–63, the sixteen of row 3.
  EXPECT_TRUE(std::equal(h1.begin(), h1.end(), colors.begin() + 48));
  ASSERT_TRUE(ApplyPaletteDrop(st, PaletteTarget::RowButton, 5, 8, 0));
  EXPECT_TRUE(std::equal(h1.begin(), h1.end(), colors.begin() + 80));
  // Cell 99 is clamped to 15, and it takes the holder-1 colour at index 2.
  ASSERT_TRUE(ApplyPaletteDrop(st, PaletteTarget::Holder2, 99, 11, 2));  // cell clamped to 15
  EXPECT_EQ(h2[15], h1[2]);
  // A grid drop selects cell 37 and writes the state's colour $F80008 into it.
  ASSERT_TRUE(ApplyPaletteDrop(st, PaletteTarget::Grid, 37, 254, 0));
  EXPECT_EQ(selected, 37);
  EXPECT_EQ(colors[37], 0xF80008u);
  EXPECT_FALSE(ApplyPaletteDrop(st, PaletteTarget::RowButton, 2, 11, 0));  // not a kind rows take
}

TEST(TilesetPalette, ExportHoldsTheHeaderThe128ColoursAndZeros) {
  EditColors colors{};
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = 0x123457u + static_cast<uint32_t>(i);
  // Each size is a header of (size - 768) bytes, then 128 colours of 3 bytes (384), then 384
  // zeros.
  const std::pair<int, size_t> types[] = {{0, 772}, {1, 768}, {2, 775}, {-1, 768}};
  for (auto [type, size] : types) {
    const std::string bytes = TilesetPaletteFileBytes(type, colors);
    ASSERT_EQ(bytes.size(), size) << type;
    EXPECT_EQ(bytes.substr(size - 384), std::string(384, '\0'));
    const size_t head = size - 768;
    EXPECT_EQ(static_cast<uint8_t>(bytes[head]), 0x12);
    // $12 and $57 are the red and blue of colour 0, stored unrounded.
    EXPECT_EQ(static_cast<uint8_t>(bytes[head + 2]), 0x57);  // channels as they are
  }
}

TEST(TilesetPalette, ImportOfAShortFileKeepsTheColoursItLacks) {
  fixtures::TempDir dir;
  // Six bytes hold two RGB colours; colours 2 onward keep their old value.
  const auto path = dir.Write("short.pal", std::string("\x10\x20\x30\x40\x50\x60", 6));
  EditColors colors{};
  colors.fill(0xABCDEF);
  std::string error;
  ASSERT_TRUE(ReadTilesetPaletteFile(path, colors, error)) << error;
  EXPECT_EQ(colors[0], 0x102030u);
  EXPECT_EQ(colors[1], 0x405060u);
  EXPECT_EQ(colors[2], 0xABCDEFu);
}

}  // namespace
