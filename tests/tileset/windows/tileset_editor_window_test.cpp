// The tileset editor on the demo image: a quarter edit saved into the image changes exactly one tile
// word, a save without edits gives the tables back unchanged, a save refused by the space check leaves
// the image byte-identical, and a saved edit reaches the sheets and the level editor.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/windows/MainWindow.h"
#include "tileset_editor_fixture.h"
#include "render/TilesetLoader.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "fixtures/TextsFit.h"

namespace {

class TilesetEditorWindowTest : public tileset_test::TilesetEditorTest {
 protected:
  QWidget* picture() { return Child<QWidget>("GraphicsMenuPreview"); }
  void PressCell(int cell) {
    const QPointF at(16 * (cell % 32) + 3, 16 * (cell / 32) + 3);
    QMouseEvent e(QEvent::MouseButtonPress, at, picture()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(picture(), &e);
  }
  void Key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, qtKey, mods);
    QApplication::sendEvent(picture(), &e);
  }
  std::vector<uint8_t> RomTable(int32_t pc) {
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase);
    EXPECT_TRUE(rom);
    return rom ? shell::DecompressFromImage(*rom, pc) : std::vector<uint8_t>{};
  }
  std::vector<uint8_t> RomCre() { return RomTable(program().tileset.CreTablePc); }
  std::vector<uint8_t> RomSce() { return RomTable(program().tileset.SceTablePc); }
  void Save() { Child<QPushButton>("TileTableSave1")->click(); }
};

TEST_F(TilesetEditorWindowTest, QuarterEditSavedChangesExactlyOneTileWord) {
  // A table that packs a byte longer than before may pass its listed end: the alert is answered OK.
  p.alerts.otherwise = shell::kAlertOK;
  const auto cre = RomCre(), sce = RomSce();
  ASSERT_GE(sce.size(), 8u * 11);
  PressCell(256 + 10);
  EXPECT_EQ(Child<QLabel>("TileTableLabel1")->text(), "$10A");
  // The tile table window's cursor follows the selection.
  EXPECT_EQ(main().TileTable().CursorCellX, 16 * (266 % 32));
  EXPECT_EQ(main().TileTable().CursorCellY, 16 * (266 / 32));
  const uint16_t old = uint16_t(sce[10 * 8 + 2] | (sce[10 * 8 + 3] << 8));
  EXPECT_EQ(Child<QLabel>("TileTable8x8(1)")->text(), QString("%1").arg(old & 0x3FF, 3, 16, QChar('0')).toUpper());
  Child<QToolButton>("TileTableHFlip(1)")->click();
  Save();

  auto want = sce;
  const uint16_t flipped = old ^ 0x4000;
  want[10 * 8 + 2] = uint8_t(flipped & 0xFF);
  want[10 * 8 + 3] = uint8_t(flipped >> 8);
  EXPECT_EQ(RomSce(), want);
  EXPECT_EQ(RomCre(), cre);
  // Reloaded from the image: the tables in memory and the open tile show what was written.
  EXPECT_EQ(program().tileset.Sheets.SceTileTable, want);
  EXPECT_EQ(Child<QToolButton>("TileTableHFlip(1)")->isChecked(), !(old & 0x4000));
}

