#pragma once
// The tileset editor window: the tileset and CRE-set choice, the tile-table picture and the palette.
#include <array>

#include "app/Program.h"
#include "shell/windows/ToolWindowHost.h"
#include "tileset/windows/PictureBox.h"

class QComboBox;
class QLabel;
class QScrollBar;

namespace shell {
class MainWindow;
}

namespace tileset {

class TilesetEditor : public shell::ToolWindow {
  Q_OBJECT
 public:
  TilesetEditor(app::Program& program, shell::MainWindow& main, QWidget* parent = nullptr);

  // Copies this window's tileset choice into the main window's StateGraphicSetCombo1 (whose change
  // loads that tileset), then refreshes the open tile, the sheet and the pointers shown.
  void GraphicSetCombo1_Click();
  // The CRE-set choice into the main window's StateCRESetCombo1, then as above.
  void GraphicCRESetCombo1_Click();
  // Clears and refills the tileset list ($00-$1C) and mirrors the main window's CRE-set list's enabled
  // state (opening an image calls this while the window exists).
  void RefillTilesetLists();
  // Paints the 128 colours of EditPalette into Palette1 (16 a row, 12 x 16 pixels each); with
  // setSliders also sets the RGB scroll bars to the selected colour.
  void UpdatePalettePreview(bool setSliders);
  // Re-renders the 8x8 sheet in its palette row. Draws nothing until the graphics sheets exist.
  void RefreshTileTablePalette();
  // Re-renders large 8x8 preview q (0-3). Draws nothing until the graphics sheets exist.
  void UpdateLarge8x8(int q);
  // Shows the five graphics pointers. Shows nothing until the tileset loader provides them.
  void ShowGFXPointers();
  // Reloads the open tile from the tile tables. Does nothing until the tile tables exist.
  void TileTableScroll1_Change();

  QComboBox* GraphicSetCombo1 = nullptr;
  QComboBox* GraphicCRESetCombo1 = nullptr;
  QWidget* GraphicsMenuFrame = nullptr;  // the 512 x 256 view
  PictureBox* GraphicsMenuPreview = nullptr;
  QScrollBar* VScroll1 = nullptr;
  PictureBox* Palette1 = nullptr;
  std::array<QScrollBar*, 3> RGBScroll1{};
  QLabel* CRETable1 = nullptr;
  QLabel* CRETiles1 = nullptr;
  QLabel* SCETable1 = nullptr;
  QLabel* SCETiles1 = nullptr;
  QLabel* SCEPalette1 = nullptr;

 protected:
  // PgUp and PgDn on the sheet GraphicsMenuPreview step the brightness (the room key dispatcher with
  // the tile-table flag).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();

  app::Program& program_;
  shell::MainWindow& main_;
};

}  // namespace tileset
