#pragma once
// The one object holding the program-wide state; windows get it by reference.
#include "render/TilesetState.h"
#include "render/ViewGeometry.h"
#include "room/RoomWorkingSet.h"
#include "shell/MainFormState.h"
#include "shell/ShellState.h"
#include "tables/AreaMap.h"
#include "tileset/TileTableState.h"

namespace shell {

struct Program {
  ShellState shell;
  room::RoomWorkingSet room;
  render::TilesetState tileset;
  render::LevelView levelView;
  MainFormState mainForm;
  tables::AreaMapState areaMap;
  tileset::TileTableState tileTable;
};

}  // namespace shell
