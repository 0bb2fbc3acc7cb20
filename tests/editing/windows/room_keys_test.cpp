// The room view's keys through the program as main() builds it: keys pressed on the level editor's
// canvas on the demo image, and the block, the menus or the caption after them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "editing/RoomCanvasTool.h"
#include "editing/RoomKeys.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "level_editor_fixture.h"
#include "tileset/windows/TileTable.h"

namespace {

class RoomKeysTest : public editing_test::LevelEditorTest {
 protected:
  // Puts the cursor over the canvas pixel (x, y) of the view and returns the block there.
  int32_t Hover(int x, int y) {
    // Qt sends no move to where the pointer already is (an earlier test may have left it there).
    QTest::mouseMove(canvas(), QPoint(x + 3, y + 3));
    QTest::mouseMove(canvas(), QPoint(x, y));
    return program().canvas.CursorBlockIndex;
  }
  void Block(int32_t i, uint16_t word, uint8_t bts) {
    program().room.Layer1[static_cast<size_t>(i)] = word;
    program().room.Bts[static_cast<size_t>(i)] = bts;
  }
  uint16_t Word(int32_t i) { return program().room.Layer1[static_cast<size_t>(i)]; }
  uint8_t Bts(int32_t i) { return program().room.Bts[static_cast<size_t>(i)]; }
  QCheckBox* Box(const char* name) { return main().findChild<QCheckBox*>(name); }
  int CheckedZoom() {
    for (int i = 0; i < 6; ++i) {
      if (main().mnuLevelTileSize[i]->isChecked()) return i;
    }
    return -1;
  }
  std::string Caption() { return program().toolWindows.LevelCaption; }

};

TEST_F(RoomKeysTest, KeysChangeTheBlockUnderTheCursor) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* option;  // a box ticked for the key, or nullptr
    uint16_t word;
    uint8_t bts;
    uint16_t wordAfter;
    uint8_t btsAfter;
  };
  const Case cases[] = {
      {"left on a slope", Qt::Key_Left, Qt::NoModifier, nullptr, 0x1123, 0x13, 0x1523, 0x53},
      {"right on a slope", Qt::Key_Right, Qt::NoModifier, nullptr, 0x1523, 0x53, 0x1123, 0x13},
      {"up on a slope", Qt::Key_Up, Qt::NoModifier, nullptr, 0x1123, 0x93, 0x1923, 0x13},
      {"down on a solid block", Qt::Key_Down, Qt::NoModifier, nullptr, 0x8123, 0x05, 0x8923, 0x05},
      {"left, BTS Only", Qt::Key_Left, Qt::NoModifier, "CopyOptions(1)", 0x1123, 0x13, 0x1123, 0x53},
      {"left, Graphic Only", Qt::Key_Left, Qt::NoModifier, "CopyOptions(0)", 0x1123, 0x13, 0x1523, 0x13},
      {"a hex digit", Qt::Key_7, Qt::NoModifier, nullptr, 0x8123, 0x45, 0x8123, 0x07},
      {"a keypad digit", Qt::Key_3, Qt::KeypadModifier, nullptr, 0x8123, 0x45, 0x8123, 0x03},
      {"Ctrl+C types nothing", Qt::Key_C, Qt::ControlModifier, nullptr, 0x8123, 0x45, 0x8123, 0x45},
      {"an unbound key", Qt::Key_W, Qt::NoModifier, nullptr, 0x8123, 0x45, 0x8123, 0x45},
  };
  const int32_t block = Hover(40, 40);
  ASSERT_GT(block, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block(block, c.word, c.bts);
    if (c.option) Box(c.option)->click();
    const int32_t stepBefore = program().room.UndoBuffer.UndoPos;
    QTest::keyClick(canvas(), c.key, c.modifiers);
    if (c.option) Box(c.option)->click();
    EXPECT_EQ(Word(block), c.wordAfter);
    EXPECT_EQ(Bts(block), c.btsAfter);
    // Every change is one undo step; a key that changes nothing records none.
    const bool changed = c.wordAfter != c.word || c.btsAfter != c.bts;
    EXPECT_EQ(program().room.UndoBuffer.UndoPos, stepBefore + (changed ? 1 : 0));
    program().canvas.BtsTypingWindow = 0;
  }
}

