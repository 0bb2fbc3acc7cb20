// The main window's "Clipboard" section and the tile table's pick, driven offscreen by object name.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <deque>
#include <fstream>

#include "app/windows/MainWindow.h"
#include "editing/ClipboardFile.h"
#include "editing/windows/ClipboardSection.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/ScriptedDialogs.h"
#include "fixtures/TempDir.h"
#include "tileset/windows/TileTable.h"

namespace editing {
namespace {

using fixtures::ScriptedDialogs;

// Form hooks that do nothing, so the section's dialogs do not disable or re-enable real windows,
// and always-on-top reads as unticked.
struct QuietForms : shell::IFormsSeam {
  void SetAlwaysOnTop(bool) override {}
  void DisableForms() override {}
  void EnableForms() override {}
  bool AlwaysOnTopTicked() const override { return false; }
};

// A colour sheet whose every pixel tells where it lies.
render::PixelBuffer CoordinateSheet() {
  // Each pixel stores x << 9 | y; as y < 512 fits in nine bits the value names its place, e.g.
  // (32, 16) gives 16400, read back from the preview in the pick test.
  render::PixelBuffer sheet(512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) sheet.SetPixel(x, y, static_cast<uint32_t>(x << 9 | y));
  return sheet;
}

class ClipboardSectionTest : public ::testing::Test {
 protected:
  ClipboardSectionTest() {
    // The folder and alert presenter are set before the window is built, and the colour sheet
    // before any brush is drawn from it.
    program.shell.ProgramFolder = dir.Path();
    program.shell.alerts.Presenter = &alerts;
    program.tileset.Sheets.ColorSheet = CoordinateSheet();
    window = std::make_unique<shell::MainWindow>(program);
    section = new ClipboardSection(*window, services);  // owned by the window
    window->EnableRoomControls(true, false);            // as after a room was loaded
    window->show();
  }

  template <typename T>
  T* Control(const char* name) {
    // EXPECT rather than ASSERT because this returns a value; a missing name fails the test and
    // yields null.
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A brush of cols x rows whose cell i holds block i, drawn as Load Clip draws it.
  void MakeBrush(int cols, int rows) {
    TileClipboard c;
    // 14 preview pixels a cell, so a 3 x 2 brush is 42 x 28; every cell of the buffer is filled,
    // not only those inside the rectangle.
    c.ClipWidthPx = static_cast<int16_t>(cols * 14);
    c.ClipHeightPx = static_cast<int16_t>(rows * 14);
    for (int i = 0; i < kClipCells; ++i) {
      c.ClipTiles[i] = static_cast<uint16_t>(0x3000 | i);
      c.ClipBts[i] = static_cast<uint8_t>(i);
    }
    LoadClipboard(program.clipboard, c, program.tileset.Sheets.ColorSheet, 16);
  }
  // A copy of what the label shows, which must not change with the brush.
  QImage Shown() {
    // Converting and copying detaches the image from the label's pixmap, so later redraws cannot
    // change a snapshot already taken.
    return Control<QLabel>("PreviewClip")->pixmap().toImage().convertToFormat(QImage::Format_RGB32).copy();
  }

  // Declaration order matters: services refers to dialogs and forms declared above it, and window
  // is destroyed before the program and services it uses.
  fixtures::TempDir dir;
  app::Program program;
  fixtures::ScriptedAlerts alerts;
  ScriptedDialogs dialogs;
  QuietForms forms;
  shell::DialogServices services{dialogs, forms, QString(), nullptr};
  std::unique_ptr<shell::MainWindow> window;
  ClipboardSection* section = nullptr;
};

TEST_F(ClipboardSectionTest, ThePreviewShowsTheBrushAndAPressTogglesACell) {
  auto* preview = Control<QLabel>("PreviewClip");
  EXPECT_EQ(preview->size(), QSize(0, 0));
  // Before any brush a press does nothing.
  QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(0, 0));
  EXPECT_TRUE(program.clipboard.Clip.IsEmpty());

