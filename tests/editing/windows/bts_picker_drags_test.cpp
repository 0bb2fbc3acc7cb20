// The BTS section's pickers through the program as main() builds it: the hover, the drag a press
// starts and its drop on the room canvas or a quick slot, "Yellow Slopes", and the tile table's keys.
// The offscreen platform ends a drag as soon as it starts, so a test presses the picker (which picks
// the cell and starts the drag) and then drops the data the press builds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "editing/RoomCanvasTool.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DemoProgram.h"
#include "render/windows/BtsPickerWindows.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"

namespace {

class BtsPickerDragsTest : public ::testing::Test {
 protected:
  BtsPickerDragsTest() {
    p.WriteFirstStartSettings();
    p.Start();
  }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  editing::RoomCanvas* canvas() { return main().toolWindows().LevelEditor().RoomArea->RoomLevel; }
  int32_t HoverCanvas(int x, int y) {
    QTest::mouseMove(canvas(), QPoint(x + 3, y + 3));
    QTest::mouseMove(canvas(), QPoint(x, y));
    return program().canvas.CursorBlockIndex;
  }
  QLabel* Label(const char* name) { return main().findChild<QLabel*>(name); }
  QCheckBox* Box(const char* name) { return main().findChild<QCheckBox*>(name); }
  // A left press on the picker, then the data that press drags. The press itself picks the cell.
  std::unique_ptr<QMimeData> Press(QLabel* picker, QPoint at) {
    uint8_t& cell = program().canvas.HoveredPickerCell;
    cell = 0xEE;
    QTest::mousePress(picker, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(picker, Qt::LeftButton, Qt::NoModifier, at);
    const uint8_t pressed = cell;
    std::unique_ptr<QMimeData> data(render::PickerDragData(main(), picker, at));
    if (picker->objectName() != "BTS_Image1") { EXPECT_EQ(pressed, cell) << "the press picked no cell"; }
    return data;
  }
  // Drops data on a widget as the window system would: enter, then drop. Whether it was taken.
  static bool Drop(QWidget* target, const QMimeData& data, QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }
  uint16_t Word(int32_t i) { return program().room.Layer1[static_cast<size_t>(i)]; }
  uint8_t Bts(int32_t i) { return program().room.Bts[static_cast<size_t>(i)]; }
  void Block(int32_t i, uint16_t word, uint8_t bts) {
    program().room.Layer1[static_cast<size_t>(i)] = word;
    program().room.Bts[static_cast<size_t>(i)] = bts;
  }
  QImage SlotPicture(int slot) { return Label(slot == 0 ? "QuickBTS(0)" : "QuickBTS(1)")->pixmap().toImage(); }

  fixtures::DemoProgram p;
};

TEST_F(BtsPickerDragsTest, ADragFromEachPickerChangesTheBlockUnderTheDrop) {
  struct Case {
    const char* name;
    const char* source;
    QPoint press;  // in the picker's own pixels
    std::vector<const char*> boxes;  // ticked before the press
    uint16_t wordAfter;
    uint8_t btsAfter;
  };
  const Case cases[] = {
      {"a slope", "Slopes1", QPoint(3 * 16 + 5, 16 + 9), {}, 0x8523, 0x0B},
      {"a slope with Set Slope", "Slopes1", QPoint(3 * 16 + 5, 16 + 9), {"SetSlope1"}, 0x1523, 0x0B},
      {"an X-flipped slope", "Slopes1", QPoint(5, 5), {"BTSMenuFlip(0)"}, 0x8523, 0x40},
      {"a Y-flipped slope", "Slopes1", QPoint(2 * 16, 3 * 16), {"BTSMenuFlip(1)"}, 0x8523, 0x9A},
      // "Yellow Slopes" moves the picture up: the frame's top row is row 4, BTS $20 and on.
      {"a yellow slope, both flips", "Slopes1", QPoint(16 + 1, 4 * 16 + 1),
       {"YellowSlopes1", "BTSMenuFlip(0)", "BTSMenuFlip(1)"}, 0x8523, 0xE1},
      {"a returning shot block", "Special1", QPoint(4, 4), {"ReSpawning1"}, 0xC523, 0x0A},
      {"a shot block", "Special1", QPoint(4, 4), {}, 0xC523, 0x0B},
      {"a treadmill", "Special1", QPoint(6 * 16 + 2, 8), {}, 0x3523, 0x82},
      {"past the presets: air, BTS kept", "Special1", QPoint(12 * 16 + 2, 8), {}, 0x0523, 0x77},
      {"the BTS tile", "BTS_Image1", QPoint(10, 10), {}, 0x8523, 0x4A},
  };
  main().BTS_List1->setText("4A");
  const int32_t block = HoverCanvas(40, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (QCheckBox* box : main().findChildren<QCheckBox*>()) {
      const QString name = box->objectName();
      if (name.startsWith("BTSMenuFlip") || name == "YellowSlopes1" || name == "SetSlope1" || name == "ReSpawning1")
        box->setChecked(false);
    }
    for (const char* box : c.boxes) Box(box)->setChecked(true);
    Block(block, 0x8523, 0x77);
    const std::unique_ptr<QMimeData> data = Press(Label(c.source), c.press);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data(editing::kControlMimeType), QByteArray(c.source));
    program().room.RoomChanged = false;
    EXPECT_TRUE(Drop(canvas(), *data, QPoint(40, 40)));
    EXPECT_EQ(Word(block), c.wordAfter);
    EXPECT_EQ(Bts(block), c.btsAfter);
    EXPECT_TRUE(program().room.RoomChanged);
  }
  // Anything else pressed drags nothing.
  EXPECT_EQ(render::PickerDragData(main(), Label("QuickBTS(0)"), QPointF(2, 2)), nullptr);
}

TEST_F(BtsPickerDragsTest, TheHighlightFollowsTheMouseAndStaysOnScreenForYellowSlopes) {
  QLabel* slopes = Label("Slopes1");
  auto* target = slopes->findChild<QFrame*>("Target(2)");
  ASSERT_TRUE(target);
  QTest::mouseMove(slopes, QPoint(5 * 16 + 7, 2 * 16 + 3));
  EXPECT_EQ(target->pos(), QPoint(5 * 16, 2 * 16));
  EXPECT_EQ(program().canvas.HoveredPickerCell, 2 * 8 + 5);

  Box("YellowSlopes1")->setChecked(true);
  EXPECT_EQ(slopes->y(), -64);
  EXPECT_EQ(target->mapTo(slopes->parentWidget(), QPoint(0, 0)), QPoint(5 * 16, 2 * 16));
  QTest::mouseMove(slopes, QPoint(16 + 1, 4 * 16 + 1));
  EXPECT_EQ(program().canvas.HoveredPickerCell, 33);
  Box("YellowSlopes1")->setChecked(false);
  EXPECT_EQ(slopes->y(), 0);
  EXPECT_EQ(target->pos(), QPoint(16, 0));

  QTest::mouseMove(Label("Special1"), QPoint(3 * 16 + 4, 9));
  EXPECT_EQ(program().canvas.HoveredPickerCell, 3);
  EXPECT_EQ(target->pos(), QPoint(16, 0));  // the special picker has no highlight
}

TEST_F(BtsPickerDragsTest, AQuickSlotStoresTheDroppedCellAndF11AndF12ApplyIt) {
  Box("BTSMenuFlip(0)")->setChecked(true);
  Box("BTSMenuFlip(1)")->setChecked(true);
  const QPoint cell(2 * 16 + 8, 16 + 8);  // cell 10
  std::unique_ptr<QMimeData> slope = Press(Label("Slopes1"), cell);
  QLabel* slot0 = Label("QuickBTS(0)");
  ASSERT_TRUE(Drop(slot0, *slope, QPoint(5, 5)));
  EXPECT_EQ(slot0->property("Tag").toString(), "CA  03");
  EXPECT_EQ(program().btsPickers.QuickBtsSlots[0].Word(), 0x03CA);
  // The slot shows the highlighted cell as the picker draws it now, flips and all.
  const QImage picker = Label("Slopes1")->pixmap().toImage();
  const QImage shown = SlotPicture(0);
  ASSERT_EQ(shown.size(), QSize(22, 22));
  bool drawn = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(shown.pixel(1 + x, 1 + y), picker.pixel(32 + x, 16 + y)) << x << "," << y;
      drawn = drawn || (picker.pixel(32 + x, 16 + y) & 0xFFFFFF) != 0x404040;  // the picker's ground
    }
  }
  EXPECT_TRUE(drawn);

  Box("BTSMenuFlip(0)")->setChecked(false);
  Box("BTSMenuFlip(1)")->setChecked(false);
  Box("ReSpawning1")->setChecked(true);
  std::unique_ptr<QMimeData> special = Press(Label("Special1"), QPoint(4, 4));
  QLabel* slot1 = Label("QuickBTS(1)");
  ASSERT_TRUE(Drop(slot1, *special, QPoint(5, 5)));
  EXPECT_EQ(slot1->property("Tag").toString(), "00  01");

  // The BTS tile and foreign data leave a slot alone.
  std::unique_ptr<QMimeData> tile = Press(Label("BTS_Image1"), QPoint(5, 5));
  EXPECT_FALSE(Drop(slot0, *tile, QPoint(5, 5)));
  QMimeData text;
  text.setText("Slopes1");
  EXPECT_FALSE(Drop(slot0, text, QPoint(5, 5)));
  EXPECT_EQ(slot0->property("Tag").toString(), "CA  03");

  // F11 and F12 on the canvas put the slots on the block under the cursor; the special slot keeps the
  // form it was stored with, whatever "Returning" says now.
  Box("ReSpawning1")->setChecked(false);
  const int32_t block = HoverCanvas(40, 40);
  Block(block, 0x8523, 0x00);
  QTest::keyClick(canvas(), Qt::Key_F11);
  EXPECT_EQ(Word(block), 0x1523);
  EXPECT_EQ(Bts(block), 0xCA);
  QTest::keyClick(canvas(), Qt::Key_F12);
  EXPECT_EQ(Word(block), 0xC523);
  EXPECT_EQ(Bts(block), 0x0A);

  // A special cell's Tag names it in decimal; past the presets it makes the block air.
  std::unique_ptr<QMimeData> twelfth = Press(Label("Special1"), QPoint(12 * 16 + 2, 8));
  ASSERT_TRUE(Drop(slot1, *twelfth, QPoint(5, 5)));
  EXPECT_EQ(slot1->property("Tag").toString(), "12  02");
  EXPECT_EQ(program().btsPickers.QuickBtsSlots[1].Word(), 0x0212);  // the Tag's digits, as stored
  QTest::keyClick(canvas(), Qt::Key_F12);
  EXPECT_EQ(Word(block), 0x0523);
  EXPECT_EQ(Bts(block), 0x0A);
}