TEST_F(RoomKeysTest, EqualsGivesTheBlockThePickersType) {
  const int32_t block = Hover(40, 40);
  Block(block, 0x8523, 0x00);
  main().VScroll1->setValue(9);
  QTest::keyClick(canvas(), Qt::Key_Equal);
  EXPECT_EQ(Word(block), 0x9523);  // flips and number kept
  // Shift+= is the same physical key.
  main().VScroll1->setValue(3);
  QTest::keyClick(canvas(), Qt::Key_Plus, Qt::ShiftModifier);
  EXPECT_EQ(Word(block), 0x3523);
}

TEST_F(RoomKeysTest, TypedBtsTakesTwoDigitsWithinTheWindowOnly) {
  const int32_t block = Hover(40, 40);
  Block(block, 0x8000, 0x00);
  const int32_t start = program().room.UndoBuffer.UndoPos;
  QTest::keyClick(canvas(), Qt::Key_4);
  QTest::keyClick(canvas(), Qt::Key_A);
  EXPECT_EQ(Bts(block), 0x4A);
  EXPECT_EQ(program().room.UndoBuffer.UndoPos, start + 1);  // one step for both digits

  QTest::keyClick(canvas(), Qt::Key_F);
  for (int i = 0; i < editing::kBtsTypingTicks; ++i) editing::BTSTimer_Timer(program().canvas);
  QTest::keyClick(canvas(), Qt::Key_0);
  EXPECT_EQ(Bts(block), 0x00);  // the window ran out: a new first digit
  EXPECT_EQ(program().room.UndoBuffer.UndoPos, start + 3);

  // An undo between the digits closes the window: the second digit starts a value of its own and
  // the undone step stays as it was.
  for (int i = 0; i < editing::kBtsTypingTicks; ++i) editing::BTSTimer_Timer(program().canvas);
  QTest::keyClick(canvas(), Qt::Key_5);
  main().mnuUndoRedo[0]->trigger();
  EXPECT_EQ(Bts(block), 0x00);
  QTest::keyClick(canvas(), Qt::Key_1);
  EXPECT_EQ(Bts(block), 0x01);
  main().mnuUndoRedo[0]->trigger();
  EXPECT_EQ(Bts(block), 0x00);
}

TEST_F(RoomKeysTest, HomeAndEndStepTheZoomAndStopAtBothEnds) {
  Hover(40, 40);
  ASSERT_EQ(program().levelView.LevelTileSize, 16);
  const int expectedEnd[] = {5, 5};  // 16 -> 8, and 8 stays
  for (int index : expectedEnd) {
    QTest::keyClick(canvas(), Qt::Key_End);
    EXPECT_EQ(CheckedZoom(), index);
  }
  EXPECT_EQ(program().levelView.LevelTileSize, 8);
  const int expectedHome[] = {0, 1, 2, 3, 3};  // 8 -> 16 -> 24 -> 32 -> 48, and 48 stays
  for (int index : expectedHome) {
    QTest::keyClick(canvas(), Qt::Key_Home);
    EXPECT_EQ(CheckedZoom(), index);
  }
  EXPECT_EQ(program().levelView.LevelTileSize, 48);
}

TEST_F(RoomKeysTest, PageKeysStepTheBrightnessAndStopAtBothEnds) {
  Hover(40, 40);
  auto level = [&] { return program().tileset.BrightnessLevel; };
  ASSERT_EQ(level(), 1);
  QTest::keyClick(canvas(), Qt::Key_PageDown);
  EXPECT_EQ(level(), 1);
  QTest::keyClick(canvas(), Qt::Key_PageUp);
  QTest::keyClick(canvas(), Qt::Key_PageUp);
  QTest::keyClick(canvas(), Qt::Key_PageUp);
  EXPECT_EQ(level(), 3);
  EXPECT_TRUE(main().mnuLightBulb[2]->isChecked());
  QTest::keyClick(canvas(), Qt::Key_PageDown);
  EXPECT_EQ(level(), 2);
}