  MakeBrush(3, 2);
  EXPECT_EQ(preview->size(), QSize(42, 28));
  // At 14 pixels a cell, (20, 20) falls in column 1, row 1; pixel (15, 15) below is inside that
  // same cell.
  QTest::mousePress(preview, Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_EQ(program.clipboard.Clip.ClipMask[TileClipboard::Cell(1, 1)], kClipSkip);
  EXPECT_EQ(Shown().pixel(15, 15) & 0xFFFFFF, kSkipMarkColor);
  QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(program.clipboard.Clip.ClipMask[TileClipboard::Cell(1, 1)], kClipPaste);
  EXPECT_NE(Shown().pixel(15, 15) & 0xFFFFFF, kSkipMarkColor);
}

TEST_F(ClipboardSectionTest, TheFlipBoxesMirrorTheBrushAndThePreview) {
  MakeBrush(3, 1);
  const TileClipboard before = program.clipboard.Clip;
  const QImage unmirrored = Shown();
  auto* hflip = Control<QCheckBox>("HFlip");
  EXPECT_EQ(hflip->text(), "X Flip");
  // In a 3 x 1 brush mirroring swaps columns 0 and 2, and the preview's first pixel column trades
  // places with its last, pixel 41 of 42.
  hflip->click();
  EXPECT_TRUE(program.clipboard.HFlip);
  EXPECT_EQ(program.clipboard.Clip.ClipTiles[0], before.ClipTiles[2]);
  EXPECT_EQ(Shown().pixel(0, 0), unmirrored.pixel(41, 0));
  // A change by code is a click too.
  hflip->setChecked(false);
  EXPECT_EQ(program.clipboard.Clip, before);
  EXPECT_EQ(Shown(), unmirrored);

  auto* vflip = Control<QCheckBox>("VFlip");
  EXPECT_EQ(vflip->text(), "Y Flip");
  vflip->setChecked(true);
  EXPECT_TRUE(program.clipboard.VFlip);
  // One row is 14 pixels high, so pixel row 0 now shows what was row 13.
  EXPECT_EQ(Shown().pixel(0, 0), unmirrored.pixel(0, 13));
}

TEST_F(ClipboardSectionTest, TheCopyOptionsAreNeverBothChecked) {
  auto* graphic = Control<QCheckBox>("CopyOptions(0)");
  auto* bts = Control<QCheckBox>("CopyOptions(1)");
  EXPECT_EQ(graphic->text(), "Graphic Only");
  EXPECT_EQ(bts->text(), "BTS Only");
  // Checking BTS Only clears Graphic Only; clicking the checked box again leaves both clear.
  graphic->click();
  bts->click();
  EXPECT_FALSE(graphic->isChecked());
  EXPECT_TRUE(bts->isChecked());
  EXPECT_EQ(program.clipboard.CopyOptions, (std::array<bool, 2>{false, true}));
  graphic->click();
  EXPECT_TRUE(graphic->isChecked());
  EXPECT_FALSE(bts->isChecked());
  graphic->click();
  EXPECT_EQ(program.clipboard.CopyOptions, (std::array<bool, 2>{false, false}));
}

TEST_F(ClipboardSectionTest, SaveAndLoadRoundTripTheMirroredArrangementWithTheBoxesClear) {
  MakeBrush(3, 2);
  Control<QCheckBox>("HFlip")->setChecked(true);
  const TileClipboard mirrored = program.clipboard.Clip;
  // The name has no extension; the size check below proves the file was written under exactly that
  // name.
  const QString path = QString::fromStdString((dir.Files() / "clipboard" / "mine").string());
  dialogs.answers = {path};
  QTest::mouseClick(Control<QPushButton>("ClipCommand1(0)"), Qt::LeftButton);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].kind, shell::DialogKind::Save);
  EXPECT_EQ(dialogs.asked[0].initDir.toStdString(), (dir.Files() / "clipboard").string());
  EXPECT_TRUE(dialogs.asked[0].nameFilters.join(" ").contains("*.clp"));
  // Saved as typed: no extension added.
  ASSERT_EQ(std::filesystem::file_size(path.toStdString()), kClipboardFileSize);

