// The tile table's Mode 7 face on the demo program: drops on the preview, choosing entries in the
// custom table, and the table saved to and loaded from .QXTT files through the file dialogs.
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <QAction>
#include <algorithm>

#include "app/windows/MainWindow.h"
#include "app/windows/Mode7Wiring.h"
#include "editing/windows/Mode7Level.h"
#include "editing/windows/level_editor_fixture.h"
#include "render/TilesetLoader.h"
#include "shell/DragSource.h"
#include "tileset/windows/PictureBox.h"
#include "tileset/windows/TileTable.h"
#include "fixtures/DataFiles.h"

namespace {

class Mode7TableWindowTest : public editing_test::LevelEditorTest {
 protected:
  Mode7TableWindowTest() {
    // Mode 7 tiles as the tileset loader hands them over: every pixel of tile i has colour i mod 127 + 1.
    std::vector<uint8_t> tiles(256 * 64);
    for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint8_t>((i / 64) % 127 + 1);
    const std::filesystem::path file = p.dir.Write("Files/temp/mode7graphic.gfx", tiles);
    table().ReadMode7GFX(file);
    table().show();
    // The face as the Mode 7 layout shows it.
    table().Mode7Tiles->show();
    table().Mode7Tiles->setEnabled(true);
    table().NormalTiles->hide();
    QApplication::processEvents();
  }
  tileset::TileTable& table() { return main().TileTable(); }
  QString Label(int k) { return table().findChild<QLabel*>(QStringLiteral("TileTable8x8(%1)").arg(k))->text(); }
  void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // A drag of `item` entering the preview and dropped at `at`; true when the drop was taken.
  bool Drop(shell::DragItem item, QPoint at) {
    std::unique_ptr<QMimeData> mime(shell::MakeDragMime(item));
    QWidget* preview = table().findChild<QWidget*>("Mode7TilePreview");
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &drop);
    return enter.isAccepted() && drop.isAccepted();
  }
  QRgb TileColor(int t) { return table().Mode7Picture->Image().pixel(16 * (t % 16) + 4, 16 * (t / 16) + 4); }
  const std::array<uint8_t, 512>& Custom() { return program().tileTable.Mode7CustomTable; }
};

