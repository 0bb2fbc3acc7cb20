// The Mode 7 room view on the demo image whose tileset 0 is Mode 7 data: "Enable Mode 7" switches the
// level editor, the tile table and the clipboard section both ways, the canvas picks and paints 2 x 2
// groups, Ctrl+S saves the map and a reload reads it back, its keys leave the room's blocks alone, the
// middle button drags the map, and a tileset that is no Mode 7 data brings the normal layout back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <algorithm>
#include <array>
#include <vector>

#include "app/windows/Mode7Wiring.h"
#include "editing/Mode7Canvas.h"
#include "editing/windows/Mode7Level.h"
#include "level_editor_fixture.h"
#include "render/TilesetLoader.h"
#include "render/windows/TilesetRoadWindows.h"
#include "room/UndoRedo.h"
#include "tileset/windows/TileTable.h"

namespace {

constexpr uint32_t kMode7GraphicsSnes = 0xBA8000;  // free in the demo image
constexpr int kEntryBytes = 9;                       // tile table, graphics and palette pointers

uint8_t MapByte(size_t i) {
  return static_cast<uint8_t>(i * 7 + i / 128);
}

void Put24(fixtures::RomBuilder& rom, int32_t pc, uint32_t snes) {
  rom.WritePc(pc, {static_cast<uint8_t>(snes), static_cast<uint8_t>(snes >> 8), static_cast<uint8_t>(snes >> 16)});
}

// Tileset 0 gets an entry of its own, the shared one's with graphics of Mode 7 data (map byte, graphics
// byte, 16384 times); the other tileset numbers keep the demo tileset.
void MakeTileset0Mode7(fixtures::DemoImage& demo) {
  fixtures::RomBuilder& rom = demo.Rom;
  const auto& image = rom.Image();
  const auto word = [&](int32_t pc) {
    return static_cast<uint16_t>(image[static_cast<size_t>(pc)] | image[static_cast<size_t>(pc) + 1] << 8);
  };
  const uint16_t shared = word(render::kTilesetPointerTablePc);
  const uint16_t own = static_cast<uint16_t>(shared + kEntryBytes);
  const int32_t sharedPc = rom.SnesToPc(0x8F0000u | shared), ownPc = rom.SnesToPc(0x8F0000u | own);
  const int32_t graphicsPc = rom.SnesToPc(kMode7GraphicsSnes);
  ASSERT_TRUE(std::all_of(image.begin() + ownPc, image.begin() + ownPc + kEntryBytes, [](uint8_t b) { return b == 0; }));
  ASSERT_TRUE(std::all_of(image.begin() + graphicsPc, image.begin() + graphicsPc + 0x9000,
                          [](uint8_t b) { return b == 0; }));
  std::vector<uint8_t> data(render::kMode7GraphicsSize);
  for (size_t i = 0; i < data.size() / 2; ++i) {
    data[2 * i] = MapByte(i);
    data[2 * i + 1] = static_cast<uint8_t>(i * 13);
  }
  rom.AddCompressed(kMode7GraphicsSnes, data);
  const std::vector<uint8_t> entry(image.begin() + sharedPc, image.begin() + sharedPc + kEntryBytes);
  rom.WritePc(ownPc, entry);
  Put24(rom, ownPc + 3, kMode7GraphicsSnes);
  rom.WritePc(render::kTilesetPointerTablePc, {static_cast<uint8_t>(own), static_cast<uint8_t>(own >> 8)});
}

class Mode7View : public ::testing::Test {
 protected:
  Mode7View() {
    MakeTileset0Mode7(p.demo);
    EXPECT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.WriteFirstStartSettings();
    p.Start();
  }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  editing::LevelEditor& editor() { return main().toolWindows().LevelEditor(); }
  editing::RoomCanvasArea& area() { return *editor().RoomArea; }
  editing::Mode7Level& m7() { return editing::Mode7Canvas(main()); }
  tileset::TileTable& table() { return main().TileTable(); }
  QFrame* clipMask() { return main().findChild<QFrame*>("Mode7ClipMask"); }
  std::vector<QWidget*> clipControls() {
    return {main().HFlip, main().VFlip, main().CopyOptions[0], main().CopyOptions[1], main().ClipCommand1[0],
            main().ClipCommand1[1]};
  }
  // The middle of canvas cell (col, row) in the widget's pixels.
  QPoint CellPoint(int col, int row) {
    const int t = program().levelView.LevelTileSize;
    return QPoint(col * t + t / 2, row * t + t / 2) - m7().CanvasOrigin();
  }
  void SendMove(Qt::MouseButtons held, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, m7().mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(&m7(), &move);
  }

