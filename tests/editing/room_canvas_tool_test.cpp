// The room canvas's gestures on a small room: pasting with the mask and the copy options, the room's
// edges, painting by dragging, extension runs, copying a rectangle into the brush, panning, drops, and
// one undo step a gesture.
#include <gtest/gtest.h>

#include <vector>

#include "app/Program.h"
#include "editing/RoomCanvasTool.h"
#include "room/UndoRedo.h"

namespace editing {
namespace {

// Pixels per block at the canvas's zoom; Px and every frame expectation below are in these units.
constexpr int kT = 16;
// Room width in blocks. L1, Bts and Original index rows by this width, so tests that remake the
// room at another width use their own lambdas.
constexpr int kW = 32;  // 2 x 1 screens
constexpr int kH = 16;

// One call of the DrawRoomLevel hook: start block index, the two extents and the neighbourhood
// flag. The defaulted == lets whole calls be compared.
struct DrawCall {
  int32_t start;
  int w, h;
  bool neighbourhood;
  bool operator==(const DrawCall&) const = default;
};

class CanvasToolTest : public ::testing::Test {
 protected:
  // Every test starts from a 32 x 16 room; calling MakeRoom again resets or resizes it.
  void SetUp() override { MakeRoom(kW, kH); }

  // Block (c, r) holds word 0x0100 + index and BTS index mod 256; no layer 2.
  void MakeRoom(int w, int h) {
    program.levelView.LevelTileSize = kT;
    program.levelView.RoomWidthBlocks = w;
    program.levelView.RoomHeightBlocks = h;
    program.levelView.ShowLayer1 = true;
    program.levelView.ShowLayer2 = false;
    program.room.Layer1.resize(static_cast<size_t>(w * h));
    program.room.Bts.resize(static_cast<size_t>(w * h));
    // Each block gets a distinct word and BTS (block 100 holds 0x0164 and 0x64), so any write
    // shows up as a value that Original does not give.
    for (size_t i = 0; i < program.room.Layer1.size(); ++i) {
      program.room.Layer1[i] = static_cast<uint16_t>(0x0100 + i);
      program.room.Bts[i] = static_cast<uint8_t>(i);
    }
    program.room.Layer2 = {0};
    // Resetting the undo buffer to this content makes UndoPos start at 0, so each test can count
    // the steps its gestures record. RoomChanged is cleared for the same reason.
    program.room.UndoBuffer.Reset(program.room.Layer1, program.room.Bts, program.room.Layer2);
    program.room.RoomChanged = false;
    program.canvas.Hooks.DrawRoomLevel = [this](int32_t s, int w2, int h2, bool n) {
      draws.push_back({s, w2, h2, n});
    };
  }
  // A brush of cols x rows: cell i holds word 0x5000 | (0x200 + i) (type 5) and BTS 0x80 + i.
  void MakeBrush(int cols, int rows) {
    // BeginBrush sets the brush size. The loop then fills all kClipCells, not only the cols x rows
    // rectangle, so cell 0 holds 0x5200 with BTS 0x80 and cell 1 holds 0x5201 with BTS 0x81.
    ASSERT_TRUE(BeginBrush(program.clipboard, cols, rows));
    for (int i = 0; i < kClipCells; ++i) {
      program.clipboard.Clip.ClipTiles[i] = static_cast<uint16_t>(0x5000 | (0x200 + i));
      program.clipboard.Clip.ClipBts[i] = static_cast<uint8_t>(0x80 + i);
    }
  }
  // The centre of a block in pixels: block 3 is at 3 * 16 + 8 = 56, so a point never falls on a
  // block edge.
  static double Px(int cell) { return cell * kT + kT / 2.0; }
  void Move(int button, int shift, int c, int r) {
    RoomLevel_MouseMove(program.Editing(), button, shift, Px(c), Px(r));
  }
  // A press as the window gives it: the cursor arrives first, then the button goes down.
  void Press(int button, int shift, int c, int r) {
    // Moving first with no button sets the cursor frame and block index that the press then acts
    // on.
    Move(0, shift, c, r);
    RoomLevel_MouseDown(program.Editing(), button, shift, Px(c), Px(r));
  }
  void Release(int button, int shift, int c, int r) {
    RoomLevel_MouseUp(program.Editing(), button, shift, Px(c), Px(r));
  }
  uint16_t L1(int c, int r) const { return program.room.Layer1[static_cast<size_t>(r * kW + c)]; }
  uint8_t Bts(int c, int r) const { return program.room.Bts[static_cast<size_t>(r * kW + c)]; }
  static uint16_t Original(int c, int r) { return static_cast<uint16_t>(0x0100 + r * kW + c); }

