// Where a press or a move on the level editor's view lands, on the demo image as main() builds it: the
// black margin beside a small room, a marker (and the editor it opens), the frame around the canvas,
// and the cursor frame across a zoom change.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

#include "editing/RoomCanvasTool.h"
#include "editing/TileClipboard.h"
#include "level_editor_fixture.h"
#include "render/BtsOverlay.h"
#include "room/Markers.h"

namespace {

// Adds helpers that drive the level editor's canvas with synthetic mouse events and set up the
// brush; the program, canvas and editor come from the LevelEditorTest fixture.
class CanvasPlacesTest : public editing_test::LevelEditorTest {
 protected:
  // button is the button that changed and held is what stays down after the event, so a release
  // passes its button with Qt::NoButton held.
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    editing_test::SendCanvasMouse(canvas(), type, at, button, held);
  }
  void MoveTo(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
  // Moving first lets the canvas update its hover state (cursor block, frame) for the point before
  // the press, as a real mouse would.
  void Click(QPoint at, Qt::MouseButton button) {
    MoveTo(at);
    Send(QEvent::MouseButtonPress, at, button, button);
    Send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  void LoadRoom(size_t i) {
    p.alerts.otherwise = shell::kAlertNo;  // unsaved changes are dropped
    // Selecting the combo entry with the demo room's text starts the load; the assertion confirms
    // that room's header is now loaded, and processEvents lets queued work from the load finish
    // before the canvas is measured.
    main().MDBCombo->setCurrentIndex(main().MDBCombo->findText(QString::fromStdString(p.RoomText(i))));
    ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[i].HeaderPc);
    QApplication::processEvents();
  }
  editing::TileClipboard& Brush() { return program().clipboard.Clip; }
  // A brush started through BeginBrush whose first cell holds word, so a left click on the room
  // writes exactly this word.
  void SetBrush(uint16_t word) {
    editing::BeginBrush(program().clipboard, 1, 1);
    Brush().ClipTiles[0] = word;
  }
};

TEST_F(CanvasPlacesTest, PressesBesideAOneScreenRoomLeaveTheRoomAndTheBrush) {
  LoadRoom(1);  // the store room: one screen
  const int t = program().levelView.LevelTileSize;
  ASSERT_EQ(canvas()->CanvasWidth(), 16 * t);
  // The canvas must reach at least 144 pixels past the room's right edge, so the first margin
  // point lies on the canvas but outside the room.
  ASSERT_GT(canvas()->width(), 16 * t + 144);
  SetBrush(0x0123);
  const editing::TileClipboard brush = Brush();
  const auto layer1 = program().room.Layer1;
  const auto bts = program().room.Bts;
  program().room.RoomChanged = false;
  const int32_t undoPos = program().room.UndoBuffer.UndoPos;
  // Columns 0 to 15 cover pixels 0 to 16t - 1, so x = 16t is the first pixel past the room, and
  // 16t + 144 is deeper in the margin.
  const std::vector<QPoint> margin = {{16 * t + 144, 6 * t + 3}, {16 * t, 3}};
  for (QPoint at : margin) {
    SCOPED_TRACE(at.x());
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) Click(at, button);
    // A drag from the margin onto the room is no gesture of the room's either.
    Send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseMove, QPoint(3 * t, 3 * t), Qt::NoButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, QPoint(3 * t, 3 * t), Qt::RightButton, Qt::NoButton);
  }
  EXPECT_EQ(program().room.Layer1, layer1);
  EXPECT_EQ(program().room.Bts, bts);
  EXPECT_FALSE(program().room.RoomChanged);
  EXPECT_EQ(program().room.UndoBuffer.UndoPos, undoPos);
  EXPECT_TRUE(Brush() == brush);

  // The room's own last column still takes the brush.
  Click(QPoint(16 * t - 2, 6 * t + 3), Qt::LeftButton);
  // With 16t - 2 in column 15 and 6t + 3 in row 6, the index in this 16-block-wide room is 6 * 16
  // + 15 = 111.
  EXPECT_EQ(program().room.Layer1[6 * 16 + 15], 0x0123);
  EXPECT_TRUE(program().room.RoomChanged);
}

