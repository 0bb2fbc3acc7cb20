#pragma once
// The tileset editor window: the tileset and CRE-set choice, the tile-table picture and the palette.
#include <array>
#include <optional>
#include <vector>

#include <functional>
#include <string>

#include "app/Program.h"
#include "render/PixelBuffer.h"
#include "shell/DragSource.h"
#include "shell/windows/ToolWindowHost.h"
#include "tileset/GraphicFiles.h"
#include "tileset/GraphicSheet.h"
#include "tileset/TilesetPalette.h"
#include "tileset/TileTables.h"
#include "tileset/windows/DragPicture.h"
#include "tileset/windows/PictureBox.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace shell {
class MainWindow;
struct DialogServices;
}  // namespace shell

namespace tileset {

class TilesetEditor : public shell::ToolWindow {
  Q_OBJECT
 public:
  TilesetEditor(app::Program& program, shell::MainWindow& main, QWidget* parent = nullptr);
  ~TilesetEditor() override;

  // Copies this window's tileset choice into the main window's StateGraphicSetCombo1 (whose change
  // loads that tileset), then refreshes the open tile, the sheet and the pointers shown.
  void GraphicSetCombo1_Click();
  // The CRE-set choice into the main window's StateCRESetCombo1, then as above.
  void GraphicCRESetCombo1_Click();
  // True when the palette, a tile table or the open tile holds an edit the image does not have yet: a
  // patch then leaves the tileset as it is (its saves ask before they write over what the patch changed).
  bool HoldsUnsavedEdits() const;
  // Clears and refills the tileset list ($00-$1C) and mirrors the main window's CRE-set list's enabled
  // state (opening an image calls this while the window exists).
  void RefillTilesetLists();
  // Paints the 128 colours of EditPalette into Palette1 (16 a row, 12 x 16 pixels each); with
  // setSliders also sets the RGB scroll bars to the selected colour.
  void UpdatePalettePreview(bool setSliders);
  // Rewrites the temp sheets cre.gfx and ure.gfx from the image, then redraws the 8x8 sheet in its
  // display row.
  void RefreshTileTablePalette();
  // The file dialogs and the "Palette Format" menu's choice (the program's wiring gives them once).
  void ConnectFiles(const shell::DialogServices& dialogs, std::function<int()> paletteFileType);

  // The graphic sheet, its files and special graphics.
  // Shows the sheet buffer from the scroll bar's row, twice its size.
  void Menu8x8VScroll1_Change();
  // The display row (0-7) the sheet is drawn in.
  void PaletteDisplay_Click(int row);
  int DisplayRow() const { return displayRow_; }
  // Writes the CRE graphics (isCre) or those of tileset setNumber - 1 to a .GFX file beside the image.
  void ExportGraphicSheet(int setNumber, bool isCre);
  // "GFX": 0 export CRE, 1 import CRE, 2 export SCE, 3 import SCE graphics.
  void mnuIEGFX_Click(int index);
  // "Tile Table": 0 export CRE, 1 import CRE, 2 export SCE, 3 import SCE table.
  void mnuIETileTables_Click(int index);
  void SpecialGFXCombo_Click();
  // 0 "Export Graphics", 1 "Import Graphics".
  void SpecialGFXRipSave1_Click(int index);
  bool IsTileset1A() const;
  const TempSheets& TempGraphics() const { return temp_; }

  // The palette frame.
  void Palette1_MouseDown(QPoint p);
  void RGBScroll1_Change();
  void PaletteHex_Change();
  void UpdatePalette2ClipboardPreview();
  void UpdatePalette3ClipboardPreview();
  // A drag item dropped on one of the palette frame's targets.
  void PaletteDrop(PaletteTarget target, int cell, shell::DragItem item);
  // "Save Palette": the space check, the write, then the sheets and the tileset reloaded.
  void PaletteSave1_Click();
  // 0 "Export", 1 "Import" of a palette file.
  void SaveLoadPaletteFile1_Click(int index);
  const HolderColors& Holder(int n) const { return n == 1 ? holder1_ : holder2_; }
  // Re-renders large 8x8 preview q (0-3). Draws nothing until the graphics sheets exist.
  void UpdateLarge8x8(int q);
  // Shows the five graphics pointers. Shows nothing until the tileset loader provides them.
  void ShowGFXPointers();
  // The selection changed (or the tables did): reloads the open tile from the tile tables, shows the
  // selection and moves the tile table window's cursor onto it.
  void TileTableScroll1_Change();
  // Loads the open tile into the quarter controls; a cell without an entry shows empty quarters.
  void UpdateTileTable1();
  // Stores the quarter controls into the open tile's entry (nothing for a cell without one).
  void TileTableSaveArray();
  // Copy (0) or Paste (1) of the four quarters.
  void TileTableCopy_Click(int index);
  // Save: stores the open tile, writes both tables through the space check and reloads the tileset.
  void TileTableSave1_Click();
  // A drop of a drag item on quarter q.
  void TileTablePicture3_DragDrop(int q, uint8_t kind, int16_t index);
  // Selects picture cell `cell` as a left press on it does.
  void SelectCell(int cell);
  const OpenTile& Quarters() const { return quarters_; }