  // A different brush first, so the load has to replace it.
  MakeBrush(1, 1);
  dialogs.answers = {path};
  QTest::mouseClick(Control<QPushButton>("ClipCommand1(1)"), Qt::LeftButton);
  EXPECT_EQ(dialogs.asked.back().kind, shell::DialogKind::Open);
  EXPECT_FALSE(Control<QCheckBox>("HFlip")->isChecked());
  EXPECT_FALSE(program.clipboard.HFlip);
  // The cells come back in the mirrored order, every cell of the rectangle pasted.
  EXPECT_EQ(program.clipboard.Clip.ClipTiles, mirrored.ClipTiles);
  EXPECT_EQ(program.clipboard.Clip.ClipMask, mirrored.ClipMask);
  // The 3 x 2 size comes from the file, not from the 1 x 1 brush it replaced.
  EXPECT_EQ(Control<QLabel>("PreviewClip")->size(), QSize(42, 28));
}

TEST_F(ClipboardSectionTest, ACancelledDialogOrARefusedFileKeepsTheBrush) {
  MakeBrush(2, 2);
  const TileClipboard before = program.clipboard.Clip;
  EXPECT_FALSE(section->ClipCommand1_Click(0));  // cancelled
  EXPECT_FALSE(section->ClipCommand1_Click(1));
  EXPECT_EQ(program.clipboard.Clip, before);

  std::vector<uint8_t> corrupt(kClipboardFileSize, 0);
  // At 14 pixels a cell, 240 pixels is over 17 cells.
  corrupt[768] = 0xF0;  // 240 pixels: more than 16 cells
  corrupt[770] = 14;
  for (const auto& file :
       {dir.Write("short.CLP", std::vector<uint8_t>(771, 0)), dir.Write("wide.CLP", corrupt)}) {
    // The box is ticked before each refused load to show the load leaves both the mirrored brush
    // and the box alone.
    Control<QCheckBox>("VFlip")->setChecked(true);
    const TileClipboard shown = program.clipboard.Clip;
    dialogs.answers = {QString::fromStdString(file.string())};
    EXPECT_FALSE(section->ClipCommand1_Click(1));
    EXPECT_EQ(program.clipboard.Clip, shown);
    EXPECT_TRUE(program.clipboard.VFlip);
    EXPECT_NE(program.toolWindows.LevelCaption.find("Clip Not Loaded."), std::string::npos);
    Control<QCheckBox>("VFlip")->setChecked(false);
  }
  // Mirroring twice restores the brush taken before the loads.
  EXPECT_EQ(program.clipboard.Clip, before);

  // A save that cannot write its file: the title and one box naming the file.
  const std::string nowhere = (dir.Path() / "no such folder" / "brush.CLP").string();
  dialogs.answers = {QString::fromStdString(nowhere)};
  alerts.asked.clear();
  EXPECT_FALSE(section->ClipCommand1_Click(0));
  EXPECT_NE(program.toolWindows.LevelCaption.find("Clip Not Saved."), std::string::npos);
  ASSERT_EQ(alerts.asked, std::vector<int32_t>{0});
  EXPECT_EQ(alerts.captions.back(), " Clip Not Saved");
  EXPECT_EQ(alerts.texts.back(), "The clip could not be saved: " + nowhere + " could not be written.");
}

TEST_F(ClipboardSectionTest, APickInTheTileTableBecomesTheBrushWithTheButtonsDefaults) {
  {
    // The blocker keeps the combo from loading a tileset while it is filled; index 10 is why the
    // defaults file is named 0A.val.
    const QSignalBlocker quiet(window->StateGraphicSetCombo1);  // no tileset load
    for (int i = 0; i < 29; ++i) window->StateGraphicSetCombo1->addItem(QString::number(i));
    window->StateGraphicSetCombo1->setCurrentIndex(10);
  }
  program.shell.Located.MenusFolder = dir.Files() / "Menus";
  std::vector<uint8_t> defaults(4096, 0);
  const int block = 1 * 32 + 2;   // block column 2, row 1
  defaults[2048 + block] = 0x18;  // right button: type 8 (high bits dropped), BTS $42
  defaults[3072 + block] = 0x42;
  dir.Write("Files/Menus/0A.val", defaults);

  MakeBrush(1, 1);
  Control<QCheckBox>("HFlip")->setChecked(true);
  tileset::TileTable& table = window->TileTable();
  auto* picture = table.findChild<QWidget*>("MenuPicture1");
  ASSERT_NE(picture, nullptr);
  // From block (5, 3) back to block (2, 1) with the right button.
  QTest::mousePress(picture, Qt::RightButton, {}, QPoint(5 * 16 + 3, 3 * 16 + 3));
  EXPECT_FALSE(Control<QCheckBox>("HFlip")->isChecked());  // the press clears the boxes
  QTest::mouseRelease(picture, Qt::RightButton, {}, QPoint(2 * 16 + 8, 1 * 16 + 8));
  const TileClipboard& c = program.clipboard.Clip;
  EXPECT_EQ(c.ClipWidthPx, 4 * 14);
  EXPECT_EQ(c.ClipHeightPx, 3 * 14);
  // The right button's type 8 lands in the top nibble above block 34.
  EXPECT_EQ(c.ClipTiles[0], 0x8000 | block);
  EXPECT_EQ(c.ClipBts[0], 0x42);
  // Cell(2, 3) is the release's far corner, block (5, 3) = 101; its defaults are zero, so its type
  // bits are zero.
  EXPECT_EQ(c.ClipTiles[TileClipboard::Cell(2, 3)], (3 * 32 + 5));
  EXPECT_EQ(table.PressCellX, 5);
  EXPECT_EQ(table.PressCellY, 3);
  EXPECT_EQ(Control<QLabel>("PreviewClip")->size(), QSize(56, 42));
  // The preview starts at block (2, 1), sheet pixel (32, 16) at 16 pixels a block.
  EXPECT_EQ(Shown().pixel(0, 0) & 0xFFFFFF, static_cast<uint32_t>(32 << 9 | 16));

  // The middle button only pans: the brush stays.
  const TileClipboard picked = c;
  QTest::mousePress(picture, Qt::MiddleButton, {}, QPoint(100, 100));
  QTest::mouseRelease(picture, Qt::MiddleButton, {}, QPoint(10, 10));
  EXPECT_EQ(program.clipboard.Clip, picked);
}

TEST_F(ClipboardSectionTest, TheTileTableFrameMarksTheBlockAndStretchesUpToSixteenBlocks) {
  tileset::TileTable& table = window->TileTable();
  auto* frame = table.findChild<QWidget*>("Target(0)");
  ASSERT_NE(frame, nullptr);
  // (50, 35) at 16 pixels a block is block (3, 2), drawn at (48, 32).
  table.MenuPicture1_MouseMove(0, 50, 35);  // no button: the block under the mouse
  EXPECT_EQ(frame->geometry(), QRect(48, 32, 16, 16));
  // With a button held the frame runs from block (3, 2) to block (0, 0): 4 x 3 blocks.
  table.MenuPicture1_MouseMove(2, 10, 5);  // held: from the anchor to block (0, 0)
  EXPECT_EQ(frame->geometry(), QRect(0, 0, 64, 48));
  // Past 16 blocks a side keeps its last place and size; the other still follows.
  table.MenuPicture1_MouseMove(1, 511, 60);
  EXPECT_EQ(frame->geometry(), QRect(0, 32, 64, 32));
  // x = 288 is block 18, exactly 16 blocks from column 3, so the frame reaches 256 pixels wide.
  table.MenuPicture1_MouseMove(1, 48 + 15 * 16, 32);
  EXPECT_EQ(frame->geometry(), QRect(48, 32, 16 * 16, 16));
}

}  // namespace
}  // namespace editing
