// Pixels of the two layers: flips, layer 2 behind layer 1's transparent pixels, hidden layers.
#include <gtest/gtest.h>

#include "renderer_fixture.h"

namespace {

using namespace renderer_test;

// Every pixel of cell (c, r) of the picture against the expected block.
void ExpectCell(const render::PixelBuffer& pic, int c, int r, int z, uint16_t word, const uint16_t* under) {
  for (int j = 0; j < z; ++j) {
    for (int i = 0; i < z; ++i) {
      ASSERT_EQ(pic.Pixel(c * z + i, r * z + j), Expected(word, i, j, z, under))
          << "cell " << c << "," << r << " pixel " << i << "," << j << " zoom " << z;
    }
  }
}

class LayerPixels : public ::testing::TestWithParam<int> {};

// One block of each flip on layer 1, over layer-2 blocks with flips of their own.
TEST_P(LayerPixels, FlipsAndLayer2ThroughTransparentPixels) {
  const int z = GetParam();
  Scene s(4, 2, z);
  for (int f = 0; f < 4; ++f) {
    s.room.Layer1[f] = Word(5 + 300 * f, f);  // blocks in all four sheet quarters (H = 0-3)
    s.room.Layer2[f] = Word(40 + f, 3 - f);
    s.room.Layer1[4 + f] = Word(1023 - f, f);
    s.room.Layer2[4 + f] = Word(700 + f, f);
  }
  const render::PixelBuffer pic = s.Picture();
  ASSERT_EQ(pic.Width(), 4 * z);
  ASSERT_EQ(pic.Height(), 2 * z);
  for (int n = 0; n < 8; ++n) ExpectCell(pic, n % 4, n / 4, z, s.room.Layer1[n], &s.room.Layer2[n]);
  EXPECT_TRUE(s.view.ShowLayer1);
  EXPECT_TRUE(s.view.ShowLayer2);
}

TEST_P(LayerPixels, HiddenLayers) {
  const int z = GetParam();
  Scene s(2, 1, z);
  s.room.Layer1 = {Word(7, 1), Word(9, 2)};
  s.room.Layer2 = {Word(20, 0), Word(21, 3)};

  // Layer 2 off: layer 1 covers its cells, colour-0 pixels black.
  s.view.Switches.mnuLayer2 = false;
  render::PixelBuffer pic = s.Picture();
  ExpectCell(pic, 0, 0, z, s.room.Layer1[0], nullptr);
  ExpectCell(pic, 1, 0, z, s.room.Layer1[1], nullptr);
  EXPECT_FALSE(s.view.ShowLayer2);

  // Layer 1 off: layer 2 alone, opaque.
  s.view.Switches.mnuLayer2 = true;
  s.view.Switches.mnuLayer1 = false;
  pic = s.Picture();
  ExpectCell(pic, 0, 0, z, s.room.Layer2[0], nullptr);
  ExpectCell(pic, 1, 0, z, s.room.Layer2[1], nullptr);

  // Both off: the canvas is cleared and no block is drawn.
  s.view.Switches.mnuLayer2 = false;
  pic = s.Picture();
  for (uint32_t p : pic.Pixels()) ASSERT_EQ(p, 0u);
}

INSTANTIATE_TEST_SUITE_P(Zooms, LayerPixels, ::testing::Values(16, 24, 8, 48));

TEST(LayerPixels, RoomWithoutLayer2NeverDrawsIt) {
  Scene s(2, 1, 16, /*layer2=*/false);
  s.room.Layer1 = {Word(3), Word(4, 1)};
  s.room.Layer2 = {Word(50)};  // the single element of a room without layer 2
  const render::PixelBuffer pic = s.Picture();
  EXPECT_FALSE(s.view.ShowLayer2);
  ExpectCell(pic, 0, 0, 16, s.room.Layer1[0], nullptr);
  ExpectCell(pic, 1, 0, 16, s.room.Layer1[1], nullptr);
}

TEST(LayerPixels, XFlipAnchorsAtTheRightColumnAndStaysInItsCell) {
  Scene s(3, 1, 16);
  s.view.Switches.mnuLayer2 = false;
  s.room.Layer1 = {Word(1), Word(2, 1), Word(3)};
  const render::PixelBuffer pic = s.Picture();
  // Column 16 + 15 shows source column 0 of block 2; the neighbours keep their own first columns.
  EXPECT_EQ(pic.Pixel(31, 12), SheetColor(2, 0, 12));
  EXPECT_EQ(pic.Pixel(16, 12), SheetColor(2, 15, 12));
  EXPECT_EQ(pic.Pixel(15, 12), SheetColor(1, 15, 12));
  EXPECT_EQ(pic.Pixel(32, 12), SheetColor(3, 0, 12));
}

TEST(LayerPixels, ShortLayer2AndOutOfRangeBlocksAreSkipped) {
  Scene s(4, 1, 16);
  s.room.Layer1 = {Word(1), Word(2), Word(3)};  // shorter than the room
  s.room.Layer2 = {Word(10), Word(11)};         // shorter than layer 1
  render::PixelBuffer pic = s.Picture();
  ExpectCell(pic, 0, 0, 16, s.room.Layer1[0], &s.room.Layer2[0]);
  ExpectCell(pic, 2, 0, 16, s.room.Layer1[2], nullptr);              // no layer 2 under it
  for (int j = 0; j < 16; ++j) EXPECT_EQ(pic.Pixel(48 + 5, j), 0u);  // nothing at all in cell 3

  // The neighbourhood redraw reaches block -1 when started from the whole room; it is skipped.
  s.view.Switches.mnuGrid = true;
  render::CanvasSurface surface;
  ASSERT_TRUE(surface.Image.Create(64, 16));
  render::LevelRenderer(s.view, s.room, surface).DrawRoomLevel(-1, 0, 0, true);
  EXPECT_EQ(s.view.DrawBlockIndex, -1);
}

TEST(LayerPixels, NothingIsDrawnWhileARoomLoads) {
  Scene s(2, 1, 16);
  s.room.Layer1 = {Word(1), Word(2)};
  ASSERT_TRUE(s.view.RoomLevel.Image.Create(32, 16));
  s.view.RoomLevel.Image.Fill(0x123456);
  int refreshes = 0;
  s.view.Hooks.Refresh = [&] { ++refreshes; };
  s.view.RoomLoading = true;
  render::DrawRoomLevel(s.view, s.room, -1, 0, 0, false);
  EXPECT_EQ(s.view.RoomLevel.Image.Pixel(20, 10), 0x123456u);
  EXPECT_EQ(refreshes, 0);
  s.view.RoomLoading = false;
  render::DrawRoomLevel(s.view, s.room, -1, 0, 0, false);
  EXPECT_EQ(s.view.RoomLevel.Image.Pixel(20, 10), SheetColor(2, 4, 10));
  EXPECT_EQ(refreshes, 1);
}

}  // namespace
