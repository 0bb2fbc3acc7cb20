// The tileset lists' road in the windows: the main window's lists load the tileset, the tile table
// shows the sheets at 16 and 32 pixels a block with its scroll maximum, the tileset editor follows.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QScrollBar>

#include "app/windows/MainWindow.h"
#include "fixtures/TempDir.h"
#include "fixtures/TilesetFixture.h"
#include "render/windows/TilesetRoadWindows.h"
#include "tileset/windows/PictureBox.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"

namespace {

using fixtures::TilesetModel;

bool SameImage(const QImage& a, const render::PixelBuffer& b, int scale = 1) {
  if (a.width() != b.Width() * scale || a.height() != b.Height() * scale) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.Pixel(x / scale, y / scale) & 0xFFFFFF)) return false;
    }
  }
  return true;
}

struct Windows {
  fixtures::TempDir dir;
  app::Program program;
  std::unique_ptr<shell::MainWindow> main;
  int draws = 0;
  TilesetModel ordinary;

  Windows() {
    fixtures::RomBuilder rom;
    fixtures::TilesetRomWriter w(rom);
    w.AddGameCodeCre(ordinary);
    for (int t : {0, 5}) w.AddTileset(t, ordinary);
    std::vector<uint8_t> mode7(32768);
    for (size_t i = 0; i < mode7.size(); ++i) mode7[i] = static_cast<uint8_t>(i * 13);
    const uint32_t table = w.AddPart(fixtures::FixtureTileTable(4, 256, 768));
    w.SetEntry(3, table, w.AddPart(mode7), w.AddPart(fixtures::FixturePalette(128)));
    program.shell.ProgramFolder = dir.Path();
    main = std::make_unique<shell::MainWindow>(program);
    for (int i = 0; i <= 0x1C; ++i) main->StateGraphicSetCombo1->addItem(QStringLiteral("$%1").arg(i, 2, 16));
    for (int i = 0; i < 8; ++i) main->RegionCombo1->addItem(QString::number(i));
    main->StateGraphicSetCombo1->setCurrentIndex(-1);
    main->TilesetRoad().DrawRoomLevelHook = [this] { ++draws; };
    program.shell.RomPath = rom.SaveIn(dir);
    draws = 0;
  }
  tileset::TileTable& table() { return main->TileTable(); }
  tileset::PictureBox* picture(const char* name) { return table().findChild<tileset::PictureBox*>(name); }
  QScrollBar* vscroll() { return table().findChild<QScrollBar*>("PictureVScroll"); }
};

TEST(TilesetWindows, ChoosingATilesetShowsItsSheetsInTheTileTableAndTheEditor) {
  Windows w;
  // The tile table exists before the load and follows the change.
  ASSERT_NE(w.picture("MenuPicture1"), nullptr);
  w.main->StateGraphicSetCombo1->setCurrentIndex(5);
  ASSERT_EQ(w.main->TilesetRoad().LastResult().Status, render::TilesetLoadStatus::Loaded);
  EXPECT_EQ(w.draws, 1);
  const render::TilesetSheets& sheets = w.program.tileset.Sheets;
  EXPECT_TRUE(SameImage(w.picture("MenuPicture2")->Image(), sheets.ColorSheet));
  EXPECT_TRUE(SameImage(w.picture("MenuPictureMask1")->Image(), sheets.MaskSheet));
  EXPECT_TRUE(SameImage(w.picture("MenuPicture1")->Image(), sheets.ColorSheet));
  EXPECT_EQ(w.vscroll()->maximum(), 16);

  ASSERT_TRUE(w.main->TilesetEditorExists());
  tileset::TilesetEditor& editor = w.main->TilesetEditor();
  EXPECT_EQ(editor.findChild<QComboBox*>("GraphicSetCombo1")->currentIndex(), 5);
  EXPECT_TRUE(
      SameImage(editor.findChild<tileset::PictureBox*>("GraphicsMenuPreview")->Image(), sheets.ColorSheet));
  EXPECT_EQ(editor.findChild<QScrollBar*>("VScroll1")->maximum(), 16);
  // The editor's palette shows the tileset's colours (colour 7: the eighth cell of the first row).
  EXPECT_EQ(editor.findChild<tileset::PictureBox*>("Palette1")->Image().pixel(7 * 12 + 2, 2) & 0xFFFFFFu,
            sheets.EditPalette[7] & 0xFFFFFFu);

  // The CRE list's Click is the same road.
  const uint64_t loads = w.main->TilesetRoad().LoadCount();
  w.main->StateCRESetCombo1->addItem("$00");
  EXPECT_EQ(w.main->TilesetRoad().LoadCount(), loads + 1);
}

