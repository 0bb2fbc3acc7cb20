// The tile table window on the demo image: picking a brush with the tileset's tile-type defaults,
// pasting it on the level editor's canvas, the "Tile Table Defaults" dialog, scrolling and panning.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/windows/MainWindow.h"
#include "editing/windows/level_editor_fixture.h"
#include "render/TilesetLoader.h"
#include "tileset/TileDefaults.h"
#include "tileset/windows/TileDefaultsForm.h"
#include "tileset/windows/TileTable.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/ScriptedMessageBoxes.h"

namespace {

class TileTableWindowTest : public editing_test::LevelEditorTest {
 protected:
  TileTableWindowTest() {
    table().show();
    QApplication::processEvents();
  }
  tileset::TileTable& table() { return main().TileTable(); }
  QWidget* picture() { return table().findChild<QWidget*>("MenuPicture1"); }
  std::filesystem::path ValFile() {
    return tileset::TileDefaultsFile(program().shell.Located.MenusFolder, main().StateGraphicSetCombo1->currentIndex());
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), picture()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(picture(), &e);
  }
  void Pick(QPoint from, QPoint to, Qt::MouseButton button) {
    Mouse(QEvent::MouseButtonPress, from, button, button);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, button);
    Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
  }
  // A click and a double click on the block: the dialog opens inside the double click, where `answer`
  // acts on it.
  void DoubleClick(QPoint at, std::function<void(tileset::TileDefaultsForm&)> answer) {
    Pick(at, at, Qt::LeftButton);
    bool answered = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<tileset::TileDefaultsForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answered = true;
      answer(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(answered);
  }
  void Key(int qtKey) {
    QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(picture(), &e);
  }
};

TEST_F(TileTableWindowTest, APickedRectanglePaintsItsDefaultsOnTheCanvas) {
  ASSERT_FALSE(program().shell.Located.MenusFolder.empty());
  std::vector<uint8_t> val(4096, 0);
  // Blocks (4, 2), (5, 2), (4, 3), (5, 3) with right-button defaults; the left half stays Air.
  const int blocks[] = {2 * 32 + 4, 2 * 32 + 5, 3 * 32 + 4, 3 * 32 + 5};
  for (int k = 0; k < 4; ++k) {
    val[2048 + blocks[k]] = static_cast<uint8_t>(k == 0 ? 0x18 : 8 + k);  // 0x18 keeps its low four bits
    val[3072 + blocks[k]] = static_cast<uint8_t>(0x40 + k);
  }
  fixtures::WriteFileBytes(ValFile(), val);

  // From (5, 3) back to (4, 2) with the right button.
  Pick(QPoint(5 * 16 + 4, 3 * 16 + 4), QPoint(4 * 16 + 9, 2 * 16 + 9), Qt::RightButton);
  const editing::TileClipboard& clip = program().clipboard.Clip;
  EXPECT_EQ(clip.ClipWidthPx, 28);
  EXPECT_EQ(clip.ClipHeightPx, 28);
  EXPECT_EQ(table().PressCellX, 5);
  EXPECT_EQ(table().PressCellY, 3);
  // The level editor's paste frame has the brush's size at once.
  const int t = program().levelView.LevelTileSize;
  EXPECT_EQ(program().canvas.Target1.Width, 2 * t);
  EXPECT_EQ(program().canvas.Target1.Height, 2 * t);

  // Pasted at block (3, 2) of the room.
  const int rw = program().levelView.RoomWidthBlocks;
  const QPoint at = editing_test::ShowCanvasPoint(editor(), t, QPointF(3 * t + t / 2, 2 * t + t / 2));
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  for (int k = 0; k < 4; ++k) {
    const size_t i = static_cast<size_t>((2 + k / 2) * rw + 3 + k % 2);
    const int type = k == 0 ? 8 : 8 + k;
    EXPECT_EQ(program().room.Layer1[i], type << 12 | blocks[k]) << k;
    EXPECT_EQ(program().room.Bts[i], 0x40 + k) << k;
  }

  // The left button takes the left half: Air and 00 for the same blocks.
  Pick(QPoint(4 * 16, 2 * 16), QPoint(4 * 16, 2 * 16), Qt::LeftButton);
  EXPECT_EQ(clip.ClipTiles[0], blocks[0]);
  EXPECT_EQ(clip.ClipBts[0], 0);
}