TEST_F(Mode7TableWindowTest, DroppingATileOnAQuarterOfTheChosenEntry) {
  QWidget* m7table = table().findChild<QWidget*>("Mode7Table");
  // Entry 5 by a click on its cell.
  Mouse(m7table, QEvent::MouseButtonPress, QPoint(5 * 16 + 3, 3), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(program().tileTable.Mode7TilePreviewTag, 20);

  // The lower right quarter, on the preview's very edge.
  ASSERT_TRUE(Drop({shell::kDragMode7Tile, 0x23}, QPoint(96, 96)));
  EXPECT_EQ(Custom()[23], 0x23);
  EXPECT_EQ(Label(3), "23");
  EXPECT_EQ(table().Mode7Table->Image().pixel(88 + 2, 8 + 2), TileColor(0x23));
  EXPECT_EQ(table().Mode7TilePreview->Image().pixel(60, 60), TileColor(0x23));

  // A number above 255 and a sheet tile are no Mode 7 tiles: nothing changes.
  const std::array<uint8_t, 512> before = Custom();
  EXPECT_FALSE(Drop({shell::kDragMode7Tile, 300}, QPoint(10, 10)));
  EXPECT_FALSE(Drop({shell::kDragSheetTile, 0x12}, QPoint(10, 10)));
  EXPECT_EQ(Custom(), before);
  EXPECT_EQ(Label(0), "FF");

  // Hovering Mode7Picture marks the tile a press would drag.
  Mouse(table().Mode7Picture, QEvent::MouseMove, QPoint(3 * 16 + 2, 2 * 16 + 2), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(table().DragItemIndex, 0x23);
}

TEST_F(Mode7TableWindowTest, MovingOverTheTableSelectsOnlyWithAButtonHeld) {
  QWidget* m7table = table().findChild<QWidget*>("Mode7Table");
  Mouse(m7table, QEvent::MouseButtonPress, QPoint(257, 20), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(program().tileTable.Mode7TilePreviewTag, 4 * 31);  // x clamped: column 15 of row 1
  Mouse(m7table, QEvent::MouseMove, QPoint(40, 40), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(program().tileTable.Mode7TilePreviewTag, 4 * 31);
  EXPECT_EQ(table().Target2->geometry(), QRect(32, 32, 16, 16));
  Mouse(m7table, QEvent::MouseMove, QPoint(40, 40), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(program().tileTable.Mode7TilePreviewTag, 4 * 34);
}

TEST_F(Mode7TableWindowTest, SaveAndLoadTableRoundTripThroughQxttFiles) {
  const std::filesystem::path saved = p.dir / "Files" / "Menus" / "fresh.QXTT";
  // Right after the graphics are read the table is empty.
  p.dialogs->answers.push_back(QString::fromStdString(saved.string()));
  QTest::mouseClick(table().cmdSaveLoadM7Table[0], Qt::LeftButton);
  EXPECT_EQ(fixtures::ReadFileBytes(saved), std::vector<uint8_t>(512, 0xFF));
  ASSERT_FALSE(p.dialogs->asked.empty());
  EXPECT_TRUE(p.dialogs->asked.back().initDir.endsWith("Menus"));

  // A file of our own making, loaded: every entry is drawn, and the selected entry's labels follow.
  std::vector<uint8_t> bytes(512);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  const std::filesystem::path mine = p.dir.Write("mine.QXTT", bytes);
  p.dialogs->answers.push_back(QString::fromStdString(mine.string()));
  QTest::mouseClick(table().cmdSaveLoadM7Table[1], Qt::LeftButton);
  EXPECT_EQ(std::vector<uint8_t>(Custom().begin(), Custom().end()), bytes);
  // Entry 127, bottom right quarter: byte 511 = 511 mod 251 = 9.
  EXPECT_EQ(table().Mode7Table->Image().pixel(15 * 16 + 12, 7 * 16 + 12), TileColor(9));
  EXPECT_EQ(Label(1), "01");

  // Saved again, the same 512 bytes come back; a cancelled dialog writes nothing.
  const std::filesystem::path again = p.dir / "again.QXTT";
  p.dialogs->answers.push_back(QString::fromStdString(again.string()));
  QTest::mouseClick(table().cmdSaveLoadM7Table[0], Qt::LeftButton);
  EXPECT_EQ(fixtures::ReadFileBytes(again), bytes);
  QTest::mouseClick(table().cmdSaveLoadM7Table[1], Qt::LeftButton);
  EXPECT_EQ(std::vector<uint8_t>(Custom().begin(), Custom().end()), bytes);

  // A new Mode 7 tileset empties the table and what shows it.
  table().ReadMode7GFX(p.dir / "Files" / "temp" / "mode7graphic.gfx");
  EXPECT_EQ(Custom()[0], 0xFF);
  EXPECT_EQ(Label(1), "FF");
  EXPECT_EQ(table().Mode7Table->Image().pixel(15 * 16 + 12, 7 * 16 + 12), qRgb(0, 0, 0));
}

// Tileset 0 of the demo made Mode 7 data (its graphics pointer to a stream of map and tile bytes), as
// the tileset loader reads it when the program starts on the demo's first room.
void MakeTileset0Mode7(fixtures::DemoImage& demo) {
  constexpr uint32_t kGraphicsSnes = 0xBA8000;  // free in the demo image
  constexpr int kEntryBytes = 9;
  fixtures::RomBuilder& rom = demo.Rom;
  const auto& image = rom.Image();
  const uint16_t shared = static_cast<uint16_t>(image[render::kTilesetPointerTablePc] |
                                                image[render::kTilesetPointerTablePc + 1] << 8);
  const uint16_t own = static_cast<uint16_t>(shared + kEntryBytes);
  const int32_t sharedPc = rom.SnesToPc(0x8F0000u | shared), ownPc = rom.SnesToPc(0x8F0000u | own);
  ASSERT_TRUE(std::all_of(image.begin() + ownPc, image.begin() + ownPc + kEntryBytes, [](uint8_t b) { return b == 0; }));
  std::vector<uint8_t> data(render::kMode7GraphicsSize);
  for (size_t i = 0; i < data.size() / 2; ++i) {
    data[2 * i] = static_cast<uint8_t>(i * 7 + i / 128);           // the map
    data[2 * i + 1] = static_cast<uint8_t>((i / 64) % 127 + 1);  // tile i / 64 in one colour
  }
  rom.AddCompressed(kGraphicsSnes, data);
  const std::vector<uint8_t> entry(image.begin() + sharedPc, image.begin() + sharedPc + kEntryBytes);
  rom.WritePc(ownPc, entry);
  rom.WritePc(ownPc + 3, {static_cast<uint8_t>(kGraphicsSnes), static_cast<uint8_t>(kGraphicsSnes >> 8),
                          static_cast<uint8_t>(kGraphicsSnes >> 16)});
  rom.WritePc(render::kTilesetPointerTablePc, {static_cast<uint8_t>(own), static_cast<uint8_t>(own >> 8)});
}

class Mode7TableOnAMode7Tileset : public ::testing::Test {
 protected:
  Mode7TableOnAMode7Tileset() {
    MakeTileset0Mode7(p.demo);
    EXPECT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.WriteFirstStartSettings();
    p.Start();
  }
  fixtures::DemoProgram p;
};

TEST_F(Mode7TableOnAMode7Tileset, AnEntryChosenInTheTableIsTheBrushOfTheMode7Canvas) {
  shell::MainWindow& w = p.Main();
  ASSERT_TRUE(p.program.tileset.Mode7Active);
  w.mnuEnableMode7->trigger();
  tileset::TileTable& table = w.TileTable();
  table.show();
  QApplication::processEvents();
  ASSERT_TRUE(table.Mode7Tiles->isVisible());

  // Entry 9 chosen by a click on its cell, then filled by four drops.
  QTest::mouseClick(table.Mode7Table, Qt::LeftButton, {}, QPoint(9 * 16 + 8, 8));
  ASSERT_EQ(p.program.tileTable.Mode7TilePreviewTag, 36);
  const std::array<uint8_t, 4> tiles = {0x10, 0x21, 0x32, 0x43};
  QWidget* preview = table.Mode7TilePreview;
  for (int q = 0; q < 4; ++q) {
    std::unique_ptr<QMimeData> mime(shell::MakeDragMime({shell::kDragMode7Tile, tiles[static_cast<size_t>(q)]}));
    const QPoint at(48 * (q % 2) + 20, 48 * (q / 2) + 20);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &drop);
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p.program.tileTable.Mode7CustomTable[36 + k], tiles[static_cast<size_t>(k)]);

  // The canvas paints cell (3, 2), map tiles (6..7, 4..5), with that entry.
  editing::Mode7Level& canvas = editing::Mode7Canvas(w);
  const int t = p.program.levelView.LevelTileSize;
  QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(3 * t + t / 2, 2 * t + t / 2) - canvas.CanvasOrigin());
  const auto& map = p.program.tileset.Mode7Map;
  EXPECT_EQ(map[128 * 4 + 6], 0x10);
  EXPECT_EQ(map[128 * 4 + 7], 0x21);
  EXPECT_EQ(map[128 * 5 + 6], 0x32);
  EXPECT_EQ(map[128 * 5 + 7], 0x43);
}

}  // namespace
