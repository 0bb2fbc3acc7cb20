// The tileset editor's graphic sheet, its .GFX and .TTB files, special graphics and palette frame on
// the demo image, driven through the window's menus, buttons and drag ends.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/windows/MainWindow.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "tileset_editor_fixture.h"
#include "render/SnesTile.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "tileset/GraphicFiles.h"
#include "tileset/GraphicSheet.h"
#include "tileset/windows/DragPicture.h"
#include "tileset/windows/TilesetEditor.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "render/PixelBuffer.h"
#include "shell/RuntimeFolders.h"

namespace {

// Drives the tileset editor window end to end through named menu actions, buttons, line edits and
// synthetic mouse and drag-and-drop events, then checks the disk image, exported files, window
// title, log and palette state. The fixture adds helpers: Menu triggers an action by object name,
// RomBlock reopens the image and decompresses the block at a PC offset, Beside builds a file name
// next to the image, and Drop, PressAt and MoveOver deliver Qt events straight to a widget. Tests
// queue file-dialog answers in p.dialogs and set p.alerts.otherwise before the action that
// consumes them, because the window asks during the triggering call. Several tests copy the image
// bytes first and compare them afterwards to show that a refused or unsaved change wrote nothing.
class TilesetGraphicsWindowTest : public tileset_test::TilesetEditorTest {
 protected:
  // The action runs synchronously, so its effects on the image and title are visible on the next
  // line.
  void Menu(const QString& name) { Child<QAction>(name)->trigger(); }
  std::string Title() { return editorWindow().windowTitle().toStdString(); }
  // The image is reopened on each call so the block reflects whatever the window has just written.
  // EXPECT is used instead of ASSERT because gtest's ASSERT macros need a void function; on
  // failure an empty vector is returned, so later comparisons fail rather than dereference a
  // missing file.
  std::vector<uint8_t> RomBlock(int32_t pc) {
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase);
    EXPECT_TRUE(rom);
    return rom ? shell::DecompressFromImage(*rom, pc) : std::vector<uint8_t>{};
  }
  // The last four characters are cut off, which assumes a dot plus three-letter extension; for
  // example "game.sfc" with " CRE.GFX" becomes "game CRE.GFX".
  std::filesystem::path Beside(const std::string& suffix) {
    const std::string path = p.image.string();
    return path.substr(0, path.size() - 4) + suffix;
  }
  // Two upper-case hex digits of the first graphic set index, e.g. index 10 gives "0A"; the
  // four-byte buffer holds two digits, a terminator and one spare.
  std::string TilesetHex() {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", unsigned(editorWindow().GraphicSetCombo1->currentIndex()));
    return text;
  }
  // The unique_ptr deletes the mime data when Drop returns, since the events only borrow it. If
  // the target rejects the drag-enter, ASSERT_TRUE returns early and the drop is never sent.
  void Drop(QWidget* target, QPoint at, QMimeData* data) {
    std::unique_ptr<QMimeData> owned(data);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
  }
  // The same button is passed as both the changed button and the held buttons, and the global
  // position is mapped for handlers that read it.
  void PressAt(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void MoveOver(QWidget* w, QPoint at) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // Replaces the tileset entry list with just two offsets, pc and pc+1, as six-digit hex lines
  // ending in CRLF; for pc 0x1A2B3C the file reads "1A2B3C\r\n1A2B3D\r\n".
  void ListOnly(int32_t pc) {
    char lines[64];
    std::snprintf(lines, sizeof lines, "%06X\r\n%06X\r\n", unsigned(pc), unsigned(pc + 1));
    std::ofstream(program().shell.Located.TilesetEntriesPath, std::ios::binary | std::ios::trunc) << lines;
  }
};

TEST_F(TilesetGraphicsWindowTest, GfxFilesRoundTripThroughTheMenus) {
  p.alerts.otherwise = shell::kAlertOK;
  const auto& t = program().tileset;
  // At least 64 bytes are needed because bytes 32 to 63, the second 32-byte 4bpp tile, are
  // overwritten below.
  const auto sce = RomBlock(t.SceGraphicsPc);
  ASSERT_GE(sce.size(), 64u);

  Menu("mnuIEGFX(2)");
  const auto exported = Beside("_$" + TilesetHex() + ".GFX");
  EXPECT_EQ(fixtures::ReadFileBytes(exported), sce);
  EXPECT_EQ(Title(), " Tileset Editor         SCE Graphic Sheet saved to " + exported.string());

  auto edited = sce;
  // XOR with the index gives varied bytes; byte 32 becomes 0xA5 ^ 0x20 = 0x85.
  for (size_t i = 32; i < 64; ++i) edited[i] = static_cast<uint8_t>(0xA5 ^ i);  // tile 1
  const auto file = p.dir.Path() / "edited.GFX";
  fixtures::WriteFileBytes(file, edited);
  // The answer must be queued before the menu, whose open dialog consumes it.
  p.dialogs->answers.push_back(QString::fromStdString(file.string()));
  Menu("mnuIEGFX(3)");
  EXPECT_EQ(RomBlock(t.SceGraphicsPc), edited);
  // The temp sheet and the sheet follow the image at once.
  EXPECT_EQ(editorWindow().TempGraphics().Ure, edited);
  EXPECT_EQ(fixtures::ReadFileBytes(p.dir.Path() / "Files" / "temp" / "ure.gfx"), edited);

  const auto cre = RomBlock(t.CreGraphicsPc);
  ASSERT_EQ(cre.size(), 0x3000u);
  Menu("mnuIEGFX(0)");
  // The CRE export name carries a set number only when the CRE set combo is enabled.
  const bool creSets = editorWindow().GraphicCRESetCombo1->isEnabled();
  const auto creFile = Beside(creSets ? " CRE $00.GFX" : " CRE.GFX");
  EXPECT_EQ(fixtures::ReadFileBytes(creFile), cre);
  const auto image = fixtures::ReadFileBytes(p.image);
  // One byte short of 0x3000 and one byte over are both refused, and the image stays byte-for-byte
  // unchanged.
  for (size_t size : {size_t{0x2FFF}, size_t{0x3001}}) {
    fixtures::WriteFileBytes(file, std::vector<uint8_t>(size, 1));
    p.dialogs->answers.push_back(QString::fromStdString(file.string()));
    Menu("mnuIEGFX(1)");
    EXPECT_EQ(Title(), tileset::kInvalidCreSheet);
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  }
}

TEST_F(TilesetGraphicsWindowTest, TtbFilesRoundTripAndTheImportedTableIsSaved) {
  p.alerts.otherwise = shell::kAlertOK;
  const auto& t = program().tileset;
  const auto sce = RomBlock(t.SceTablePc);
  ASSERT_GE(sce.size(), 16u);
  Menu("mnuIETileTables(2)");
  const auto exported = Beside(" SCE $" + TilesetHex() + ".TTB");
  EXPECT_EQ(fixtures::ReadFileBytes(exported), sce);
  EXPECT_EQ(Title(), " Tileset Editor         SCE Tile Table saved to \"" + exported.string() + "\"");

  auto edited = sce;
  // Entries are 8 bytes, so byte 8 starts entry 1; little-endian word 0x8234 has 0x234 in its low
  // 10 bits and bit 15 set for vertical flip.
  edited[8] = 0x34;  // entry 1, top-left: tile $234, vertical flip
  edited[9] = 0x82;
  // The edited table is written over the exported file and then imported from it.
  fixtures::WriteFileBytes(exported, edited);
  p.dialogs->answers.push_back(QString::fromStdString(exported.string()));
  Menu("mnuIETileTables(3)");
  EXPECT_EQ(RomBlock(t.SceTablePc), edited);
  EXPECT_EQ(t.Sheets.SceTileTable, edited);
  // Cell 257 is SCE entry 1, whose first quarter must now show the imported word.
  editorWindow().SelectCell(257);
  EXPECT_EQ(editorWindow().Quarters()[0].Tile, 0x234);
  EXPECT_TRUE(editorWindow().Quarters()[0].VFlip);

  const auto image = fixtures::ReadFileBytes(p.image);
  const auto bad = p.dir.Path() / "bad.TTB";
  // A 2048-byte file is refused as an SCE table and a 2047-byte file as a CRE table; neither
  // import touches the image.
  fixtures::WriteFileBytes(bad, std::vector<uint8_t>(2048, 0));
  p.dialogs->answers.push_back(QString::fromStdString(bad.string()));
  Menu("mnuIETileTables(3)");
  EXPECT_EQ(Title(), tileset::kInvalidSceTable);
  fixtures::WriteFileBytes(bad, std::vector<uint8_t>(2047, 0));
  p.dialogs->answers.push_back(QString::fromStdString(bad.string()));
  Menu("mnuIETileTables(1)");
  EXPECT_EQ(Title(), tileset::kInvalidCreTable);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
}

TEST_F(TilesetGraphicsWindowTest, PaletteEditSavedAndRereadWithTheSheetsRedrawn) {
  p.alerts.otherwise = shell::kAlertOK;
  const auto& t = program().tileset;
  // A colour of display row 0 that the sheet's tiles use.
  const auto& ure = editorWindow().TempGraphics().Ure;
  // The scan stops after the first tile with any nonzero pixel, keeping that tile's last nonzero
  // index, so the chosen colour is one the sheet actually draws and editing it must change the
  // grabbed picture.
  int used = 0;
  for (size_t at = 0; at + 32 <= ure.size() && used == 0; at += 32) {
    const auto px = render::Decode4bppTile(std::span<const uint8_t, 32>(ure.data() + at, 32));
    for (uint8_t v : px)
      if (v != 0) used = v;
  }
  ASSERT_NE(used, 0);
  const QImage sheetBefore = Child<QWidget>("GraphicSheetPicture")->grab().toImage();
  const QImage colorSheetBefore = t.Sheets.ColorSheet.Image().copy();

  // Swatches are 12 pixels wide, so x = 12 * used + 3 lands inside swatch used; for used = 5, x is
  // 63.
  PressAt(Child<QWidget>("Palette1"), QPoint(12 * used + 3, 3));
  Child<QLineEdit>("PaletteHex")->setText("123456");
  // Typed 123456 becomes 103858, whose red, green and blue are the 5-bit levels 2, 7 and 11 scaled
  // by 8.
  EXPECT_EQ(t.Sheets.EditPalette[used], 0x103858u);
  EXPECT_EQ(Child<QLineEdit>("PaletteHex")->text(), "103858");
  EXPECT_EQ(Child<QScrollBar>("RGBScroll1(2)")->value(), 2);
  EXPECT_EQ(t.Sheets.ColorSheet.Image(), colorSheetBefore);  // nothing drawn before the save

  Child<QPushButton>("PaletteSave1")->click();
  QApplication::processEvents();
  const auto rom = RomBlock(t.TilesetPalettePc);
  ASSERT_GE(rom.size(), size_t(2 * used + 2));
  // The colour is stored as a little-endian 15-bit word with red in bits 0 to 4, green in 5 to 9
  // and blue in 10 to 14.
  EXPECT_EQ(rom[2 * used] | (rom[2 * used + 1] << 8), 2 | (7 << 5) | (11 << 10));  // red in the low bits
  // Reread from the image by the reload, which draws every sheet in it.
  EXPECT_EQ(t.Sheets.EditPalette[used], 0x103858u);
  EXPECT_EQ(t.Sheets.DisplayPalette[used], 0x103858u);
  // The grabbed sheet differs from the earlier grab because the saved colour is drawn after the
  // reload.
  EXPECT_NE(Child<QWidget>("GraphicSheetPicture")->grab().toImage(), sheetBefore);
}

// Save Palette into a read-only image: one box says why whole, however much the title bar holds, and
// nothing is written; the edit stays for another try.
TEST_F(TilesetGraphicsWindowTest, SavePaletteIntoAReadOnlyImageSaysWhyInOneBox) {
  const auto& t = program().tileset;
  const auto image = fixtures::ReadFileBytes(p.image);
  PressAt(Child<QWidget>("Palette1"), QPoint(12 * 5 + 3, 3));
  Child<QLineEdit>("PaletteHex")->setText("123456");
  // The rounded value is captured so the check at the end shows the failed save kept it.
  const uint32_t edited = t.Sheets.EditPalette[5];
  fixtures::ReadOnlyFile locked(p.image);
  fixtures::ScriptedMessageBoxes boxes;
  Child<QPushButton>("PaletteSave1")->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "Tileset Editor");
  EXPECT_EQ(boxes.shown[0].text, "Palette Not Saved: the image " + QString::fromStdString(p.image.string()) +
                                     " is read-only.");
  // The same reason also appears in the title bar.
  EXPECT_NE(Title().find("Palette Not Saved: the image"), std::string::npos) << Title();
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_EQ(t.Sheets.EditPalette[5], edited);
}

