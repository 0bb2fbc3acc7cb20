// The brush: mirroring, the paste mask, the copy options, its preview and the fillers' common steps.
#include <gtest/gtest.h>

#include "editing/TileClipboard.h"

namespace editing {
namespace {

// A block picture of 16-pixel blocks whose every pixel tells where it lies.
render::PixelBuffer CoordinateSheet() {
  render::PixelBuffer sheet(512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) sheet.SetPixel(x, y, static_cast<uint32_t>(x << 9 | y));
  return sheet;
}

// A brush of cols x rows whose cell (r, c) holds word 0x100 + cell and BTS cell, drawn from the sheet.
ClipboardState MakeBrush(int cols, int rows) {
  ClipboardState s;
  EXPECT_TRUE(BeginBrush(s, cols, rows));
  for (int i = 0; i < kClipCells; ++i) {
    s.Clip.ClipTiles[i] = static_cast<uint16_t>(0x100 + i);
    s.Clip.ClipBts[i] = static_cast<uint8_t>(i);
  }
  DrawClipboardBlocks(s, CoordinateSheet(), 16);
  SaveClipboardPreview(s);
  return s;
}

struct FlipCase {
  int cols, rows;
  int16_t orientation;
};

class FlipTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(FlipTest, CellsAndMarksMoveToTheMirroredPlaceAndNothingElseChanges) {
  const FlipCase p = GetParam();
  ClipboardState s = MakeBrush(p.cols, p.rows);
  // A skipped cell in the first column and row.
  s.Clip.ClipMask[0] = kClipSkip;
  const TileClipboard before = s.Clip;
  FlipClipboard(s, p.orientation);
  for (int r = 0; r < kClipSide; ++r) {
    for (int c = 0; c < kClipSide; ++c) {
      const int cell = TileClipboard::Cell(r, c);
      if (r >= p.rows || c >= p.cols) {
        // Outside the brush: words stay, and nothing there is ever pasted.
        EXPECT_EQ(s.Clip.ClipTiles[cell], before.ClipTiles[cell]);
        EXPECT_EQ(s.Clip.ClipMask[cell], kClipSkip);
        continue;
      }
      const int from = p.orientation == -1 ? TileClipboard::Cell(r, p.cols - 1 - c)
                                           : TileClipboard::Cell(p.rows - 1 - r, c);
      EXPECT_EQ(s.Clip.ClipTiles[cell], before.ClipTiles[from]) << r << "," << c;
      EXPECT_EQ(s.Clip.ClipBts[cell], before.ClipBts[from]) << r << "," << c;
      EXPECT_EQ(s.Clip.ClipMask[cell], before.ClipMask[from]) << r << "," << c;
    }
  }
  // Mirroring twice gives the brush back.
  FlipClipboard(s, p.orientation);
  EXPECT_EQ(s.Clip, before);
}

INSTANTIATE_TEST_SUITE_P(Brushes, FlipTest,
                         ::testing::Values(FlipCase{3, 2, -1}, FlipCase{3, 2, 0}, FlipCase{4, 3, -1},
                                           FlipCase{4, 3, 0}, FlipCase{1, 1, -1}, FlipCase{1, 1, 0},
                                           FlipCase{16, 16, -1}, FlipCase{16, 16, 0}, FlipCase{16, 1, -1},
                                           FlipCase{1, 16, 0}));

TEST(FlipBoxes, CheckingMirrorsThePreviewAndClearingRestoresTheBrush) {
  ClipboardState s = MakeBrush(3, 2);
  const TileClipboard before = s.Clip;
  const render::PixelBuffer unmirrored = s.PreviewClip;
  int notified = 0;
  s.Subscribe([&] { ++notified; });

  HFlip_Click(s, true);
  EXPECT_TRUE(s.HFlip);
  EXPECT_EQ(s.Clip.ClipTiles[0], before.ClipTiles[2]);
  EXPECT_EQ(s.Clip.ClipTiles[1], before.ClipTiles[1]);
  const int w = s.PreviewClip.Width(), h = s.PreviewClip.Height();
  for (int y = 0; y < h; y += 5)
    for (int x = 0; x < w; x += 3) EXPECT_EQ(s.PreviewClip.Pixel(x, y), unmirrored.Pixel(w - 1 - x, y));
  // The buffer is never mirrored.
  EXPECT_EQ(s.PreviewClipBuffer.Pixel(0, 0), unmirrored.Pixel(0, 0));

  VFlip_Click(s, true);
  EXPECT_EQ(s.PreviewClip.Pixel(0, 0), unmirrored.Pixel(w - 1, h - 1));
  EXPECT_EQ(s.Clip.ClipTiles[0], before.ClipTiles[TileClipboard::Cell(1, 2)]);

  ClearFlipBoxes(s);
  EXPECT_FALSE(s.HFlip);
  EXPECT_FALSE(s.VFlip);
  EXPECT_EQ(s.Clip, before);
  EXPECT_EQ(s.PreviewClip.Pixel(0, 0), unmirrored.Pixel(0, 0));
  EXPECT_EQ(notified, 4);

  // Setting a box to the state it has is no click.
  HFlip_Click(s, false);
  EXPECT_EQ(notified, 4);
}

TEST(FlipBoxes, WhileThePatternBoxesAreBusyTheBoxChangesButTheBrushDoesNot) {
  ClipboardState s = MakeBrush(3, 1);
  const TileClipboard before = s.Clip;
  s.FlipCheckBusy = true;
  HFlip_Click(s, true);
  EXPECT_TRUE(s.HFlip);
  EXPECT_EQ(s.Clip, before);
}

TEST(FlipBoxes, AOneBlockBrushKeepsItsCell) {
  ClipboardState s = MakeBrush(1, 1);
  const TileClipboard before = s.Clip;
  HFlip_Click(s, true);
  VFlip_Click(s, true);
  // Only the paste changes: the boxes add the per-block flips there.
  EXPECT_EQ(s.Clip, before);
}

TEST(PreviewMask, NothingHappensBeforeAnyBrushExists) {
  ClipboardState s;
  EXPECT_FALSE(PreviewClip_MouseDown(s, 3, 3));
  EXPECT_EQ(s.Clip, TileClipboard{});
}

struct ToggleCase {
  double x, y;
  int cell;  // -1: no cell changes
};

class ToggleTest : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleTest, APressTogglesTheCellUnderItOnlyInsideTheBrush) {
  const ToggleCase p = GetParam();
  ClipboardState s = MakeBrush(3, 2);
  const TileClipboard before = s.Clip;
  EXPECT_EQ(PreviewClip_MouseDown(s, p.x, p.y), p.cell >= 0);
  for (int i = 0; i < kClipCells; ++i) {
    const int16_t expected = i == p.cell ? kClipSkip : before.ClipMask[i];
    EXPECT_EQ(s.Clip.ClipMask[i], expected) << i;
  }
  // A second press restores the cell.
  PreviewClip_MouseDown(s, p.x, p.y);
  EXPECT_EQ(s.Clip, before);
}

INSTANTIATE_TEST_SUITE_P(Points, ToggleTest,
                         ::testing::Values(ToggleCase{0, 0, 0}, ToggleCase{13.4, 0, 0},
                                           // 13.5 rounds to 14 (half to even), 12.5 to 12.
                                           ToggleCase{13.5, 0, 1}, ToggleCase{12.5, 0, 0},
                                           ToggleCase{41, 27, TileClipboard::Cell(1, 2)},
                                           // Outside the 3 x 2 rectangle, though inside the 16 x 16 cells.
                                           ToggleCase{42, 0, -1}, ToggleCase{0, 28, -1},
                                           ToggleCase{41.6, 0, -1}, ToggleCase{-0.6, 0, -1},
                                           ToggleCase{500, 500, -1}));

TEST(PreviewMask, ASkippedCellIsMarkedInsideItsOwnCell) {
  ClipboardState s = MakeBrush(3, 2);
  const uint32_t cellColor = s.PreviewClip.Pixel(14, 14);
  ASSERT_NE(cellColor, kSkipMarkColor);
  PreviewClip_MouseDown(s, 20, 20);  // cell (1, 1)
  EXPECT_EQ(s.PreviewClip.Pixel(14 + 1, 14 + 1), kSkipMarkColor);
  EXPECT_EQ(s.PreviewClip.Pixel(14 + 12, 14 + 12), kSkipMarkColor);
  EXPECT_EQ(s.PreviewClip.Pixel(14, 14), cellColor);  // the one-pixel margin
  EXPECT_NE(s.PreviewClip.Pixel(14 + 13, 14 + 13), kSkipMarkColor);
  EXPECT_NE(s.PreviewClip.Pixel(1, 1), kSkipMarkColor);  // a pasted cell
  // The mark moves with its cell when the brush is mirrored.
  HFlip_Click(s, true);
  EXPECT_EQ(s.Clip.ClipMask[TileClipboard::Cell(1, 1)], kClipSkip);
  PreviewClip_MouseDown(s, 1, 15);  // cell (1, 0)
  HFlip_Click(s, false);
  EXPECT_EQ(s.Clip.ClipMask[TileClipboard::Cell(1, 2)], kClipSkip);
  EXPECT_EQ(s.PreviewClip.Pixel(2 * 14 + 1, 14 + 1), kSkipMarkColor);
}

struct OptionCase {
  std::array<bool, 2> before;
  int index;
  bool checked;
  std::array<bool, 2> after;
};

class CopyOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CopyOptionTest, TheTwoOptionsAreNeverBothChecked) {
  const OptionCase p = GetParam();
  ClipboardState s;
  s.CopyOptions = p.before;
  CopyOptions_Click(s, p.index, p.checked);
  EXPECT_EQ(s.CopyOptions, p.after);
}

