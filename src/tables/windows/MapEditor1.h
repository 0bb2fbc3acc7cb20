#pragma once
// The area map editor window.
#include <array>
#include <memory>
#include <string>

#include <QString>

#include "app/Program.h"
#include "render/PixelBuffer.h"
#include "shell/windows/ToolWindowHost.h"
#include "tileset/windows/PictureBox.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace shell {
class KeptRead;
class MainWindow;
}

namespace tables {

class MapEditor1 : public shell::ToolWindow {
  Q_OBJECT
 public:
  MapEditor1(app::Program& program, shell::MainWindow& main, QWidget* parent = nullptr);

  // "Load Map": asks alert 8 first when the map has unsaved changes and "Check Unsaved Changes" is
  // ticked (Cancel ends here; Yes saves; after Yes or No MapModified is cleared), then frames the room.
  // Returns false when the question was cancelled or a Yes-save was refused (the map is kept).
  bool LoadMap_Click();
  // "Save Map". Returns true when the map was written; refused with no map loaded, no room loaded,
  // unreadable map position boxes, an image that cannot be written or a range outside the image
  // (nothing written then, and the caption says why).
  bool SaveMap_Click();
  // The Yes of an unsaved-changes question: Save Map, and when it is refused a message box with the
  // reason before the question's command is cancelled.
  bool SaveMapAnswered();
  // Moves and sizes the room frame Target(3) to the room in the main window's header boxes.
  void PlaceRoomOnMap();
  // Redraws MapPicture2 from AreaMapTiles.
  void DrawAreaMap();
  void ShiftMap(int direction);
  void MapTypeCombo1_Click();

  // The canvas and sheet handlers (the widgets forward their events here).
  void CanvasPress(Qt::MouseButton button, int x, int y);
  void CanvasMove(Qt::MouseButtons buttons, int x, int y);
  void CanvasKey(int key);
  void SheetPress(int x, int y);
  void SheetMove(int x, int y);

  tileset::PictureBox* MapPicture2 = nullptr;
  QFrame* Target3 = nullptr;              // Target(3), the room frame
  std::array<QPushButton*, 4> MapPage{};  // 1-3 used
  std::array<QFrame*, 4> MapFrame1{};
  std::array<QCheckBox*, 2> MapTileFlip{};
  QCheckBox* ShowStation1 = nullptr;
  QCheckBox* RevealHiddenTilesCheck1 = nullptr;
  QComboBox* MapTypeCombo1 = nullptr;
  QScrollBar* ShiftMapH = nullptr;
  QScrollBar* ShiftMapV = nullptr;
  std::array<QLabel*, 4> MapColorLabel{};
  std::array<tileset::PictureBox*, 8> MapMenu1{};  // the tile sheets, one per palette
  QLabel* MapScreensCounter = nullptr;
  QLabel* MapTileData = nullptr;
  QLabel* MapTileNumber = nullptr;
  QLabel* MapTileIndex = nullptr;
  QLabel* MapTileBit = nullptr;
  QLabel* MapCoordinate = nullptr;
  tileset::PictureBox* MapPicture3 = nullptr;
  tileset::PictureBox* MapMagnify2 = nullptr;
  QPushButton* LoadMap = nullptr;
  QPushButton* SaveMap = nullptr;

 private:
  void Form_Load();
  void MapPage_Click(int page);
  void UpdateMapScreensCounter();
  void UpdateMapMagnifier();
  void UpdateCaptions(int c, int r);
  void ShowPreview();
  void RefreshCanvas();
  // The map palette's colours and sheet, as the map type list shows them; the map is not drawn.
  void ShowMapPalette();
  bool BuildSheets();
  std::string SaveMapRefusal();  // empty when the map was written
  // What the room's load read of its place on the map (the header's map position word).
  std::shared_ptr<const shell::KeptRead> RoomPlaceAsRead() const;
  bool SaveMapShown(bool boxWhenCut);
  void MapTileFlip_Click(int k);
  void ApplyPalette();
  void JumpToRoomUnderPointer();
  int Palette() const;

  std::array<render::PixelBuffer, 8> sheets_;
  render::PixelBuffer canvas_;
  QImage staging_;  // MenuPictureMask1: the chosen tile at 64 x 64, unflipped
  int mapPointerX_ = 0, mapPointerY_ = 0;
  int mapCursorIndex_ = 0;
  uint8_t selectedTile_ = 0, selectedAttr_ = 0;
  int selectedSheetX_ = 0, selectedSheetY_ = 0;
  bool settingBoxes_ = false;
  QString lastRefusal_;  // why the last Save Map wrote nothing
  bool cancelled_ = false;  // the last Save Map was cancelled at the question about another program's save

  app::Program& program_;
  shell::MainWindow& main_;
};

}  // namespace tables
