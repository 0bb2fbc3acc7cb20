// The room canvas driven by the mouse offscreen: painting the brush by dragging, copying a rectangle
// into the brush, panning with the middle button, the cursor frame and a drop from a picker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "editing/RoomCanvasTool.h"
#include "editing/windows/RoomCanvas.h"
#include "render/LevelRenderer.h"
#include "render/renderer_fixture.h"

namespace {

using renderer_test::SheetColor;
using renderer_test::Word;

// Each test calls SetUpRoom first. The area is declared after program, so it is built with a
// program that already exists. width stays 0 until SetUpRoom sets it for L1.
class CanvasGestureTest : public ::testing::Test {
 protected:
  // A room of w x h screens whose block at column c, row r is block (c + 3r) mod 1024.
  void SetUpRoom(int wScreens, int hScreens, int viewW, int viewH) {
    // The canvas draws from these test sheets, so a pixel can be compared with the SheetColor of
    // the block expected there.
    program.tileset.Sheets.ColorSheet = sheets.Color;
    program.tileset.Sheets.MaskSheet = sheets.Mask;
    width = 16 * wScreens;
    const int h = 16 * hScreens;
    program.room.Layer1.resize(static_cast<size_t>(width * h));
    program.room.Bts.assign(static_cast<size_t>(width * h), 0);
    program.room.Layer2 = {0};
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < width; ++c)
        program.room.Layer1[static_cast<size_t>(r * width + c)] = Word(c + 3 * r);
    }
    // The undo buffer starts from the filled room, so UndoPos counts only the steps that a test's
    // gestures record.
    program.room.UndoBuffer.Reset(program.room.Layer1, program.room.Bts, program.room.Layer2);
    // The area grows by one bar thickness each way so that the canvas itself is viewW x viewH
    // pixels.
    area.resize(viewW + area.BarThickness(),
                viewH + area.BarThickness());
    area.show();
    // At zoom 16 one block is 16 view pixels, which all the point arithmetic in these tests relies
    // on. For example, (40, 40) is block (2, 2).
    area.ApplyRoomViewSize(16, wScreens, hScreens);
    area.RoomLevel->RedrawAll();
  }
  QWidget* canvas() { return area.findChild<QWidget*>("RoomLevel"); }
  QScrollBar* bar(const char* name) { return area.findChild<QScrollBar*>(name); }
  uint16_t L1(int c, int r) const { return program.room.Layer1[static_cast<size_t>(r * width + c)]; }

  // Mouse events as the window system gives them, at view pixels.
  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(at), canvas()->mapToGlobal(QPointF(at)), button, held, mods);
    QApplication::sendEvent(canvas(), &event);
  }
  // The first point gets a move with no button, then the press, then a held move at every point
  // including the first, then the release at the last point.
  void Drag(Qt::MouseButton button, std::initializer_list<QPoint> path, Qt::KeyboardModifiers mods = {}) {
    const QPoint* p = path.begin();
    Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, *p, mods);
    Send(QEvent::MouseButtonPress, button, button, *p, mods);
    for (const QPoint& q : path) Send(QEvent::MouseMove, Qt::NoButton, button, q, mods);
    Send(QEvent::MouseButtonRelease, button, Qt::NoButton, *(path.end() - 1), mods);
  }

  renderer_test::Sheets sheets;
  app::Program program;
  editing::RoomCanvasArea area{program};
  int width = 0;
};

TEST_F(CanvasGestureTest, LeftDragPaintsTheBrushShowsItAndRecordsOneStep) {
  SetUpRoom(2, 1, 256, 128);
  editing::BeginBrush(program.clipboard, 2, 1);
  program.clipboard.Clip.ClipTiles[0] = Word(700);
  program.clipboard.Clip.ClipTiles[1] = Word(701);
  // The points fall in blocks (2, 2), (2, 2) and (3, 2). Painting the 700 701 brush at (2, 2) and
  // then at (3, 2) leaves 700 at columns 2 and 3, 701 at column 4, and column 5 untouched.
  Drag(Qt::LeftButton, {{40, 40}, {45, 41}, {56, 40}});
  EXPECT_EQ(L1(2, 2), Word(700));
  EXPECT_EQ(L1(3, 2), Word(700));
  EXPECT_EQ(L1(4, 2), Word(701));
  EXPECT_EQ(L1(5, 2), Word(5 + 6));
  // The whole drag is recorded as a single undo step.
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 1);
  EXPECT_TRUE(program.room.RoomChanged);
  // The canvas shows the painted block, and the frame sits over the brush's place.
  EXPECT_EQ(program.levelView.RoomLevel.Image.Pixel(4 * 16 + 9, 2 * 16 + 9), SheetColor(701, 9, 9));
  auto* frame = area.findChild<QFrame*>("Target(1)");
  ASSERT_NE(frame, nullptr);
  // The frame covers the 2 x 1 brush at the last block painted: x 3 * 16 = 48, y 2 * 16 = 32, size
  // 32 x 16.
  EXPECT_EQ(frame->geometry(), QRect(48, 32, 32, 16));
  EXPECT_TRUE(frame->isVisible());
}

