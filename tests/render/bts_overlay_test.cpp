// The block-type overlay on the level view, the size boxes of the whole room, the slope picker and
// the quick-slot pictures.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>

#include "fixtures/Gif.h"
#include "fixtures/TempDir.h"
#include "render/BtsOverlay.h"
#include "render/SlopeShapes.h"
#include "renderer_fixture.h"

namespace {

using namespace renderer_test;
namespace bc = render::bts_colors;
namespace lc = render::level_colors;
using render::PixelBuffer;
using render::QuickBtsSlot;

constexpr uint32_t kBlockColour = 0x203040;  // every block pixel: no colour of the overlay

// Text is drawn with Qt's fonts, which need a running GUI application (offscreen in the tests).
void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "test_render";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: a GUI application taken down by static destruction crashes.
  if (!QCoreApplication::instance()) (void)new QGuiApplication(argc, argv);
}

// Strip cell k is filled with its own colour.
uint32_t CellColour(int k) {
  return 0x00A000u + static_cast<uint32_t>(k) * 0x000010u + 0x40u * 0x10000u;
}
PixelBuffer Strip() {
  PixelBuffer strip(16 * render::kSpecialCellCount, 16);
  for (int k = 0; k < render::kSpecialCellCount; ++k) strip.FillRect(16 * k, 0, 16, 16, CellColour(k));
  return strip;
}

// A 3 x 3 room of plain opaque blocks with the BTS view on and the overlay installed.
struct OverlayScene {
  Scene s;
  render::BtsPickerState pictures;
  explicit OverlayScene(int zoom, int w = 3, int h = 3) : s(w, h, zoom, false) {
    s.sheets.Color.Fill(kBlockColour);
    s.sheets.Mask.Fill(0);
    s.view.Switches.mnuGrid = true;
    pictures.Special1 = Strip();
    s.view.Hooks.DrawTileBTSOverlay = [this](render::LevelRenderer& r, int32_t x, int32_t y) {
      render::DrawTileBTSOverlay(r, pictures, x, y);
    };
  }
  void Set(int n, int type, uint8_t bts) {
    s.room.Layer1[n] = Word(1, 0, type);
    s.room.Bts[n] = bts;
  }
};

// Red and black pixels strictly inside a block's frame lines (offsets 2 to z - 3).
struct Inside {
  int red = 0, black = 0;
};
Inside InsideOf(const PixelBuffer& pic, int x, int y, int z) {
  Inside c;
  for (int j = 2; j < z - 2; ++j) {
    for (int i = 2; i < z - 2; ++i) {
      const uint32_t p = pic.Pixel(x + i, y + j);
      c.red += p == bc::kText;
      c.black += p == bc::kTextShadow;
    }
  }
  return c;
}

TEST(BtsOverlay, SpecialMarksByTypeAndBts) {
  struct Case {
    int type;
    uint8_t bts;
    int cell;        // -1 none
    int boxW, boxH;  // 0: no box
    bool yellow;
  } cases[] = {
      {3, 0x08, 4, 0, 0, false},  {3, 0x09, 5, 0, 0, false},   {3, 0x81, 6, 0, 0, false},
      {3, 0x85, 6, 0, 0, false},  {3, 0x84, -1, 0, 0, false},  {10, 0x0F, 7, 0, 0, false},
      {11, 0x00, -1, 1, 1, true}, {11, 0x05, -1, 2, 1, false}, {11, 0x0B, 8, 0, 0, false},
      {11, 0x0E, 2, 1, 1, true},  {11, 0x0F, 2, 1, 1, false},  {12, 0x06, -1, 1, 2, false},
      {12, 0x08, 1, 1, 1, true},  {12, 0x09, 1, 1, 1, false},  {12, 0x0A, 0, 1, 1, true},
      {12, 0x0B, 0, 1, 1, false}, {12, 0x0C, -1, 0, 0, false}, {14, 0x01, 3, 1, 1, true},
      {14, 0x02, 3, 1, 1, false}, {15, 0x03, -1, 2, 2, true},  {15, 0x08, -1, 0, 0, false},
      {0, 0x0F, -1, 0, 0, false}, {8, 0x03, -1, 0, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.type) + " " + std::to_string(k.bts));
    const render::BtsSpecialMark m = render::BtsSpecialMarkOf(k.type, k.bts);
    EXPECT_EQ(m.Cell, k.cell);
    ASSERT_EQ(m.Box.has_value(), k.boxW > 0);
    if (m.Box) {
      EXPECT_EQ(m.Box->W, k.boxW);
      EXPECT_EQ(m.Box->H, k.boxH);
      EXPECT_EQ(m.Box->Yellow, k.yellow);
    }
  }
}

