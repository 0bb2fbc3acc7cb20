#pragma once
// The one object holding the program-wide state; windows get it by reference.
#include "objects/ObjectEditorState.h"
#include "render/TilesetState.h"
#include "room/RoomWorkingSet.h"
#include "shell/ShellState.h"

namespace shell {

struct Program {
  ShellState shell;
  room::RoomWorkingSet room;
  render::TilesetState tileset;
  objects::ObjectEditorState objects;
};

}  // namespace shell