INSTANTIATE_TEST_SUITE_P(Clicks, CopyOptionTest,
                         ::testing::Values(OptionCase{{true, false}, kBtsOnly, true, {false, true}},
                                           OptionCase{{false, true}, kGraphicOnly, true, {true, false}},
                                           OptionCase{{true, false}, kGraphicOnly, false, {false, false}},
                                           OptionCase{{false, false}, kBtsOnly, true, {false, true}},
                                           OptionCase{{false, true}, 2, true, {false, true}}));

struct PasteCase {
  std::array<bool, 2> options;
  bool layer1;
  uint16_t word;
  uint8_t bts;
};

class PasteCellTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteCellTest, TheCopyOptionsChooseWhatOfTheCellIsWritten) {
  const PasteCase p = GetParam();
  uint16_t word = 0x8ABC;  // type 8, flips and block $2BC
  uint8_t bts = 0x11;
  ApplyCopyOptions(p.options, p.layer1, 0x5C05, 0x42, word, bts);
  EXPECT_EQ(word, p.word);
  EXPECT_EQ(bts, p.bts);
}

INSTANTIATE_TEST_SUITE_P(Options, PasteCellTest,
                         ::testing::Values(PasteCase{{false, false}, true, 0x5C05, 0x42},
                                           PasteCase{{true, false}, true, 0x8C05, 0x11},
                                           PasteCase{{false, true}, true, 0x5ABC, 0x42},
                                           PasteCase{{false, false}, false, 0x5C05, 0x11},
                                           PasteCase{{true, false}, false, 0x5C05, 0x11},
                                           PasteCase{{false, true}, false, 0x8ABC, 0x11}));