TEST(TilesetWindows, ThirtyTwoPixelBlocksAndAreaSixSetTheScrollMaximum) {
  Windows w;
  w.table().SetPictureTileSize(32);
  w.main->StateGraphicSetCombo1->setCurrentIndex(0);
  const render::TilesetSheets& sheets = w.program.tileset.Sheets;
  EXPECT_TRUE(SameImage(w.picture("MenuPicture1")->Image(), sheets.ColorSheet, 2));
  // Still scrolls down to block row 31.
  EXPECT_EQ(w.vscroll()->maximum(), 24);

  w.main->RegionCombo1->setCurrentIndex(6);
  w.main->StateGraphicSetCombo1->setCurrentIndex(5);
  EXPECT_TRUE(sheets.Area6Shift);
  EXPECT_EQ(w.vscroll()->maximum(), 16);
  EXPECT_EQ(w.main->TilesetEditor().findChild<QScrollBar*>("VScroll1")->maximum(), 8);
  w.table().SetPictureTileSize(16);
  w.main->TilesetRoad().StateGraphicSetCombo1_Click();
  EXPECT_EQ(w.vscroll()->maximum(), 8);
  EXPECT_TRUE(SameImage(w.picture("MenuPicture1")->Image(), sheets.ColorSheet));
}

TEST(TilesetWindows, TheRoomChoiceSeamLoadsOnlyWhatIsNotLoadedYet) {
  Windows w;
  w.main->StateGraphicSetCombo1->setCurrentIndex(5);
  const uint64_t loads = w.main->TilesetRoad().LoadCount();
  // The tileset editor copies its (same) index back: nothing new to load.
  w.main->seams().GraphicSetCombo1_Click();
  EXPECT_EQ(w.main->TilesetRoad().LoadCount(), loads);
  // Lists set without their signal (or another image): the seam loads.
  {
    const QSignalBlocker block(w.main->StateGraphicSetCombo1);
    w.main->StateGraphicSetCombo1->setCurrentIndex(0);
  }
  w.main->TilesetEditor().GraphicSetCombo1->setCurrentIndex(0);
  w.main->seams().GraphicSetCombo1_Click();
  EXPECT_EQ(w.main->TilesetRoad().LoadCount(), loads + 1);
  EXPECT_EQ(w.main->TilesetEditor().GraphicSetCombo1->currentIndex(), 0);
}

TEST(TilesetWindows, AModeSevenTilesetFillsTheModeSevenPictures) {
  Windows w;
  w.main->mnuEnableMode7->setChecked(true);
  w.program.tileTable.Mode7TilePreviewTag = 12;
  w.main->StateGraphicSetCombo1->setCurrentIndex(3);
  EXPECT_TRUE(w.program.tileset.Mode7Active);
  // The program's own Mode 7 view took the tile table over.
  EXPECT_EQ(w.table().windowTitle(), " Tile Table - Mode 7 Enabled");
  EXPECT_EQ(w.program.tileTable.Mode7TilePreviewTag, 0);
  EXPECT_TRUE(std::ranges::all_of(w.program.tileTable.Mode7CustomTable, [](uint8_t b) { return b == 0xFF; }));
  // Tile 0's first pixel in the display palette, doubled in Mode7Picture.
  const uint8_t first = w.program.tileset.Mode7Graphics[0] & 0x7F;
  const QRgb want = w.program.tileset.Sheets.DisplayPalette[first];
  EXPECT_EQ(w.picture("Mode7GFX")->Image().pixel(0, 0) & 0xFFFFFF, want);
  EXPECT_EQ(w.picture("Mode7Picture")->Image().pixel(1, 1) & 0xFFFFFF, want);

  w.main->StateGraphicSetCombo1->setCurrentIndex(0);
  EXPECT_FALSE(w.program.tileset.Mode7Active);
  EXPECT_EQ(w.table().windowTitle(), " Tile Table");
}

}  // namespace
