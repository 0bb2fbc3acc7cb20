#pragma once
// The Mode 7 scene editor Mode7Form1 (" Mode 7 Scene Editor"), opened modally from the Tools menu:
// the two fixed Mode 7 scenes, their tilemaps painted with the scene's 256 tiles and saved back into
// the image, their graphics exported to and imported from .GFX files. Recompressed data larger than
// its space (up to the next scene's data) is written only when the user says so.
#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <span>
#include <vector>

#include "app/Program.h"
#include "render/PixelBuffer.h"
#include "render/TileDrawers.h"
#include "shell/windows/OpenSave.h"
#include "tileset/Mode7Scenes.h"
#include "tileset/windows/PictureBox.h"

class QFrame;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace shell {
class KeptRead;
class MainWindow;
}

namespace tileset {

class Mode7Editor : public QDialog {
  Q_OBJECT
 public:
  Mode7Editor(app::Program& program, const shell::DialogServices& dialogs, QWidget* parent = nullptr);

  // The scene shown (-1 before one is chosen), its tilemap as painted, the selected tile.
  int Scene() const { return scene_; }
  const std::vector<uint8_t>& SceneTilemap() const { return tilemap_; }
  int SelectedTile() const { return selectedTile_; }

  // The handlers (x and y in the control's pixels; button 1 left, 2 right).
  void Mode7Type_Click(int index);
  void Mode7GFX_MouseDown(double x, double y);
  void Mode7GFX_MouseMove(double x, double y);
  void Mode7Picture_MouseDown(int button, double x, double y);
  void Mode7Picture_MouseMove(int button, double x, double y);
  void SaveMode7_Click();
  void ImportExportMode7_Click(int index);

  QGroupBox* Mode7Options = nullptr;  // "Mode 7 Options"
  QListWidget* Mode7Type = nullptr;
  std::array<QPushButton*, 2> ImportExportMode7{};
  PictureBox* Mode7TilePreview = nullptr;  // 64 x 64
  PictureBox* Mode7Magnify = nullptr;      // 64 x 64
  PictureBox* Mode7GFX = nullptr;          // 128 x 128
  QPushButton* SaveMode7 = nullptr;
  QFrame* Frame1 = nullptr;            // 256 x 256: the top-left 32 x 32 cells
  PictureBox* Mode7Picture = nullptr;  // the tilemap, 8 pixels a cell

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Draws the graphics in the scene's palette (read from the image) into Mode7GFX.
  void LoadMode7Graphics(std::span<const uint8_t> graphics);
  void DrawTilemap();
  void DrawCell(int cell);
  void ShowPreview();
  void Magnify(const QImage& from, int x, int y);
  void ShowStatus(const QString& message);
  // A refused save or import: the title says so and a message box shows the whole text.
  void Refuse(const QString& message);
  // Alert 4 for a scene part (kMode7SceneTilemap or kMode7SceneGraphics) larger than its space: true on OK.
  bool SaveAnyway(uint8_t partKind);
  // Writes `raw` over the scene's part at `pc` (alert 4 asked once when it outgrows its space), only
  // while the file holds what `kept` read there or when the user overwrites another program's save,
  // and shows what came of it. True when written.
  bool WritePart(int32_t pc, std::span<const uint8_t> raw, uint8_t partKind,
                 const std::shared_ptr<const shell::KeptRead>& kept, const QString& what, const QString& done);
  // What a save ("Saved") or an import ("Imported") of `what` came to, in the title (and a box for a
  // failure). A write that failed says what kept it from the image (`refusal`).
  void ShowOutcome(const SceneWrite& w, const QString& what, const QString& done, const std::string& refusal);

  app::Program& program_;
  const shell::DialogServices& dialogs_;
  int scene_ = -1;
  bool rowJustChosen_ = false;  // the list's row changed in the event being handled
  std::vector<uint8_t> tilemap_;
  // What the scene's load read of its tilemap and graphics, as stored (shell/KeptRead.h).
  std::shared_ptr<shell::KeptRead> tilemapRead_, graphicsRead_;
  int selectedTile_ = 0;
  render::PixelBuffer sheet_;  // Mode7GFX's tiles
};

// Fills the main window's "Mode 7 Editor" entry.
void WireMode7Editor(shell::MainWindow& w, const shell::DialogServices& dialogs);

}  // namespace tileset