// A click on a quarter toggles its priority, and so does a double click, once: a double click comes as a
// press, a release, a double-click event and a release, and the double-click event must not toggle again.
TEST_F(TilesetEditorWindowTest, AClickOrADoubleClickOnAQuarterTogglesItsPriorityOnce) {
  PressCell(256 + 10);
  QWidget* quarter = Child<QWidget>("TileTablePicture3(2)");
  auto send = [quarter](QEvent::Type type) {
    const QPointF at(10, 40);
    QMouseEvent e(type, at, quarter->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(quarter, &e);
  };
  const bool before = editorWindow().Quarters()[2].Priority;
  const struct {
    const char* name;
    std::vector<QEvent::Type> events;
  } gestures[] = {
      {"click", {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}},
      {"double click", {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                        QEvent::MouseButtonRelease}},
  };
  bool now = before;
  for (const auto& g : gestures) {
    SCOPED_TRACE(g.name);
    for (QEvent::Type t : g.events) send(t);
    now = !now;
    EXPECT_EQ(editorWindow().Quarters()[2].Priority, now);
  }
}

TEST_F(TilesetEditorWindowTest, UnsavedQuarterEditIsDroppedAndSaveWithoutEditsKeepsTheTables) {
  const auto cre = RomCre(), sce = RomSce();
  PressCell(3);
  const auto before = editorWindow().Quarters();
  auto* palette = Child<QPushButton>("TileTablePaletteCommand1(0)");
  palette->click();
  EXPECT_EQ(editorWindow().Quarters()[0].Palette, (before[0].Palette + 1) % 8);
  Key(Qt::Key_Right);
  Key(Qt::Key_Left);  // back on cell 3: the edit was never stored
  EXPECT_EQ(editorWindow().Quarters(), before);
  Save();
  EXPECT_EQ(RomCre(), cre);
  EXPECT_EQ(RomSce(), sce);
  EXPECT_EQ(program().tileset.Sheets.CreTileTable, cre);
  EXPECT_EQ(program().tileset.Sheets.SceTileTable, sce);
  EXPECT_TRUE(p.alerts.asked.empty());
  const std::string title = editorWindow().windowTitle().toStdString();
  EXPECT_NE(title.find("SCE Table Compressed Size"), std::string::npos) << title;
}

TEST_F(TilesetEditorWindowTest, SaveOverItsSpaceRefusedLeavesTheImageByteIdentical) {
  const auto& t = program().tileset;
  char lines[64];
  std::snprintf(lines, sizeof lines, "%06X\r\n%06X\r\n%06X\r\n%06X\r\n", unsigned(t.CreTablePc), unsigned(t.CreTablePc + 1),
                unsigned(t.SceTablePc), unsigned(t.SceTablePc + 1));
  std::ofstream(program().shell.Located.TilesetEntriesPath, std::ios::binary | std::ios::trunc) << lines;
  const auto image = fixtures::ReadFileBytes(p.image);
  const auto sce = RomSce();

  PressCell(256 + 7);
  Child<QToolButton>("TileTableVFlip(3)")->click();
  const auto edited = editorWindow().Quarters();
  Save();  // alert 4 twice, both cancelled
  EXPECT_EQ(p.alerts.asked, (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  // Not reloaded: the edit stays in the table and the quarters for another try.
  EXPECT_NE(program().tileset.Sheets.SceTileTable, sce);
  EXPECT_EQ(editorWindow().Quarters(), edited);
  const std::string title = editorWindow().windowTitle().toStdString();
  EXPECT_NE(title.find("CRE Table Not Saved"), std::string::npos) << title;
  EXPECT_NE(title.find("SCE Table Not Saved"), std::string::npos) << title;
}

TEST_F(TilesetEditorWindowTest, ASaveWhoseSceWriteFailsPutsTheCreTableBackAndSaysSo) {
  p.alerts.otherwise = shell::kAlertOK;
  const auto image = fixtures::ReadFileBytes(p.image);
  const auto cre = RomCre();
  PressCell(3);
  Child<QToolButton>("TileTableHFlip(0)")->click();
  fixtures::ScriptedMessageBoxes boxes;
  shell::RomFile::FailNthWriteForTests(2);  // the SCE table, after the edited CRE table landed
  Save();
  shell::RomFile::FailNthWriteForTests(0);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_NE(program().tileset.Sheets.CreTileTable, cre);  // the edit stays for another try
  const std::string title = editorWindow().windowTitle().toStdString();
  const std::string why = "the image " + p.image.string() + " could not be written";
  EXPECT_EQ(title.find("Compressed Size"), std::string::npos) << title;
  EXPECT_NE(title.find("CRE Table Not Saved: " + why), std::string::npos) << title;
  EXPECT_NE(title.find("SCE Table Not Saved: " + why), std::string::npos) << title;
}

// An image the program cannot write: Save and a tile-table import say "Not Saved" and why, with no size
// report of a write that never happened, and what the user did stays in the window.
TEST_F(TilesetEditorWindowTest, SaveAndImportIntoAReadOnlyImageSayWhyAndKeepTheEdit) {
  p.alerts.otherwise = shell::kAlertOK;
  const auto image = fixtures::ReadFileBytes(p.image);
  const auto sce = RomSce();
  PressCell(256 + 10);
  Child<QToolButton>("TileTableHFlip(1)")->click();
  const auto edited = editorWindow().Quarters();
  fixtures::ReadOnlyFile locked(p.image);
  fixtures::ScriptedMessageBoxes boxes;

  auto expectNotSaved = [&] {
    const std::string title = editorWindow().windowTitle().toStdString();
    const std::string why = "the image " + p.image.string() + " is read-only";
    EXPECT_EQ(title.find("Compressed Size"), std::string::npos) << title;
    EXPECT_NE(title.find("CRE Table Not Saved: " + why), std::string::npos) << title;
    EXPECT_NE(title.find("SCE Table Not Saved: " + why), std::string::npos) << title;
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  };
  Save();
  expectNotSaved();
  EXPECT_EQ(editorWindow().Quarters(), edited);
  EXPECT_NE(program().tileset.Sheets.SceTileTable, sce);

  auto imported = sce;
  imported[8] = 0x34;  // entry 1, top-left: tile $234, vertical flip
  imported[9] = 0x82;
  const auto file = p.dir.Path() / "imported.TTB";
  fixtures::WriteFileBytes(file, imported);
  p.dialogs->answers.push_back(QString::fromStdString(file.string()));
  Child<QAction>("mnuIETileTables(3)")->trigger();
  expectNotSaved();
  EXPECT_EQ(program().tileset.Sheets.SceTileTable, imported);
  editorWindow().SelectCell(257);
  EXPECT_EQ(editorWindow().Quarters()[0].Tile, 0x234);
}

// The title bar cannot hold both refusals of a Save into a read-only image, so a box shows them: its OK
// button shown and inside the box (a box sized for a wrapped line once left it below its edge), and
// each refusal a sentence of its own line.
TEST_F(TilesetEditorWindowTest, TheRefusalBoxShowsItsOkAndOneSentenceForEachRefusal) {
  p.alerts.otherwise = shell::kAlertOK;
  PressCell(256 + 10);
  Child<QToolButton>("TileTableHFlip(1)")->click();
  fixtures::ReadOnlyFile locked(p.image);
  struct Seen {
    QString text;
    bool okShown = false, okInside = false;
  };
  std::vector<Seen> seen;
  fixtures::ScriptedMessageBoxes boxes;
  boxes.inspect = [&](QMessageBox& box) {
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    const QRect okPlace = ok ? QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size()) : QRect();
    seen.push_back({fixtures::Plain(box.text()), ok && ok->isVisible(), ok && box.rect().contains(okPlace)});
  };
  Save();
  ASSERT_EQ(seen.size(), 1u);
  const QString why = "the image " + QString::fromStdString(p.image.string()) + " is read-only";
  EXPECT_EQ(seen[0].text, "CRE Table Not Saved: " + why + ".\nSCE Table Not Saved: " + why + ".");
  EXPECT_TRUE(seen[0].okShown);
  EXPECT_TRUE(seen[0].okInside);
}

TEST_F(TilesetEditorWindowTest, SavedEditRedrawsTheSheetsAndTheLevelEditor) {
  p.alerts.otherwise = shell::kAlertOK;
  ASSERT_FALSE(program().room.Layer1.empty());
  const int block = program().room.Layer1[0] & 0x3FF;
  const auto sheet = program().tileset.Sheets.ColorSheet.Image().copy();
  const auto canvas = program().levelView.RoomLevel.Image.Image().copy();
  const auto tablePicture = main().TileTable().MenuPicture2->Image().copy();
  PressCell(block);
  for (int q = 0; q < 4; ++q) Child<QPushButton>(QString("TileTablePaletteCommand1(%1)").arg(q))->click();
  Save();
  QApplication::processEvents();
  const QRect place(16 * (block % 32), 16 * (block / 32), 16, 16);
  EXPECT_NE(program().tileset.Sheets.ColorSheet.Image().copy(place), sheet.copy(place));
  EXPECT_NE(main().TileTable().MenuPicture2->Image(), tablePicture);
  EXPECT_NE(program().levelView.RoomLevel.Image.Image(), canvas);
}

// A save that writes the CRE table and declines the SCE one: the written table comes back from the
// image and the declined one keeps its edit, in the editor, the sheets and the room view alike, and the
// title says which table is not saved until a later save writes it.
TEST_F(TilesetEditorWindowTest, AHalfWrittenSaveShowsTheWrittenTableAndKeepsTheDeclinedEditEverywhere) {
  const auto& t = program().tileset;
  char lines[64];
  std::snprintf(lines, sizeof lines, "%06X\r\n%06X\r\n%06X\r\n%06X\r\n", unsigned(t.CreTablePc),
                unsigned(t.CreTablePc + 0x8000), unsigned(t.SceTablePc), unsigned(t.SceTablePc + 1));
  std::ofstream(program().shell.Located.TilesetEntriesPath, std::ios::binary | std::ios::trunc) << lines;
  // A CRE block the room shows (empty in the demo) and an SCE block it shows, drawn in more than one
  // colour.
  const auto& layer1 = program().room.Layer1;
  const int width = program().levelView.RoomWidthBlocks;
  auto drawn = [&](int block) {
    const QImage b = program().tileset.Sheets.ColorSheet.Image().copy(16 * (block % 32), 16 * (block / 32), 16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (b.pixel(x, y) != b.pixel(0, 0)) return true;
    return false;
  };
  int creAt = -1, sceAt = -1;
  for (size_t i = 0; i < layer1.size(); ++i) {
    const int block = layer1[i] & 0x3FF;
    if (block < 256 && creAt < 0) creAt = int(i);
    if (block >= 256 && sceAt < 0 && drawn(block)) sceAt = int(i);
  }
  ASSERT_GE(creAt, 0);
  ASSERT_GE(sceAt, 0);
  const int creBlock = layer1[size_t(creAt)] & 0x3FF, sceBlock = layer1[size_t(sceAt)] & 0x3FF;
  auto place = [&](int at) { return QRect(16 * (at % width), 16 * (at / width), 16, 16); };
  const QImage canvas = program().levelView.RoomLevel.Image.Image().copy();
  const auto cre = RomCre(), sce = RomSce();

  // The CRE block takes the SCE block's quarters; the SCE block gets other palette rows.
  PressCell(sceBlock);
  Child<QPushButton>("TileTableCopy(0)")->click();
  PressCell(creBlock);
  Child<QPushButton>("TileTableCopy(1)")->click();
  PressCell(sceBlock);
  for (int q = 0; q < 4; ++q) Child<QPushButton>(QString("TileTablePaletteCommand1(%1)").arg(q))->click();
  editorWindow().TileTableSaveArray();
  const auto editedSce = program().tileset.Sheets.SceTileTable;
  ASSERT_NE(editedSce, sce);
  Save();  // the CRE table fits; alert 4 for the SCE table, cancelled
  QApplication::processEvents();
  EXPECT_EQ(p.alerts.asked, std::vector<int32_t>{4});

  const auto& sheets = program().tileset.Sheets;
  EXPECT_EQ(sheets.CreTileTable, RomCre());
  EXPECT_NE(RomCre(), cre);
  EXPECT_EQ(RomSce(), sce);
  EXPECT_EQ(sheets.SceTileTable, editedSce);
  // The sheets are what the image's CRE table and the edited SCE table draw.
  render::TilesetSheets expected = sheets;
  expected.CreTileTable = RomCre();
  expected.SceTileTable = editedSce;
  expected.TilesetTileTable = render::JoinTileTables(expected.CreTileTable, expected.SceTileTable);
  render::BuildTilesetSheets(expected, sheets.Area6Shift);
  EXPECT_EQ(sheets.ColorSheet.Image(), expected.ColorSheet.Image());
  EXPECT_EQ(editorWindow().GraphicsMenuPreview->Image(), expected.ColorSheet.Image());
  EXPECT_EQ(main().TileTable().MenuPicture2->Image().copy(0, 0, 512, 512), expected.ColorSheet.Image());
  // The room view shows both edits.
  const QImage shown = program().levelView.RoomLevel.Image.Image();
  EXPECT_NE(shown.copy(place(creAt)), canvas.copy(place(creAt)));
  EXPECT_NE(shown.copy(place(sceAt)), canvas.copy(place(sceAt)));
  const std::string title = editorWindow().windowTitle().toStdString();
  EXPECT_NE(title.find("CRE Table Compressed Size"), std::string::npos) << title;
  EXPECT_NE(title.find("SCE Table Not Saved"), std::string::npos) << title;
  EXPECT_EQ(program().toolWindows.TilesetPlainCaption, " Tileset Editor   (SCE Table Not Saved)");

  // Written at last: the mark goes.
  p.alerts.otherwise = shell::kAlertOK;
  Save();
  EXPECT_EQ(RomSce(), editedSce);
  EXPECT_EQ(program().toolWindows.TilesetPlainCaption, " Tileset Editor");
}

}  // namespace
