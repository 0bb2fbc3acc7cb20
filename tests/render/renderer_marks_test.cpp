// Highlights, markers, size boxes and the overlay hooks.
#include <gtest/gtest.h>

#include <vector>

#include "renderer_fixture.h"

namespace {

using namespace renderer_test;
namespace colors = render::level_colors;

TEST(Marks, SameTypeHighlightInsetByZoom) {
  struct Case {
    int zoom, inset;  // inset 0: no inner box
  } cases[] = {{8, 0}, {16, 2}, {24, 3}, {48, 6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.zoom);
    Scene s(2, 1, k.zoom);
    s.view.Switches.mnuLayer2 = false;
    s.view.Switches.PatternPreviewCheck = true;
    s.view.Switches.VScroll1 = 3;
    s.room.Layer1 = {Word(100, 0, 3), Word(101, 0, 4)};
    const render::PixelBuffer pic = s.Picture();
    const int z = k.zoom, mid = z / 2 + 1;
    EXPECT_EQ(pic.Pixel(0, mid), colors::kSameTypeOuter);
    EXPECT_EQ(pic.Pixel(z - 1, z - 1), colors::kSameTypeOuter);
    EXPECT_EQ(pic.Pixel(z, mid), Expected(s.room.Layer1[1], 0, mid, z, nullptr));  // other type: none
    if (k.inset) {
      EXPECT_EQ(pic.Pixel(k.inset, mid), colors::kSameTypeInner);
      EXPECT_EQ(pic.Pixel(z - 1 - k.inset, z - 1 - k.inset), colors::kSameTypeInner);
      EXPECT_EQ(pic.Pixel(k.inset - 1, mid), Expected(s.room.Layer1[0], k.inset - 1, mid, z, nullptr));
    } else {
      EXPECT_EQ(pic.Pixel(1, mid), Expected(s.room.Layer1[0], 1, mid, z, nullptr));
    }
  }
}

TEST(Marks, LayerOneHiddenDropsTypeMarksButFlipsFollowLayer2) {
  Scene s(2, 1, 16);
  s.view.Switches.mnuLayer1 = false;
  s.view.Switches.mnuGrid = true;
  s.view.Switches.PatternPreviewCheck = true;
  s.view.Switches.PatternHFlipCheck = true;
  s.view.Switches.VScroll1 = 2;
  s.room.Layer1 = {Word(1, 0, 2), Word(2, 1, 5)};  // type 2 with a BTS, H-Copy; layer 1 not flipped at 0
  s.room.Bts = {7, 0};
  s.room.Layer2 = {Word(30, 1), Word(31, 0)};  // layer 2 flipped at 0, not at 1
  int overlays = 0;
  s.view.Hooks.DrawTileBTSOverlay = [&](render::LevelRenderer&, int32_t, int32_t) { ++overlays; };

  render::PixelBuffer pic = s.Picture();
  EXPECT_EQ(pic.Pixel(1, 8), colors::kFlip);                                   // from layer 2's X flip
  EXPECT_EQ(pic.Pixel(0, 8), Expected(s.room.Layer2[0], 0, 8, 16, nullptr));   // no same-type box
  EXPECT_EQ(pic.Pixel(17, 8), Expected(s.room.Layer2[1], 1, 8, 16, nullptr));  // no flip, no marker
  EXPECT_EQ(overlays, 0);

  // Unlocked layers bring the type marks and the overlay back.
  s.view.LayersUnlocked = true;
  pic = s.Picture();
  EXPECT_EQ(pic.Pixel(0, 8), colors::kSameTypeOuter);
  EXPECT_EQ(pic.Pixel(16, 8), colors::kExtensionBar);
  EXPECT_EQ(overlays, 2);
}

TEST(Marks, FlipHighlights) {
  Scene s(4, 1, 16);
  s.view.Switches.mnuLayer2 = false;
  s.room.Layer1 = {Word(1, 0), Word(2, 1), Word(3, 2), Word(4, 3)};
  struct Case {
    bool x, y, xy;
    bool marked[4];
  } cases[] = {{true, false, false, {false, true, false, true}},
               {false, true, false, {false, false, true, true}},
               {false, false, true, {false, false, false, true}}};
  for (const Case& k : cases) {
    s.view.Switches.PatternHFlipCheck = k.x;
    s.view.Switches.PatternVFlipCheck = k.y;
    s.view.Switches.PatternHVFlipCheck = k.xy;
    const render::PixelBuffer pic = s.Picture();
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(pic.Pixel(16 * n + 14, 9) == colors::kFlip, k.marked[n]) << n;
      EXPECT_NE(pic.Pixel(16 * n + 15, 9), colors::kFlip);  // inset by one
    }
  }
}