  app::Program program;
  std::vector<DrawCall> draws;
};

// Which cells of the room a pasted 3 x 2 brush reaches, by where it is pasted.
struct PasteCase {
  // colsWritten and rowsWritten are how much of the 3 x 2 brush fits from (col, row): only two
  // columns at column 30 of 32, and only one row on row 15 of 16.
  int col, row;
  int colsWritten, rowsWritten;
};

class PasteEdgeTest : public CanvasToolTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteEdgeTest, WritesOnlyTheCellsInsideTheRoom) {
  const PasteCase p = GetParam();
  MakeBrush(3, 2);
  Press(kLeftButton, 0, p.col, p.row);
  for (int r = 0; r < kH; ++r) {
    for (int c = 0; c < kW; ++c) {
      const int dc = c - p.col, dr = r - p.row;
      const bool written = dc >= 0 && dc < p.colsWritten && dr >= 0 && dr < p.rowsWritten;
      // Brush cells are laid out in rows of kClipSide, so the block dr rows and dc columns from
      // the anchor takes cell dr * kClipSide + dc.
      const int cell = dr * kClipSide + dc;
      if (written) {
        EXPECT_EQ(L1(c, r), 0x5000 | (0x200 + cell)) << c << "," << r;
        EXPECT_EQ(Bts(c, r), 0x80 + cell);
      } else {
        EXPECT_EQ(L1(c, r), Original(c, r)) << c << "," << r;
      }
    }
  }
  // The frame's rectangle is redrawn, as far as it lies in the room.
  ASSERT_EQ(draws.size(), 1u);
  // The width extent is columns minus one, clipped to the room: 2 at column 4, 1 at column 30 and
  // 0 at column 31. The height extent stays 1 even on the last row.
  EXPECT_EQ(draws[0], (DrawCall{p.row * kW + p.col, std::min(3, kW - p.col) - 1, 1, true}));
  EXPECT_EQ(program.canvas.CursorBlockIndex, p.row * kW + p.col);
  EXPECT_EQ(program.canvas.PasteAnchorIndex, p.row * kW + p.col);
  // The press records nothing; the release does.
  EXPECT_FALSE(program.room.RoomChanged);
  Release(kLeftButton, 0, p.col, p.row);
  EXPECT_TRUE(program.room.RoomChanged);
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 1);
}

INSTANTIATE_TEST_SUITE_P(Edges, PasteEdgeTest,
                         ::testing::Values(PasteCase{4, 3, 3, 2},       // inside
                                           PasteCase{kW - 2, 3, 2, 2},  // two columns left of the edge
                                           PasteCase{5, kH - 1, 3, 1},  // last row
                                           PasteCase{kW - 1, kH - 1, 1, 1}));

TEST_F(CanvasToolTest, MaskAndCopyOptionsDecideWhatAPasteWrites) {
  struct Case {
    bool graphicOnly, btsOnly;
    uint16_t word;  // written into block (4, 3) from word 0x5200 | BTS 0x80 onto 0x0100 + 100
    uint8_t bts;
  };
  const uint16_t target = Original(4, 3);
  const uint8_t targetBts = Bts(4, 3);
  // The brush word is 0x5200 and the target is 0x0164. With no option, both the word and the BTS
  // are written. graphicOnly puts the brush's low 12 bits over the target's type (0 here), giving
  // 0x0200, and keeps the BTS. btsOnly puts the brush's type over the target's low 12 bits, giving
  // 0x5164, and writes BTS 0x80.
  for (const Case& k : {Case{false, false, 0x5200, 0x80}, Case{true, false, uint16_t(0x0200), targetBts},
                        Case{false, true, uint16_t(0x5000 | (target & 0x0FFF)), 0x80}}) {
    // The room and brush are rebuilt for each case so that earlier pastes cannot show through.
    MakeRoom(kW, kH);
    MakeBrush(2, 1);
    // Cell 1 is marked skip, so the second block of the 2 x 1 paste must stay as it was.
    program.clipboard.Clip.ClipMask[1] = kClipSkip;
    program.clipboard.CopyOptions = {k.graphicOnly, k.btsOnly};
    Press(kLeftButton, 0, 4, 3);
    EXPECT_EQ(L1(4, 3), k.word) << k.graphicOnly << k.btsOnly;
    EXPECT_EQ(Bts(4, 3), k.bts);
    // The skipped cell leaves its block alone.
    EXPECT_EQ(L1(5, 3), Original(5, 3));
    EXPECT_EQ(Bts(5, 3), static_cast<uint8_t>(3 * kW + 5));
  }
}

