// The canvas as a window onto the room: a view shows exactly what the whole room shows there, scrolling
// keeps it so, and partial redraws repaint only the blocks they name.
#include <gtest/gtest.h>

#include <random>

#include "renderer_fixture.h"

namespace {

using namespace renderer_test;

// A room of mixed blocks: every flip, marker types, size boxes reaching into the next blocks.
void FillMixed(Scene& s, unsigned seed) {
  std::mt19937 rng(seed);
  for (size_t n = 0; n < s.room.Layer1.size(); ++n) {
    const int type = std::uniform_int_distribution<int>(0, 15)(rng);
    s.room.Layer1[n] = Word(rng() % 1024, rng() % 4, type);
    s.room.Layer2[n] = Word(rng() % 1024, rng() % 4);
    s.room.Bts[n] = static_cast<uint8_t>(rng() % 9);
  }
  auto& sw = s.view.Switches;
  sw.mnuGrid = sw.PatternPreviewCheck = sw.PatternHFlipCheck = sw.PatternVFlipCheck = true;
  sw.VScroll1 = 7;
  // An overlay that, like the size boxes, reaches one block right and down.
  s.view.Hooks.DrawTileBTSOverlay = [](render::LevelRenderer& r, int32_t x, int32_t y) {
    const int32_t n = r.View().DrawBlockIndex;
    const int type = r.Room().Layer1[static_cast<size_t>(n)] >> 12;
    const auto box = render::BtsSizeBox(r.Room().Bts[static_cast<size_t>(n)]);
    if (render::HasSizeBox(type) && box) r.DrawSelectionBox(x, y, box->W, box->H, box->Yellow, false);
  };
  // A scroll overlay: one outline around every screen of 16 x 16 blocks.
  s.view.Hooks.DrawScrollOverlay = [](render::LevelRenderer& r, int16_t) {
    const int side = 16 * r.Zoom();
    for (int sy = 0; sy * 16 < r.View().RoomHeightBlocks; ++sy) {
      for (int sx = 0; sx * 16 < r.View().RoomWidthBlocks; ++sx) {
        r.Box(sx * side + 2, sy * side + 2, sx * side + side - 3, sy * side + side - 3, 0x00C800);
      }
    }
  };
}

// The view's pixels against the picture; outside the room they are black.
void ExpectViewMatches(const render::PixelBuffer& picture, const render::CanvasSurface& view) {
  for (int j = 0; j < view.Height(); ++j) {
    for (int i = 0; i < view.Width(); ++i) {
      const int x = view.OriginX + i, y = view.OriginY + j;
      ASSERT_EQ(view.Image.Pixel(i, j), picture.Pixel(x, y)) << "canvas pixel " << x << "," << y;
    }
  }
}

TEST(View, ShowsWhatTheWholeRoomShowsAtEveryZoom) {
  for (int z : {8, 16, 24, 32, 48}) {
    SCOPED_TRACE(z);
    Scene s(48, 32, z);
    FillMixed(s, 7u + z);
    const render::PixelBuffer picture = s.Picture();
    render::ResizeRoomLevel(s.view, s.room, 203, 117);
    for (auto [ox, oy] : {std::pair{0, 0}, {z * 5 + 3, z * 2 + 1}, {48 * z - 150, 32 * z - 60}}) {
      render::MoveRoomLevel(s.view, s.room, ox, oy);  // far moves redraw everything
      render::DrawRoomLevel(s.view, s.room, -1, 0, 0, false);
      ExpectViewMatches(picture, s.view.RoomLevel);
    }
  }
}

TEST(View, ScrollingDrawsTheUncoveredStripsRight) {
  Scene s(64, 40, 24);
  FillMixed(s, 3u);
  const render::PixelBuffer picture = s.Picture();
  render::ResizeRoomLevel(s.view, s.room, 240, 168);
  int refreshes = 0;
  s.view.Hooks.Refresh = [&] { ++refreshes; };
  // Steps of whole blocks (as the scroll bars move) and odd pixel steps, in every direction.
  const std::pair<int, int> steps[] = {{24, 0},  {0, 24},  {48, 72}, {-24, 0},
                                       {0, -48}, {-7, 13}, {31, -5}, {200, 150}};
  int32_t x = 24 * 10, y = 24 * 8;
  for (auto [dx, dy] : steps) {
    x += dx;
    y += dy;
    render::MoveRoomLevel(s.view, s.room, x, y);
    ExpectViewMatches(picture, s.view.RoomLevel);
  }
  EXPECT_EQ(refreshes, static_cast<int>(std::size(steps)));
}

TEST(View, ARoomNarrowerThanTheViewIsBlackBeyondItsEdge) {
  Scene s(4, 2, 16);
  FillMixed(s, 11u);
  render::ResizeRoomLevel(s.view, s.room, 100, 50);
  const render::PixelBuffer& img = s.view.RoomLevel.Image;
  for (int j = 0; j < 50; ++j) {
    for (int i = 64; i < 100; ++i) ASSERT_EQ(img.Pixel(i, j), 0u);
  }
  for (int i = 0; i < 100; ++i) ASSERT_EQ(img.Pixel(i, 40), 0u);
}

TEST(View, PartialRedrawRepaintsOnlyTheNamedBlocksInView) {
  Scene s(40, 20, 16);
  FillMixed(s, 5u);
  s.view.Hooks = {};
  s.view.Switches = {};
  render::ResizeRoomLevel(s.view, s.room, 160, 96);  // blocks 10-19 x 4-9 at this origin
  render::MoveRoomLevel(s.view, s.room, 160, 64);
  const render::PixelBuffer before = s.view.RoomLevel.Image;

  // Change a 3 x 2 stroke at column 12, row 5 and two blocks elsewhere; redraw the stroke only.
  const int start = 5 * 40 + 12;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) s.room.Layer1[static_cast<size_t>(start + c + r * 40)] = Word(900 + c, 0);
  }
  s.room.Layer1[4 * 40 + 10] = Word(1);  // in view, not redrawn
  s.room.Layer1[0] = Word(2);            // out of view
  render::DrawRoomLevel(s.view, s.room, start, 2, 1, false);
  const render::PixelBuffer& img = s.view.RoomLevel.Image;
  for (int j = 0; j < 96; ++j) {
    for (int i = 0; i < 160; ++i) {
      const int c = 10 + i / 16, r = 4 + j / 16;
      const bool stroke = c >= 12 && c <= 14 && r >= 5 && r <= 6;
      if (!stroke) {
        ASSERT_EQ(img.Pixel(i, j), before.Pixel(i, j)) << i << "," << j;
      } else {
        const size_t n = static_cast<size_t>(r * 40 + c);
        ASSERT_EQ(img.Pixel(i, j), Expected(s.room.Layer1[n], i % 16, j % 16, 16, &s.room.Layer2[n]));
      }
    }
  }

  // A stroke wholly out of view changes nothing; one crossing the edge repaints its visible part.
  const render::PixelBuffer kept = img;
  render::DrawRoomLevel(s.view, s.room, 0, 3, 3, false);
  EXPECT_EQ(std::vector<uint32_t>(img.Pixels().begin(), img.Pixels().end()),
            std::vector<uint32_t>(kept.Pixels().begin(), kept.Pixels().end()));
  s.room.Layer1[4 * 40 + 9] = Word(3);
  s.room.Layer1[4 * 40 + 10] = Word(4);
  render::DrawRoomLevel(s.view, s.room, 4 * 40 + 9, 1, 0, false);
  EXPECT_EQ(img.Pixel(3, 12), SheetColor(4, 3, 12));
}

