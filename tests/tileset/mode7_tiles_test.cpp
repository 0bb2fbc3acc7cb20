// The Mode 7 custom tile table's file and drop rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fixtures/TempDir.h"
#include "tileset/Mode7Tiles.h"
#include "fixtures/DataFiles.h"

namespace {

TEST(Mode7TileTable, QxttRoundTripReplacesALongerFileWholeAndAShortOneKeepsFF) {
  fixtures::TempDir dir;
  tileset::Mode7TableBytes table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 7 + 3);
  // An old, longer file: its tail must not survive the save.
  const std::filesystem::path file = dir.Write("Files/Menus/t.QXTT", std::vector<uint8_t>(900, 0xAB));
  ASSERT_TRUE(tileset::WriteQxttFile(file, table));
  EXPECT_EQ(fixtures::ReadFileBytes(file), std::vector<uint8_t>(table.begin(), table.end()));
  const tileset::QxttRead back = tileset::ReadQxttFile(file);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.table, table);

  const std::filesystem::path cut = dir.Write("cut.QXTT", std::vector<uint8_t>{1, 2, 3, 4, 5});
  const tileset::QxttRead shortRead = tileset::ReadQxttFile(cut);
  ASSERT_TRUE(shortRead.ok);
  EXPECT_EQ(shortRead.table[4], 5);
  EXPECT_EQ(shortRead.table[5], 0xFF);
  EXPECT_EQ(shortRead.table[511], 0xFF);
  EXPECT_FALSE(tileset::ReadQxttFile(dir / "missing.QXTT").ok);
}

TEST(Mode7TileTable, OnlyAMode7TileOf0To255IsADrop) {
  using shell::DragItem;
  EXPECT_EQ(tileset::Mode7DropTile(DragItem{shell::kDragMode7Tile, 0x23}), 0x23);
  EXPECT_EQ(tileset::Mode7DropTile(DragItem{shell::kDragMode7Tile, 255}), 255);
  // A larger index would wrap in the table's byte.
  EXPECT_FALSE(tileset::Mode7DropTile(DragItem{shell::kDragMode7Tile, 256}));
  EXPECT_FALSE(tileset::Mode7DropTile(DragItem{shell::kDragMode7Tile, 1023}));
  EXPECT_FALSE(tileset::Mode7DropTile(DragItem{shell::kDragMode7Tile, -1}));
  // A graphic sheet tile is no Mode 7 tile, whatever its number.
  EXPECT_FALSE(tileset::Mode7DropTile(DragItem{shell::kDragSheetTile, 0x23}));
  EXPECT_FALSE(tileset::Mode7DropTile(std::nullopt));
}

TEST(Mode7TileTable, QuartersEntriesAndTheDroppedByte) {
  struct Case {
    double x, y;
    int quarter;
  } cases[] = {{0, 0, 0}, {47.9, 0, 0}, {48, 0, 1}, {0, 48, 2}, {95, 95, 3}, {96, 10, 1}, {10, 140, 2}, {-5, -5, 0}};
  for (const Case& c : cases) EXPECT_EQ(tileset::Mode7PreviewQuarter(c.x, c.y), c.quarter) << c.x << "," << c.y;

  EXPECT_EQ(tileset::Mode7TableEntryAt(257, 0), 15);
  EXPECT_EQ(tileset::Mode7TableEntryAt(20, 17), 17);
  EXPECT_EQ(tileset::Mode7TableEntryAt(-3, 500), 7 * 16);

  tileset::Mode7TableBytes table{};
  table.fill(0xFF);
  EXPECT_EQ(tileset::DropMode7Tile(table, 4 * 5, 3, 0x23), 23);
  EXPECT_EQ(table[23], 0x23);
  // A Tag outside the table stays on its last entry.
  EXPECT_EQ(tileset::DropMode7Tile(table, 9999, 0, 1), 508);
}

}  // namespace
