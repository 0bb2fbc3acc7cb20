#pragma once
// The tile table window: the tileset's 1024 blocks (the brush picker) and the Mode 7 picker.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/Program.h"
#include "shell/windows/OpenSave.h"
#include "shell/windows/ToolWindowHost.h"
#include "tileset/windows/PictureBox.h"

class QFrame;
class QGroupBox;
class QLabel;
class QMimeData;
class QPushButton;
class QScrollBar;

namespace tileset {

class TileTable : public shell::ToolWindow {
  Q_OBJECT
 public:
  TileTable(app::Program& program, shell::ToolWindowHost& host, QWidget* parent = nullptr);
  ~TileTable() override;

  // Shows the tileset sheets: MenuPicture2 and MenuPictureMask1 take them, MenuPicture1 the colour
  // sheet at TableTileSize per block, and PictureVScroll its maximum. Runs on every sheet change.
  void ShowTilesetSheet();
  // Draws the 256 Mode 7 tiles of the file (tile i at byte 64i) in the display palette into Mode7GFX,
  // doubled into Mode7Picture, and resets the custom table and its preview. Nothing in the mask pass.
  void ReadMode7GFX(const std::filesystem::path& file);
  // Shows the selected custom entry (Mode7TilePreviewTag) after the Mode 7 canvas picked into it: its
  // four tile numbers in TileTable8x8, its tiles in the preview (48 pixels a tile) and in its square of
  // Mode7Table (8 pixels a tile).
  void ShowMode7Entry();

  // The Mode 7 face's handlers (x and y in the control's pixels; button 1 left, 2 right). A move over
  // Mode7Picture marks the tile under the mouse, the one a press then drags. A drop on the preview
  // puts a dragged Mode 7 tile into the quarter under (x, y) of the selected entry; false (nothing
  // changed) for any other drag. A press, or a move with a button held, over Mode7Table selects the
  // entry under the mouse; a move without one only moves the frame.
  void Mode7Picture_MouseMove(double x, double y);
  bool Mode7TilePreview_DragDrop(const QMimeData* data, double x, double y);
  void Mode7Table_MouseDown(int button, double x, double y);
  void Mode7Table_MouseMove(int button, double x, double y);
  // "Save Table" (0) and "Load Table" (1): the custom table to and from a .QXTT file.
  void cmdSaveLoadM7Table_Click(int index);
  // The file dialogs of Save Table and Load Table (the program's wiring gives the main window's).
  const shell::DialogServices* FileDialogs = nullptr;
  // The Mode 7 tile under the mouse in Mode7Picture, the one a press drags.
  int DragItemIndex = 0;

  // Pixels per block in MenuPicture1 (16 or 32); the table tile size setter calls this.
  void SetPictureTileSize(int tableTileSize);
  int PictureTileSize() const { return tableTileSize_; }

  // Mouse handlers of MenuPicture1 (button 1 left, 2 right, 4 middle; x and y in its pixels): the press
  // clears the brush's flip boxes and keeps the press cell, a move shows the block under the mouse or
  // stretches the selection frame, the release of the left or right button makes the selection the
  // brush with that button's tile-type defaults.
  void MenuPicture1_MouseDown(int button, double x, double y);
  void MenuPicture1_MouseMove(int button, double x, double y);
  void MenuPicture1_MouseUp(int button, double x, double y);
  // The tileset editor's selection: the cursor frame onto picture cell `cell`, one block in size.
  void PlaceCursorOnCell(int cell);
  // The double click: the "Tile Table Defaults" dialog for the block of the press cell, modal.
  void MenuPicture1_DblClick();
  // The tileset whose defaults file the brush's blocks take (the main window's tileset list index).
  std::function<int()> TilesetListIndex;
  // PgUp, PgDn, Home and End on MenuPicture1 go to the room key dispatcher with the tile-table flag
  // (key: virtual-key code; shift: bit 0 Shift, bit 1 Ctrl, bit 2 Alt).
  std::function<void(int16_t key, int16_t shift)> RoomKeyCommand;
  // Every move over MenuPicture1 names this window and the picture to the auto-focus bookkeeping.
  std::function<void(const std::string& formName, const std::string& controlName)> RememberHoverFocus;
  // Block column and row of the last press; after a release the larger corner of the selection.
  int16_t PressCellX = 0, PressCellY = 0;
  // Top-left pixel of the frame as last placed without a button: the selection's anchor.
  int16_t CursorCellX = 0, CursorCellY = 0;

  // Block sheet page.
  QFrame* NormalTiles = nullptr;
  QWidget* MenuPictureView = nullptr;      // the 512 x 256 view MenuPicture1 scrolls in
  PictureBox* MenuPicture1 = nullptr;      // the colour sheet at TableTileSize per block
  PictureBox* MenuPicture2 = nullptr;      // hidden: the colour sheet
  PictureBox* MenuPictureMask1 = nullptr;  // hidden: the mask sheet
  QScrollBar* PictureVScroll = nullptr;
  QScrollBar* PictureHScroll = nullptr;
  QPushButton* MapClicker = nullptr;
  QFrame* Target0 = nullptr;  // Target(0), the cursor frame

  // Mode 7 page.
  QFrame* Mode7Tiles = nullptr;
  PictureBox* Mode7GFX = nullptr;  // hidden 128 x 128
  PictureBox* Mode7Picture = nullptr;
  PictureBox* Mode7TilePreview = nullptr;
  PictureBox* Mode7Table = nullptr;
  std::array<QLabel*, 4> TileTable8x8{};
  QFrame* Target1 = nullptr;  // Target(1), the tile under the mouse in Mode7Picture
  QGroupBox* Mode7TableFrame = nullptr;  // "Custom Tile Table"
  QFrame* Target2 = nullptr;  // Target(2), the entry under the mouse in Mode7Table
  std::array<QPushButton*, 2> cmdSaveLoadM7Table{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Mode7Event(QObject* watched, QEvent* event);
  // Draws entry e's four tiles (8 pixels a tile) into its cell of Mode7Table.
  void DrawMode7TableEntry(int e);
  void StartMode7TileDrag();
  void PictureHScroll_Change();
  void PictureVScroll_Change();
  void ShowMenuPicture1();
  // Block rows that show blocks of the tileset: 32, or 24 on area 6.
  int PickableRows() const;
  // The current tileset's defaults file; empty without a located Menus folder or tileset.
  std::filesystem::path DefaultsFile() const;

  app::Program& program_;
  int tableTileSize_ = 16;
  int sheetsListener_ = 0;
};

}  // namespace tileset
