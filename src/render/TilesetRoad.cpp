/*
 * Runs the Click road of the tileset lists. TilesetBusy guards it, the image is opened through its
 * file, and a list with no selection is set to its first entry. A TilesetLoadRequest is built from
 * the host's lists and switches and passed to LoadTileset, then the windows are synced and the
 * room is redrawn. Both combo clicks share this road; the brightness menu rebuilds only the colour
 * sheet.
 */
#include "render/TilesetRoad.h"

#include <algorithm>

#include "shell/RomFile.h"
#include "shell/RuntimeFolders.h"

namespace render {

TilesetLoadResult StateGraphicSetCombo1_Click(TilesetState& tileset, const shell::ShellState& shell,
                                              TilesetRoadHost& host) {
  // Selecting a list entry further down may fire this Click again; the flag set on the next line
  // makes that nested call return Busy.
  if (tileset.TilesetBusy) return {.Status = TilesetLoadStatus::Busy};
  tileset.TilesetBusy = true;

  TilesetLoadResult result;
  const shell::ShellState& s = shell;
  // Only the tileset's parts are read, not the whole image; an image the library would not open is not
  // read either.
  std::optional<shell::RomFile> image =
      s.RomPath.empty() ? std::nullopt : shell::RomFile::Open(s.RomPath, s.RomBase);
  // A file past the library's open limit is not loaded and the result stays NoImage, but the flag
  // is still cleared and the room is still redrawn.
  if (image && image->Length() <= static_cast<int64_t>(lunar::Session::kMaxOpenFileSize)) {
    const TilesetRom rom(*image);
    // The CRE list matters only when the image has a CRE set table.
    const uint8_t flags = rom.Byte(0);
    if (CreSetModeOf(flags) == CreSetMode::CreSetTable && host.CreSetListIndex() < 0) {
      host.SelectCreSetListIndex(0);
    }
    if (host.TilesetListIndex() < 0) host.SelectTilesetListIndex(0);

    TilesetLoadRequest request;
    request.TilesetIndex = host.TilesetListIndex();
    // On a game-code image the CRE list is not reset, so its -1 is lifted to 0 here rather than
    // passed to the loader as a negative index.
    request.CreSetIndex = std::max(host.CreSetListIndex(), 0);
    request.Area6 = host.IsArea6();
    request.ShiftHeld = host.IsShiftHeld();
    request.Image = s.RomPath;
    if (!s.ProgramFolder.empty() && shell::MakeRuntimeFolder(s.ProgramFolder, shell::RuntimeFolder::Temp)) {
      request.TempFolder = shell::RuntimeFolderPath(s.ProgramFolder, shell::RuntimeFolder::Temp);
    }
    result = LoadTileset(tileset, rom, request, host.LoadHooks());
    image.reset();
    if (result.Status == TilesetLoadStatus::Loaded) host.SyncTilesetWindows();
  }

  tileset.TilesetBusy = false;
  host.DrawRoomLevel();
  return result;
}

TilesetLoadResult StateCRESetCombo1_Click(TilesetState& tileset, const shell::ShellState& shell, TilesetRoadHost& host) {
  return StateGraphicSetCombo1_Click(tileset, shell, host);
}

void ApplyBrightnessLevel(TilesetState& tileset, int16_t brightnessLevel, bool area6) {
  RebuildColorSheet(tileset, brightnessLevel, area6);
}

}  // namespace render
