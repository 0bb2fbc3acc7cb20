// The room canvas offscreen: it holds only its view, scrolling shows the right blocks, the bars' ranges
// follow the room, the zoom and the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "render/LevelRenderer.h"
#include "render/renderer_fixture.h"

namespace {

using renderer_test::SheetColor;
using renderer_test::Word;

// A room of w x h screens whose block at column c, row r is block (c + 3r) mod 1024, without flips:
// a pixel tells which block is drawn there.
class RoomCanvasTest : public ::testing::Test {
 protected:
  // The zoom is stored as LevelTileSize before the bars are sized, so ApplyRoomViewSize and the
  // drawing both use it.
  void SetUpRoom(int wScreens, int hScreens, int viewW, int viewH, int zoom = 16) {
    program.tileset.Sheets.ColorSheet = sheets.Color;
    program.tileset.Sheets.MaskSheet = sheets.Mask;
    program.levelView.LevelTileSize = static_cast<int16_t>(zoom);
    const int w = 16 * wScreens, h = 16 * hScreens;
    program.room.Layer1.resize(static_cast<size_t>(w * h));
    program.room.Bts.assign(static_cast<size_t>(w * h), 0);
    program.room.Layer2 = {0};
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) program.room.Layer1[static_cast<size_t>(r * w + c)] = Word(BlockAt(c, r));
    }
    area.resize(viewW + area.BarThickness(),
                viewH + area.BarThickness());
    area.show();
    // Every expected pixel below assumes the bar thickness leaves the canvas exactly viewW wide.
    ASSERT_EQ(canvas().width(), viewW);
    area.ApplyRoomViewSize(zoom, wScreens, hScreens);
    canvas().RedrawAll();
  }
  static int BlockAt(int c, int r) { return (c + 3 * r) % 1024; }
  editing::RoomCanvas& canvas() { return *area.findChild<editing::RoomCanvas*>("RoomLevel"); }
  QScrollBar& bar(const char* name) { return *area.findChild<QScrollBar*>(name); }
  // The block drawn at view pixel (x, y), from a pixel of its opaque lower half.
  void ExpectBlockAt(int x, int y, int col, int row) {
    const render::CanvasSurface& s = program.levelView.RoomLevel;
    const int z = program.levelView.LevelTileSize;
    // View pixel x sits at canvas pixel OriginX + x. Its offset within a block of z pixels is
    // scaled to the 16-pixel sheet block: with z 24 and canvas pixel 5, the sheet pixel is 5 * 16
    // / 24 = 3.
    const int px = ((s.OriginX + x) % z) * 16 / z, py = ((s.OriginY + y) % z) * 16 / z;
    EXPECT_EQ(s.Image.Pixel(x, y), SheetColor(BlockAt(col, row), px, py)) << x << "," << y;
  }

  renderer_test::Sheets sheets;
  app::Program program;
  editing::RoomCanvasArea area{program};
};

TEST_F(RoomCanvasTest, HoldsOnlyTheViewOfAFiftyScreenRoomAtTheLargestZoom) {
  SetUpRoom(50, 1, 800, 600, 48);
  // 50 screens are 800 blocks, or 38400 canvas pixels at 48 each, while the image stays the size
  // of the view.
  EXPECT_EQ(canvas().CanvasWidth(), 38400);
  const render::PixelBuffer& image = program.levelView.RoomLevel.Image;
  EXPECT_EQ(image.Width(), 800);
  EXPECT_EQ(image.Height(), 600);
  // The horizontal maximum is 800 - 800 / 48 = 784 columns. The vertical one is 16 - 600 / 48 = 4.
  EXPECT_EQ(bar("MapHScroll1").maximum(), 800 - 800 / 48);
  EXPECT_EQ(bar("MapVScroll1").maximum(), 16 - 600 / 48);

  // Scroll to the far end: the last columns are drawn, beyond 255 blocks.
  bar("MapHScroll1").setValue(bar("MapHScroll1").maximum());
  EXPECT_EQ(canvas().ScrollCol(), 784);
  // The canvas' right edge stays at the view's: origin 38400 - 800.
  EXPECT_EQ(canvas().CanvasOrigin().x(), 37600);
  ExpectBlockAt(799, 40, 799, 0);
  // The view's left edge lies inside block 37600 / 48 = 783, because starting at column 784, pixel
  // 37632, would run past the room.
  ExpectBlockAt(0, 40, 37600 / 48, 0);
}

