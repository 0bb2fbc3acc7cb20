#pragma once
// The one object holding the program-wide state; windows get it by reference.
#include "editing/RoomCanvasTool.h"
#include "editing/RoomEditing.h"
#include "editing/ScrollEditor.h"
#include "editing/TileClipboard.h"
#include "objects/ObjectEditorState.h"
#include "platform/win/KeyState.h"
#include "render/BtsOverlay.h"
#include "render/TilesetState.h"
#include "render/ViewGeometry.h"
#include "room/RomOpenInfo.h"
#include "room/RoomSaveState.h"
#include "room/RoomWorkingSet.h"
#include "shell/MainFormState.h"
#include "shell/ShellState.h"
#include "shell/ToolWindows.h"
#include "tables/AreaMap.h"
#include "tileset/TileTableState.h"
#include "tools/RomToolState.h"

namespace app {

struct Program {
  shell::ShellState shell;
  room::RoomWorkingSet room;
  render::TilesetState tileset;
  render::LevelView levelView;
  // The overlay's special-block strip and text, the slope picker and the quick BTS slots.
  render::BtsPickerState btsPickers;
  shell::MainFormState mainForm;
  tables::AreaMapState areaMap;
  tileset::TileTableState tileTable;
  objects::ObjectEditorState objects;
  room::RomOpenInfo romInfo;
  shell::ToolWindowState toolWindows;
  // Key state as the program's windows have seen it (fed by an application event filter).
  platform::win::KeyStateTracker keys;
  // Saving the room: the last save's sizes and the level-entry cache.
  room::RoomSaveState roomSave;
  tools::RomToolState tools;
  // The brush of the room editor with its preview and switches.
  editing::ClipboardState clipboard;
  // The room canvas's gesture state, cursor frame and hooks.
  editing::RoomCanvasState canvas;
  // The scroll-PLM list being edited and the hover preview.
  editing::ScrollEditorState scrollEditor;

  // What the room editor works on.
  editing::RoomEditing Editing() {
    return {room, levelView, tileset, btsPickers, clipboard, canvas, objects, roomSave, toolWindows};
  }
};

}  // namespace app