TEST_F(BtsPickerDragsTest, TheTileTableAndTilesetEditorHandTheirPageKeysOn) {
  tileset::TileTable& table = main().TileTable();
  table.show();
  const int zoom = program().levelView.LevelTileSize;
  ASSERT_EQ(table.PictureTileSize(), 16);
  QTest::keyClick(table.MenuPicture1, Qt::Key_Home);
  EXPECT_EQ(table.PictureTileSize(), 32);
  QTest::keyClick(table.MenuPicture1, Qt::Key_End);
  EXPECT_EQ(table.PictureTileSize(), 16);
  EXPECT_EQ(program().levelView.LevelTileSize, zoom);  // the room's zoom is not theirs
  ASSERT_EQ(program().tileset.BrightnessLevel, 1);
  QTest::keyClick(table.MenuPicture1, Qt::Key_PageUp);
  EXPECT_EQ(program().tileset.BrightnessLevel, 2);

  tileset::TilesetEditor& editor = main().TilesetEditor();
  editor.show();
  QTest::keyClick(editor.GraphicsMenuPreview, Qt::Key_PageUp);
  EXPECT_EQ(program().tileset.BrightnessLevel, 3);
  QTest::keyClick(editor.GraphicsMenuPreview, Qt::Key_PageDown);
  EXPECT_EQ(program().tileset.BrightnessLevel, 2);
  QTest::keyClick(editor.GraphicsMenuPreview, Qt::Key_Home);  // not one of its keys
  EXPECT_EQ(table.PictureTileSize(), 16);
  EXPECT_EQ(program().levelView.LevelTileSize, zoom);
}

}  // namespace
