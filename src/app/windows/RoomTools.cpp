/*
 * Room commands of the main window: clearing the tilemap, default tile types, adding or removing
 * layer 2, and room export or import. The constructor connects each menu action and both button
 * pairs, whose index tells their two buttons apart. Each handler runs its editing step on the
 * working set and redraws the whole room only when that step reports a change. Failures go to the
 * log and the level caption through Report.
 */
#include "app/windows/RoomTools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "app/Program.h"
#include "app/ProgramDrawing.h"
#include "app/RoomSaver.h"
#include "app/windows/MainWindow.h"
#include "shell/FileHelpers.h"
#include "tileset/TileDefaults.h"

namespace app {

RoomTools::RoomTools(shell::MainWindow& window, const shell::DialogServices& dialogs)
    : QObject(&window), window_(window), dialogs_(dialogs) {
  connect(window.mnuClearTilemap, &QAction::triggered, this, [this] { mnuClearTilemap_Click(); });
  connect(window.mnuDefaultTableBTS, &QAction::triggered, this, [this] { mnuDefaultTableBTS_Click(); });
  for (int i = 0; i < 2; ++i) {
    connect(window.AddRemoveLayer2[i], &QPushButton::clicked, this, [this, i] { AddRemoveLayer2_Click(i); });
    connect(window.ExportImportRoom[i], &QPushButton::clicked, this, [this, i] { ExportImportRoom_Click(i); });
  }
}

// Logs the text and shows it in the level caption, indented by seven spaces.
void RoomTools::Report(const std::string& text) {
  Program& program = window_.program();
  program.shell.log.LogLine(text);
  room::SetLevelCaptionMessage(program, std::string(7, ' ') + text);
}

void RoomTools::Redraw() { render::DrawRoomLevel(window_.program(), -1, 0, 0, false); }

bool RoomTools::mnuClearTilemap_Click() {
  if (!editing::ClearRoomTilemap(window_.program().room)) return false;
  Redraw();
  return true;
}

editing::DefaultsOutcome RoomTools::mnuDefaultTableBTS_Click() {
  Program& program = window_.program();
  const int tileset = window_.StateGraphicSetCombo1->currentIndex();
  // With no tileset selected (index -1) there is no defaults file to choose, so nothing changes
  // and NoRoom is returned.
  if (tileset < 0) return editing::DefaultsOutcome::NoRoom;
  const auto file = tileset::TileDefaultsFile(program.shell.Located.MenusFolder, tileset);
  const editing::DefaultsOutcome r = editing::ApplyDefaultTileTypes(program.room, file);
  // Only an unusable file is reported and only Applied redraws. Any other outcome returns without
  // a message.
  if (r == editing::DefaultsOutcome::FileUnusable) {
    Report("Default tile types not applied: " + file.filename().string() +
           " is missing or shorter than 2048 bytes");
  } else if (r == editing::DefaultsOutcome::Applied) {
    Redraw();
  }
  return r;
}

bool RoomTools::AddRemoveLayer2_Click(int index) {
  if (!editing::AddRemoveLayer2(window_.program().room, index)) return false;
  Redraw();
  return true;
}

bool RoomTools::ExportImportRoom_Click(int index) {
  Program& program = window_.program();
  if (index == 0) {
    const room::RoomWorkingSet& ws = program.room;
    // Export needs an opened ROM and a loaded room with a layer 1. Otherwise it returns false,
    // with nothing written or logged.
    if (program.shell.RomPath.empty() || ws.LoadedHeaderPc < 0 || ws.Layer1.empty()) return false;
    const auto file = editing::RoomExportPath(program.shell.RomPath, ws.LoadedHeaderPc);
    // An empty path counts as NoPath and no write is tried, so the report below still gives the
    // cause.
    const platform::WholeFileStatus status =
        file.empty() ? platform::WholeFileStatus::NoPath
                     : editing::WriteRoomExport(file, editing::RoomExportBytes(ws));
    if (status != platform::WholeFileStatus::Ok) {
      Report("Room data not exported: " + file.string() + " " + platform::WholeFileProblem(status));
      return false;
    }
    program.shell.log.LogLine("Room data exported to " + file.string());
    return true;
  }
  // Index 1 is import; any other index does nothing.
  if (index != 1) return false;
  shell::OpenSave dialog(dialogs_);
  dialog.SetFilter(QStringLiteral("Super Metroid Room|*.RTM"));
  if (!dialog.ShowOpen()) return false;
  QString name = dialog.FileName();
  // The chosen name is cut at its first NUL character, if it has one, before the existence check.
  const qsizetype nul = name.indexOf(QChar(0));
  if (nul >= 0) name.truncate(nul);
  if (name.isEmpty() || !shell::FileExists(name.toStdString())) return false;
  // The command picks a room file and reads nothing from it: the room and the image stay as they are.
  program.shell.log.LogLine("Import Room Data: " + name.toStdString() +
                            " chosen; the command reads nothing from it, the room and the image are unchanged");
  // Import always returns false, because nothing was read.
  return false;
}

}  // namespace app