TEST(BtsOverlay, WhatEachBlockShows) {
  EnsureGuiApp();
  struct Case {
    const char* name;
    int type;
    uint8_t bts;
    int cell;     // strip cell in the middle, -1 none
    int box;      // blocks of the size box's width and height (square cases), 0 none
    bool yellow;  // the box's inner outline
    bool door;    // the two light cyan frames
    bool text;    // red digits over a black shadow
  } cases[] = {
      {"air 00", 0, 0x00, -1, 0, false, false, false},
      {"air 05", 0, 0x05, -1, 0, false, false, true},
      {"door 00", 9, 0x00, -1, 0, false, true, false},
      {"door 03", 9, 0x03, -1, 0, false, true, true},
      {"crumble 00", 11, 0x00, -1, 1, true, false, false},
      {"crumble 04", 11, 0x04, -1, 1, false, false, true},
      {"crumble 03", 11, 0x03, -1, 2, true, false, true},
      {"treadmill 84", 3, 0x84, -1, 0, false, false, true},
      {"treadmill 85", 3, 0x85, 6, 0, false, false, false},
      {"shot 0A", 12, 0x0A, 0, 1, true, false, false},
      {"shot 0C", 12, 0x0C, -1, 0, false, false, true},
      {"spike 0F", 10, 0x0F, 7, 0, false, false, false},
      {"bomb 07", 15, 0x07, -1, 2, false, false, true},
  };
  for (int z : {16, 32}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(z));
      OverlayScene o(z);
      o.Set(0, k.type, k.bts);
      const PixelBuffer pic = o.s.Picture();
      const int mid = z / 2;
      if (k.cell >= 0) {
        EXPECT_EQ(pic.Pixel(mid, mid), CellColour(k.cell));
      } else {
        for (int c = 0; c < render::kSpecialCellCount; ++c) EXPECT_NE(pic.Pixel(mid, mid), CellColour(c));
      }
      if (k.box) {
        const int side = k.box * z;
        EXPECT_EQ(pic.Pixel(0, mid), lc::kSelectionRed);
        EXPECT_EQ(pic.Pixel(side - 1, side - 2), lc::kSelectionRed);  // below the digits, which may cover it
        EXPECT_EQ(pic.Pixel(mid, side - 1), lc::kSelectionRed);
        EXPECT_EQ(pic.Pixel(1, mid) == lc::kSelectionYellow, k.yellow);
        EXPECT_EQ(pic.Pixel(side, mid), kBlockColour);  // nothing beyond it
      } else {
        EXPECT_NE(pic.Pixel(0, mid), lc::kSelectionRed);
      }
      // The frames' left sides at 1 and 3 (the digits start right of them) and their bottom-right corners.
      EXPECT_EQ(pic.Pixel(1, z - 2) == bc::kDoor && pic.Pixel(z - 4, z - 4) == bc::kDoor, k.door);
      if (k.door) {
        EXPECT_EQ(pic.Pixel(1, mid), bc::kDoor);
        EXPECT_EQ(pic.Pixel(z - 2, z - 2), bc::kDoor);
        EXPECT_EQ(pic.Pixel(z - 3, z - 3), kBlockColour);
      }
      const Inside in = InsideOf(pic, 0, 0, z);
      EXPECT_EQ(in.red > 0 && in.black > 0, k.text) << in.red << " red, " << in.black << " black";
      // Blocks without marks stay as drawn.
      EXPECT_EQ(pic.Pixel(2 * z + mid, 2 * z + mid), kBlockColour);
    }
  }
}

