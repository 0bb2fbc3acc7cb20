#pragma once
// The area map editor window.
#include <array>

#include "app/Program.h"
#include "shell/windows/ToolWindowHost.h"
#include "tileset/windows/PictureBox.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace shell {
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
  // "Save Map". Returns true when the map was written. The map writer is not part of this window yet,
  // so nothing is written and the answer is false.
  bool SaveMap_Click();
  // Moves and sizes the room frame Target(3) to the room in the main window's header boxes.
  void PlaceRoomOnMap();
  // Redraws MapPicture2 from AreaMapTiles. Draws nothing until the map tile drawing exists.
  void DrawAreaMap();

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
  std::array<QLabel*, 32> MapPaletteLabel{};  // hidden colour sources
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

  app::Program& program_;
  shell::MainWindow& main_;
};

}  // namespace tables