TEST_F(RoomCanvasTest, ScrollingRedrawsTheRightBlocks) {
  SetUpRoom(8, 4, 300, 200, 24);
  ExpectBlockAt(5, 5 + 12, 0, 0);
  // The steps go forward, back by one, far out, back to zero and to the largest. Each step is
  // checked at four view pixels, two of them corners.
  const std::pair<int, int> steps[] = {{1, 0}, {5, 2}, {4, 2}, {20, 9}, {0, 0}, {60, 40}};
  for (auto [c, r] : steps) {
    bar("MapHScroll1").setValue(c);
    bar("MapVScroll1").setValue(r);
    const int col = std::min(c, bar("MapHScroll1").maximum()),
              row = std::min(r, bar("MapVScroll1").maximum());
    for (auto [x, y] : {std::pair{0, 12}, {299, 199}, {150, 100}, {23, 23 + 24}}) {
      const QPoint o = canvas().CanvasOrigin();
      ExpectBlockAt(x, y, (o.x() + x) / 24, (o.y() + y) / 24);
    }
    // The origin is the scrolled column times 24 until that would pass the room's right edge at 8
    // * 16 * 24 - 300 = 2772, where it stops.
    EXPECT_EQ(canvas().CanvasOrigin().x(), std::min<int>(col * 24, 8 * 16 * 24 - 300));
    EXPECT_EQ(canvas().CanvasOrigin().y(), std::min<int>(row * 24, 4 * 16 * 24 - 200));
  }
}

TEST_F(RoomCanvasTest, PartialRedrawsRepaintVisibleBlocks) {
  SetUpRoom(4, 2, 256, 128);
  bar("MapHScroll1").setValue(10);
  bar("MapVScroll1").setValue(3);
  // 4 screens of 16 blocks make rows of 64 blocks.
  const int rw = 64;
  program.room.Layer1[static_cast<size_t>(4 * rw + 12)] = Word(999);
  program.room.Layer1[static_cast<size_t>(0)] = Word(998);  // out of view
  // Index 4 * 64 + 12 is block (12, 4), which with scroll (10, 3) shows at view block (2, 1). The
  // second call is for a block out of view.
  render::DrawRoomLevel(program.levelView, program.room, 4 * rw + 12, 0, 0, false);
  render::DrawRoomLevel(program.levelView, program.room, 0, 0, 0, false);
  const render::CanvasSurface& s = program.levelView.RoomLevel;
  EXPECT_EQ(s.Image.Pixel(2 * 16 + 3, 16 + 12), SheetColor(999, 3, 12));
  // Scrolling back shows the out-of-view change too.
  bar("MapHScroll1").setValue(0);
  bar("MapVScroll1").setValue(0);
  // Scrolling redraws the view from the room, so the change made while out of view now appears.
  EXPECT_EQ(s.Image.Pixel(3, 12), SheetColor(998, 3, 12));
}

TEST_F(RoomCanvasTest, ScrollRangesOfSmallRoomsAndTheCornerButton) {
  // Two screens are 32 x 16 blocks, which exactly fill 512 x 256 at zoom 16. At zoom 8 the view
  // would hold 64 columns.
  SetUpRoom(2, 1, 512, 256);
  EXPECT_EQ(bar("MapHScroll1").maximum(), 0);  // 32 - 32
  EXPECT_EQ(bar("MapVScroll1").maximum(), 0);
  area.ApplyRoomViewSize(8, 2, 1);  // 32 - 64, raised to 0
  EXPECT_EQ(bar("MapHScroll1").maximum(), 0);

  area.ApplyRoomViewSize(16, 20, 3);
  // The corner button scrolls to the far corner: 320 - 32 columns and 48 - 16 rows for a view of
  // 32 x 16 blocks.
  area.findChild<QPushButton*>("MapClicker")->click();
  EXPECT_EQ(bar("MapHScroll1").value(), 320 - 32);
  EXPECT_EQ(bar("MapVScroll1").value(), 48 - 16);
}