TEST(BtsOverlay, SlopeShowsItsFigureOnly) {
  EnsureGuiApp();
  for (int z : {8, 16, 48}) {
    SCOPED_TRACE(z);
    OverlayScene o(z);
    o.Set(4, 1, 0x25);  // the middle block: yellow shape $05
    const PixelBuffer pic = o.s.Picture();
    // Exactly the figure's pixels on top of the block.
    PixelBuffer want(3 * z, 3 * z);
    want.Fill(kBlockColour);
    render::DrawFigure(want, render::SlopeFigureOf(z, z, z, 0x25));
    for (int y = 0; y < 3 * z; ++y) {
      for (int x = 0; x < 3 * z; ++x) ASSERT_EQ(pic.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(pic.Pixel(z + 5, 2 * z - 1), render::slope_colors::kYellow);  // its bottom line
    // BTS $00 draws the figure of shape $00, never a number.
    o.Set(4, 1, 0x00);
    EXPECT_EQ(o.s.Picture().Pixel(z + 3, z + z / 2), render::slope_colors::kGreen);
  }
}

TEST(BtsOverlay, TextSizeAndShadow) {
  EnsureGuiApp();
  const int points[][2] = {{8, 3}, {16, 7}, {24, 11}, {32, 15}, {48, 23}};
  for (const auto& p : points) EXPECT_EQ(render::BtsTextStamps::PointSize(p[0]), p[1]);

  int lastHeight = 0;
  for (int z : {8, 16, 48}) {
    SCOPED_TRACE(z);
    OverlayScene o(z, 2, 1);
    o.Set(0, 0, 0x8B);
    const PixelBuffer pic = o.s.Picture();
    int top = 1 << 20, bottom = -1, left = 1 << 20, reds = 0;
    for (int y = 0; y < z; ++y) {
      for (int x = 0; x < 2 * z; ++x) {
        const uint32_t c = pic.Pixel(x, y);
        if (c == bc::kText) {
          ++reds;
          top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x);
          // The shadow lies one pixel down and right of every red pixel, where no red covers it.
          const uint32_t under = pic.Pixel(x + 1, y + 1);
          EXPECT_TRUE(under == bc::kText || under == bc::kTextShadow) << x << "," << y;
        } else if (c == bc::kTextShadow) {
          EXPECT_EQ(pic.Pixel(x - 1, y - 1), bc::kText) << x << "," << y;
        }
      }
    }
    ASSERT_GT(reds, 0);
    EXPECT_GE(left, 2);  // the red digits start at x + 2, y + 1
    EXPECT_GE(top, 1);
    EXPECT_GT(bottom - top, lastHeight);  // larger blocks, larger digits
    lastHeight = bottom - top;
  }
}

TEST(BtsOverlay, NothingOutsideTheArrays) {
  EnsureGuiApp();
  OverlayScene o(16);
  for (int n = 0; n < 9; ++n) o.Set(n, 11, 0x03);
  o.s.room.Bts.resize(4);  // blocks 4-8 have no BTS
  const PixelBuffer pic = o.s.Picture();
  EXPECT_EQ(pic.Pixel(0, 8), lc::kSelectionRed);               // block 0 has its box
  EXPECT_EQ(pic.Pixel(2 * 16 + 8, 2 * 16 + 8), kBlockColour);  // block 8 nothing
  EXPECT_EQ(pic.Pixel(2 * 16 + 8, 2 * 16 + 15), kBlockColour);

  // Called for no block, or a block past the end, it draws nothing.
  render::CanvasSurface surface;
  surface.Image.Create(48, 48);
  render::LevelRenderer r(o.s.view, o.s.room, surface);
  for (int32_t n : {-1, 9, 100000}) {
    o.s.view.DrawBlockIndex = n;
    render::DrawTileBTSOverlay(r, o.pictures, 0, 0);
  }
  for (uint32_t p : surface.Image.Pixels()) ASSERT_EQ(p, 0u);
}

TEST(BtsOverlay, SizeBoxesOfTheWholeRoomAfterANeighbourhoodRedraw) {
  EnsureGuiApp();
  OverlayScene o(16, 20, 3);
  o.Set(0, 11, 0x03);   // 2 x 2 crumble
  o.Set(15, 12, 0x05);  // 2 x 1 shot, no yellow
  o.Set(22, 15, 0x06);  // 1 x 2 bomb
  o.Set(30, 11, 0x00);  // one-block boxes are the per-block overlay's
  o.Set(35, 12, 0x04);
  render::CanvasSurface surface;
  ASSERT_TRUE(surface.Image.Create(20 * 16, 3 * 16));
  surface.Image.Fill(0x123456);
  render::LevelRenderer r(o.s.view, o.s.room, surface);
  r.DrawRoomLevel(38, 0, 0, true);  // the blocks 38, 39, 58, 59 and every size box
  EXPECT_EQ(o.s.view.DrawBlockIndex, -1);
  EXPECT_EQ(surface.Image.Pixel(0, 20), lc::kSelectionRed);  // block 0, its box reaching row 1
  EXPECT_EQ(surface.Image.Pixel(1, 20), lc::kSelectionYellow);
  EXPECT_EQ(surface.Image.Pixel(15 * 16 + 31, 8), lc::kSelectionRed);
  EXPECT_EQ(surface.Image.Pixel(15 * 16 + 1, 8), 0x123456u);  // no inner outline
  EXPECT_EQ(surface.Image.Pixel(2 * 16 + 8, 16 + 31), lc::kSelectionRed);
  EXPECT_EQ(surface.Image.Pixel(10 * 16, 16 + 8), 0x123456u);         // block 30 left alone
  EXPECT_EQ(surface.Image.Pixel(15 * 16, 16 + 8), 0x123456u);         // block 35 left alone
  EXPECT_EQ(surface.Image.Pixel(18 * 16 + 8, 16 + 8), kBlockColour);  // a redrawn block
  // Without the BTS view the neighbourhood draws no boxes.
  surface.Image.Fill(0x123456);
  o.s.view.Switches.mnuGrid = false;
  r.DrawRoomLevel(38, 0, 0, true);
  EXPECT_EQ(surface.Image.Pixel(0, 20), 0x123456u);
}

// The 16 x 16 cell of a picture at (x, y) equals the same cell of another at (u, v).
bool SameCell(const PixelBuffer& a, int x, int y, const PixelBuffer& b, int u, int v) {
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) {
      if (a.Pixel(x + i, y + j) != b.Pixel(u + i, v + j)) return false;
    }
  }
  return true;
}