  fixtures::DemoProgram p;
};

TEST_F(Mode7View, EnableMode7SwitchesTheLayoutsBothWays) {
  ASSERT_TRUE(program().tileset.Mode7Active);
  ASSERT_FALSE(main().mnuEnableMode7->isChecked());
  EXPECT_TRUE(m7().isHidden());  // the Mode 7 tileset alone does not switch
  shell::ToolWindowState& t = program().toolWindows;
  ASSERT_EQ(t.CaptionBase, editing::kNormalLevelTitle);
  t.LevelCaption += "   a message";
  const std::string rest = t.LevelCaption.substr(t.CaptionBase.size());

  main().mnuEnableMode7->trigger();
  EXPECT_FALSE(m7().isHidden());
  EXPECT_TRUE(m7().isEnabled());
  EXPECT_EQ(m7().geometry(), area().RoomLevel->geometry());
  EXPECT_EQ(t.CaptionBase, editing::kMode7LevelTitle);
  EXPECT_EQ(editor().windowTitle().toStdString(), editing::kMode7LevelTitle + rest);
  // The bars scroll the 64 x 64 cells.
  EXPECT_EQ(area().MapHScroll1->maximum(), std::max(0, 64 - area().RoomLevel->width() / 16));
  EXPECT_EQ(area().MapVScroll1->maximum(), std::max(0, 64 - area().RoomLevel->height() / 16));
  EXPECT_EQ(area().RoomLevel->focusPolicy(), Qt::NoFocus);  // its keys would act on hidden blocks
  EXPECT_FALSE(table().Mode7Tiles->isHidden());
  EXPECT_TRUE(table().NormalTiles->isHidden());
  EXPECT_TRUE(table().PictureVScroll->isHidden());
  EXPECT_EQ(table().windowTitle(), " Tile Table - Mode 7 Enabled");
  EXPECT_EQ(table().height(), 280);
  ASSERT_NE(clipMask(), nullptr);
  EXPECT_FALSE(clipMask()->isHidden());
  EXPECT_EQ(clipMask()->findChild<QLabel*>("Mode7ClipText")->text(),
            "Clipboard Preview\nDisabled In Mode 7\n\n\nEdit With Tile Table");
  for (QWidget* c : clipControls()) EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();

  main().mnuEnableMode7->trigger();
  EXPECT_FALSE(main().mnuEnableMode7->isChecked());
  EXPECT_TRUE(m7().isHidden());
  EXPECT_EQ(t.CaptionBase, editing::kNormalLevelTitle);
  EXPECT_EQ(t.LevelCaption.substr(0, t.CaptionBase.size()), editing::kNormalLevelTitle);
  EXPECT_NE(t.LevelCaption.find("   a message"), std::string::npos);
  EXPECT_TRUE(table().Mode7Tiles->isHidden());
  EXPECT_FALSE(table().NormalTiles->isHidden());
  EXPECT_EQ(table().windowTitle(), " Tile Table");
  EXPECT_TRUE(clipMask()->isHidden());
  for (QWidget* c : clipControls()) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
  EXPECT_EQ(area().RoomLevel->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(area().MapHScroll1->maximum(),
            std::max(0, program().levelView.RoomWidthBlocks - area().RoomLevel->width() / 16));

  // Back on, a zoom change draws the map at the new size: each tile at half a cell.
  main().mnuEnableMode7->trigger();
  SendMove(Qt::NoButton, CellPoint(2, 1));
  main().mnuLevelTileSize[2]->trigger();
  ASSERT_EQ(m7().Picture().width(), 64 * 32);
  EXPECT_EQ(m7().Target0->geometry(), QRect(QPoint(64, 32) - m7().CanvasOrigin(), QSize(32, 32)));  // same cell
  const QImage& tiles = table().Mode7Picture->Image();
  const int t0 = program().tileset.Mode7Map[128 + 1];  // map (1, 1): picture (16, 16)
  EXPECT_EQ(m7().Picture().pixel(16, 16), tiles.pixel(16 * (t0 % 16), 16 * (t0 / 16)));
}

TEST_F(Mode7View, PickThenPaintChangesFourMapBytesAndSaveKeepsThem) {
  main().mnuEnableMode7->trigger();
  auto& map = program().tileset.Mode7Map;
  // Cell (3, 2) is map (6..7, 4..5); cell (10, 5) is map (20..21, 10..11).
  const std::array<size_t, 4> from = {128 * 4 + 6, 128 * 4 + 7, 128 * 5 + 6, 128 * 5 + 7};
  const std::array<size_t, 4> to = {128 * 10 + 20, 128 * 10 + 21, 128 * 11 + 20, 128 * 11 + 21};
  for (size_t k = 0; k < 4; ++k) ASSERT_NE(map[from[k]], map[to[k]]);
  ASSERT_EQ(map[from[0]], MapByte(from[0]));

  QTest::mouseClick(&m7(), Qt::RightButton, {}, CellPoint(3, 2));
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(program().tileTable.Mode7CustomTable[k], map[from[k]]);
    EXPECT_EQ(table().TileTable8x8[k]->text(), QStringLiteral("%1").arg(map[from[k]], 2, 16, QChar('0')).toUpper());
  }
  // The entry's square in the custom table shows the tiles it took.
  const QImage& tiles = table().Mode7Picture->Image();
  const int t0 = map[from[0]];
  EXPECT_EQ(table().Mode7Table->Image().pixel(0, 0), tiles.pixel(16 * (t0 % 16), 16 * (t0 / 16)));

  const auto before = map;
  program().room.RoomChanged = false;
  QTest::mouseClick(&m7(), Qt::LeftButton, {}, CellPoint(10, 5));
  std::vector<size_t> changed;
  for (size_t i = 0; i < map.size(); ++i)
    if (map[i] != before[i]) changed.push_back(i);
  EXPECT_EQ(changed, std::vector<size_t>(to.begin(), to.end()));
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(map[to[k]], map[from[k]]);
  EXPECT_EQ(program().canvas.CursorBlockIndex, 5 * 64 + 10);
  EXPECT_TRUE(program().room.RoomChanged);  // the unsaved-changes question asks about it

  const auto edited = map;
  QTest::keyClick(&m7(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(program().room.RoomChanged);
  EXPECT_NE(program().toolWindows.LevelCaption.find("Mode 7 Compressed Size"), std::string::npos);
  // Read back from the image.
  map.fill(0);
  main().TilesetRoad().StateGraphicSetCombo1_Click();
  EXPECT_TRUE(program().tileset.Mode7Active);
  EXPECT_EQ(map, edited);
}

TEST_F(Mode7View, PressesBesideTheMapChangeNothing) {
  main().mnuEnableMode7->trigger();
  QTest::mouseClick(&m7(), Qt::RightButton, {}, CellPoint(3, 2));  // an entry unlike cell (10, 5)
  main().mnuLevelTileSize[5]->trigger();                           // 8 x 8: the map is 512 pixels
  editor().SetRoomAreaSize(768, 512);
  QApplication::processEvents();
  ASSERT_EQ(program().levelView.LevelTileSize, 8);
  ASSERT_GT(m7().width(), 512 + 40);
  SendMove(Qt::NoButton, CellPoint(10, 5));
  const QPoint beside(512 + 40, 40);
  SendMove(Qt::NoButton, beside);
  const auto before = program().tileset.Mode7Map;
  program().room.RoomChanged = false;
  QTest::mouseClick(&m7(), Qt::LeftButton, {}, beside);
  // A drag begun beside the map paints nothing on the way in.
  QTest::mousePress(&m7(), Qt::LeftButton, {}, beside);
  SendMove(Qt::LeftButton, CellPoint(20, 20));
  QTest::mouseRelease(&m7(), Qt::LeftButton, {}, CellPoint(20, 20));
  EXPECT_EQ(program().tileset.Mode7Map, before);
  EXPECT_FALSE(program().room.RoomChanged);
  // On the map a click paints its cell.
  QTest::mouseClick(&m7(), Qt::LeftButton, {}, CellPoint(10, 5));
  EXPECT_NE(program().tileset.Mode7Map, before);
}

TEST_F(Mode7View, ItsKeysLeaveTheRoomsBlocksAlone) {
  // An edit of the room to undo, and one undone to redo.
  for (uint16_t word : {0x0011, 0x0022}) {
    program().room.Layer1[0] = word;
    room::RecordUndoStep(program().room, 1);
  }
  room::UndoRedo(program().room, 0);
  main().mnuEnableMode7->trigger();
  QTest::mouseClick(&m7(), Qt::RightButton, {}, CellPoint(1, 0));
  ASSERT_EQ(program().canvas.CursorBlockIndex, 1);
  const auto layer1 = program().room.Layer1;
  const auto bts = program().room.Bts;
  const int32_t undoPos = program().room.UndoBuffer.UndoPos;
  for (int key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Equal, Qt::Key_1}) QTest::keyClick(&m7(), static_cast<Qt::Key>(key));
  // Undo and redo are the room canvas's keys, not this canvas's, with its window in front too.
  editor().activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&editor()));
  for (Qt::Key key : {Qt::Key_Z, Qt::Key_Y}) {
    QTest::keyClick(&m7(), key, Qt::ControlModifier);
    EXPECT_EQ(program().room.Layer1, layer1);
    EXPECT_EQ(program().room.Bts, bts);
    EXPECT_EQ(program().room.UndoBuffer.UndoPos, undoPos);
  }
  // Keys that reach the window itself (through its corner button) and the hidden room canvas act on no
  // block either; the room stays unchanged and counts no change.
  program().room.RoomChanged = false;
  for (QWidget* target : std::initializer_list<QWidget*>{area().MapClicker, &editor(), area().RoomLevel}) {
    for (int key : {Qt::Key_5, Qt::Key_Equal, Qt::Key_Right, Qt::Key_Down, Qt::Key_F11})
      QTest::keyClick(target, static_cast<Qt::Key>(key));
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_Y}) QTest::keyClick(target, key, Qt::ControlModifier);
  }
  EXPECT_EQ(program().room.Layer1, layer1);
  EXPECT_EQ(program().room.Bts, bts);
  EXPECT_EQ(program().room.UndoBuffer.UndoPos, undoPos);
  EXPECT_FALSE(program().room.RoomChanged);
  // Zoom keys still reach the dispatcher from the window.
  const int zoom = program().levelView.LevelTileSize;
  QTest::keyClick(area().MapClicker, Qt::Key_Home);
  EXPECT_NE(program().levelView.LevelTileSize, zoom);
}