TEST_F(CanvasToolTest, LayerTwoTakesWholeWordsAndNothingUnderBtsOnly) {
  // A full-size layer 2 array makes the room have a layer 2; with only layer 2 shown, the paste
  // goes there as a whole word.
  program.room.Layer2.assign(static_cast<size_t>(kW * kH), 0x0033);
  program.levelView.ShowLayer1 = false;
  program.levelView.ShowLayer2 = true;
  MakeBrush(1, 1);
  Press(kLeftButton, 0, 2, 2);
  EXPECT_EQ(program.room.Layer2[2 * kW + 2], 0x5200);
  EXPECT_EQ(L1(2, 2), Original(2, 2));
  EXPECT_EQ(Bts(2, 2), 2 * kW + 2);
  // With btsOnly set, layer 2 has nothing to take, so the next paste leaves it at 0x0033.
  program.clipboard.CopyOptions = {false, true};
  Press(kLeftButton, 0, 3, 2);
  EXPECT_EQ(program.room.Layer2[2 * kW + 3], 0x0033);
}

TEST_F(CanvasToolTest, FlipBoxesFlipEveryPastedBlockAndMirrorSlopes) {
  MakeBrush(2, 1);
  // Type 1 is handled as a slope: flipping it also changes its BTS, while the type-5 cell 1 keeps
  // BTS 0x81.
  program.clipboard.Clip.ClipTiles[0] = 0x1005;  // a slope
  program.clipboard.Clip.ClipBts[0] = 0x03;
  program.clipboard.HFlip = true;
  // HFlip sets 0x400 in the word and 0x40 in a slope's BTS, so 0x1005 becomes 0x1405 and 0x03
  // becomes 0x43. VFlip below uses 0x800 and 0x80.
  Press(kLeftButton, 0, 0, 0);
  EXPECT_EQ(L1(0, 0), 0x1405);
  EXPECT_EQ(Bts(0, 0), 0x43);
  EXPECT_EQ(L1(1, 0), 0x5000 | 0x400 | 0x201);
  EXPECT_EQ(Bts(1, 0), 0x81);  // not a slope
  program.clipboard.HFlip = false;
  program.clipboard.VFlip = true;
  Press(kLeftButton, 0, 4, 0);
  EXPECT_EQ(L1(4, 0), 0x1805);
  EXPECT_EQ(Bts(4, 0), 0x83);
}

TEST_F(CanvasToolTest, DraggingPaintsOncePerBlockAndRecordsOneStep) {
  MakeBrush(1, 1);
  // The press paints block (2, 2) and makes the first draw. Each later block entered adds one
  // draw, so four more blocks make five in all.
  Press(kLeftButton, 0, 2, 2);
  // Moving inside the same block paints nothing more.
  RoomLevel_MouseMove(program.Editing(), kLeftButton, 0, Px(2) + 5, Px(2) - 3);
  EXPECT_EQ(draws.size(), 1u);
  for (int c = 3; c <= 6; ++c) Move(kLeftButton, 0, c, 2);
  EXPECT_EQ(draws.size(), 5u);
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(L1(c, 2), 0x5200) << c;
  Release(kLeftButton, 0, 6, 2);
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 1);
  // One undo takes the whole drag back.
  ASSERT_TRUE(room::UndoRedo(program.room, 0));
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(L1(c, 2), Original(c, 2)) << c;
}

TEST_F(CanvasToolTest, LeftDragFarOutsideTheCanvasPaintsNothingAndKeepsTheFrame) {
  MakeBrush(1, 1);
  Press(kLeftButton, 0, 3, 3);
  const CursorFrame frame = program.canvas.Target1;
  draws.clear();
  // -17 px is more than a block left of the canvas, and 273 px is more than a block below its
  // 256-px height, so neither move paints or shifts the frame.
  RoomLevel_MouseMove(program.Editing(), kLeftButton, 0, -kT - 1, Px(3));
  RoomLevel_MouseMove(program.Editing(), kLeftButton, 0, Px(3), kH * kT + kT + 1);
  EXPECT_TRUE(draws.empty());
  EXPECT_EQ(program.canvas.Target1, frame);
  // Within one block of the edge it paints the clamped edge block.
  RoomLevel_MouseMove(program.Editing(), kLeftButton, 0, -kT + 2, Px(3));
  EXPECT_EQ(L1(0, 3), 0x5200);
}