TEST(SlopePalette, CellsShowBasePlusTheirIndex) {
  render::BtsPickerState p;
  for (int base : {0x00, 0x40, 0x80, 0xC0}) {
    SCOPED_TRACE(base);
    render::DrawSlopePalette(p, static_cast<uint8_t>(base), false);
    ASSERT_EQ(p.Slopes1.Width(), 128);
    ASSERT_EQ(p.Slopes1.Height(), 128);
    for (int i = 0; i < 64; ++i) {
      PixelBuffer cell(16, 16);
      cell.Fill(bc::kPickerBack);
      render::DrawSlopeIcon(cell, 0, 0, static_cast<uint8_t>(base + i));
      ASSERT_TRUE(SameCell(p.Slopes1, 16 * (i % 8), 16 * (i / 8), cell, 0, 0)) << i;
    }
  }
  // Base $40: cell 33 is the yellow, X-flipped $01, the left half.
  render::DrawSlopePalette(p, 0x40, false);
  EXPECT_EQ(p.Slopes1.Pixel(16, 64), render::slope_colors::kYellow);
  EXPECT_EQ(p.Slopes1.Pixel(16 + 15, 64), bc::kPickerBack);
  EXPECT_EQ(p.Slopes1.Pixel(0, 15), render::slope_colors::kGreen);  // cell 0: $40, the bottom half
  EXPECT_EQ(p.Slopes1.Pixel(0, 7), bc::kPickerBack);
}

TEST(SlopePalette, QuickSlotPictures) {
  render::BtsPickerState p;
  p.Special1 = Strip();
  p.QuickBtsSlots = {QuickBtsSlot::FromTag("41  03"), QuickBtsSlot::FromTag("07  01")};
  render::DrawSlopePalette(p, 0x00, true);
  const PixelBuffer& slope = p.QuickBTS[0];
  ASSERT_EQ(slope.Width(), 22);
  // The picker cell at column 1, row 0 (shape $01, the right half) mirrored: the left half.
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i)
      ASSERT_EQ(slope.Pixel(1 + 15 - i, 1 + j), p.Slopes1.Pixel(16 + i, j)) << i << "," << j;
  }
  EXPECT_EQ(slope.Pixel(1, 1), render::slope_colors::kGreen);
  EXPECT_EQ(slope.Pixel(0, 0), bc::kQuickSlotBack);
  EXPECT_EQ(p.QuickBTS[1].Pixel(1, 1), CellColour(7));
  EXPECT_EQ(p.QuickBTS[1].Pixel(16, 16), CellColour(7));
  EXPECT_EQ(p.QuickBTS[1].Pixel(17, 17), bc::kQuickSlotBack);
  const PixelBuffer atBase0 = slope;

  // Redrawn while the picker shows a flipped base, the slope is not flipped twice.
  render::DrawSlopePalette(p, 0x40, true);
  EXPECT_TRUE(SameCell(p.QuickBTS[0], 0, 0, atBase0, 0, 0));
  EXPECT_TRUE(SameCell(p.QuickBTS[0], 6, 6, atBase0, 6, 6));

  // Both flips mirror both ways; an empty slot is cleared; slots are left alone without the flag.
  p.QuickBtsSlots = {QuickBtsSlot::FromTag("C1  03"), QuickBtsSlot::FromTag("No")};
  render::DrawSlopePalette(p, 0x00, false);
  EXPECT_EQ(p.QuickBTS[1].Pixel(1, 1), CellColour(7));
  render::DrawSlopePalette(p, 0x00, true);
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) ASSERT_EQ(p.QuickBTS[0].Pixel(16 - i, 16 - j), p.Slopes1.Pixel(16 + i, j));
  }
  for (uint32_t c : p.QuickBTS[1].Pixels()) ASSERT_EQ(c, bc::kQuickSlotBack);

  // Drawn alone from its stored word: slope $CA (shape $0A, both flips) is the picker's unflipped
  // cell 10 (column 2, row 1) mirrored both ways.
  p.QuickBtsSlots = {QuickBtsSlot::FromWord(0x03CA), QuickBtsSlot{}};
  render::DrawSlopePalette(p, 0x00, false);
  render::DrawQuickBtsSlot(p, 0);
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) ASSERT_EQ(p.QuickBTS[0].Pixel(16 - i, 16 - j), p.Slopes1.Pixel(32 + i, 16 + j));
  }

  // A special cell past the strip's end shows nothing, and nothing breaks.
  p.QuickBtsSlots = {QuickBtsSlot::Special(200, 2), QuickBtsSlot{}};
  render::DrawQuickBtsSlot(p, 0);
  for (uint32_t c : p.QuickBTS[0].Pixels()) ASSERT_EQ(c, bc::kQuickSlotBack);
}