TEST_F(TilesetGraphicsWindowTest, PaletteFilesAndDragsChangeOnlyThePaletteBeingEdited) {
  const auto& t = program().tileset;
  const auto image = fixtures::ReadFileBytes(p.image);
  main().mnuPaletteType[0]->setChecked(true);  // TPL
  Child<QPushButton>("SaveLoadPaletteFile1(0)")->click();
  const auto file = Beside(" $" + TilesetHex() + ".tpl");
  auto bytes = fixtures::ReadFileBytes(file);
  // 772 bytes are a 4-byte header plus 256 three-byte colours; the last 384 bytes, 128 colours,
  // are zero.
  ASSERT_EQ(bytes.size(), 772u);
  EXPECT_EQ(Title(), " Tileset Editor         Palette saved to \"" + file.string() + "\"");
  // Colour 0 sits right after the header as red, green and blue bytes.
  EXPECT_EQ(bytes[4] << 16 | bytes[5] << 8 | bytes[6], int(t.Sheets.EditPalette[0]));
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 384, bytes.end()), std::vector<uint8_t>(384, 0));

  // Imported colours are taken as they are, after a header that may be another program's; colour 0 is
  // then selected, which rounds it.
  std::copy_n("XPL\x07", 4, bytes.begin());
  const uint8_t odd[] = {0x13, 0x27, 0x3B};
  std::copy(odd, odd + 3, bytes.begin() + 4);
  // Colour 5 starts 3 * 5 = 15 bytes after the header.
  std::copy(odd, odd + 3, bytes.begin() + 4 + 3 * 5);
  fixtures::WriteFileBytes(file, bytes);
  p.dialogs->answers.push_back(QString::fromStdString(file.string()));
  Child<QPushButton>("SaveLoadPaletteFile1(1)")->click();
  // Colour 5 keeps 13273B as imported, while colour 0, selected after the import, is shown
  // rounded.
  EXPECT_EQ(t.Sheets.EditPalette[0], 0x102038u);
  EXPECT_EQ(t.Sheets.EditPalette[5], 0x13273Bu);
  EXPECT_EQ(Child<QLineEdit>("PaletteHex")->text(), "102038");

  // Row 3 onto holder 1, then holder button 8 onto row button 5.
  auto* row3 = Child<tileset::DragButton>("TileTablePalette2(3)");
  // Row 3's 16 colours start at palette index 3 * 16 = 48, which the holder must now match.
  Drop(Child<QWidget>("Palette2"), QPoint(40, 4), row3->Ends.MimeAt(QPoint(2, 2)));
  const auto& holder = editorWindow().Holder(1);
  EXPECT_TRUE(std::equal(holder.begin(), holder.end(), t.Sheets.EditPalette.begin() + 48));
  auto* holder8 = Child<tileset::DragButton>("TileTablePalette2(8)");
  // Holder button 8 carries the holder's colours, so row 5, starting at index 80, must end equal
  // to them.
  Drop(Child<QWidget>("TileTablePalette2(5)"), QPoint(2, 2), holder8->Ends.MimeAt(QPoint(2, 2)));
  EXPECT_TRUE(std::equal(holder.begin(), holder.end(), t.Sheets.EditPalette.begin() + 80));
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);  // only "Save Palette" writes
}