TEST_F(Mode7View, MiddleButtonDragsTheMap) {
  main().mnuEnableMode7->trigger();
  QScrollBar* h = area().MapHScroll1;
  ASSERT_GT(h->maximum(), 6);
  h->setValue(5);
  const QPoint start = CellPoint(8, 2);
  QTest::mousePress(&m7(), Qt::MiddleButton, {}, start);
  SendMove(Qt::MiddleButton, start + QPoint(16, 0));  // one cell right: the map follows
  EXPECT_EQ(h->value(), 4);
  SendMove(Qt::MiddleButton, CellPoint(8, 2) - QPoint(16, 0));
  EXPECT_EQ(h->value(), 5);
  QTest::mouseRelease(&m7(), Qt::MiddleButton, {}, start);
}

TEST_F(Mode7View, AnotherRoomOfTheTilesetKeepsTheMode7View) {
  main().mnuEnableMode7->trigger();
  const int index = main().MDBCombo->findText(QString::fromStdString(p.RoomText(1)));
  ASSERT_GE(index, 0);
  main().MDBCombo->setCurrentIndex(index);
  ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_FALSE(m7().isHidden());
  EXPECT_EQ(program().toolWindows.CaptionBase, editing::kMode7LevelTitle);
  EXPECT_EQ(editor().windowTitle().left(30).toStdString(), editing::kMode7LevelTitle);
  EXPECT_EQ(area().MapHScroll1->maximum(), std::max(0, 64 - area().RoomLevel->width() / 16));
  EXPECT_FALSE(clipMask()->isHidden());
}