TEST_F(CanvasPlacesTest, RightDragCopiesRightAfterAMarkersEditorClosed) {
  const int t = program().levelView.LevelTileSize;
  const QPoint marker =
      editing_test::ShowCanvasPoint(editor(), t, program().room.Markers.EnemyBox[1].Rect().center());
  bool seen = false;
  // A zero timer fires only once an event loop runs, here the modal editor's own loop started by
  // the press; it notes the dialog and closes it so the press returns.
  QTimer::singleShot(0, [&seen] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      seen = true;
      d->done(0);
    }
  });
  // The platform gives the release to the modal editor, never to the canvas.
  MoveTo(marker);
  Send(QEvent::MouseButtonPress, marker, Qt::RightButton, Qt::RightButton);
  ASSERT_TRUE(seen);

  // A rectangle of 3 x 2 blocks from the view's block (1, 1), away from the markers.
  const QPoint origin = canvas()->CanvasOrigin();
  // origin is the view's scroll offset in room pixels; for t = 16 and origin (20, 0), col = 2 and
  // from.x = 16 + 8 - 4 = 20, which is room x 40, inside block 2.
  const int col = origin.x() / t + 1, row = origin.y() / t + 1;
  const QPoint from(t + t / 2 - origin.x() % t, t + t / 2 - origin.y() % t);
  const QPoint to = from + QPoint(2 * t, t);
  // MarkerAt works in room pixels, so the origin is added back to the canvas point.
  ASSERT_FALSE(editing::MarkerAt(program().Editing(), from.x() + origin.x(), from.y() + origin.y()));
  MoveTo(from);
  Send(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
  Send(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
  Send(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(Brush().Columns(), 3);
  EXPECT_EQ(Brush().Rows(), 2);
  const int w = program().levelView.RoomWidthBlocks;
  EXPECT_EQ(Brush().ClipTiles[0], program().room.Layer1[static_cast<size_t>(row * w + col)]);
  // Cell(1, 2) is the bottom-right cell of the 3 x 2 brush, matching the block one row down and
  // two columns right.
  EXPECT_EQ(Brush().ClipTiles[editing::TileClipboard::Cell(1, 2)],
            program().room.Layer1[static_cast<size_t>((row + 1) * w + col + 2)]);
}

TEST_F(CanvasPlacesTest, RestingOnAMarkerMovesTheFrameButNotTheCursorBlock) {
  const int t = program().levelView.LevelTileSize;
  const QRectF m = program().room.Markers.EnemyBox[0].Rect();
  const QPoint at = editing_test::ShowCanvasPoint(editor(), t, m.center());
  // A block of the room two blocks left of the marker, then the marker itself.
  MoveTo(at - QPoint(2 * t, 0));
  const int32_t block = program().canvas.CursorBlockIndex;
  MoveTo(at);
  EXPECT_EQ(program().canvas.CursorBlockIndex, block);
  const QPoint c = m.center().toPoint();
  // The frame snaps to the block holding the marker's centre: with t = 16 and a centre x of 70 it
  // sits at 64.
  EXPECT_EQ(program().canvas.Target1.Left, t * (c.x() / t));
  EXPECT_EQ(program().canvas.Target1.Top, t * (c.y() / t));
}

TEST_F(CanvasPlacesTest, TheFrameAroundTheCanvasReportsTheHover) {
  std::vector<std::pair<std::string, std::string>> reports;
  auto& hook = program().canvas.Hooks.RememberHoverFocus;
  // The previous hook is captured by value as real, so the program's own hover handling still runs
  // after each report is recorded.
  hook = [&reports, real = hook](const std::string& form, const std::string& control) {
    reports.emplace_back(form, control);
    if (real) real(form, control);
  };
  editing::RoomCanvasArea* area = editor().RoomArea;
  for (QWidget* part :
       std::initializer_list<QWidget*>{area->MapHScroll1, area->MapVScroll1, area->MapClicker}) {
    SCOPED_TRACE(part->objectName().toStdString());
    reports.clear();
    QTest::mouseMove(part, QPoint(4, 4));
    // Two distinct positions make sure at least one move reaches the part even if the first only
    // enters it.
    QTest::mouseMove(part, QPoint(6, 6));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(std::string("LevelEditor"), std::string("FakeFrame1")));
  }
  reports.clear();
  MoveTo(QPoint(40, 40));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), std::make_pair(std::string("LevelEditor"), std::string("RoomLevel")));
}

TEST_F(CanvasPlacesTest, AfterAZoomKeyTheKeysActOnTheBlockUnderTheFrame) {
  SetBrush(0x0000);
  // At zoom 16 this point is in block (5, 3) of the view; the frame's Left in room pixels must
  // then be the block's column times 16.
  MoveTo(QPoint(5 * 16 + 4, 3 * 16 + 4));
  const int32_t block = program().canvas.CursorBlockIndex;
  const int w = program().levelView.RoomWidthBlocks;
  const int col = block % w, row = block / w;
  ASSERT_EQ(program().canvas.Target1.Left, col * 16);
  auto& quick = program().btsPickers.QuickBtsSlots;
  // Both slots hold slopes, so every key press should leave a type-1 word with the slot's BTS.
  quick[0] = render::QuickBtsSlot::Slope(0x4A);
  quick[1] = render::QuickBtsSlot::Slope(0x13);
  const struct {
    Qt::Key zoomKey;
    int zoom;
    Qt::Key slotKey;
    uint8_t bts;
  } steps[] = {{Qt::Key_Home, 24, Qt::Key_F11, 0x4A},
               {Qt::Key_End, 16, Qt::Key_F12, 0x13},
               {Qt::Key_End, 8, Qt::Key_F11, 0x4A}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.zoom);
    QTest::keyClick(canvas(), s.zoomKey);
    ASSERT_EQ(program().levelView.LevelTileSize, s.zoom);
    const editing::CursorFrame& f = program().canvas.Target1;
    EXPECT_EQ(f.Left, col * s.zoom);
    EXPECT_EQ(f.Top, row * s.zoom);
    EXPECT_EQ(f.Width, s.zoom);
    // The BTS is cleared each round so the value seen afterwards can only come from the slot key.
    program().room.Bts[static_cast<size_t>(block)] = 0;
    QTest::keyClick(canvas(), s.slotKey);
    EXPECT_EQ(program().room.Bts[static_cast<size_t>(block)], s.bts);
    EXPECT_EQ(program().room.Layer1[static_cast<size_t>(block)] >> 12, 1);  // a slope
  }
  // Three zoom changes never moved the cursor block.
  EXPECT_EQ(program().canvas.CursorBlockIndex, block);
}

}  // namespace