TEST_F(CanvasToolTest, EmptyBrushGivesOneBlockFrameChangesNothingButRecordsAStep) {
  // With no brush set, the frame is one block, at 80 px from the top and left for block (5, 5).
  Press(kLeftButton, 0, 5, 5);
  EXPECT_EQ(program.canvas.Target1, (CursorFrame{5 * kT, 5 * kT, kT, kT, true}));
  for (int r = 0; r < kH; ++r)
    for (int c = 0; c < kW; ++c) ASSERT_EQ(L1(c, r), Original(c, r));
  // The release still records a step and marks the room changed, although no block differs.
  Release(kLeftButton, 0, 5, 5);
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 1);
  EXPECT_TRUE(program.room.RoomChanged);
}

TEST_F(CanvasToolTest, FrameTakesTheBrushSizeAndHidesInTheScrollEditor) {
  MakeBrush(3, 2);
  // The frame covers the 3 x 2 brush, 48 x 32 px, at block (1, 1), which is index kW + 1 = 33.
  Move(0, 0, 1, 1);
  EXPECT_EQ(program.canvas.Target1, (CursorFrame{kT, kT, 3 * kT, 2 * kT, true}));
  EXPECT_EQ(program.canvas.CursorBlockIndex, kW + 1);
  // A tile size of 8 is the scroll editor's view (as in ScrollEditorChangesAScreenOncePerPress),
  // and a move there hides the frame.
  program.levelView.LevelTileSize = 8;
  RoomLevel_MouseMove(program.Editing(), 0, 0, 20, 20);
  EXPECT_FALSE(program.canvas.Target1.Visible);
}

TEST_F(CanvasToolTest, ShortLevelArraysAreNeverWrittenPast) {
  // Level data that holds fewer blocks than the room's size says.
  program.room.Layer1.resize(kW * kH - 40);
  program.room.Bts.resize(kW * kH - 40);
  MakeBrush(4, 4);
  // A 4 x 4 paste at (28, 12) reaches rows 14 and 15, partly past the data, and must neither write
  // there nor grow the arrays.
  Press(kLeftButton, 0, kW - 4, kH - 4);
  Release(kLeftButton, 0, kW - 4, kH - 4);
  EXPECT_EQ(program.room.Layer1.size(), static_cast<size_t>(kW * kH - 40));
  // A right press on a block past the data reads no block type.
  Press(kRightButton, 0, kW - 1, kH - 1);
  EXPECT_EQ(program.levelView.Switches.VScroll1, 0);
  Release(kRightButton, 0, kW - 1, kH - 1);
  EXPECT_EQ(program.clipboard.Clip.ClipTiles[0], 0);
  // A stale cursor far beyond the room: a paste and a right press touch nothing.
  const std::vector<uint16_t> before = program.room.Layer1;
  // 1 << 20 is far past any room's block count; neither the paste nor the right press may touch
  // the data.
  program.canvas.CursorBlockIndex = 1 << 20;
  RoomLevel_MouseDown(program.Editing(), kLeftButton, 0, 0, 0);
  program.canvas.CursorBlockIndex = 1 << 20;
  RoomLevel_MouseDown(program.Editing(), kRightButton, 0, 0, 0);
  EXPECT_EQ(program.room.Layer1, before);
}

TEST_F(CanvasToolTest, NoLayerShownIgnoresPressesAndRecordsNothing) {
  // With no layer shown, nothing is pasted, copied or recorded, and the one-cell brush from
  // MakeBrush keeps one column.
  program.levelView.ShowLayer1 = false;
  MakeBrush(1, 1);
  Press(kLeftButton, 0, 2, 2);
  Release(kLeftButton, 0, 2, 2);
  Press(kRightButton, 0, 2, 2);
  Release(kRightButton, 0, 4, 4);
  EXPECT_EQ(L1(2, 2), Original(2, 2));
  EXPECT_FALSE(program.room.RoomChanged);
  EXPECT_EQ(program.clipboard.Clip.Columns(), 1);
}