TEST_F(RoomCanvasTest, SavedScrollPositionsAboveEightBitsAreRestoredAndLowered) {
  SetUpRoom(20, 2, 512, 256);
  // 288 needs more than 8 bits. 99 is past the vertical maximum of 32 - 16 = 16, so it is lowered
  // both on the bar and in the saved value.
  program.shell.ViewScrollX = 288;
  program.shell.ViewScrollY = 99;
  area.ApplyRoomViewSize(16, 20, 2);
  EXPECT_EQ(bar("MapHScroll1").value(), 288);
  EXPECT_EQ(bar("MapVScroll1").value(), 16);
  EXPECT_EQ(program.shell.ViewScrollY, 16);
  // 288 * 16 = 4608, which is also the room's 5120 pixels less the view's 512.
  EXPECT_EQ(canvas().CanvasOrigin().x(), 288 * 16);
}

TEST_F(RoomCanvasTest, ZoomChangesKeepThePlaceAndReportTheOldZoom) {
  SetUpRoom(10, 2, 480, 240);
  bar("MapHScroll1").setValue(40);
  // Menu entry 2 is zoom 32. The result reports the old and new zoom, and is empty when nothing
  // changes.
  const auto change = area.SetLevelTileSize(2, false);  // 32 x 32
  ASSERT_TRUE(change);
  EXPECT_EQ(change->OldZoom, 16);
  EXPECT_EQ(change->NewZoom, 32);
  EXPECT_EQ(program.levelView.LevelTileSize, 32);
  // 480 / 32 = 15 columns fit, so the maximum is 160 - 15 and column 40 stays, at origin 40 * 32.
  EXPECT_EQ(bar("MapHScroll1").maximum(), 160 - 15);
  EXPECT_EQ(bar("MapHScroll1").value(), 40);
  ExpectBlockAt(10, 20, 40, 0);
  EXPECT_FALSE(area.SetLevelTileSize(2, false));  // the same zoom again
  EXPECT_FALSE(area.SetLevelTileSize(4, false));  // the separator
  // Entry 5 is zoom 8, and the true argument turns ScrollPlmMode on. Column 40 is kept, so view
  // pixel (10, 20) is block (40 + 1, 2).
  ASSERT_TRUE(area.SetLevelTileSize(5, true));
  EXPECT_TRUE(program.shell.ScrollPlmMode);
  ExpectBlockAt(10, 20, 40 + 10 / 8, 20 / 8);
}

TEST_F(RoomCanvasTest, WindowResizeKeepsThePlaceAndTheImageFollowsTheWindow) {
  SetUpRoom(10, 4, 400, 300);
  bar("MapHScroll1").setValue(100);
  bar("MapVScroll1").setValue(40);
  // 17 is the bar thickness here, which leaves an 800 x 500 canvas.
  area.resize(800 + 17, 500 + 17);
  EXPECT_EQ(program.levelView.RoomLevel.Image.Width(), 800);
  // 800 / 16 = 50 columns fit. Vertically 500 / 16 = 31 rows fit, so the maximum is 64 - 31 = 33
  // and row 40 is lowered to it.
  EXPECT_EQ(bar("MapHScroll1").maximum(), 160 - 50);
  EXPECT_EQ(bar("MapHScroll1").value(), 100);
  EXPECT_EQ(bar("MapVScroll1").value(), 64 - 31);  // lowered to the new maximum
  const QPoint o = canvas().CanvasOrigin();
  EXPECT_EQ(o, QPoint(1600, 1024 - 500));  // the room's bottom edge stays at the view's
  ExpectBlockAt(799, 499, (o.x() + 799) / 16, (o.y() + 499) / 16);
}

TEST_F(RoomCanvasTest, MiceAndChildrenUseCanvasPixels) {
  SetUpRoom(10, 4, 400, 300);
  bar("MapHScroll1").setValue(20);
  QSignalSpy down(&canvas(), &editing::RoomCanvas::MouseDown);
  // The view is scrolled 20 blocks, which is 320 canvas pixels.
  QTest::mouseClick(&canvas(), Qt::RightButton, Qt::ShiftModifier, QPoint(7, 9));
  ASSERT_EQ(down.count(), 1);
  EXPECT_EQ(down[0][0].toInt(), 2);
  EXPECT_EQ(down[0][1].toInt(), 1);
  // The signal gives the button, the shift state and the canvas position, 320 + 7, not the view
  // position.
  EXPECT_DOUBLE_EQ(down[0][2].toDouble(), 320 + 7);
  EXPECT_DOUBLE_EQ(down[0][3].toDouble(), 9);

  auto* marker = new QLabel(&canvas());
  canvas().PlaceOnCanvas(marker, QRect(400, 50, 16, 16));
  // A child placed at canvas x 400 shows at 400 - 320 = 80. After scrolling to column 10 it shows
  // at 400 - 160 = 240, and its canvas rectangle stays as given.
  EXPECT_EQ(marker->pos(), QPoint(80, 50));
  bar("MapHScroll1").setValue(10);
  EXPECT_EQ(marker->pos(), QPoint(240, 50));
  EXPECT_EQ(canvas().CanvasRectOf(marker), QRect(400, 50, 16, 16));
  delete marker;
  bar("MapHScroll1").setValue(12);  // a deleted child is forgotten
}

