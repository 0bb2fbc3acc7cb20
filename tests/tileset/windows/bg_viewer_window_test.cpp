// The background viewer opened by "Edit BG Data" on the demo program, on BG data written into the demo
// image: the map drawn as the sheet shows the tiles, a hostile raw size, an unknown op, and the
// picked tile's preview with its flips.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QPointer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/windows/MainWindow.h"
#include "app/windows/PointerPanelWindows.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "render/PixelBuffer.h"
#include "room/PointerPanel.h"
#include "shell/RomFile.h"
#include "shell/CompressionBridge.h"
#include "tileset/GraphicSheet.h"
#include "tileset/windows/BgViewer.h"
#include "tileset/windows/TilesetEditor.h"
#include "fixtures/DataFiles.h"

namespace {

constexpr int32_t kInstructionPc = 0x7F000;  // $8F:F000
constexpr int32_t kDataPc = 0x140000;        // $A8:8000

// Runs `look` on a background viewer as soon as its event loop runs after it shows.
class ViewerWatch : public QObject {
 public:
  explicit ViewerWatch(std::function<void(tileset::BgViewer&)> look) : look_(std::move(look)) {
    qApp->installEventFilter(this);
  }
  ~ViewerWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* v = qobject_cast<tileset::BgViewer*>(watched);
    if (v && event->type() == QEvent::Show) {
      QPointer<tileset::BgViewer> shown(v);
      QMetaObject::invokeMethod(v, [this, shown] { if (shown) look_(*shown); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void(tileset::BgViewer&)> look_;
};

class BgViewerWindowTest : public ::testing::Test {
 protected:
  BgViewerWindowTest() {
    p.WriteFirstStartSettings();
    p.Start();
  }
  void WriteImage(int32_t pc, const std::vector<uint8_t>& bytes) {
    std::optional<shell::RomFile> rom =
        shell::RomFile::Open(p.program.shell.RomPath, p.program.shell.RomBase, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    // Only bytes the demo does not use.
    for (uint8_t b : rom->Read(pc, bytes.size())) ASSERT_EQ(b, 0) << std::hex << pc;
    ASSERT_TRUE(rom->Write(pc, bytes));
  }
  // Clicks "Edit BG Data" with the " Background" box set to `pointer` and runs `look` on the viewer.
  void Open(const QString& pointer, std::function<void(tileset::BgViewer&)> look) {
    shell::MainWindow& w = p.Main();
    w.PointerPanel().PointerText1[room::kBackgroundBox]->setText(pointer);
    w.Layer2TypeCheck[1]->setChecked(true);
    ASSERT_TRUE(w.EditBGData->isEnabled());
    bool seen = false;
    // Looked at from the viewer's own event loop once it shows, whatever boxes came before it.
    ViewerWatch watch([&](tileset::BgViewer& v) {
      seen = true;
      EXPECT_EQ(v.windowTitle(), " Background Editor");
      look(v);
      v.reject();
    });
    QTest::mouseClick(w.EditBGData, Qt::LeftButton);
    EXPECT_TRUE(seen);
  }
  static QImage Cell(const QImage& from, int x, int y) { return from.copy(x, y, 16, 16); }
  std::filesystem::path BackgroundBin() { return p.dir / "Files" / "temp" / "Background.bin"; }

  fixtures::DemoProgram p;
};

TEST_F(BgViewerWindowTest, TheMapShowsTheSheetsTilesWithTheirPaletteRowsAndFlips) {
  // Op $0002, size $0400 words from $A8:8000: cell 0 tile 5 row 2, cell 1 the same mirrored both ways,
  // cell 2 tile 700 (a common tile) row 0.
  WriteImage(kInstructionPc, {0x02, 0x00, 0x00, 0x80, 0xA8, 0x00, 0x00, 0x00, 0x04});
  std::vector<uint8_t> words(0x800, 0);
  auto put = [&](int k, uint16_t w) {
    words[2 * k] = static_cast<uint8_t>(w);
    words[2 * k + 1] = static_cast<uint8_t>(w >> 8);
  };
  put(0, 0x0805);
  put(1, 0xC805);
  put(2, 0x02BC);
  WriteImage(kDataPc, words);
  std::filesystem::remove(p.dir / "Files" / "temp" / "cre.gfx");
  std::filesystem::remove(p.dir / "Files" / "temp" / "ure.gfx");

  Open("F000", [&](tileset::BgViewer& v) {
    EXPECT_EQ(v.Tilemap().Words.size(), 0x400u);
    const QImage map = v.BGPicture->Image();
    v.PaletteDisplay[2]->click();
    EXPECT_TRUE(v.PaletteDisplay[2]->font().bold());
    const QImage sheet2 = v.GraphicSheetPicture->Image();
    EXPECT_EQ(Cell(map, 0, 0), Cell(sheet2, 5 * 16, 0));
    EXPECT_EQ(Cell(map, 16, 0), Cell(sheet2, 5 * 16, 0).mirrored(true, true));
    // Tile 700 sits in sheet row 39 (its number's row 43 less the four rows of numbers 576-639).
    v.PaletteDisplay[0]->click();
    v.MenuVScroll1->setValue(v.MenuVScroll1->maximum());
    EXPECT_EQ(v.MenuVScroll1->maximum(), 35);
    const QImage sheet0 = v.GraphicSheetPicture->Image();
    EXPECT_EQ(Cell(map, 32, 0), Cell(sheet0, 12 * 16, (39 - 35) * 16));
  });
  EXPECT_EQ(std::filesystem::file_size(BackgroundBin()), 0x800u);
  // Opening it wrote the temp sheets of the image as it is: the common graphics are $3000 bytes.
  EXPECT_EQ(std::filesystem::file_size(p.dir / "Files" / "temp" / "cre.gfx"), 0x3000u);
  EXPECT_GT(std::filesystem::file_size(p.dir / "Files" / "temp" / "ure.gfx"), 0u);
}

TEST_F(BgViewerWindowTest, AHostileSizeReadsOnlyToTheImagesEndAndAnUnknownOpDrawsNothing) {
  // Size $FFFF words from 16 bytes before the image's end.
  const int64_t end = std::filesystem::file_size(p.program.shell.RomPath) - (p.program.shell.RomBase - 1);
  const int64_t from = end - 16;
  const uint32_t snes = 0x800000u + static_cast<uint32_t>(from / 0x8000) * 0x10000u + 0x8000u +
                        static_cast<uint32_t>(from % 0x8000);
  WriteImage(kInstructionPc, {0x08, 0x00, static_cast<uint8_t>(snes), static_cast<uint8_t>(snes >> 8),
                              static_cast<uint8_t>(snes >> 16), 0x00, 0x00, 0xFF, 0xFF});
  Open("F000", [&](tileset::BgViewer& v) { EXPECT_EQ(v.Tilemap().Words.size(), 8u); });
  EXPECT_EQ(std::filesystem::file_size(BackgroundBin()), 16u);

  // An op the viewer does not know: an empty picture, and no Background.bin of this opening.
  std::filesystem::remove(BackgroundBin());
  WriteImage(kInstructionPc + 0x20, {0x0C, 0x00, 0x00, 0x80, 0xA8});
  Open("F020", [&](tileset::BgViewer& v) {
    EXPECT_FALSE(v.Tilemap().Loaded);
    const QImage map = v.BGPicture->Image();
    EXPECT_EQ(map.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(map.pixel(511, 511), qRgb(0, 0, 0));
  });
  EXPECT_FALSE(std::filesystem::exists(BackgroundBin()));
  // No BG data at all (pointer 0) opens the viewer just the same.
  Open("0000", [&](tileset::BgViewer& v) { EXPECT_FALSE(v.Tilemap().Loaded); });
}

TEST_F(BgViewerWindowTest, PickingATileClearsTheFlipsAndVFlipTurnsThePreview) {
  Open("0000", [&](tileset::BgViewer& v) {
    v.PaletteDisplay[1]->click();
    v.BGTileFlip[0]->click();
    QWidget* sheet = v.GraphicSheetPicture;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3 * 16 + 4, 2 * 16 + 4), sheet->mapToGlobal(QPointF(0, 0)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet, &press);
    EXPECT_FALSE(v.BGTileFlip[0]->isChecked());
    EXPECT_FALSE(v.BGTileFlip[1]->isChecked());
    EXPECT_EQ(v.PickedAttribute(), 4);
    const QImage upright = v.BGPicture3->Image();
    EXPECT_EQ(upright.copy(0, 0, 64, 64), v.GraphicSheetPicture->Image().copy(48, 32, 16, 16).scaled(64, 64));
    v.BGTileFlip[1]->click();
    EXPECT_EQ(v.PickedAttribute(), 4 | 0x80);
    EXPECT_EQ(v.BGPicture3->Image(), upright.mirrored(false, true));
  });
}

// A temp sheet file that cannot be written (a folder in its place) is told in a message box; the viewer
// opens all the same, its sheets black.
TEST_F(BgViewerWindowTest, ATempSheetThatCannotBeWrittenIsToldAndNotShown) {
  const std::filesystem::path ure = p.dir / "Files" / "temp" / "ure.gfx";
  std::filesystem::remove(ure);
  std::filesystem::create_directory(ure);
  fixtures::ScriptedMessageBoxes boxes;
  p.alerts.asked.clear();
  Open("0000", [&](tileset::BgViewer& v) {
    EXPECT_EQ(v.GraphicSheetPicture->Image().copy(0, 0, 256, 16 * 25), [] {
      QImage black(256, 16 * 25, QImage::Format_RGB32);
      black.fill(Qt::black);
      return black;
    }());
  });
  EXPECT_EQ(p.alerts.asked, std::vector<int32_t>{0});
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(p.program.shell.log.Lines.back(), tileset::TempSheetsUnwrittenMessage(ure.parent_path()));
}

// The middle button pulls the sheet along with the mouse: moved down a row the sheet comes down (the
// bar steps up), moved back up it goes up again.
TEST_F(BgViewerWindowTest, MiddleButtonPanPullsTheSheetAlong) {
  Open("0000", [&](tileset::BgViewer& v) {
    QWidget* sheet = v.GraphicSheetPicture;
    auto send = [&](QEvent::Type type, int row, Qt::MouseButton button, Qt::MouseButtons held) {
      const QPointF at(20, row * 16 + 4);
      QMouseEvent e(type, at, sheet->mapToGlobal(at), button, held, Qt::NoModifier);
      QApplication::sendEvent(sheet, &e);
    };
    v.MenuVScroll1->setValue(10);
    send(QEvent::MouseButtonPress, 5, Qt::MiddleButton, Qt::MiddleButton);
    send(QEvent::MouseMove, 6, Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(v.MenuVScroll1->value(), 9);
    send(QEvent::MouseMove, 7, Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(v.MenuVScroll1->value(), 8);
    send(QEvent::MouseMove, 4, Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(v.MenuVScroll1->value(), 9);
    send(QEvent::MouseMove, 4, Qt::NoButton, Qt::NoButton);  // no button: only the frame follows
    EXPECT_EQ(v.MenuVScroll1->value(), 9);
  });
}

// "Import SCE Graphics" writes the image but loads no tileset; the viewer opened after it shows the
// imported tiles, as the tileset editor's sheet does.
TEST_F(BgViewerWindowTest, AfterAGraphicsImportTheSheetShowsTheImportedTiles) {
  p.alerts.otherwise = shell::kAlertOK;
  tileset::TilesetEditor& editor = p.Main().TilesetEditor();
  const int32_t pc = p.program.tileset.SceGraphicsPc;
  std::vector<uint8_t> graphics;
  {
    auto rom = shell::RomFile::Open(p.image, p.program.shell.RomBase);
    ASSERT_TRUE(rom);
    graphics = shell::DecompressFromImage(*rom, pc);
  }
  ASSERT_GE(graphics.size(), 64u);
  constexpr int kRow = 5;  // a palette row with colours in the demo
  const QRect tile1(16, 0, 16, 16);
  QImage before;
  Open("0000", [&](tileset::BgViewer& v) {
    v.PaletteDisplay[kRow]->click();
    before = v.GraphicSheetPicture->Image().copy(tile1);
  });
  for (size_t i = 32; i < 64; ++i) graphics[i] = static_cast<uint8_t>(0xA5 ^ i);  // tile 1
  const auto file = p.dir.Path() / "edited.GFX";
  fixtures::WriteFileBytes(file, graphics);
  p.dialogs->answers.push_back(QString::fromStdString(file.string()));
  editor.findChild<QAction*>("mnuIEGFX(3)")->trigger();
  editor.PaletteDisplay_Click(kRow);
  const QImage editorTile = editor.GraphicSheetPicture->Image().copy(tile1);
  Open("0000", [&](tileset::BgViewer& v) {
    v.PaletteDisplay[kRow]->click();
    const QImage after = v.GraphicSheetPicture->Image().copy(tile1);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, editorTile);
  });
}

}  // namespace