// Ctrl+left runs of extension blocks: each step's block and BTS.
TEST_F(CanvasToolTest, ExtensionRunsWriteTheDistanceBackToTheirStart) {
  Press(kLeftButton, kCtrlBit, 10, 4);
  EXPECT_EQ(L1(10, 4), Original(10, 4));  // a Ctrl+click changes nothing
  for (int c = 11; c <= 13; ++c) Move(kLeftButton, kCtrlBit, c, 4);
  // Each BTS is the signed distance back to the start column, as a byte: one, two and three blocks
  // right give -1, -2 and -3, that is 0xFF, 0xFE and 0xFD. The word gets type 5 over the block's
  // own low 12 bits.
  const uint8_t right[] = {0xFF, 0xFE, 0xFD};
  for (int c = 11; c <= 13; ++c) {
    EXPECT_EQ(L1(c, 4), 0x5000 | (Original(c, 4) & 0x0FFF)) << c;
    EXPECT_EQ(Bts(c, 4), right[c - 11]) << c;
  }
  // Back to the start: the same values again, the pressed block untouched.
  for (int c = 12; c >= 10; --c) Move(kLeftButton, kCtrlBit, c, 4);
  EXPECT_EQ(Bts(12, 4), 0xFE);
  EXPECT_EQ(Bts(11, 4), 0xFF);
  EXPECT_EQ(L1(10, 4), Original(10, 4));
  Release(kLeftButton, kCtrlBit, 10, 4);
  // The release ends the run, setting its start back to -1, and records the whole run as one step.
  EXPECT_EQ(program.canvas.ExtensionRunX, -1);
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 1);

  // Up: V-Copy blocks with $01, $02; a diagonal step writes only the H-Copy block.
  Press(kLeftButton, kCtrlBit, 20, 8);
  Move(kLeftButton, kCtrlBit, 20, 7);
  Move(kLeftButton, kCtrlBit, 20, 6);
  // The V-Copy blocks are type 13 in the top four bits. The start lies below them, so their
  // distances back, 0x01 and 0x02, are positive.
  EXPECT_EQ(L1(20, 7) >> 12, 13);
  EXPECT_EQ(Bts(20, 7), 0x01);
  EXPECT_EQ(Bts(20, 6), 0x02);
  // The diagonal step's BTS 0x01 is the one column back to column 20, written as type 5.
  Move(kLeftButton, kCtrlBit, 19, 5);
  EXPECT_EQ(L1(19, 5) >> 12, 5);
  EXPECT_EQ(Bts(19, 5), 0x01);
  Release(kLeftButton, kCtrlBit, 19, 5);
}

TEST_F(CanvasToolTest, ExtensionRunsStopWhereTheDistanceNoLongerFitsItsByte) {
  // A 160-block-wide room lets a run go farther than a signed byte reaches. The lambdas index row
  // 2 at this width because L1 and Bts assume kW.
  MakeRoom(160, 16);
  auto word = [&](int c) { return program.room.Layer1[static_cast<size_t>(2 * 160 + c)]; };
  auto bts = [&](int c) { return program.room.Bts[static_cast<size_t>(2 * 160 + c)]; };
  RoomLevel_MouseMove(program.Editing(), 0, kCtrlBit, Px(0), Px(2));
  RoomLevel_MouseDown(program.Editing(), kLeftButton, kCtrlBit, Px(0), Px(2));
  // In the drag to column 130, column 127 gets -127 (0x81) and column 128 gets -128 (0x80); -129
  // and -130 do not fit a byte.
  for (int c = 1; c <= 130; ++c) RoomLevel_MouseMove(program.Editing(), kLeftButton, kCtrlBit, Px(c), Px(2));
  EXPECT_EQ(bts(127), 0x81);
  EXPECT_EQ(bts(128), 0x80);  // -128, the farthest a byte reaches
  EXPECT_EQ(word(128) >> 12, 5);
  // Farther blocks are left as they were rather than pointing the wrong way.
  EXPECT_EQ(word(129), 0x0100 + 2 * 160 + 129);
  EXPECT_EQ(bts(129), static_cast<uint8_t>(2 * 160 + 129));
}

TEST_F(CanvasToolTest, ExtensionRunsWrittenOnLayerOneWhicheverLayerIsShown) {
  // Even with only layer 2 shown, the run writes type 5 into layer 1 and leaves layer 2 at 0.
  program.room.Layer2.assign(static_cast<size_t>(kW * kH), 0);
  program.levelView.ShowLayer1 = false;
  program.levelView.ShowLayer2 = true;
  Press(kLeftButton, kCtrlBit, 3, 3);
  Move(kLeftButton, kCtrlBit, 4, 3);
  EXPECT_EQ(L1(4, 3) >> 12, 5);
  EXPECT_EQ(program.room.Layer2[3 * kW + 4], 0);
}

