// View geometry: room sizes, zooms, scroll limits, canvas offsets and the tile table's layout.
#include <gtest/gtest.h>

#include "render/ViewGeometry.h"

namespace {

using render::LevelView;

TEST(Geometry, ScrollLimits) {
  struct Case {
    int wScreens, hScreens, zoom, hBar, vBar;
    bool mode7;
    int hMax, vMax;
  } cases[] = {
      {2, 1, 16, 512, 256, false, 0, 0},    // 32 - 32
      {2, 1, 8, 512, 256, false, 0, 0},     // 32 - 64, raised to 0
      {4, 2, 16, 512, 256, false, 32, 16},  // 64 - 32, 32 - 16
      {4, 2, 24, 500, 250, false, 44, 22},  // 500 \ 24 = 20, 250 \ 24 = 10
      {50, 1, 48, 1920, 1080, false, 760, 0}, {1, 50, 8, 1920, 1080, false, 0, 665},
      {1, 1, 16, 512, 256, true, 32, 48},  // the 64 x 64 Mode 7 field
      {3, 3, 0, 512, 256, false, 0, 0},    // no zoom: no division
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.wScreens << "x" << k.hScreens << " zoom " << k.zoom);
    LevelView view;
    view.Switches.mnuEnableMode7 = k.mode7;
    int32_t sx = 0, sy = 0;
    const render::RoomViewSize r =
        render::SetRoomViewSize(view, k.zoom, k.wScreens, k.hScreens, k.hBar, k.vBar, k.mode7, sx, sy);
    EXPECT_EQ(view.RoomWidthBlocks, 16 * k.wScreens);
    EXPECT_EQ(view.RoomHeightBlocks, 16 * k.hScreens);
    EXPECT_EQ(view.LevelTileSize, k.zoom);
    EXPECT_EQ(r.Range.HMax, k.hMax);
    EXPECT_EQ(r.Range.VMax, k.vMax);
    EXPECT_EQ(r.CanvasWidth, int64_t{16} * k.wScreens * k.zoom);
    EXPECT_EQ(r.CanvasHeight, int64_t{16} * k.hScreens * k.zoom);
    EXPECT_EQ(r.Mode7Side, 64 * k.zoom);
  }
}

TEST(Geometry, ModeSevenFieldNeedsBothTheTilesetAndTheMenu) {
  LevelView view;
  int32_t sx = 0, sy = 0;
  // A Mode 7 tileset with the menu unchecked, and the menu checked without a Mode 7 tileset.
  EXPECT_EQ(render::SetRoomViewSize(view, 16, 1, 1, 512, 256, true, sx, sy).Range.HMax, 0);
  view.Switches.mnuEnableMode7 = true;
  EXPECT_EQ(render::SetRoomViewSize(view, 16, 1, 1, 512, 256, false, sx, sy).Range.HMax, 0);
  EXPECT_EQ(render::SetRoomViewSize(view, 16, 1, 1, 512, 256, true, sx, sy).Range.HMax, 32);
}

TEST(Geometry, ScrollPositionsAreKeptAboveEightBitsAndLoweredToTheMaximum) {
  LevelView view;
  int32_t sx = 288, sy = 40;  // a 20-screen room scrolled to its right end
  render::RoomViewSize r = render::SetRoomViewSize(view, 16, 20, 2, 512, 256, false, sx, sy);
  EXPECT_EQ(r.Range.HMax, 288);
  EXPECT_EQ(sx, 288);
  EXPECT_EQ(sy, 16);  // 32 - 16
  EXPECT_EQ(r.ScrollX, 288);
  EXPECT_EQ(r.ScrollY, 16);
  sx = 700;
  r = render::SetRoomViewSize(view, 48, 20, 2, 1920, 1080, false, sx, sy);
  EXPECT_EQ(sx, 320 - 40);
  EXPECT_EQ(sy, 10);  // 32 - 22
}

TEST(Geometry, CanvasOffsetForScroll) {
  struct Case {
    int32_t value;
    int zoom;
    int64_t canvas;
    int viewLength;
    int32_t offset;
  } cases[] = {
      {0, 16, 2048, 500, 0},         {10, 16, 2048, 500, 160},
      {97, 16, 2048, 500, 1548},  // the far edge stays at the view's edge
      {5, 16, 400, 500, 0},       // the canvas fits the view
      {760, 48, 38400, 1920, 36480}, {-3, 16, 2048, 500, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(render::CanvasOffsetForScroll(k.value, k.zoom, k.canvas, k.viewLength), k.offset) << k.value;
  }
}

TEST(Geometry, LevelTileSizeByMenuIndex) {
  const std::optional<int16_t> zooms[] = {16, 24, 32, 48, std::nullopt, 8, std::nullopt};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(render::LevelZoomOfIndex(i), zooms[i]) << i;
  EXPECT_EQ(render::LevelZoomOfIndex(-1), std::nullopt);

  LevelView view;
  view.LevelTileSize = 0;
  bool plm = false;
  // A zoom of 0 counts as 16, so choosing 16 does nothing, and the separator never does anything.
  EXPECT_FALSE(render::SetLevelTileSize(view, 0, false, false, plm));
  EXPECT_EQ(view.LevelTileSize, 16);
  EXPECT_FALSE(render::SetLevelTileSize(view, 4, false, true, plm));
  // During start-up the current zoom is applied again.
  EXPECT_TRUE(render::SetLevelTileSize(view, 0, false, true, plm));

  // The old zoom is the one before the change, so the cursor frames scale by 48 / 16.
  const auto change = render::SetLevelTileSize(view, 3, false, false, plm);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->OldZoom, 16);
  EXPECT_EQ(change->NewZoom, 48);
  EXPECT_FALSE(plm);
  // The scroll-PLM command enters the scroll editor zoom with its flag.
  const auto plmChange = render::SetLevelTileSize(view, 5, true, false, plm);
  ASSERT_TRUE(plmChange);
  EXPECT_EQ(plmChange->NewZoom, 8);
  EXPECT_TRUE(plm);
}

TEST(Geometry, TableTileLayout) {
  struct Case {
    int index, area;
    bool mode7Frame;
    int size, side, vMax;
    std::optional<int32_t> height;
  } cases[] = {
      {0, 0, false, 16, 512, 16, 280},          {0, 6, true, 16, 512, 8, 280},
      {1, 0, false, 32, 1024, 24, 297},         {1, 6, false, 32, 1024, 16, 297},
      {1, 0, true, 32, 1024, 24, std::nullopt},
  };
  for (const Case& k : cases) {
    LevelView view;
    const auto t = render::SetTableTileSize(view, k.index, k.area, k.mode7Frame);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Size, k.size);
    EXPECT_EQ(t->PictureSide, k.side);
    EXPECT_EQ(t->VScrollMax, k.vMax);
    EXPECT_EQ(t->WindowHeight, k.height);
    EXPECT_EQ(t->ResetScroll, k.size != 16);
    EXPECT_EQ(view.TableTileSize, k.size);
  }
  LevelView view;
  view.TableTileSize = 0;
  EXPECT_FALSE(render::SetTableTileSize(view, 2, 0, false));
  EXPECT_EQ(view.TableTileSize, 16);
}

}  // namespace
