#pragma once
// The whole-room tools of the main window: "Clear Room Tilemap" and "Apply Default Tile Types" in the
// Tools menu, "Add Layer 2" / "Delete Layer 2" and the "Layer 2" / "BG Data" pair of the Background
// section, and the debug section's "Export Room Data" / "Import Room Data".
#include <QObject>

#include "editing/RoomTileMapTools.h"
#include "shell/windows/OpenSave.h"

namespace shell {
class MainWindow;
}

namespace app {

class RoomTools : public QObject {
  Q_OBJECT
 public:
  RoomTools(shell::MainWindow& window, const shell::DialogServices& dialogs);

  bool mnuClearTilemap_Click();
  editing::DefaultsOutcome mnuDefaultTableBTS_Click();
  bool AddRemoveLayer2_Click(int index);
  // 0 writes the export file beside the image; 1 shows the import dialog, which reads nothing.
  bool ExportImportRoom_Click(int index);

 private:
  void Report(const std::string& text);
  void Redraw();

  shell::MainWindow& window_;
  shell::DialogServices dialogs_;
};

}  // namespace app