TEST_F(RoomKeysTest, DoorKeysCheckTheDoorAndCtrlEFollowsIt) {
  const int32_t block = Hover(40, 40);
  Block(block, 0x9000, 0x05);  // the hall has one door
  QTest::keyClick(canvas(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_NE(Caption().find("Door BTS $05 is not a valid door in this room"), std::string::npos) << Caption();
  QTest::keyClick(canvas(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(program().canvas.SelectedDoorPc, 0);

  Block(block, 0x9000, 0x00);
  const int32_t doorPc = program().room.DoorPc[0];
  QTest::keyClick(canvas(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(program().canvas.SelectedDoorPc, doorPc);
  EXPECT_EQ(program().canvas.EntryDoorPc, doorPc);  // the next room is entered by it

  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(main().MDBCombo->currentText().toStdString(), p.RoomText(1));
  EXPECT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_EQ(program().canvas.EntryDoorPc, 0);  // only the load through the door was entered by it
  EXPECT_FALSE(program().shell.FollowingDoor);
}

// A room load hides and shows the canvas; the keyboard stays where it was: on the canvas after Ctrl+E
// through a door, on the room list after a pick from it by keyboard. The keys go to whatever has the
// keyboard, as a user's do.
TEST_F(RoomKeysTest, TheKeyboardStaysWhereItWasThroughARoomLoad) {
  auto activate = [](QWidget* w) {
    w->raise();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
  };
  ASSERT_TRUE(activate(&editor()));
  canvas()->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == canvas(); }));
  // A zoom at which the store is larger than the view, so that a jump of the view would show.
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
  const int32_t door = Hover(40, 40);
  Block(door, 0x9000, 0x00);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_EQ(QApplication::focusWidget(), canvas());

  editing::RoomCanvasArea& area = *editor().RoomArea;
  ASSERT_GT(area.MapHScroll1->maximum() + area.MapVScroll1->maximum(), 0);
  const int h = area.MapHScroll1->value(), v = area.MapVScroll1->value();
  const int32_t block = program().canvas.CursorBlockIndex;
  const auto before = program().room.Layer1;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  auto flipped = before;
  flipped[static_cast<size_t>(block)] ^= 0x0400;
  EXPECT_EQ(program().room.Layer1, flipped);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(area.MapHScroll1->value(), h);
  EXPECT_EQ(area.MapVScroll1->value(), v);
  // The corner button is for the mouse only.
  EXPECT_EQ(area.MapClicker->focusPolicy(), Qt::NoFocus);
  program().room.RoomChanged = false;  // the next pick asks nothing

  ASSERT_TRUE(activate(&main()));
  main().MDBCombo->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == main().MDBCombo; }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[0].HeaderPc);
  EXPECT_EQ(QApplication::focusWidget(), main().MDBCombo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_EQ(QApplication::focusWidget(), main().MDBCombo);
  // The level editor gives the keyboard back to its canvas when it comes to the front again.
  EXPECT_EQ(editor().focusWidget(), canvas());
}

// A room load leaves the frame where it was when it lies in the new room and the cursor block is the
// frame's; a frame beyond the new room goes with the cursor to its first block. The arrows then flip
// the block in the frame.
TEST_F(RoomKeysTest, AfterARoomLoadTheCursorIsTheFramesBlock) {
  struct Case {
    const char* name;
    int hallCol, hallRow;  // where the cursor rests in the hall
    int col, row;          // the store room's block it names after the load
  };
  const int t = program().levelView.LevelTileSize;
  for (const Case c : {Case{"inside the store", 5, 3, 5, 3}, Case{"beyond its edge", 40, 20, 0, 0}}) {
    SCOPED_TRACE(c.name);
    main().MDBCombo->setCurrentIndex(0);
    const QPoint at = editing_test::ShowCanvasPoint(editor(), t, QPointF(c.hallCol * t + t / 2.0, c.hallRow * t + t / 2.0));
    Hover(at.x(), at.y());
    main().MDBCombo->setCurrentIndex(1);  // the store loads while the pointer rests
    ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
    const int32_t expected = c.row * program().levelView.RoomWidthBlocks + c.col;
    EXPECT_EQ(program().canvas.CursorBlockIndex, expected);
    EXPECT_EQ(program().canvas.Target1.Left, c.col * t);
    EXPECT_EQ(program().canvas.Target1.Top, c.row * t);
    const auto before = program().room.Layer1;
    QTest::keyClick(canvas(), Qt::Key_Right);
    auto flipped = before;
    flipped[static_cast<size_t>(expected)] ^= 0x0400;
    EXPECT_EQ(program().room.Layer1, flipped);
    program().room.RoomChanged = false;  // the next pick asks nothing
  }
}

TEST_F(RoomKeysTest, TileInformationWhileBackquoteIsHeld) {
  const int32_t block = Hover(40, 40);
  Block(block, 0x8123, 0x4A);
  QTest::keyPress(canvas(), Qt::Key_QuoteLeft);
  QTest::keyPress(canvas(), Qt::Key_W);
  const std::string info = Caption();
  EXPECT_NE(info.find("Tile Data = $8123"), std::string::npos) << info;
  EXPECT_NE(info.find("BTS = $4A"), std::string::npos) << info;
  EXPECT_EQ(program().toolWindows.CaptionHeld, -1);
  QTest::keyRelease(canvas(), Qt::Key_W);
  QTest::keyRelease(canvas(), Qt::Key_QuoteLeft);
  EXPECT_EQ(program().toolWindows.CaptionHeld, 0);
}

TEST_F(RoomKeysTest, ShiftEscapeBringsEveryWindowToTheCornerShownOrNot) {
  QWidget& table = main().TileTable();
  table.hide();
  table.move(300, 200);
  editor().move(400, 300);
  QTest::keyClick(canvas(), Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_EQ(table.pos(), QPoint(16, 16));  // 250 twips
  EXPECT_EQ(editor().pos(), QPoint(16, 16));
  EXPECT_TRUE(table.isHidden());
}

TEST_F(RoomKeysTest, TheWindowTakesTheKeysWhenTheCanvasHasNone) {
  const int32_t block = Hover(40, 40);
  Block(block, 0x1123, 0x13);
  QTest::keyClick(&editor(), Qt::Key_Left);
  EXPECT_EQ(Word(block), 0x1523);
  EXPECT_EQ(Bts(block), 0x53);
}

TEST_F(RoomKeysTest, RightPressMovesTheBlockTypePickerAndLeavesTheBlock) {
  const int32_t block = Hover(40, 40);
  Block(block, 0xB523, 0x00);
  QTest::mousePress(canvas(), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
  EXPECT_EQ(main().VScroll1->value(), 0xB);
  EXPECT_EQ(Word(block), 0xB523);
  QTest::mouseRelease(canvas(), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
  // The picker then changes the block it came from.
  main().VScroll1->setValue(2);
  EXPECT_EQ(Word(block), 0x2523);
  EXPECT_TRUE(program().room.RoomChanged);
}

TEST_F(RoomKeysTest, TheBtsBoxesSettingsReachTheDropsOnTheCanvas) {
  const int32_t block = Hover(40, 40);
  Block(block, 0x8523, 0x00);
  auto drop = [&](const char* source) {
    QMimeData data;
    data.setData(editing::kControlMimeType, source);
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &enter);
    QDropEvent event(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &event);
  };
  auto* value = main().findChild<QLineEdit*>("BTS_List1");
  value->clear();
  QTest::keyClicks(value, "3g");  // the box takes hex digits only
  EXPECT_EQ(value->text(), "3");
  QTest::keyClicks(value, "c");
  EXPECT_EQ(value->text(), "3C");  // typed as upper case
  drop("BTS_Image1");
  EXPECT_EQ(Bts(block), 0x3C);

  Box("BTSMenuFlip(0)")->click();  // "Horizontal Flip": the picker's cells are the X-flipped slopes
  EXPECT_EQ(program().btsPickers.Slopes1Base, 0x40);
  Box("SetSlope1")->click();
  program().canvas.HoveredPickerCell = 5;
  drop("Slopes1");
  EXPECT_EQ(Bts(block), 0x45);
  EXPECT_EQ(Word(block), 0x1523);
}

}  // namespace