TEST(SlopePalette, QuickSlotTagsAndWords) {
  EXPECT_EQ(QuickBtsSlot::FromTag("41  03"), QuickBtsSlot::Slope(0x41));
  EXPECT_EQ(QuickBtsSlot::FromTag("07  01"), QuickBtsSlot::Special(7, 1));
  EXPECT_TRUE(QuickBtsSlot::FromTag("No").Empty);
  EXPECT_TRUE(QuickBtsSlot::FromTag("zz  03").Empty);
  EXPECT_EQ(QuickBtsSlot::Slope(0x4A).Tag(), "4A  03");
  EXPECT_EQ(QuickBtsSlot::Special(3, 2).Tag(), "03  02");
  EXPECT_EQ(QuickBtsSlot{}.Tag(), "No");
  EXPECT_EQ(QuickBtsSlot::Slope(0x0A).Word(), 0x030A);
  EXPECT_EQ(QuickBtsSlot::FromWord(0x0105), QuickBtsSlot::Special(5, 1));
  // A special cell is two decimal digits in the Tag, stored as the word's hex digits.
  EXPECT_EQ(QuickBtsSlot::Special(12, 2).Tag(), "12  02");
  EXPECT_EQ(QuickBtsSlot::Special(12, 2).Word(), 0x0212);
  EXPECT_EQ(QuickBtsSlot::FromTag("12  02"), QuickBtsSlot::Special(12, 2));
  EXPECT_EQ(QuickBtsSlot::FromWord(0x021A), QuickBtsSlot::Special(1, 2));  // decimal digits up to the "A"
  EXPECT_EQ(QuickBtsSlot::FromWord(0x03CA), QuickBtsSlot::Slope(0xCA));
  EXPECT_TRUE(QuickBtsSlot::FromWord(0).Empty);
  EXPECT_TRUE(QuickBtsSlot::Slope(0x00).IsSlope());
  EXPECT_TRUE(QuickBtsSlot::Special(0, 1).IsSpecial());
}

TEST(SpecialStrip, LoadsAPictureAndRefusesOthers) {
  fixtures::TempDir dir;
  const auto gif = fixtures::SolidGif(144, 16, qRgb(10, 200, 30));
  const auto file = dir.Write("Files/images/bts_special.gif", gif);
  render::BtsPickerState p;
  ASSERT_TRUE(render::LoadSpecialStrip(p, file));
  EXPECT_EQ(p.Special1.Width(), 144);
  EXPECT_EQ(p.Special1.Pixel(140, 15), 0x0AC81Eu);
  EXPECT_FALSE(render::LoadSpecialStrip(p, dir / "missing.gif"));
  EXPECT_TRUE(p.Special1.IsEmpty());
  EXPECT_FALSE(render::LoadSpecialStrip(p, dir.Write("Files/images/bad.gif", std::string_view("GIF89a no"))));
}

}  // namespace