TEST(Fillers, ANewBrushMarksOnlyItsRectangleAndRefusesImpossibleSizes) {
  ClipboardState s;
  ASSERT_TRUE(BeginBrush(s, 2, 3));
  EXPECT_EQ(s.Clip.ClipWidthPx, 28);
  EXPECT_EQ(s.Clip.ClipHeightPx, 42);
  EXPECT_EQ(s.PreviewClip.Width(), 28);
  EXPECT_EQ(s.PreviewClip.Height(), 42);
  EXPECT_EQ(s.PreviewClip.Pixel(27, 41), kPreviewBackground);
  int pasted = 0;
  for (int i = 0; i < kClipCells; ++i) pasted += s.Clip.ClipMask[i] == kClipPaste;
  EXPECT_EQ(pasted, 6);
  EXPECT_EQ(s.Clip.ClipMask[TileClipboard::Cell(2, 1)], kClipPaste);
  EXPECT_EQ(s.Clip.ClipMask[TileClipboard::Cell(0, 2)], kClipSkip);
  const TileClipboard kept = s.Clip;
  for (auto [c, r] : {std::pair{0, 1}, {17, 1}, {1, 0}, {1, 17}, {-1, 1}}) {
    EXPECT_FALSE(BeginBrush(s, c, r));
    EXPECT_EQ(s.Clip, kept);
  }
}

