// The Mode 7 view's rules: a cell is a 2 x 2 group of map tiles, the selected entry pastes into it and
// a pick copies it back, indexes from outside stay inside the map and the table, the picture draws each
// tile at half the zoom, the canvas hands on only its own keys, and the captions keep their message.
#include <gtest/gtest.h>

#include <QPainter>
#include <array>
#include <numeric>
#include <vector>

#include "editing/Mode7Canvas.h"

namespace editing {
namespace {

struct Mode7Data {
  std::array<uint8_t, kMode7MapBytes> map{};
  std::array<uint8_t, kMode7CustomTableBytes> table{};
  Mode7Data() {
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(0x80 + i);
  }
};

std::vector<size_t> ChangedBytes(const std::array<uint8_t, kMode7MapBytes>& map) {
  std::vector<size_t> at;
  for (size_t i = 0; i < map.size(); ++i)
    if (map[i] != 0) at.push_back(i);
  return at;
}

TEST(Mode7Canvas, PasteWritesTheEntryIntoTheCellsTwoByTwoTiles) {
  struct Case {
    int cell, tag;
    std::vector<size_t> indexes;  // top-left, top-right, bottom-left, bottom-right
  };
  const std::vector<Case> cases = {
      {0, 0, {0, 1, 128, 129}},
      {63, 4, {126, 127, 254, 255}},           // the last column
      {64, 8, {256, 257, 384, 385}},           // row 1 starts two map rows down
      {4095, 508, {16254, 16255, 16382, 16383}},  // the last cell, the last entry
  };
  for (const Case& c : cases) {
    Mode7Data d;
    bool changed = false;
    ASSERT_TRUE(PasteMode7Entry(d.map, d.table, c.tag, c.cell, &changed)) << c.cell;
    EXPECT_TRUE(changed);
    EXPECT_EQ(ChangedBytes(d.map), c.indexes) << c.cell;
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(d.map[c.indexes[k]], d.table[c.tag + k]) << c.cell;
    // The same paste again changes nothing.
    ASSERT_TRUE(PasteMode7Entry(d.map, d.table, c.tag, c.cell, &changed));
    EXPECT_FALSE(changed);
  }
}

TEST(Mode7Canvas, IndexesFromOutsideStayInsideTheMapAndTheTable) {
  Mode7Data d;
  for (int cell : {-1, 4096, 1 << 20}) {
    bool changed = true;
    EXPECT_FALSE(PasteMode7Entry(d.map, d.table, 0, cell, &changed)) << cell;
    EXPECT_FALSE(changed);
    EXPECT_FALSE(PickMode7Entry(d.map, d.table, 0, cell)) << cell;
  }
  EXPECT_TRUE(ChangedBytes(d.map).empty());
  // A Tag beyond the table or between entries selects a whole entry inside it.
  EXPECT_EQ(Mode7EntryStart(-8), 0);
  EXPECT_EQ(Mode7EntryStart(6), 4);
  EXPECT_EQ(Mode7EntryStart(511), 508);
  EXPECT_EQ(Mode7EntryStart(100000), 508);
  ASSERT_TRUE(PasteMode7Entry(d.map, d.table, 100000, 0));
  EXPECT_EQ(d.map[129], d.table[511]);
}

TEST(Mode7Canvas, PickCopiesTheCellIntoTheSelectedEntry) {
  Mode7Data d;
  std::iota(d.map.begin(), d.map.end(), uint8_t{0});
  const auto tiles = PickMode7Entry(d.map, d.table, 4 * 17, 65);  // map (2, 2): bytes 258, 259, 386, 387
  ASSERT_TRUE(tiles);
  EXPECT_EQ(*tiles, (std::array<uint8_t, 4>{0x02, 0x03, 0x82, 0x83}));
  EXPECT_EQ(d.table[68], 0x02);
  EXPECT_EQ(d.table[71], 0x83);
  EXPECT_EQ(d.table[67], 0x80 + 67);  // the entry before is untouched
  EXPECT_EQ(d.table[72], 0x80 + 72);
}

TEST(Mode7Canvas, CellUnderAFrameCorner) {
  EXPECT_EQ(Mode7CellAt(0, 0, 16), 0);
  EXPECT_EQ(Mode7CellAt(31.6, 16, 16), 2 + 64);  // rounded to 32: column 2
  EXPECT_EQ(Mode7CellAt(1015, 1015, 16), 63 * 64 + 63);
  EXPECT_EQ(Mode7CellAt(1024, 0, 16), std::nullopt);
  EXPECT_EQ(Mode7CellAt(0, -1, 16), std::nullopt);
  EXPECT_EQ(Mode7CellAt(40, 40, 0), std::nullopt);
  EXPECT_EQ(Mode7CellAt(40, 40, 8), 5 * 64 + 5);
}

TEST(Mode7Canvas, PictureDrawsEachTileAtHalfTheZoom) {
  // Tile t of the 256-tile picture is filled with colour t.
  QImage tiles(256, 256, QImage::Format_RGB32);
  {
    QPainter p(&tiles);
    for (int t = 0; t < 256; ++t) p.fillRect(16 * (t % 16), 16 * (t / 16), 16, 16, QColor::fromRgb(0xFF000000u | t));
  }
  Mode7Data d;
  d.map[0] = 7;
  d.map[1] = 9;
  d.map[128 * 127 + 127] = 200;
  for (int zoom : {8, 16, 48}) {
    QImage canvas = NewMode7Canvas(zoom);
    ASSERT_EQ(canvas.width(), 64 * zoom);
    DrawMode7Tiles(canvas, tiles, d.map, zoom, -1);
    const int half = zoom / 2;
    EXPECT_EQ(canvas.pixel(half - 1, half - 1) & 0xFFFFFF, 7u) << zoom;
    EXPECT_EQ(canvas.pixel(half, 0) & 0xFFFFFF, 9u) << zoom;
    EXPECT_EQ(canvas.pixel(64 * zoom - 1, 64 * zoom - 1) & 0xFFFFFF, 200u) << zoom;
  }
  // One cell redraws its own four tiles only.
  QImage canvas = NewMode7Canvas(16);
  d.map[2] = 42;  // cell 1's top-left: map (2, 0)
  DrawMode7Tiles(canvas, tiles, d.map, 16, 1);
  EXPECT_EQ(canvas.pixel(16, 0) & 0xFFFFFF, 42u);
  EXPECT_EQ(canvas.pixel(0, 0), kMode7Background);
  // Without a tile picture (no Mode 7 graphics read yet) the canvas stays background.
  QImage empty = NewMode7Canvas(16);
  DrawMode7Tiles(empty, QImage(), d.map, 16, -1);
  EXPECT_EQ(empty.pixel(16, 0), kMode7Background);
}

TEST(Mode7Canvas, TheCanvasHandsOnOnlyItsOwnKeys) {
  struct Case {
    int key, shift;
    bool save, force, on;
  };
  const std::vector<Case> cases = {
      {83, 2, true, false, false},  {83, 3, false, true, false}, {83, 0, false, false, false},
      {33, 0, false, false, true},  {36, 0, false, false, true}, {81, 0, false, false, true},
      {37, 0, false, false, false},  // arrows flip layer-1 blocks
      {187, 0, false, false, false}, {48, 0, false, false, false},  // "=" and BTS digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMode7SaveKey(c.key, c.shift), c.save) << c.key;
    EXPECT_EQ(IsMode7ForceSaveKey(c.key, c.shift), c.force) << c.key;
    EXPECT_EQ(Mode7KeyGoesOn(c.key), c.on) << c.key;
  }
}

TEST(Mode7Canvas, SwitchedCaptionKeepsTheMessagePart) {
  const std::string m7 = kMode7LevelTitle, normal = kNormalLevelTitle;
  EXPECT_EQ(Mode7SwitchedCaption(normal + " 2x1   Saved", normal, m7), m7 + " 2x1   Saved");
  EXPECT_EQ(Mode7SwitchedCaption(m7 + " 2x1", m7, normal), normal + " 2x1");
  EXPECT_EQ(Mode7SwitchedCaption(normal, normal, m7), m7);
  EXPECT_EQ(Mode7SwitchedCaption("x", "", m7), m7);
  EXPECT_EQ(Mode7SwitchedCaption("abc", normal, m7), m7);  // shorter than the base: nothing to keep
}

}  // namespace
}  // namespace editing
