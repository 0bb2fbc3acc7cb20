// The tile-table core: the tile word's fields, where a picture cell's entry lies (Ceres included, short
// tables never read or written past their end), the arrow keys, drops on the quarters, and saving the
// two tables with one of them too large for the compressor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"
#include "shell/ToolWindows.h"
#include "fixtures/CutSave.h"
#include "fixtures/TempDir.h"
#include "tileset/TileTables.h"

namespace {

using tileset::OpenTile;
using tileset::QuarterFields;

// The word packs the tile number in its low ten bits, the palette in the next three, then
// priority, horizontal and vertical flip in bits 13 to 15; 0xF7FF thus gives tile 0x3FF, palette
// (0xF7FF >> 10) & 7 = 5 and all three flags set.
TEST(TileTables, WordFieldsRoundTripAndStayInTheirBits) {
  const QuarterFields f = tileset::UnpackTileWord(0xF7FF);
  EXPECT_EQ(f.Tile, 0x3FF);
  EXPECT_EQ(f.Palette, 5);
  EXPECT_TRUE(f.Priority && f.HFlip && f.VFlip);
  // Stepping by 0x1237 samples words across the whole 16-bit range; each must pack back to the
  // same value, so no field loses or moves a bit.
  for (uint32_t w = 0; w < 0x10000; w += 0x1237) EXPECT_EQ(tileset::PackTileWord(tileset::UnpackTileWord(uint16_t(w))), w);
  // A tile number or palette out of range never reaches priority or flips.
  QuarterFields wide{.Tile = 0xFFFF, .Palette = 0xFF};
  // Tile 0xFFFF is masked to 0x3FF and palette 0xFF to 7, so 7 << 10 | 0x3FF = 0x1FFF leaves bits
  // 13 to 15 clear.
  EXPECT_EQ(tileset::PackTileWord(wide), 0x1FFF);
}

// Each entry is eight bytes (four 16-bit quarter words); the tables are filled with different
// patterns so that a write in the wrong table or at a shifted offset shows.
render::TilesetSheets Tables(size_t creEntries, size_t sceEntries) {
  render::TilesetSheets s;
  s.CreTileTable.assign(creEntries * 8, 0);
  s.SceTileTable.assign(sceEntries * 8, 0);
  for (size_t i = 0; i < s.CreTileTable.size(); ++i) s.CreTileTable[i] = uint8_t(i * 7);
  for (size_t i = 0; i < s.SceTileTable.size(); ++i) s.SceTileTable[i] = uint8_t(i * 13 + 1);
  return s;
}

// Outside Ceres, cells 0 to 255 go to the CRE table at cell * 8 and cells 256 to 1023 to the SCE
// table at (cell - 256) * 8, so 1023 lands at 767 * 8. In Ceres every cell goes to SCE at cell *
// 8, which stops at cell 767.
TEST(TileTables, EntryPlacesOutsideAndInsideCeres) {
  const auto s = Tables(256, 800);
  struct Case {
    int cell;
    bool area6;
    std::optional<std::pair<tileset::TableKind, size_t>> want;
  } cases[] = {
      {0, false, {{tileset::TableKind::Cre, 0}}},
      {255, false, {{tileset::TableKind::Cre, 255 * 8}}},
      {256, false, {{tileset::TableKind::Sce, 0}}},
      {1023, false, {{tileset::TableKind::Sce, 767 * 8}}},
      {0, true, {{tileset::TableKind::Sce, 0}}},
      {767, true, {{tileset::TableKind::Sce, 767 * 8}}},
      {768, true, std::nullopt},  // past the Ceres range
      {1024, false, std::nullopt},
      {-1, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto place = tileset::LocateEntry(s, c.cell, c.area6);
    ASSERT_EQ(place.has_value(), c.want.has_value()) << c.cell << " " << c.area6;
    if (!place) continue;
    EXPECT_EQ(place->Table, c.want->first) << c.cell;
    EXPECT_EQ(place->Offset, c.want->second) << c.cell;
  }
}

TEST(TileTables, ShortTablesAreNeitherReadNorWrittenPastTheirEnd) {
  auto s = Tables(100, 10);
  const auto before = s;
  OpenTile tile{};
  tile[0].Tile = 0x123;
  // With 100 CRE and 10 SCE entries, cells 100 and 255 lie past the CRE table's end, 266 is SCE
  // entry 10 (one past its last), and 1023 is far past it.
  for (int cell : {100, 255, 266, 1023}) {
    EXPECT_FALSE(tileset::LoadOpenTile(s, cell, false)) << cell;
    EXPECT_FALSE(tileset::StoreOpenTile(s, cell, false, tile)) << cell;
  }
  // In Ceres, cell 10 is SCE entry 10, again one past the end.
  EXPECT_FALSE(tileset::StoreOpenTile(s, 10, true, tile));
  EXPECT_EQ(s.CreTileTable, before.CreTileTable);
  EXPECT_EQ(s.SceTileTable, before.SceTileTable);
  // The last entry that exists is written in its four words and nothing else.
  ASSERT_TRUE(tileset::StoreOpenTile(s, 265, false, tile));
  EXPECT_EQ(s.SceTileTable.size(), before.SceTileTable.size());
  EXPECT_EQ(s.SceTileTable[72], 0x23);
  EXPECT_EQ(s.SceTileTable[73], 0x01);
  EXPECT_TRUE(std::equal(s.SceTileTable.begin(), s.SceTileTable.begin() + 72, before.SceTileTable.begin()));
}

// Key codes 37 to 40 are left, up, right and down on a grid 32 cells wide. A move that would leave
// the grid or pass `count` keeps the cell: from 700 with 768 cells, down gives 732, but from 736
// it stays. Any other key (65) changes nothing.
TEST(TileTables, ArrowKeysStopAtTheEdges) {
  struct Case {
    int from, vk, count, want;
  } cases[] = {
      {32, 37, 1024, 32},  {31, 39, 1024, 31},  {5, 38, 1024, 5},    {32, 38, 1024, 0},
      {992, 40, 1024, 992}, {991, 40, 1024, 1023}, {736, 40, 768, 736}, {700, 40, 768, 732},
      {40, 39, 1024, 41},  {40, 37, 1024, 39},  {40, 65, 1024, 40},
  };
  for (const auto& c : cases) EXPECT_EQ(tileset::MoveSelection(c.from, c.vk, c.count), c.want) << c.from << " " << c.vk;
}

// Kind 255 drops a sheet tile. With 16x16 copying, quarter 0 gets the dropped tile whatever
// quarter was hit, and the other quarters get +1, +0x10 and +0x11, one sheet row of 16 tiles
// below.
TEST(TileTables, DropsOfSheetTilesAndPaletteRows) {
  OpenTile tile{};
  tileset::DropOptions whole{.Copy16x16Tiles = true, .SheetPalettes = true, .SheetRow = 3};
  EXPECT_TRUE(tileset::ApplyDrop(tile, 2, 255, 0x1E2, whole));
  EXPECT_EQ(tile[0].Tile, 0x1E2);
  EXPECT_EQ(tile[1].Tile, 0x1E3);
  EXPECT_EQ(tile[2].Tile, 0x1F2);
  EXPECT_EQ(tile[3].Tile, 0x1F3);
  for (const auto& f : tile) EXPECT_EQ(f.Palette, 3);

  OpenTile one{};
  EXPECT_TRUE(tileset::ApplyDrop(one, 1, 255, 0x7FF, {}));  // cut to ten bits
  EXPECT_EQ(one[1].Tile, 0x3FF);
  EXPECT_EQ(one[1].Palette, 0);
  EXPECT_EQ(one[0].Tile, 0);
  // Kinds 6 and 4 drop a palette row: only that quarter's palette changes unless Palettes16x16
  // spreads it to all four.
  EXPECT_TRUE(tileset::ApplyDrop(one, 3, 6, 0, {}));
  EXPECT_EQ(one[3].Palette, 6);
  EXPECT_EQ(one[2].Palette, 0);
  EXPECT_TRUE(tileset::ApplyDrop(one, 0, 4, 0, {.Palettes16x16 = true}));
  for (const auto& f : one) EXPECT_EQ(f.Palette, 4);
  const OpenTile kept = one;
  // Other kinds and a negative tile are refused and leave the tile as it was.
  for (uint8_t kind : {8, 11, 12, 254}) EXPECT_FALSE(tileset::ApplyDrop(one, 0, kind, 5, {}));
  EXPECT_FALSE(tileset::ApplyDrop(one, 0, 255, -1, {}));
  EXPECT_EQ(one, kept);
}

TEST(TileTables, TableTooLargeForTheCompressorIsRefusedAloneBeforeAnyWrite) {
  fixtures::TempDir dir;
  const auto image = dir.Path() / "t.sfc";
  std::vector<uint8_t> bytes(0x40000, 0xEE);
  std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  shell::ShellState s;
  s.RomPath = image;
  s.RomBase = 1;
  shell::ToolWindowState windows;
  render::TilesetSheets sheets = Tables(256, 0);
  std::mt19937 random(7);
  // A seeded generator makes the noise the same on every run, so the outcome is repeatable.
  sheets.SceTileTable.resize(0x10000);  // noise: its compressed form is longer than the limit
  for (auto& b : sheets.SceTileTable) b = uint8_t(random());
  std::string caption = " Tileset Editor";
  const auto r = tileset::SaveTileTables(s, windows, sheets, 0x1000, 0x20000, caption);
  EXPECT_EQ(r.Cre, tileset::TableSaveOutcome::Written);
  EXPECT_EQ(r.Sce, tileset::TableSaveOutcome::TooLarge);

  auto rom = shell::RomFile::Open(image, 1);
  ASSERT_TRUE(rom);
  EXPECT_EQ(shell::DecompressFromImage(*rom, 0x1000), sheets.CreTileTable);
  // The SCE table's target still holds only the 0xEE fill, while the CRE table's stream at 0x1000
  // decompresses to the table: one refusal does not stop the other table's write.
  EXPECT_EQ(rom->Read(0x20000, 0x20000), std::vector<uint8_t>(0x20000, 0xEE));
}

// The two tables' save killed at each of its write, sync, rename and unlink calls: the next open
// leaves the image as it was, never one table new and the other old.
TEST(TileTables, ASaveOfBothTablesCutShortAnywhereIsUndoneAtTheNextOpen) {
  fixtures::TempDir dir;
  const auto image = dir.Path() / "t.sfc";
  std::vector<uint8_t> bytes(0x40000, 0xEE);
  std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  shell::ShellState s;
  s.RomPath = image;
  s.RomBase = 1;
  shell::ToolWindowState windows;
  // Both tables have entries, so each run writes both and a half-done save would leave them mixed.
  const render::TilesetSheets sheets = Tables(256, 300);
  const fixtures::CutRuns runs = fixtures::CutAtEveryPoint(image, dir.TempFolder(), [&] {
    std::string caption = " Tileset Editor";
    tileset::SaveTileTables(s, windows, sheets, 0x1000, 0x20000, caption);
  });
  fixtures::ExpectNeverMixed(runs, 8);
}

}  // namespace