TEST_F(TileTableWindowTest, OnArea6APickGivesTheBlocksItShowsAndNothingPastTheTable) {
  // The loader draws area 6's sheet one band higher; the table follows the sheet.
  render::RebuildColorSheet(program().tileset, program().tileset.BrightnessLevel, true);
  ASSERT_TRUE(program().tileset.Sheets.Area6Shift);
  QApplication::processEvents();
  EXPECT_EQ(table().PictureVScroll->maximum(), 8);

  // Dragged from row 22 to below the last row that shows blocks.
  Pick(QPoint(3 * 16, 22 * 16), QPoint(4 * 16, 511), Qt::LeftButton);
  const editing::TileClipboard& clip = program().clipboard.Clip;
  EXPECT_EQ(clip.ClipWidthPx, 2 * 14);
  EXPECT_EQ(clip.ClipHeightPx, 2 * 14);  // rows 22 and 23 only
  EXPECT_EQ(clip.ClipTiles[editing::TileClipboard::Cell(0, 0)], 22 * 32 + 3);
  EXPECT_EQ(clip.ClipTiles[editing::TileClipboard::Cell(1, 1)], 23 * 32 + 4);
  EXPECT_EQ(table().PressCellY, 23);
  // The preview shows the cells the brush holds: the sheet's pixels at (3, 22).
  const QImage& preview = program().clipboard.PreviewClip.Image();
  const QImage& sheet = program().tileset.Sheets.ColorSheet.Image();
  EXPECT_EQ(preview.pixel(0, 0) & 0xFFFFFF, sheet.pixel(3 * 16, 22 * 16) & 0xFFFFFF);

  // A press in the empty band counts as the last row of blocks.
  Pick(QPoint(0, 30 * 16), QPoint(0, 30 * 16), Qt::LeftButton);
  EXPECT_EQ(clip.ClipTiles[0], 23 * 32);
  EXPECT_EQ(clip.ClipHeightPx, 14);
}

TEST_F(TileTableWindowTest, HoveringThePictureNamesItForAutoFocus) {
  main().mnuAutoFocus->setChecked(true);
  table().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&table()));
  table().PictureVScroll->setFocus();  // another control of the window has the keyboard
  program().toolWindows.HoverForm.clear();
  program().toolWindows.HoverControl.clear();
  Mouse(QEvent::MouseMove, QPoint(40, 40), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(program().toolWindows.HoverForm, "TileTable");
  EXPECT_EQ(program().toolWindows.HoverControl, "MenuPicture1");
}

