/*
 * Draws the scroll overlay through LevelRenderer::Box and places each screen from its index and
 * the room's width in blocks: a screen is 16 blocks across, and screens run left to right, then
 * down. DrawScrollOverlay decides whether anything is drawn and for which screens. DrawScrollBox
 * takes its colours from the room's scroll table, or from the scroll pointer when the room has
 * none, and then adds the PLM marks.
 */
#include "render/ScrollOverlay.h"

#include "render/LevelRenderer.h"

namespace render {

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  // Packs the channels as 0x00RRGGBB, the layout of the pixel buffers.
  return (r << 16) | (g << 8) | b;
}

// The box at inset k of a screen whose top-left pixel is (x0, y0) and side s pixels.
void InsetBox(LevelRenderer& r, int64_t x0, int64_t y0, int64_t side, int k, uint32_t color) {
  // Box takes inclusive corners; inset k pulls every side in by k pixels, so insets 0, 1 and 2
  // give nested one-pixel rings.
  r.Box(static_cast<int32_t>(x0 + k), static_cast<int32_t>(y0 + k), static_cast<int32_t>(x0 + side - 1 - k),
        static_cast<int32_t>(y0 + side - 1 - k), color);
}

}  // namespace

int64_t ScreenToTileIndex(int64_t s, int32_t widthBlocks) {
  if (widthBlocks <= 0 || s < 0) return 0;
  // With widthBlocks 32 and s = 3: 48 % 32 = 16, plus (48 / 32) * 16 * 32 = 512, which gives 528,
  // column 16 of block row 16.
  return (s * 16) % widthBlocks + ((s * 16) / widthBlocks) * 16 * widthBlocks;
}

void DrawScrollOverlay(LevelRenderer& r, int16_t screen, std::span<const uint8_t> plmMarks) {
  const LevelView& v = r.View();
  if (v.LevelTileSize != kScrollEditorZoom && !v.Switches.mnuScrollAreas) return;
  if (screen < 0) {
    for (int64_t s = static_cast<int64_t>(r.Room().ScrollData.Screens.size()) - 1; s >= 0; --s)
      DrawScrollBox(r, static_cast<int32_t>(s), plmMarks);
  } else {
    DrawScrollBox(r, screen, plmMarks);
  }
}

void DrawScrollBox(LevelRenderer& r, int32_t s, std::span<const uint8_t> plmMarks) {
  const room::RoomWorkingSet& room = r.Room();
  const std::vector<uint8_t>& table = room.ScrollData.Screens;
  const int32_t w = r.View().RoomWidthBlocks;
  const int t = r.Zoom();
  // A screen past the table, or a width or zoom of zero or less, draws nothing; the zoom check
  // also keeps side positive.
  if (s < 0 || static_cast<size_t>(s) >= table.size() || w <= 0 || t <= 0) return;
  const int64_t side = 16 * int64_t{t};
  // With w = 32, t = 2 and s = 3: x0 = 16 * 2 = 32 and y0 = 1 * 32 = 32.
  const int64_t x0 = ((int64_t{s} * 16) % w) * t, y0 = ((int64_t{s} * 16) / w) * side;

  if (room.NoScrollTable == -1) {
    // The pointer stands for the whole room.
    const uint16_t p = room.CurrentStateData.ScrollPtr;
    const auto [outer, inner] = p == 0x0000   ? std::pair{Rgb(0, 90, 250), Rgb(0, 70, 200)}
                                : p == 0x0001 ? std::pair{Rgb(80, 200, 0), Rgb(0, 100, 0)}
                                              : std::pair{Rgb(250, 80, 0), Rgb(200, 0, 0)};
    InsetBox(r, x0, y0, side, 0, outer);
    InsetBox(r, x0, y0, side, 1, inner);
  } else {
    static constexpr uint32_t kScroll[3][3] = {
        {Rgb(200, 0, 0), Rgb(150, 0, 0), Rgb(100, 0, 0)},
        {Rgb(0, 90, 250), Rgb(0, 60, 150), Rgb(0, 30, 125)},
        {Rgb(0, 200, 0), Rgb(0, 120, 0), Rgb(0, 100, 0)},
    };
    // A value the game does not know draws no box (and is kept as it is).
    const uint8_t value = table[static_cast<size_t>(s)];
    // Outside the scroll editor's zoom, only the ring at inset 1 is drawn.
    if (value <= 2) {
      InsetBox(r, x0, y0, side, 1, kScroll[value][0]);
      if (t == kScrollEditorZoom) {
        InsetBox(r, x0, y0, side, 2, kScroll[value][1]);
        InsetBox(r, x0, y0, side, 3, kScroll[value][2]);
      }
    }
  }

  if (static_cast<size_t>(s) < plmMarks.size()) {
    static constexpr uint32_t kMarks[3][4] = {
        {Rgb(150, 0, 0), Rgb(120, 0, 0), Rgb(100, 0, 0), Rgb(80, 0, 0)},
        {Rgb(0, 75, 200), Rgb(0, 60, 175), Rgb(0, 40, 150), Rgb(0, 30, 125)},
        {Rgb(0, 150, 0), Rgb(0, 120, 0), Rgb(0, 100, 0), Rgb(0, 80, 0)},
    };
    const uint8_t m = plmMarks[static_cast<size_t>(s)];
    // The mark rings start at inset 5, inside the scroll rings; a mark of 0 or above 3 draws none.
    if (m >= 1 && m <= 3) {
      for (int k = 0; k < 4; ++k) InsetBox(r, x0, y0, side, 5 + k, kMarks[m - 1][k]);
    }
  }
}

}  // namespace render
