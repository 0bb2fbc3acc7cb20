#pragma once
// The background viewer BGEditor (" Background Editor"), opened modally by "Edit BG Data": the room
// state's background tilemap drawn with the tileset's 8x8 graphics, beside a sheet of those graphics
// in any of the eight palette rows, from which a tile is picked into a preview with flip boxes. It
// shows only: nothing is written back to the image.
#include <QDialog>
#include <array>
#include <filesystem>
#include <string>

#include "app/Program.h"
#include "render/PixelBuffer.h"
#include "tileset/BgData.h"
#include "tileset/windows/PictureBox.h"

class QCheckBox;
class QFrame;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace shell {
class MainWindow;
}

namespace tileset {

class BgViewer : public QDialog {
  Q_OBJECT
 public:
  // tileset: the main window's tileset list index; pointerText: the " Background" box as it stands.
  BgViewer(app::Program& program, int tileset, const std::string& pointerText, QWidget* parent = nullptr);

  // What Form Load read (also what Background.bin holds).
  const BgTilemap& Tilemap() const { return tilemap_; }
  // The picked tile's attribute byte: palette row x 4, $40 H flip, $80 V flip.
  int PickedAttribute() const { return attribute_; }
  // Where Background.bin is written.
  std::filesystem::path BackgroundFile() const;

  // The handlers (x and y in GraphicSheetPicture's pixels; button 1 left, 2 right, 4 middle).
  void GraphicSheetPicture_MouseDown(int button, double x, double y);
  void GraphicSheetPicture_MouseMove(int button, double x, double y);
  void PaletteDisplay_Click(int index);
  void BGTileFlip_Click(int index);

  PictureBox* BGPicture = nullptr;            // 512 x 512, 16 pixels a map cell
  PictureBox* GraphicSheetPicture = nullptr;  // 256 x 400, the sheet doubled
  QScrollBar* MenuVScroll1 = nullptr;
  QFrame* Target = nullptr;
  std::array<QToolButton*, 8> PaletteDisplay{};
  PictureBox* BGPicture3 = nullptr;  // the picked tile, 64 x 64
  std::array<QCheckBox*, 2> BGTileFlip{};
  QPushButton* FocusTaker = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildBGSheets();
  void LoadBGData(const std::string& pointerText);
  void RefreshBackGround();
  void DrawSheetView();
  void DrawPreview();
  int PaletteRow() const { return paletteRow_; }

  app::Program& program_;
  int tileset_ = -1;
  bool ceres_ = false;
  std::array<render::PixelBuffer, 8> sheets_;  // Picture1(0..7)
  BgTilemap tilemap_;
  int paletteRow_ = 0;  // the Tag of PaletteDisplay(0)
  int pressedRow_ = 0;
  int attribute_ = 0;
  QImage work_;  // MenuPictureMask1: the picked tile at eight times its size
  bool loading_ = true;
};

// Fills the main window's "Edit BG Data" entry.
void WireBgViewer(shell::MainWindow& w);

}  // namespace tileset