TEST(Fillers, BlocksAreDrawnFromTheBlockPictureWithTheirFlips) {
  const render::PixelBuffer sheet = CoordinateSheet();
  ClipboardState s;
  BeginBrush(s, 2, 1);
  s.Clip.ClipTiles[0] = 33;                            // block 33: sheet (16, 16)
  s.Clip.ClipTiles[1] = 0x8000 | 0x0400 | 0x0800 | 2;  // block 2 flipped both ways
  DrawClipboardBlocks(s, sheet, 16);
  EXPECT_EQ(s.PreviewClip.Pixel(0, 0), sheet.Pixel(16, 16));
  EXPECT_EQ(s.PreviewClip.Pixel(13, 13), sheet.Pixel(16 + 13 * 16 / 14, 16 + 13 * 16 / 14));
  // Mirrored: the first column and row of the cell come from the block's far edge.
  EXPECT_EQ(s.PreviewClip.Pixel(14, 0), sheet.Pixel(32 + 13 * 16 / 14, 13 * 16 / 14));
  EXPECT_EQ(s.PreviewClip.Pixel(27, 13), sheet.Pixel(32, 0));
}

TEST(Fillers, LoadingClearsTheFlipBoxesAndPastesTheWholeRectangle) {
  const render::PixelBuffer sheet = CoordinateSheet();
  ClipboardState s = MakeBrush(3, 3);
  HFlip_Click(s, true);
  PreviewClip_MouseDown(s, 1, 1);
  TileClipboard loaded;
  loaded.ClipWidthPx = 28;
  loaded.ClipHeightPx = 14;
  loaded.ClipTiles[0] = 0x0400 | 5;  // its own flip bit stays a block flip, not a box
  loaded.ClipBts[1] = 0x42;
  LoadClipboard(s, loaded, sheet, 16);
  EXPECT_FALSE(s.HFlip);
  EXPECT_FALSE(s.VFlip);
  EXPECT_EQ(s.Clip.ClipTiles[0], 0x0405);
  EXPECT_EQ(s.Clip.ClipBts[1], 0x42);
  for (int i = 0; i < kClipCells; ++i) EXPECT_EQ(s.Clip.ClipMask[i], i < 2 ? kClipPaste : kClipSkip) << i;
  EXPECT_EQ(s.PreviewClip.Width(), 28);
  EXPECT_EQ(s.PreviewClip.Pixel(0, 0), sheet.Pixel(5 * 16 + 13 * 16 / 14, 0));
  // The buffer holds the freshly drawn picture.
  EXPECT_EQ(s.PreviewClipBuffer.Pixel(0, 0), s.PreviewClip.Pixel(0, 0));

  // An empty brush (a file saved before any brush existed) leaves no preview and nothing to paste.
  LoadClipboard(s, TileClipboard{}, sheet, 16);
  EXPECT_TRUE(s.Clip.IsEmpty());
  EXPECT_TRUE(s.PreviewClip.IsEmpty());
  for (int16_t m : s.Clip.ClipMask) EXPECT_EQ(m, kClipSkip);
  EXPECT_FALSE(PreviewClip_MouseDown(s, 1, 1));
}

}  // namespace
}  // namespace editing
