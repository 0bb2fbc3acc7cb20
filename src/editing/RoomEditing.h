#pragma once
// What the room editor's gestures and keys work on: the room, its view and pictures, the brush, the
// canvas's own state, and the few outside values they read or set (the FX editor's liquid presence, the
// save's level-entry cache, the forced-save countdown). The program hands these over; nothing else of it
// is reachable from the room editor.
#include "editing/RoomCanvasTool.h"
#include "editing/TileClipboard.h"
#include "objects/ObjectEditorState.h"
#include "render/BtsOverlay.h"
#include "render/TilesetState.h"
#include "render/ViewGeometry.h"
#include "room/RoomSaveState.h"
#include "room/RoomWorkingSet.h"
#include "shell/ToolWindows.h"

namespace editing {

struct RoomEditing {
  room::RoomWorkingSet& room;
  render::LevelView& levelView;
  render::TilesetState& tileset;
  render::BtsPickerState& btsPickers;
  ClipboardState& clipboard;
  RoomCanvasState& canvas;
  objects::ObjectEditorState& objects;
  room::RoomSaveState& roomSave;
  shell::ToolWindowState& toolWindows;
};

// The level view draws from the current tileset's sheets.
inline void UseTilesetSheets(render::LevelView& view, render::TilesetState& tileset) {
  view.Sheets = {&tileset.Sheets.ColorSheet, &tileset.Sheets.MaskSheet};
}

}  // namespace editing