TEST_F(Mode7View, ATilesetOfNoMode7DataBringsTheNormalLayoutBack) {
  main().mnuEnableMode7->trigger();
  ASSERT_FALSE(m7().isHidden());
  ASSERT_GT(main().StateGraphicSetCombo1->count(), 1);
  main().StateGraphicSetCombo1->setCurrentIndex(1);  // the shared demo tileset
  EXPECT_FALSE(program().tileset.Mode7Active);
  EXPECT_TRUE(main().mnuEnableMode7->isChecked());
  EXPECT_TRUE(m7().isHidden());
  EXPECT_TRUE(table().Mode7Tiles->isHidden());
  EXPECT_TRUE(clipMask()->isHidden());
  EXPECT_EQ(program().toolWindows.CaptionBase, editing::kNormalLevelTitle);
  EXPECT_EQ(area().MapHScroll1->maximum(),
            std::max(0, program().levelView.RoomWidthBlocks - area().RoomLevel->width() / 16));
}

TEST_F(Mode7View, TheWheelOverTheMode7MapMovesTheBars) {
  main().mnuEnableMode7->trigger();
  main().mnuLevelTileSize[3]->trigger();
  ASSERT_TRUE(m7().isVisible());
  ASSERT_GT(area().MapVScroll1->maximum(), 0);
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    QScrollBar* bar = mods == Qt::NoModifier ? area().MapVScroll1 : area().MapHScroll1;
    const int before = bar->value();
    const QPointF at(m7().width() / 2.0, m7().height() / 2.0);
    QWheelEvent e(at, m7().mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m7(), &e);
    EXPECT_GT(bar->value(), before) << bar->objectName().toStdString();
  }
}

}  // namespace