TEST(View, WholeRoomPictureOfFortyEightScreens) {
  for (auto [w, h] : {std::pair{16, 3}, {6, 8}}) {
    Scene s(16 * w, 16 * h, 32);
    FillMixed(s, 1u);
    const render::PixelBuffer pic = render::DrawWholeRoomPicture(s.view, s.room);
    EXPECT_EQ(pic.Width(), 256 * w);
    EXPECT_EQ(pic.Height(), 256 * h);
    EXPECT_EQ(s.view.LevelTileSize, 32);  // the view keeps its zoom
    // The last block, bottom right.
    const size_t n = s.room.Layer1.size() - 1;
    s.view.Switches = {};
    s.view.Hooks = {};
    const render::PixelBuffer plain = render::DrawWholeRoomPicture(s.view, s.room);
    EXPECT_EQ(plain.Pixel(pic.Width() - 1, pic.Height() - 1),
              Expected(s.room.Layer1[n], 15, 15, 16, &s.room.Layer2[n]));
  }
}

}  // namespace

namespace {

TEST(View, ChangedSheetsAreDrawnAfterAFullRedraw) {
  Scene s(40, 30, 24);
  s.room.Layer1.assign(s.room.Layer1.size(), renderer_test::Word(33));
  render::ResizeRoomLevel(s.view, s.room, 480, 360);
  EXPECT_EQ(s.view.RoomLevel.Image.Pixel(24 * 3 + 23, 24 * 2 + 23), renderer_test::SheetColor(33, 15, 15));
  // An edit of one pixel of block 33 in place, and another tileset's sheets at the same address.
  s.sheets.Color.SetPixel(16 * 1 + 15, 16 * 1 + 15, 0xABCDEF);
  render::DrawRoomLevel(s.view, s.room, -1, 0, 0, false);
  EXPECT_EQ(s.view.RoomLevel.Image.Pixel(24 * 3 + 23, 24 * 2 + 23), 0xABCDEFu);
  s.sheets.Mask.Fill(0xFFFFFF);  // every pixel transparent: layer 2 shows everywhere
  s.sheets.Color.SetPixel(16 * 0 + 4, 16 * 0 + 4, 0x010203);
  render::DrawRoomLevel(s.view, s.room, -1, 0, 0, false);
  EXPECT_EQ(s.view.RoomLevel.Image.Pixel(24 * 3 + 6, 24 * 2 + 6), 0x010203u);  // layer 2's block 0
}

}  // namespace
