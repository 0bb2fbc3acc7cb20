// The scroll overlay's boxes by pixels: colours by scroll value, the thicker boxes of the scroll
// editor's zoom, rooms without a table, unknown values and the scroll-PLM marks.
#include <gtest/gtest.h>

#include <vector>

#include "render/ScrollOverlay.h"
#include "renderer_fixture.h"

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r << 16) | (g << 8) | b;
}

// A room of 2 x 2 screens drawn whole with the overlay hooked in.
struct OverlayScene : renderer_test::Scene {
  std::vector<uint8_t> marks;
  explicit OverlayScene(int zoom) : Scene(32, 32, zoom) {
    room.ScrollData.Screens = {0, 1, 2, 7};
    // Blocks whose pixels are never an overlay colour.
    for (size_t i = 0; i < room.Layer1.size(); ++i) room.Layer1[i] = renderer_test::Word(static_cast<int>(i % 7) + 1);
    view.Hooks.DrawScrollOverlay = [this](render::LevelRenderer& r, int16_t screen) {
      render::DrawScrollOverlay(r, screen, marks);
    };
  }
  // The room drawn without the overlay.
  render::PixelBuffer Plain() {
    auto hook = std::move(view.Hooks.DrawScrollOverlay);
    view.Hooks.DrawScrollOverlay = nullptr;
    render::PixelBuffer p = Picture();
    view.Hooks.DrawScrollOverlay = std::move(hook);
    return p;
  }
  // The pixel on the top edge of screen s's box at inset k.
  static uint32_t Edge(const render::PixelBuffer& p, int s, int k, int zoom) {
    const int x0 = (s % 2) * 16 * zoom, y0 = (s / 2) * 16 * zoom;
    return p.Pixel(x0 + k + 3, y0 + k);
  }
};

TEST(ScreenToTileIndex, RowByRowAndGuarded) {
  struct Case {
    int64_t n;
    int32_t w;
    int64_t index;
  } cases[] = {
      {0, 48, 0},
      {2, 48, 32},
      {4, 48, 784},  // second row, second screen: 16 + 1 x 16 x 48
      {5, 16, 5 * 256},
      // 200 screens wide (3200 blocks): screen 199 is at column 3184; the next row starts past 16 bits.
      {199, 3200, 3184},
      {200, 3200, 16 * 3200},
      {0, 0, 0},  // no width or a negative screen: the first block
      {3, -16, 0},
      {-1, 48, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(render::ScreenToTileIndex(c.n, c.w), c.index) << c.n << " " << c.w;
}

TEST(ScrollOverlay, BoxesByScrollValueAndZoom) {
  struct Case {
    int zoom;
    bool scrollsTicked;
    std::vector<std::vector<uint32_t>> insets;  // per screen, insets 0-3
  };
  const std::vector<uint32_t> none = {0, 0, 0, 0};
  const Case cases[] = {
      {16, true, {{0, Rgb(200, 0, 0), 0, 0}, {0, Rgb(0, 90, 250), 0, 0}, {0, Rgb(0, 200, 0), 0, 0}, none}},
      {8, true,
       {{0, Rgb(200, 0, 0), Rgb(150, 0, 0), Rgb(100, 0, 0)},
        {0, Rgb(0, 90, 250), Rgb(0, 60, 150), Rgb(0, 30, 125)},
        {0, Rgb(0, 200, 0), Rgb(0, 120, 0), Rgb(0, 100, 0)},
        none}},
      {16, false, {none, none, none, none}},
      // The scroll editor's zoom shows the boxes whether "Scrolls" is ticked or not.
      {8, false, {{0, Rgb(200, 0, 0), Rgb(150, 0, 0), Rgb(100, 0, 0)}, {0, Rgb(0, 90, 250), Rgb(0, 60, 150),
                  Rgb(0, 30, 125)}, {0, Rgb(0, 200, 0), Rgb(0, 120, 0), Rgb(0, 100, 0)}, none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << " " << c.scrollsTicked);
    OverlayScene scene(c.zoom);
    scene.view.Switches.mnuScrollAreas = c.scrollsTicked;
    const render::PixelBuffer p = scene.Picture(), plain = scene.Plain();
    for (int s = 0; s < 4; ++s) {
      for (int k = 0; k < 4; ++k) {
        // Without a box the room's own pixel shows.
        const uint32_t want = c.insets[s][k] ? c.insets[s][k] : OverlayScene::Edge(plain, s, k, c.zoom);
        EXPECT_EQ(OverlayScene::Edge(p, s, k, c.zoom), want) << s << "/" << k;
      }
    }
  }
}

TEST(ScrollOverlay, RoomWithoutATableShowsItsPointersColourOnEveryScreen) {
  struct Case {
    uint16_t pointer;
    uint32_t outer, inner;
  };
  for (const Case c : {Case{0x0000, Rgb(0, 90, 250), Rgb(0, 70, 200)}, Case{0x0001, Rgb(80, 200, 0), Rgb(0, 100, 0)},
                       Case{0x0042, Rgb(250, 80, 0), Rgb(200, 0, 0)}}) {
    OverlayScene scene(8);
    scene.room.NoScrollTable = -1;
    scene.room.CurrentStateData.ScrollPtr = c.pointer;
    const render::PixelBuffer p = scene.Picture(), plain = scene.Plain();
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(OverlayScene::Edge(p, s, 0, 8), c.outer) << c.pointer << "/" << s;
      EXPECT_EQ(OverlayScene::Edge(p, s, 1, 8), c.inner) << c.pointer << "/" << s;
      EXPECT_EQ(OverlayScene::Edge(p, s, 2, 8), OverlayScene::Edge(plain, s, 2, 8));
    }
  }
}

TEST(ScrollOverlay, PlmMarksSitAtInsetsFiveToEight) {
  OverlayScene scene(8);
  scene.marks = {1, 2, 3, 0};
  const render::PixelBuffer p = scene.Picture(), plain = scene.Plain();
  const uint32_t expected[3][4] = {{Rgb(150, 0, 0), Rgb(120, 0, 0), Rgb(100, 0, 0), Rgb(80, 0, 0)},
                                   {Rgb(0, 75, 200), Rgb(0, 60, 175), Rgb(0, 40, 150), Rgb(0, 30, 125)},
                                   {Rgb(0, 150, 0), Rgb(0, 120, 0), Rgb(0, 100, 0), Rgb(0, 80, 0)}};
  for (int s = 0; s < 3; ++s) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(OverlayScene::Edge(p, s, 5 + k, 8), expected[s][k]) << s << "/" << k;
  }
  for (int k = 4; k < 10; ++k) EXPECT_EQ(OverlayScene::Edge(p, 3, k, 8), OverlayScene::Edge(plain, 3, k, 8)) << k;
  // The box's corners are its own: the right edge of inset 1 ends at x0 + S - 2.
  EXPECT_EQ(p.Pixel(128 - 2, 50), Rgb(200, 0, 0));
  EXPECT_EQ(p.Pixel(128 - 2, 1), Rgb(200, 0, 0));
  EXPECT_EQ(p.Pixel(128 - 1, 50), plain.Pixel(128 - 1, 50));
}

}  // namespace