  QComboBox* GraphicSetCombo1 = nullptr;
  QComboBox* GraphicCRESetCombo1 = nullptr;
  QWidget* GraphicsMenuFrame = nullptr;  // the 512 x 256 view
  PictureBox* GraphicsMenuPreview = nullptr;
  QScrollBar* VScroll1 = nullptr;
  DragPicture* Palette1 = nullptr;
  std::array<QScrollBar*, 3> RGBScroll1{};  // 2 red, 1 green, 0 blue
  std::array<DragButton*, 3> ColorLabel{};
  QLineEdit* PaletteHex = nullptr;
  std::array<DragButton*, 10> TileTablePalette2{};  // rows 0-7, holders 8 and 9
  DragPicture* Palette2 = nullptr;
  DragPicture* Palette3 = nullptr;
  QPushButton* PaletteSave1 = nullptr;
  std::array<QPushButton*, 2> SaveLoadPaletteFile1{};

  QMenuBar* MenuBar = nullptr;
  std::array<QAction*, 4> mnuIEGFX{};
  std::array<QAction*, 4> mnuIETileTables{};
  std::array<QToolButton*, 8> PaletteDisplay{};
  DragPicture* GraphicSheetPicture = nullptr;
  QScrollBar* Menu8x8VScroll1 = nullptr;
  QFrame* Target0 = nullptr;  // Target(0), the sheet cursor
  QComboBox* SpecialGFXCombo = nullptr;
  QLineEdit* SpecialGFXAddress = nullptr;
  std::array<QPushButton*, 2> SpecialGFXRipSave1{};
  QLabel* CRETable1 = nullptr;
  QLabel* CRETiles1 = nullptr;
  QLabel* SCETable1 = nullptr;
  QLabel* SCETiles1 = nullptr;
  QLabel* SCEPalette1 = nullptr;

  // The open tile.
  QScrollBar* TileTableScroll1 = nullptr;  // hidden: the selection
  QLabel* TileTableLabel1 = nullptr;
  QFrame* Target1 = nullptr;               // Target(1), the selection's frame on the picture
  std::array<PictureBox*, 4> TileTablePicture3{};
  QPushButton* Command1 = nullptr;         // the red square over the quarters' inner corners
  std::array<QLabel*, 4> TileTable8x8{};
  std::array<QPushButton*, 4> TileTablePaletteCommand1{};
  std::array<QToolButton*, 4> TileTableHFlip{};
  std::array<QToolButton*, 4> TileTableVFlip{};
  std::array<QPushButton*, 2> TileTableCopy{};
  QPushButton* TileTableSave1 = nullptr;
  std::array<QCheckBox*, 3> TileDragCheck{};

 protected:
  // PgUp and PgDn on the sheet GraphicsMenuPreview step the brightness (the room key dispatcher with
  // the tile-table flag).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  bool IsArea6() const;
  // The selection on TileTableLabel1, Target(1) and the tile table window's cursor.
  void ShowSelection();
  // The selection range follows the loaded sheets' area; the quarters follow a change of the tables.
  void SheetsChanged();
  void PictureMouse(QEvent* event);
  void PictureKey(int vk, Qt::KeyboardModifiers mods);
  // Shows quarter q's fields on its controls and redraws it.
  void ShowQuarter(int q);
  void SetPriority(int q, bool priority);
  void BuildGraphicsControls();
  void BuildPaletteControls();
  void SheetMoved(QMouseEvent* e);
  void PlaceSheetTarget(const SheetPoint& p);
  // The open dialog; empty when cancelled.
  std::filesystem::path PickFile(const QString& title, const QString& filter);
  void SetStatus(const std::string& caption);
  // A save the image did not take: the caption (which the heartbeat logs whole), and a box too when
  // the title bar cannot hold it (always, with `alwaysBox`).
  void ShowRefusal(const std::string& caption, bool alwaysBox = false);
  // The plain title names the tables whose edits a save left out of the image.
  void MarkUnsavedTables(bool cre, bool sce);
  // The colour the scroll bars show.
  uint32_t BarsColor() const;
  void StoreSelectedColor(uint32_t color);

  OpenTile quarters_{};
  bool hasEntry_ = false;
  std::optional<OpenTile> quarterClipboard_;
  int16_t pressCellY_ = 0;
  std::vector<uint8_t> shownTables_;
  bool unsavedTables_ = false;
  std::vector<uint8_t> keptTables_;  // the joined table as the unsaved edits left it
  int sheetsListener_ = 0;

  render::PixelBuffer sheetBuffer_;
  // What sheetBuffer_ was drawn from, when it was drawn whole: the same again draws the same sheet.
  struct SheetSource {
    std::vector<uint8_t> Cre, Ure;
    render::TilesetPalette Palette{};
    int Row = 0;
    bool Is1A = false;
    bool operator==(const SheetSource&) const = default;
  };
  std::optional<SheetSource> sheetDrawnFrom_;
  bool quartersLater_ = false;  // the quarters are drawn once the sheets are rewritten
  TempSheets temp_;
  bool tempUnwrittenTold_ = false;  // the notice for temp files that could not be written was shown
  int displayRow_ = 0;
  std::vector<SpecialGfxEntry> specialList_;
  HolderColors holder1_{}, holder2_{};
  bool guard_ = false;  // the colour controls are being set by code
  const shell::DialogServices* dialogs_ = nullptr;
  std::function<int()> paletteFileType_;

  app::Program& program_;
  shell::MainWindow& main_;
};

}  // namespace tileset
