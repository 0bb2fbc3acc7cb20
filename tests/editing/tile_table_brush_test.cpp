// The brush picked from the tile table: the selection's corners and cuts, the defaults per button.
#include <gtest/gtest.h>

#include "editing/TileTableBrush.h"

namespace editing {
namespace {

struct SelectCase {
  int pressCol, pressRow, releaseCol, releaseRow;
  TileTableSelection expected;
};

class SelectTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectTest, CornersAreOrderedAndEachSideIsCutToSixteen) {
  const SelectCase p = GetParam();
  const TileTableSelection s = SelectTileTableRect(p.pressCol, p.pressRow, p.releaseCol, p.releaseRow);
  EXPECT_EQ(s.Column, p.expected.Column);
  EXPECT_EQ(s.Row, p.expected.Row);
  EXPECT_EQ(s.Columns, p.expected.Columns);
  EXPECT_EQ(s.Rows, p.expected.Rows);
  EXPECT_EQ(s.PressCellX, p.expected.PressCellX);
  EXPECT_EQ(s.PressCellY, p.expected.PressCellY);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, SelectTest,
    ::testing::Values(
        // A click without moving.
        SelectCase{7, 9, 7, 9, {7, 9, 1, 1, 7, 9}},
        // From (5, 3) back to (2, 1): columns 2-5, rows 1-3; the press cell ends at the larger corner.
        SelectCase{5, 3, 2, 1, {2, 1, 4, 3, 5, 3}},
        // More than 16 to the right and down: 16 from the press cell.
        SelectCase{2, 4, 31, 31, {2, 4, 16, 16, 31, 31}},
        // More than 16 to the left and up: the 16 that end at the press cell.
        SelectCase{30, 25, 0, 0, {15, 10, 16, 16, 30, 25}}));

// Defaults that tell block and button apart: type = block low nibble + button, BTS = block + button.
std::optional<tileset::TileDefault> FakeDefaults(int button, int block) {
  if (block == 99) return std::nullopt;  // an unreadable file
  return tileset::TileDefault{static_cast<uint8_t>(0xF0 | ((block + button) & 0x0F)),
                              static_cast<uint8_t>(block + button)};
}

TEST(TileTableBrush, EveryCellGetsItsBlockAndTheButtonsDefaults) {
  render::PixelBuffer picture(512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) picture.SetPixel(x, y, static_cast<uint32_t>(x << 9 | y));
  ClipboardState s;
  s.Clip.ClipTiles[TileClipboard::Cell(5, 5)] = 0xBEEF;  // a leftover outside the new brush
  for (int button : {1, 2}) {
    FillClipboardFromTileTable(s, SelectTileTableRect(1, 3, 3, 4), button, FakeDefaults, picture, 16);
    EXPECT_EQ(s.Clip.ClipWidthPx, 42);
    EXPECT_EQ(s.Clip.ClipHeightPx, 28);
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 3; ++c) {
        const int block = (3 + r) * 32 + 1 + c;
        const int cell = TileClipboard::Cell(r, c);
        const uint16_t word =
            block == 99 ? 99 : static_cast<uint16_t>(((block + button) & 0x0F) << 12 | block);
        EXPECT_EQ(s.Clip.ClipTiles[cell], word) << block;
        EXPECT_EQ(s.Clip.ClipBts[cell], block == 99 ? 0 : static_cast<uint8_t>(block + button)) << block;
        EXPECT_EQ(s.Clip.ClipMask[cell], kClipPaste);
      }
    }
  }
  EXPECT_EQ(s.Clip.ClipTiles[TileClipboard::Cell(5, 5)], 0xBEEF);
  EXPECT_EQ(s.Clip.ClipMask[TileClipboard::Cell(0, 3)], kClipSkip);
  // The preview is the selected part of the picture at 14 pixels a block, saved as drawn.
  EXPECT_EQ(s.PreviewClip.Pixel(0, 0), picture.Pixel(16, 48));
  EXPECT_EQ(s.PreviewClip.Pixel(41, 27), picture.Pixel(16 + 41 * 48 / 42, 48 + 27 * 32 / 28));
  EXPECT_EQ(s.PreviewClipBuffer.Pixel(41, 27), s.PreviewClip.Pixel(41, 27));
}

TEST(TileTableBrush, APickWithAFlipBoxCheckedStartsUnmirrored) {
  render::PixelBuffer picture(1024, 1024);
  picture.Fill(0x123456);
  ClipboardState s;
  BeginBrush(s, 2, 1);
  HFlip_Click(s, true);
  FillClipboardFromTileTable(s, SelectTileTableRect(0, 0, 1, 0), 1, FakeDefaults, picture, 32);
  EXPECT_FALSE(s.HFlip);
  const TileClipboard picked = s.Clip;
  // Checking and clearing the box now mirrors and restores exactly this brush.
  HFlip_Click(s, true);
  EXPECT_EQ(s.Clip.ClipTiles[0], picked.ClipTiles[1]);
  HFlip_Click(s, false);
  EXPECT_EQ(s.Clip, picked);
}

}  // namespace
}  // namespace editing