TEST(Marks, Type2MarkNeedsTheBtsViewAndAByteInBts) {
  Scene s(3, 1, 16);
  s.view.Switches.mnuLayer2 = false;
  s.room.Layer1 = {Word(1, 0, 2), Word(2, 0, 2), Word(3, 0, 2)};
  s.room.Bts = {0, 9};  // shorter than layer 1: block 2 has no BTS byte
  EXPECT_NE(s.Picture().Pixel(16 + 1, 9), colors::kType2Bts);  // BTS view off
  s.view.Switches.mnuGrid = true;
  const render::PixelBuffer pic = s.Picture();
  EXPECT_NE(pic.Pixel(1, 9), colors::kType2Bts);       // BTS 0
  EXPECT_EQ(pic.Pixel(16 + 1, 9), colors::kType2Bts);  // BTS 9
  EXPECT_EQ(pic.Pixel(16 + 14, 14), colors::kType2Bts);
  EXPECT_NE(pic.Pixel(32 + 1, 9), colors::kType2Bts);  // past the end of Bts
}

TEST(Marks, ExtensionBlockBarsAndBox) {
  Scene s(2, 1, 16);
  s.view.Switches.mnuLayer2 = false;
  s.view.Switches.mnuGrid = true;
  s.room.Layer1 = {Word(1, 0, 5), Word(2, 0, 13)};
  const render::PixelBuffer pic = s.Picture();
  // H-Copy: bars at columns 0-2 and 13-15, rows 5-10 (b = 4); the box at inset 1 drawn last.
  EXPECT_EQ(pic.Pixel(0, 5), colors::kExtensionBar);
  EXPECT_EQ(pic.Pixel(2, 7), colors::kExtensionBar);
  EXPECT_EQ(pic.Pixel(1, 7), colors::kExtensionBox);
  EXPECT_EQ(pic.Pixel(15, 10), colors::kExtensionBar);
  EXPECT_EQ(pic.Pixel(0, 4), Expected(s.room.Layer1[0], 0, 4, 16, nullptr));
  EXPECT_EQ(pic.Pixel(5, 14), colors::kExtensionBox);
  // V-Copy: bars across rows 0-2 and 13-15, columns 5-10.
  EXPECT_EQ(pic.Pixel(16 + 5, 0), colors::kExtensionBar);
  EXPECT_EQ(pic.Pixel(16 + 10, 15), colors::kExtensionBar);
  EXPECT_EQ(pic.Pixel(16 + 4, 0), Expected(s.room.Layer1[1], 4, 0, 16, nullptr));
}

TEST(Marks, SelectionBoxScalesItsBlockCounts) {
  Scene s(4, 4, 24);
  render::CanvasSurface surface;
  ASSERT_TRUE(surface.Image.Create(96, 96));
  render::LevelRenderer r(s.view, s.room, surface);
  r.DrawSelectionBox(24, 0, 2, 1, true, false);
  EXPECT_EQ(surface.Image.Pixel(24, 0), colors::kSelectionRed);
  EXPECT_EQ(surface.Image.Pixel(24 + 47, 23), colors::kSelectionRed);
  EXPECT_EQ(surface.Image.Pixel(24 + 48, 23), 0u);
  EXPECT_EQ(surface.Image.Pixel(25, 1), colors::kSelectionYellow);
  EXPECT_EQ(surface.Image.Pixel(24 + 46, 22), colors::kSelectionYellow);
  EXPECT_EQ(surface.Image.Pixel(26, 2), 0u);
  r.DrawSelectionBox(0, 48, 1, 2, false, true);
  EXPECT_EQ(surface.Image.Pixel(2, 48 + 45), 0u);
  EXPECT_EQ(surface.Image.Pixel(1, 48 + 46), colors::kSelectionCyan);
  EXPECT_EQ(surface.Image.Pixel(0, 48 + 47), colors::kSelectionRed);
}