TEST_F(CanvasGestureTest, ScrolledRightDragCopiesTheRectangleUnderTheMouse) {
  SetUpRoom(4, 1, 256, 128);
  bar("MapHScroll1")->setValue(10);
  // With the view scrolled 10 blocks, the points are blocks (10, 0), (11, 0) and (12, 1), so the
  // copied rectangle is 3 columns by 2 rows from (10, 0).
  Drag(Qt::RightButton, {{8, 8}, {24, 8}, {40, 24}});
  const editing::TileClipboard& clip = program.clipboard.Clip;
  EXPECT_EQ(clip.Columns(), 3);
  EXPECT_EQ(clip.Rows(), 2);
  EXPECT_EQ(clip.ClipTiles[0], L1(10, 0));
  // Cell(1, 2) is the entry that the bottom right block, (12, 1), lands in.
  EXPECT_EQ(clip.ClipTiles[editing::TileClipboard::Cell(1, 2)], L1(12, 1));
  // The preview shows the copied blocks: block (10, 0) stretched from 16 to 14 pixels.
  EXPECT_EQ(program.clipboard.PreviewClip.Width(), 42);
  // The preview has 3 columns of 14 pixels, so pixel (12, 12) falls in the first copied block,
  // block 10.
  const uint32_t shown = program.clipboard.PreviewClip.Pixel(12, 12);
  ASSERT_GE(shown, 0x100000u);
  EXPECT_EQ((shown - 0x100000u) >> 8, 10u);
  EXPECT_FALSE(program.room.RoomChanged);
}

TEST_F(CanvasGestureTest, MiddleDragPansTheView) {
  SetUpRoom(8, 4, 256, 128);
  bar("MapHScroll1")->setValue(5);
  bar("MapVScroll1")->setValue(5);
  // The mouse moves 20 pixels right, then 20 up. The view moves one block against the mouse each
  // time, so the column falls from 5 to 4 and the row rises from 5 to 6.
  Drag(Qt::MiddleButton, {{100, 50}, {120, 50}, {120, 30}});
  EXPECT_EQ(bar("MapHScroll1")->value(), 4);
  EXPECT_EQ(bar("MapVScroll1")->value(), 6);
  EXPECT_FALSE(program.room.RoomChanged);
}

TEST_F(CanvasGestureTest, DropFromTheBtsTileSetsTheBlockUnderThePoint) {
  SetUpRoom(2, 1, 256, 128);
  program.canvas.BTS_List1 = "3A";
  QMimeData data;
  // The drop carries the name of its source control. The enter event must be accepted before the
  // drop is handled.
  data.setData(editing::kControlMimeType, "BTS_Image1");
  QDragEnterEvent enter(QPoint(20, 36), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 36), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas(), &drop);
  // Point (20, 36) is block column 1, row 2, and the list's text 3A becomes the byte 0x3A.
  EXPECT_EQ(program.room.Bts[static_cast<size_t>(2 * width + 1)], 0x3A);
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 1);
}

TEST_F(CanvasGestureTest, KeysReachTheCanvasAsVirtualKeysAndAHeldF11RecordsOnce) {
  SetUpRoom(2, 1, 256, 128);
  std::vector<int> handed;
  // Each call is stored as key * 10 + shift. The two F11 presses give 1220 twice, the backquote
  // gives 1920, and Shift then Left give 161 and 371.
  program.canvas.Hooks.RoomKeyCommand = [&](int16_t key, int16_t shift, int16_t, int16_t) {
    handed.push_back(key * 10 + shift);
  };
  QTest::keyPress(canvas(), Qt::Key_F11);
  QTest::keyPress(canvas(), Qt::Key_F11, Qt::NoModifier, -1);
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(canvas(), &repeatUp);
  // Neither the second press nor the auto-repeat release records a step; only the real release
  // does.
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 0);
  QTest::keyRelease(canvas(), Qt::Key_F11);
  EXPECT_EQ(program.room.UndoBuffer.UndoPos, 1);
  QTest::keyPress(canvas(), Qt::Key_QuoteLeft);
  EXPECT_EQ(program.canvas.TileInfoKeyHeld, -1);
  QTest::keyRelease(canvas(), Qt::Key_QuoteLeft);
  EXPECT_EQ(program.canvas.TileInfoKeyHeld, 0);
  QTest::keyPress(canvas(), Qt::Key_Left, Qt::ShiftModifier);
  // Shift goes down by itself first, as a keyboard gives it.
  EXPECT_EQ(handed, (std::vector<int>{1220, 1220, 1920, 161, 371}));
}

}  // namespace