TEST_F(TileTableWindowTest, KeysScrollMaximaAndMiddleButtonPanning) {
  EXPECT_EQ(table().PictureVScroll->maximum(), 16);
  Key(Qt::Key_Home);  // 32 pixels a block
  EXPECT_EQ(program().levelView.TableTileSize, 32);
  EXPECT_EQ(picture()->size(), QSize(1024, 1024));
  // Every row of blocks can be scrolled into view: the corner button shows rows 24-31.
  EXPECT_EQ(table().PictureVScroll->maximum(), 24);
  table().MapClicker->click();
  EXPECT_EQ(picture()->pos(), QPoint(-16 * 32, -24 * 32));
  // A tileset load keeps the maximum for the block size.
  table().ShowTilesetSheet();
  EXPECT_EQ(table().PictureVScroll->maximum(), 24);

  // Panning: pressed on block (20, 28), moved to (22, 29): the picture moves one step each way.
  table().PictureHScroll->setValue(8);
  table().PictureVScroll->setValue(20);
  const QPoint press(20 * 32 + 5, 28 * 32 + 5);
  const editing::TileClipboard before = program().clipboard.Clip;
  Mouse(QEvent::MouseButtonPress, press, Qt::MiddleButton, Qt::MiddleButton);
  Mouse(QEvent::MouseMove, QPoint(22 * 32 + 5, 29 * 32 + 5), Qt::NoButton, Qt::MiddleButton);
  EXPECT_EQ(table().PictureHScroll->value(), 7);
  EXPECT_EQ(table().PictureVScroll->value(), 19);
  Mouse(QEvent::MouseMove, QPoint(18 * 32 + 5, 28 * 32 + 5), Qt::NoButton, Qt::MiddleButton);
  EXPECT_EQ(table().PictureHScroll->value(), 8);
  EXPECT_EQ(table().PictureVScroll->value(), 19);  // the pressed row is under the mouse
  Mouse(QEvent::MouseButtonRelease, press, Qt::MiddleButton, Qt::NoButton);
  EXPECT_EQ(program().clipboard.Clip, before);  // panning picks nothing

  Key(Qt::Key_End);  // back to 16 pixels a block
  EXPECT_EQ(program().levelView.TableTileSize, 16);
  EXPECT_EQ(table().PictureVScroll->maximum(), 16);
  EXPECT_EQ(table().PictureVScroll->value(), 0);
}

// Scrolled sideways at 32 pixels a block, back at 16 (by the menu or End) the picture stands at the
// view's left edge, even scrolled all the way; at 16 the bar moves nothing.
TEST_F(TileTableWindowTest, BackAt16PixelsThePictureStandsAtTheLeftEdge) {
  for (bool byKey : {false, true}) {
    for (int v : {8, 16}) {
      main().mnuTableTileSize[1]->trigger();
      table().PictureHScroll->setValue(v);
      ASSERT_EQ(picture()->x(), -32 * v);
      if (byKey) {
        Key(Qt::Key_End);
      } else {
        main().mnuTableTileSize[0]->trigger();
      }
      ASSERT_EQ(program().levelView.TableTileSize, 16);
      EXPECT_EQ(picture()->x(), 0) << "End " << byKey << ", bar at " << v;
      table().PictureHScroll->setValue(4);
      EXPECT_EQ(picture()->x(), 0);
    }
  }
}

TEST_F(TileTableWindowTest, TheDefaultsDialogShowsAndSavesTheBlocksDefaults) {
  // An old file of left-button defaults only, block 33 with a type above 15.
  std::vector<uint8_t> val(2048, 0);
  val[33] = 0x1A;
  val[1024 + 33] = 0x41;
  val[34] = 0x05;
  fixtures::WriteFileBytes(ValFile(), val);

  DoubleClick(QPoint(1 * 16 + 7, 1 * 16 + 7), [&](tileset::TileDefaultsForm& d) {
    EXPECT_EQ(d.windowTitle(), "Tile Table Defaults");
    EXPECT_EQ(d.Block(), 33);
    // Read completed, the file left as it is: the right button starts with the left button's defaults.
    EXPECT_EQ(fixtures::ReadFileBytes(ValFile()), val);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(d.VScroll1[i]->value(), 10) << i;  // the low four bits of $1A
      EXPECT_EQ(d.PatternText[i]->text(), "Spike") << i;
      EXPECT_EQ(d.BTS_List1[i]->text(), "41") << i;
    }
    EXPECT_EQ(d.findChild<QLabel*>("DescLabel(1)")->text(), "Right Click");
    // The right half becomes a door with BTS typed as "7"; the left BTS box is emptied.
    d.VScroll1[1]->setValue(9);
    EXPECT_EQ(d.PatternText[1]->text(), "Door");
    d.BTS_List1[1]->clear();
    QTest::keyClicks(d.BTS_List1[1], "g7");  // a letter past F is dropped
    EXPECT_EQ(d.BTS_List1[1]->text(), "7");
    d.BTS_List1[0]->clear();
    d.findChild<QPushButton*>("SaveCancel(0)")->click();
  });
  // Saving writes the file completed.
  std::vector<uint8_t> expected(4096, 0);
  std::copy(val.begin(), val.end(), expected.begin());
  std::copy(val.begin(), val.end(), expected.begin() + 2048);
  expected[33] = 0x0A;    // saved as the dialog showed it
  expected[1057] = 0x00;  // the empty box
  expected[2081] = 0x09;
  expected[3105] = 0x07;
  EXPECT_EQ(fixtures::ReadFileBytes(ValFile()), expected);

  // Typed lower-case letters become upper case; Cancel writes nothing.
  DoubleClick(QPoint(2 * 16 + 1, 1 * 16 + 1), [&](tileset::TileDefaultsForm& d) {
    EXPECT_EQ(d.Block(), 34);
    EXPECT_EQ(d.PatternText[0]->text(), "H-Copy");
    d.BTS_List1[0]->clear();
    QTest::keyClicks(d.BTS_List1[0], "ab");
    EXPECT_EQ(d.BTS_List1[0]->text(), "AB");
    d.VScroll1[0]->setValue(15);
    d.findChild<QPushButton*>("SaveCancel(1)")->click();
  });
  EXPECT_EQ(fixtures::ReadFileBytes(ValFile()), expected);
}