TEST_F(CanvasToolTest, RightDragCopiesTheRectangleIntoTheBrush) {
  // Both flips are set first, so the test can see that copying a new brush clears them.
  program.clipboard.HFlip = program.clipboard.VFlip = true;
  Press(kRightButton, 0, 4, 2);
  EXPECT_EQ(program.canvas.Target1, (CursorFrame{4 * kT, 2 * kT, kT, kT, true}));
  EXPECT_EQ(program.levelView.Switches.VScroll1, 0);  // block type of 0x0100 + n
  // The frame grows from the pressed block (4, 2) to the pointer at (6, 3), making 3 x 2 blocks.
  Move(kRightButton, 0, 6, 3);
  EXPECT_EQ(program.canvas.Target1, (CursorFrame{4 * kT, 2 * kT, 3 * kT, 2 * kT, true}));
  Release(kRightButton, 0, 6, 3);
  const ClipboardState& clip = program.clipboard;
  EXPECT_FALSE(clip.HFlip);
  EXPECT_FALSE(clip.VFlip);
  EXPECT_EQ(clip.Clip.Columns(), 3);
  EXPECT_EQ(clip.Clip.Rows(), 2);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Cell(r, c) holds block (4 + c, 2 + r) of the room. Cell(0, 3), just right of the
      // rectangle, stays skipped.
      EXPECT_EQ(clip.Clip.ClipTiles[TileClipboard::Cell(r, c)], Original(4 + c, 2 + r));
      EXPECT_EQ(clip.Clip.ClipBts[TileClipboard::Cell(r, c)], Bts(4 + c, 2 + r));
      EXPECT_EQ(clip.Clip.ClipMask[TileClipboard::Cell(r, c)], kClipPaste);
    }
  }
  EXPECT_EQ(clip.Clip.ClipMask[TileClipboard::Cell(0, 3)], kClipSkip);
  // The preview is 14 px a block: 3 x 14 = 42 wide and 2 x 14 = 28 high.
  EXPECT_EQ(clip.PreviewClip.Width(), 42);
  EXPECT_EQ(clip.PreviewClip.Height(), 28);
  // After the release, DragStartCol is the rectangle's left column, 4, and PressCellX is 6, the
  // column the drag ended on.
  EXPECT_EQ(program.canvas.DragStartCol, 4);
  EXPECT_EQ(program.canvas.PressCellX, 6);
  // Nothing is recorded and nothing in the room changes.
  EXPECT_FALSE(program.room.RoomChanged);
}

TEST_F(CanvasToolTest, RightDragsBeyondSixteenBlocksKeepSixteen) {
  MakeRoom(64, 16);
  auto orig = [](int c, int r) { return static_cast<uint16_t>(0x0100 + r * 64 + c); };
  // 20 to the right: 16 columns from the anchor; the frame never grows past 16.
  Press(kRightButton, 0, 10, 1);
  for (int c = 11; c <= 30; ++c) Move(kRightButton, 0, c, 1);
  EXPECT_LE(program.canvas.Target1.Width, 16 * kT);
  Release(kRightButton, 0, 30, 1);
  EXPECT_EQ(program.clipboard.Clip.Columns(), 16);
  EXPECT_EQ(program.clipboard.Clip.ClipTiles[0], orig(10, 1));
  EXPECT_EQ(program.clipboard.Clip.ClipTiles[15], orig(25, 1));
  // 20 to the left: the 16 columns ending at the anchor.
  Press(kRightButton, 0, 40, 1);
  for (int c = 39; c >= 20; --c) Move(kRightButton, 0, c, 1);
  Release(kRightButton, 0, 20, 1);
  EXPECT_EQ(program.clipboard.Clip.Columns(), 16);
  EXPECT_EQ(program.clipboard.Clip.ClipTiles[0], orig(25, 1));
  EXPECT_EQ(program.clipboard.Clip.ClipTiles[15], orig(40, 1));
  EXPECT_EQ(program.canvas.DragStartCol, 25);
  EXPECT_LE(program.canvas.Target1.Width, 16 * kT);
}

TEST_F(CanvasToolTest, CopyWithLayerOneHiddenTakesLayerTwoWithBtsZero) {
  // With layer 1 hidden, the copy reads layer 2's words and sets every copied BTS to 0.
  program.room.Layer2.assign(static_cast<size_t>(kW * kH), 0x0777);
  program.levelView.ShowLayer1 = false;
  program.levelView.ShowLayer2 = true;
  Press(kRightButton, 0, 1, 1);
  Release(kRightButton, 0, 2, 1);
  EXPECT_EQ(program.clipboard.Clip.ClipTiles[0], 0x0777);
  EXPECT_EQ(program.clipboard.Clip.ClipBts[0], 0);
  EXPECT_EQ(program.clipboard.Clip.ClipBts[1], 0);
}