TEST(Marks, NeighbourhoodRedrawDrawsEveryMultiBlockSizeBox) {
  Scene s(6, 4, 16);
  s.view.Switches.mnuGrid = true;
  s.room.Layer1[20] = Word(1, 0, 11);  // crumble 2 x 2, far from the painted block
  s.room.Bts[20] = 0x03;
  s.room.Layer1[9] = Word(1, 0, 12);  // shot, one block: left to the per-block overlay
  s.room.Bts[9] = 0x04;
  s.room.Layer1[4] = Word(1, 0, 15);  // bomb 2 x 1 without the yellow outline
  s.room.Bts[4] = 0x05;
  ASSERT_TRUE(s.view.RoomLevel.Image.Create(96, 64));
  render::DrawRoomLevel(s.view, s.room, 0, 0, 0, true);  // a one-block stroke at block 0
  const render::PixelBuffer& img = s.view.RoomLevel.Image;
  // Block 20 is column 2, row 3; its box runs to the bottom-right of column 3.
  EXPECT_EQ(img.Pixel(32, 48), colors::kSelectionRed);
  EXPECT_EQ(img.Pixel(63, 63), colors::kSelectionRed);
  EXPECT_EQ(img.Pixel(33, 62), colors::kSelectionYellow);
  // Block 4 is column 4, row 0: 32 pixels wide, no yellow.
  EXPECT_EQ(img.Pixel(64 + 31, 15), colors::kSelectionRed);
  EXPECT_NE(img.Pixel(65, 1), colors::kSelectionYellow);
  // Block 9 (column 3, row 1) has none.
  EXPECT_NE(img.Pixel(48, 16 + 8), colors::kSelectionRed);
  EXPECT_EQ(s.view.DrawBlockIndex, -1);

  // Without the BTS view the boxes are not drawn.
  s.view.Switches.mnuGrid = false;
  s.view.RoomLevel.Image.Fill(0);
  render::DrawRoomLevel(s.view, s.room, 0, 0, 0, true);
  EXPECT_NE(img.Pixel(32, 48), colors::kSelectionRed);
}

TEST(Marks, OverlayHookSeesTheBlockBeingDrawnInOrder) {
  Scene s(3, 2, 24);
  s.view.Switches.mnuGrid = true;
  std::vector<int32_t> seen;
  s.view.Hooks.DrawTileBTSOverlay = [&](render::LevelRenderer& r, int32_t x, int32_t y) {
    const int32_t n = r.View().DrawBlockIndex;
    EXPECT_EQ(x, 24 * (n % 3));
    EXPECT_EQ(y, 24 * (n / 3));
    seen.push_back(n);
  };
  int scrollOverlays = 0;
  s.view.Hooks.DrawScrollOverlay = [&](render::LevelRenderer&, int16_t screen) {
    EXPECT_EQ(screen, -1);
    ++scrollOverlays;
  };
  s.Picture();
  EXPECT_EQ(seen, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(scrollOverlays, 1);

  // A partial redraw: rows from the bottom, columns from the right.
  seen.clear();
  ASSERT_TRUE(s.view.RoomLevel.Image.Create(72, 48));
  render::DrawRoomLevel(s.view, s.room, 1, 1, 1, false);
  EXPECT_EQ(seen, (std::vector<int32_t>{5, 4, 2, 1}));
}

TEST(Marks, SizeBoxTable) {
  for (int bts = 0; bts < 8; ++bts) {
    const auto box = render::BtsSizeBox(static_cast<uint8_t>(bts));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->W, (bts == 1 || bts == 3 || bts == 5 || bts == 7) ? 2 : 1);
    EXPECT_EQ(box->H, (bts == 2 || bts == 3 || bts == 6 || bts == 7) ? 2 : 1);
    EXPECT_EQ(box->Yellow, bts < 4);
  }
  EXPECT_FALSE(render::BtsSizeBox(8));
}

}  // namespace