TEST_F(TilesetGraphicsWindowTest, ImportsOverTheirSpaceAreRefusedWithTheImageUnchanged) {
  const auto& t = program().tileset;
  // With only the SCE block and pc+1 listed, the 0x2000-byte import below is expected to be
  // refused.
  ListOnly(t.SceGraphicsPc);
  const auto image = fixtures::ReadFileBytes(p.image);
  std::vector<uint8_t> big(0x2000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>((i * 131) ^ (i >> 3));
  const auto file = p.dir.Path() / "big.GFX";
  fixtures::WriteFileBytes(file, big);
  p.dialogs->answers.push_back(QString::fromStdString(file.string()));
  // Alert 4 is the only one asked and it is answered with the default, leaving the image untouched
  // and "Not Saved" in the title.
  Menu("mnuIEGFX(3)");  // alert 4, cancelled
  EXPECT_EQ(p.alerts.asked, std::vector<int32_t>{4});
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_NE(Title().find("Not Saved"), std::string::npos) << Title();

  // Special graphics: the block at the typed offset sets the room, asked or not.
  p.alerts.otherwise = shell::kAlertOK;
  auto* combo = Child<QComboBox>("SpecialGFXCombo");
  // The last entry, Custom Graphics, is the one that uses the typed offset.
  combo->setCurrentIndex(combo->count() - 1);
  ASSERT_EQ(combo->currentText(), "Custom Graphics");
  char offset[8];
  std::snprintf(offset, sizeof offset, "%06X", unsigned(t.SceGraphicsPc));
  Child<QLineEdit>("SpecialGFXAddress")->setText(offset);
  p.dialogs->answers.push_back(QString::fromStdString(file.string()));
  Child<QPushButton>("SpecialGFXRipSave1(1)")->click();
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_NE(Title().find("Special Graphics Not Imported"), std::string::npos) << Title();

  // Its export writes the block there.
  Child<QPushButton>("SpecialGFXRipSave1(0)")->click();
  // The export name is "_" plus the six-digit offset plus ".GFX".
  std::string name = "_";
  name.append(offset).append(".GFX");
  EXPECT_EQ(fixtures::ReadFileBytes(Beside(name)), RomBlock(t.SceGraphicsPc));
}

// Lower-case hex typed into the offset box shows, and names the export file, in upper case; other
// characters are dropped.
TEST_F(TilesetGraphicsWindowTest, TypedLowerCaseHexNamesTheSpecialExportInUpperCase) {
  const auto& t = program().tileset;
  auto* combo = Child<QComboBox>("SpecialGFXCombo");
  combo->setCurrentIndex(combo->count() - 1);
  auto* box = Child<QLineEdit>("SpecialGFXAddress");
  char upper[8], lower[8];
  std::snprintf(upper, sizeof upper, "%06X", unsigned(t.SceGraphicsPc));
  std::snprintf(lower, sizeof lower, "%06x", unsigned(t.SceGraphicsPc));
  // Without a hex letter in the offset, lower and upper case would be the same string and the test
  // would prove nothing.
  ASSERT_STRNE(upper, lower) << "the offset needs a hex letter";
  box->selectAll();
  // selectAll makes the typing replace the old text; "zq" is not hex and must be dropped.
  QTest::keyClicks(box, QString("zq") + lower);
  EXPECT_EQ(box->text().toStdString(), upper);
  Child<QPushButton>("SpecialGFXRipSave1(0)")->click();
  const auto file = Beside(std::string("_") + upper + ".GFX");
  EXPECT_EQ(fixtures::ReadFileBytes(file), RomBlock(t.SceGraphicsPc));
  EXPECT_NE(Title().find(file.string()), std::string::npos) << Title();
}

TEST_F(TilesetGraphicsWindowTest, TwoByTwoDragAcrossTheSceCreBoundaryTakesTheTilesShown) {
  auto* sheet = Child<tileset::DragPicture>("GraphicSheetPicture");
  Child<QCheckBox>("TileDragCheck(0)")->setChecked(true);
  // Scrolling to 30 shows sheet rows 30 to 59 from the top of the picture.
  Child<QScrollBar>("Menu8x8VScroll1")->setValue(30);  // sheet rows 30-59
  editorWindow().SelectCell(256 + 1);
  // Sheet row 35 (SCE tiles 560-575) is the sixth row shown; CRE tiles $280- follow below it.
  const QPoint at(4, 5 * 16 + 4);
  MoveOver(sheet, at);
  const auto* target = Child<QFrame>("Target(0)");
  // The 32 by 32 target spans two tiles across and two rows down, starting at y = 80.
  EXPECT_EQ(target->geometry(), QRect(0, 80, 32, 32));
  Drop(Child<QWidget>("TileTablePicture3(0)"), QPoint(5, 5), sheet->Ends.MimeAt(at));
  const auto& q = editorWindow().Quarters();
  // 560 = 35 * 16 is the first tile of sheet row 35; the lower two quarters come from the CRE row
  // drawn beneath it.
  EXPECT_EQ(q[0].Tile, 560);
  EXPECT_EQ(q[1].Tile, 561);
  EXPECT_EQ(q[2].Tile, 0x280);
  EXPECT_EQ(q[3].Tile, 0x281);
  // The quarter label shows the tile number in hex without a prefix.
  EXPECT_EQ(Child<QLabel>("TileTable8x8(2)")->text(), "280");
}

// A temp sheet file that cannot be written (a folder in its place, or an old file locked) is told in a
// message box, once while it lasts, and its old graphics are never shown as current: the sheet and the
// quarters stay black until the files can be written again.
TEST_F(TilesetGraphicsWindowTest, TempSheetsThatCannotBeWrittenAreToldAndNotShown) {
  const std::filesystem::path temp = shell::RuntimeFolderPath(program().shell, shell::RuntimeFolder::Temp);
  const std::filesystem::path ure = temp / "ure.gfx";
  // Clicking the row 1 display button makes the window rewrite the temp sheets and redraw from
  // them.
  auto showRow1 = [&] { Child<QToolButton>("PaletteDisplay(1)")->click(); };
  showRow1();
  const QImage current = editorWindow().GraphicSheetPicture->Image().copy();
  QImage black(current.size(), QImage::Format_RGB32);
  black.fill(Qt::black);
  ASSERT_NE(current, black);
  // Notices are counted as the 0 entries recorded in the alert log.
  auto noticesShown = [&] { return std::count(p.alerts.asked.begin(), p.alerts.asked.end(), 0); };
  const std::string told = tileset::TempSheetsUnwrittenMessage(temp);

  std::filesystem::remove(ure);
  // A directory in place of ure.gfx makes writing the file fail.
  std::filesystem::create_directory(ure);
  fixtures::ScriptedMessageBoxes boxes;
  showRow1();
  EXPECT_EQ(noticesShown(), 1);
  EXPECT_TRUE(boxes.shown.empty());  // nothing was read from the files
  EXPECT_EQ(program().shell.log.Lines.back(), told);
  EXPECT_EQ(editorWindow().GraphicSheetPicture->Image(), black);
  // A second failure while the file is still unwritable adds no notice.
  showRow1();  // still unwritten: not told again
  EXPECT_EQ(noticesShown(), 1);

  // Once the directory is gone the write succeeds and the original picture returns.
  std::filesystem::remove(ure);
  showRow1();
  EXPECT_EQ(editorWindow().GraphicSheetPicture->Image(), current);

  // An old file of other graphics that cannot be replaced is not drawn either.
  fixtures::WriteFileBytes(ure, std::vector<uint8_t>(0x8000, 0x5A));
  fixtures::ReadOnlyFile locked(ure);
  showRow1();
  EXPECT_EQ(noticesShown(), 2);
  EXPECT_EQ(editorWindow().GraphicSheetPicture->Image(), black);
  const QImage quarter = editorWindow().TileTablePicture3[0]->Image();
  // The quarter picture must be solid black too, not drawn from the stale file.
  EXPECT_EQ(quarter, [&] {
    QImage b(quarter.size(), quarter.format());
    b.fill(Qt::black);
    return b;
  }());
}

}  // namespace