TEST_F(CanvasToolTest, RightPressShowsTheBlockTypeAndRedrawsForTheSameTypeHighlight) {
  // The type is the top four bits, so 0xB123 is type 11.
  program.room.Layer1[2 * kW + 3] = 0xB123;
  int shown = -1;
  // The hook checks that the guard is -1 while the picker is being set, so the picker's own
  // handler can tell the canvas set it. Afterwards the guard is back at 0.
  program.canvas.Hooks.SetBlockTypeScroll = [&](int v) {
    shown = v;
    EXPECT_EQ(program.canvas.BlockTypeScrollGuard, -1);
  };
  // With the pattern preview on, the press also asks for a redraw with start -1 and zero extents,
  // not just one block's.
  program.levelView.Switches.PatternPreviewCheck = true;
  Press(kRightButton, 0, 3, 2);
  EXPECT_EQ(shown, 11);
  EXPECT_EQ(program.canvas.BlockTypeScrollGuard, 0);
  EXPECT_EQ(program.canvas.PasteAnchorIndex, 2 * kW + 3);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back(), (DrawCall{-1, 0, 0, false}));
}

TEST_F(CanvasToolTest, MiddleDragPansOneBlockAnEventAndStopsAtTheEnds) {
  // As the steps below show, the horizontal value starts at 2, and the vertical starts at 0 and
  // cannot pass 1.
  CanvasScroll bars{2, 0, 3, 0, 0, 1};
  program.canvas.Hooks.GetScroll = [&] { return bars; };
  program.canvas.Hooks.SetScroll = [&](int32_t h, int32_t v) {
    bars.HValue = h;
    bars.VValue = v;
  };
  // Each move event scrolls one block against the pointer's offset from the pressed block, however
  // far the offset is. Four blocks right gives one step, the same point steps again, and at the
  // pressed block there is no step.
  Press(kMiddleButton, 0, 5, 5);
  Move(kMiddleButton, 0, 9, 5);  // right: the view goes left one block
  EXPECT_EQ(bars.HValue, 1);
  Move(kMiddleButton, 0, 9, 5);
  Move(kMiddleButton, 0, 9, 5);
  EXPECT_EQ(bars.HValue, 0);     // stops at 0
  Move(kMiddleButton, 0, 1, 1);  // left and up
  EXPECT_EQ(bars.HValue, 1);
  EXPECT_EQ(bars.VValue, 1);
  Move(kMiddleButton, 0, 1, 1);
  EXPECT_EQ(bars.VValue, 1);  // its maximum
  EXPECT_EQ(bars.HValue, 2);
  Move(kMiddleButton, 0, 5, 5);
  EXPECT_EQ(bars.HValue, 2);  // the start block: no step
  Release(kMiddleButton, 0, 5, 5);
  EXPECT_FALSE(program.room.RoomChanged);
}

TEST_F(CanvasToolTest, ScrollEditorChangesAScreenOncePerPress) {
  // At a tile size of 8, a left press hands the point to EditScrollAtPoint instead of painting.
  program.levelView.LevelTileSize = 8;
  int edits = 0;
  program.canvas.Hooks.EditScrollAtPoint = [&](double, double, int) { ++edits; };
  RoomLevel_MouseDown(program.Editing(), kLeftButton, 0, 10, 10);
  // A second press with no release between, and a drag, add no edit. After the release, a right
  // press edits again.
  RoomLevel_MouseDown(program.Editing(), kLeftButton, 0, 10, 10);
  RoomLevel_MouseMove(program.Editing(), kLeftButton, 0, 30, 10);
  EXPECT_EQ(edits, 1);
  RoomLevel_MouseUp(program.Editing(), kLeftButton, 0, 30, 10);
  EXPECT_FALSE(program.room.RoomChanged);
  RoomLevel_MouseDown(program.Editing(), kRightButton, 0, 10, 10);
  EXPECT_EQ(edits, 2);
}

TEST_F(CanvasToolTest, ShiftLeftMovesTheLiquidLineWhenFxIsPresent) {
  std::vector<double> moves;
  program.canvas.Hooks.MoveFX3Level = [&](double y) { moves.push_back(y); };
  // Here -1 counts as FX present. The shift press and the shift move each move the liquid line,
  // two calls, and paint nothing.
  program.objects.fx.FX1Present = -1;
  MakeBrush(1, 1);
  Press(kLeftButton, kShiftBit, 2, 2);
  Move(kLeftButton, kShiftBit, 2, 5);
  EXPECT_EQ(moves.size(), 2u);
  EXPECT_EQ(L1(2, 2), Original(2, 2));
  EXPECT_EQ(L1(2, 5), Original(2, 5));
  // Without FX the same gesture paints.
  program.objects.fx.FX1Present = 0;
  Press(kLeftButton, kShiftBit, 2, 2);
  EXPECT_EQ(L1(2, 2), 0x5200);
}