TEST_F(RoomCanvasTest, RepaintsThroughTheRefreshHook) {
  SetUpRoom(2, 1, 200, 100);
  ASSERT_TRUE(program.levelView.Hooks.Refresh);
  QImage shown(canvas().size(), QImage::Format_RGB32);
  // render paints the widget itself, which shows the image through the hook the area installed.
  canvas().render(&shown);
  EXPECT_EQ(shown.pixel(3, 12) & 0xFFFFFF, SheetColor(BlockAt(0, 0), 3, 12));
  // The alpha byte is masked off. Pixel (199, 91) lies in block (12, 5) at offset (7, 11).
  EXPECT_EQ(shown.pixel(199, 91) & 0xFFFFFF, SheetColor(BlockAt(12, 5), 7, 11));
  // Beyond a room smaller than the view the canvas is black.
  area.ApplyRoomViewSize(16, 0, 0);
  // A room of 0 x 0 screens draws no block anywhere.
  canvas().RedrawAll();
  canvas().render(&shown);
  EXPECT_EQ(shown.pixel(3, 12) & 0xFFFFFF, 0u);
}

// Ignores unload notices, so a LevelEditor can be built on its own.
struct NoHost : shell::ToolWindowHost {
  void ToolWindowUnloaded(int) override {}
};

TEST(LevelEditorCanvas, TheLevelEditorHoldsTheCanvasAndItsBars) {
  app::Program program;
  NoHost host;
  editing::LevelEditor editor(program, host);
  editor.show();
  auto* canvas = editor.findChild<editing::RoomCanvas*>("RoomLevel");
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(editor.findChild<QScrollBar*>("MapHScroll1"), nullptr);
  ASSERT_NE(editor.findChild<QScrollBar*>("MapVScroll1"), nullptr);
  // The canvas takes the editor's width less one bar, and the room image follows the canvas.
  EXPECT_EQ(canvas->width(), editor.width() - editor.RoomArea->BarThickness());
  EXPECT_EQ(program.levelView.RoomLevel.Image.Width(), canvas->width());
}

}  // namespace

// Enemy and PLM markers are painted at their canvas pixels, following the scroll; hidden ones are not.
TEST_F(RoomCanvasTest, PaintsShownMarkersAtTheirCanvasPlaces) {
  // 4 x 2 screens are 64 x 32 blocks.
  SetUpRoom(4, 2, 256, 128);
  QImage red(16, 16, QImage::Format_RGB32), blue(16, 16, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  blue.fill(qRgb(0, 0, 255));
  room::Marker& enemy = program.room.Markers.EnemyBox[0];
  // The enemy marker is a red 16 x 16 square at canvas pixel (320, 40). The PLM marker below
  // differs in its second flag and stays hidden.
  enemy = {true, true, red, 320, 40, 16, 16};
  room::Marker& hidden = program.room.Markers.PLMBox[0];
  hidden = {true, false, blue, 8, 8, 16, 16};
  canvas().SetScrollBlocks(16, 0);  // the view starts at canvas pixel 256
  const QImage shot = canvas().grab().toImage();
  // Canvas pixel (324, 44) is view pixel (68, 44), inside the red square.
  EXPECT_EQ(shot.pixel(320 - 256 + 4, 44), qRgb(255, 0, 0));
  canvas().SetScrollBlocks(0, 0);
  const QImage top = canvas().grab().toImage();
  // At the top, the hidden blue square would cover (12, 12), yet that pixel is not blue.
  EXPECT_NE(top.pixel(12, 12), qRgb(0, 0, 255));
}