TEST_F(TileTableWindowTest, WithoutADefaultsFileTheDialogShowsAirAndSavingMakesTheFile) {
  std::filesystem::remove(ValFile());
  // The pictures are looked for in the program's own images folder; one that is missing leaves the
  // preview blank.
  const auto images = program().shell.ProgramFolder / "Files" / "images";
  std::filesystem::create_directories(images);
  std::filesystem::remove(images / "0.gif");
  DoubleClick(QPoint(31 * 16 + 2, 31 * 16 + 2), [&](tileset::TileDefaultsForm& d) { EXPECT_EQ(d.Block(), 1023); });
  DoubleClick(QPoint(0, 0), [&](tileset::TileDefaultsForm& d) {
    EXPECT_EQ(d.Block(), 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(d.PatternText[i]->text(), "Air");
      EXPECT_EQ(d.BTS_List1[i]->text(), "00");
      EXPECT_TRUE(d.PatternPreview[i]->pixmap().isNull());
    }
  });
  EXPECT_FALSE(std::filesystem::exists(ValFile()));  // reading makes no file
  DoubleClick(QPoint(0, 0), [&](tileset::TileDefaultsForm& d) { d.findChild<QPushButton*>("SaveCancel(0)")->click(); });
  EXPECT_EQ(fixtures::ReadFileBytes(ValFile()), std::vector<uint8_t>(4096, 0));
}

// A save whose file cannot be written says so in a message box and leaves the dialog open on what was
// typed, the file as it was.
TEST_F(TileTableWindowTest, TheDefaultsDialogsFailedSaveSaysSoAndStaysOpen) {
  const std::vector<uint8_t> val(4096, 0);
  fixtures::WriteFileBytes(ValFile(), val);
  fixtures::ReadOnlyFile locked(ValFile());
  fixtures::ScriptedMessageBoxes boxes;
  DoubleClick(QPoint(0, 0), [&](tileset::TileDefaultsForm& d) {
    d.VScroll1[0]->setValue(8);
    d.findChild<QPushButton*>("SaveCancel(0)")->click();
    QApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Tile Table Defaults");
    EXPECT_TRUE(boxes.shown[0].text.contains("not saved")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.VScroll1[0]->value(), 8);
  });
  EXPECT_EQ(fixtures::ReadFileBytes(ValFile()), val);
}

TEST(TileDefaultsForm, BtsBoxValueReadsLeadingHexDigits) {
  const std::pair<const char*, int> cases[] = {{"", 0}, {".", 0}, {"7", 7}, {"07", 7}, {"FF", 255},
                                               {"a.", 10}, {"3.", 3}, {".5", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(tileset::BtsBoxValue(text), value) << text;
}

}  // namespace
