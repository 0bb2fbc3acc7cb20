#pragma once
// The Click road of the tileset lists: StateGraphicSetCombo1 (tileset) and StateCRESetCombo1 (CRE
// set) load the chosen tileset into the program's tileset model, guarded by TilesetBusy. The windows
// implement the host; the road itself needs no widgets.
#include <filesystem>

#include "render/TilesetLoader.h"
#include "render/TilesetState.h"
#include "shell/ShellState.h"

namespace render {

class TilesetRoadHost {
 public:
  virtual ~TilesetRoadHost() = default;
  // List indexes, -1 when nothing is selected.
  virtual int TilesetListIndex() = 0;
  virtual int CreSetListIndex() = 0;
  // Selecting may fire the list's Click again: TilesetBusy turns that away.
  virtual void SelectTilesetListIndex(int index) = 0;
  virtual void SelectCreSetListIndex(int index) = 0;
  // The main window's area list is at index 6.
  virtual bool IsArea6() = 0;
  virtual bool IsShiftHeld() = 0;
  // The Mode 7 and palette steps of a load (see TilesetLoadHooks).
  virtual TilesetLoadHooks LoadHooks() = 0;
  // After a load: the tile table and tileset editor shown up to date (lists, previews, scroll bars).
  virtual void SyncTilesetWindows() = 0;
  // Redraws the whole room from the new sheets.
  virtual void DrawRoomLevel() = 0;
};

// Click of StateGraphicSetCombo1. Returns Busy at once while a load runs; otherwise loads (a list
// without a selection is set to its first entry), syncs the windows, clears TilesetBusy and redraws
// the room whatever the outcome. NoImage when no image is open or it cannot be read.
TilesetLoadResult StateGraphicSetCombo1_Click(TilesetState& tileset, const shell::ShellState& shell,
                                              TilesetRoadHost& host);
// Click of StateCRESetCombo1: the same road.
TilesetLoadResult StateCRESetCombo1_Click(TilesetState& tileset, const shell::ShellState& shell, TilesetRoadHost& host);

// The brightness menu: the colour sheet alone rebuilt at the new level.
void ApplyBrightnessLevel(TilesetState& tileset, int16_t brightnessLevel, bool area6);

}  // namespace render