TEST_F(CanvasToolTest, DropsSetTheBlockUnderThePointAndRecordAStep) {
  // A Slopes1 drop writes base plus the hovered cell, 0x40 + 0x05 = 0x45, as the BTS under type 1,
  // and redraws that block with its neighbourhood.
  program.canvas.HoveredPickerCell = 0x05;
  program.btsPickers.Slopes1Base = 0x40;
  EXPECT_TRUE(RoomLevel_DragDrop(program.Editing(), "Slopes1", Px(3), Px(1), true, ""));
  EXPECT_EQ(Bts(3, 1), 0x45);
  EXPECT_EQ(L1(3, 1), 0x1000 | (Original(3, 1) & 0x0FFF));
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 1);
  EXPECT_EQ(draws.back(), (DrawCall{kW + 3, 0, 0, true}));
  // A BTS_Image1 drop reads its text as hex: 7c gives 0x7C and leaves the word alone, while zz is
  // not hex and gives 0.
  EXPECT_TRUE(RoomLevel_DragDrop(program.Editing(), "BTS_Image1", Px(4), Px(1), false, "7c"));
  EXPECT_EQ(Bts(4, 1), 0x7C);
  EXPECT_EQ(L1(4, 1), Original(4, 1));
  EXPECT_TRUE(RoomLevel_DragDrop(program.Editing(), "BTS_Image1", Px(5), Px(1), false, "zz"));
  EXPECT_EQ(Bts(5, 1), 0);
  // Another source, or a point outside the room, drops nothing.
  EXPECT_FALSE(RoomLevel_DragDrop(program.Editing(), "Slopes2", Px(6), Px(1), true, ""));
  EXPECT_FALSE(RoomLevel_DragDrop(program.Editing(), "Slopes1", Px(kW), Px(1), true, ""));
  EXPECT_FALSE(RoomLevel_DragDrop(program.Editing(), "Slopes1", Px(1), Px(kH), true, ""));
  EXPECT_FALSE(RoomLevel_DragDrop(program.Editing(), "Slopes1", -20, Px(1), true, ""));
  // Three accepted drops give three steps; the rejected drops record none.
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 3);
}

TEST_F(CanvasToolTest, KeysSaveUndoAndRecordQuickSlotsAtTheRelease) {
  int saves = 0, slotUses = 0;
  std::vector<int> handedOn;
  // The hooks count menu saves and quick-slot uses, and collect every key that is passed on to
  // RoomKeyCommand.
  program.canvas.Hooks.mnuSaveRoom_Click = [&] { ++saves; };
  program.canvas.Hooks.SetSavedBTS = [&](int16_t) { ++slotUses; };
  program.canvas.Hooks.RoomKeyCommand = [&](int16_t key, int16_t, int16_t rr, int16_t) {
    handedOn.push_back(key);
    EXPECT_EQ(rr, -1);
  };
  // Key 83 with shift value 2 saves with no countdown; with 3 it also sets the force-save
  // countdown to 100.
  RoomLevel_KeyDown(program.Editing(), 83, 2);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(program.toolWindows.ForceSaveCountdown, 0);
  RoomLevel_KeyDown(program.Editing(), 83, 3);
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(program.toolWindows.ForceSaveCountdown, 100);
  // F11 held: every repeat applies the slot; the release records one step.
  for (int i = 0; i < 3; ++i) RoomLevel_KeyDown(program.Editing(), 122, 0);
  EXPECT_EQ(slotUses, 3);
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 0);
  RoomLevel_KeyUp(program.Editing(), 122, 0);
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 1);
  // Key 192 sets TileInfoKeyHeld to -1 while held and back to 0 on release.
  RoomLevel_KeyDown(program.Editing(), 192, 0);
  EXPECT_EQ(program.canvas.TileInfoKeyHeld, -1);
  RoomLevel_KeyUp(program.Editing(), 192, 0);
  EXPECT_EQ(program.canvas.TileInfoKeyHeld, 0);
  // Every key-down above is also handed on, but no key-up is, and each hand-on gets -1 as its
  // third argument.
  EXPECT_EQ(handedOn, (std::vector<int>{83, 83, 122, 122, 122, 192}));
  // Ctrl+Z takes the step back.
  program.room.Layer1[0] = 0;
  RoomLevel_KeyDown(program.Editing(), 90, 2);
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 0);
  EXPECT_EQ(program.room.Layer1[0], 0x0100);
}

}  // namespace
}  // namespace editing

namespace editing {
namespace {

TEST(BtsTimer, TheTypingWindowRunsDownToZero) {
  RoomCanvasState s;
  s.BtsTypingWindow = 2;
  // Four ticks from 2 leave the window at 0, so the count stops at zero instead of going negative.
  for (int i = 0; i < 4; ++i) BTSTimer_Timer(s);
  EXPECT_EQ(s.BtsTypingWindow, 0);
}

}  // namespace
}  // namespace editing
