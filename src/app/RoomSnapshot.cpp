#include "app/RoomSnapshot.h"

#include "app/Program.h"

namespace room {

namespace {

void Take(app::Program& program, RoomStash& stash) {
  const RoomWorkingSet& w = program.room;
  const tables::AreaMapState& map = program.areaMap;
  RoomSnapshot& s = stash.Snapshot;
  s.HeaderPc = w.LoadedHeaderPc;
  s.StateDataPos = w.StateDataPos;
  s.LevelDataPtr = w.CurrentStateData.LevelDataPtr;
  s.EnemyLabel = w.EnemyLabel;
  s.PLMLabel = w.PLMLabel;
  // Assignment keeps the snapshot's storage from one pass to the next.
  s.Layer1 = w.Layer1;
  s.Layer2 = w.Layer2;
  s.Bts = w.Bts;
  s.UndoBuffer = w.UndoBuffer;
  s.EnemyPopulation = w.EnemyPopulation;
  s.PlmPopulation = w.PlmPopulation;
  s.EnemyPLMScroll1 = w.EnemyPLMScroll1;
  s.EnemyPLMScroll1Tag = w.EnemyPLMScroll1Tag;
  if (stash.Hooks.CountBars) s.CountBars = stash.Hooks.CountBars();
  s.AreaMapTiles = map.AreaMapTiles;
  s.MapRevealFlags = map.MapRevealFlags;
  s.AreaMapPc = map.AreaMapPc;
  s.AreaStationBitsPc = map.AreaStationBitsPc;
  s.RoomChanged = w.RoomChanged;
  s.MapModified = map.MapModified;
  s.mnuSaveWarning = stash.Hooks.SaveWarningTicked && stash.Hooks.SaveWarningTicked();
  s.Taken = true;
  if (stash.Hooks.SetSaveWarning) stash.Hooks.SetSaveWarning(false);
}

StashResult PutBack(app::Program& program, RoomStash& stash) {
  StashResult r;
  RoomSnapshot& s = stash.Snapshot;
  if (!s.Taken) return r;
  r.PutBack = true;
  RoomWorkingSet& w = program.room;
  tables::AreaMapState& map = program.areaMap;
  // Another state of the same room may share the level data and populations; its arrays still are
  // not this state's edits, and a later save would write them under that state's pointers.
  const bool sameRoom = s.HeaderPc == w.LoadedHeaderPc && s.StateDataPos == w.StateDataPos;

  r.LevelRestored =
      sameRoom && s.LevelDataPtr == w.CurrentStateData.LevelDataPtr && s.Layer1.size() == w.Layer1.size();
  if (r.LevelRestored) {
    w.Layer1 = s.Layer1;
    w.Layer2 = s.Layer2;
    w.Bts = s.Bts;
    w.UndoBuffer = s.UndoBuffer;
  }
  if (stash.Hooks.DrawRoomLevel) stash.Hooks.DrawRoomLevel();

  map.AreaMapTiles = s.AreaMapTiles;
  map.MapRevealFlags = s.MapRevealFlags;
  map.AreaMapPc = s.AreaMapPc;
  map.AreaStationBitsPc = s.AreaStationBitsPc;
  map.MapModified = s.MapModified;
  if (stash.Hooks.DrawAreaMap) stash.Hooks.DrawAreaMap();

  r.EnemiesRestored = sameRoom && s.EnemyLabel == w.EnemyLabel;
  if (r.EnemiesRestored) {
    w.EnemyPopulation = s.EnemyPopulation;
    w.EnemyPLMScroll1[0] = s.EnemyPLMScroll1[0];
    w.EnemyPLMScroll1Tag[0] = s.EnemyPLMScroll1Tag[0];
  }
  r.PlmsRestored = sameRoom && s.PLMLabel == w.PLMLabel;
  if (r.PlmsRestored) {
    w.PlmPopulation = s.PlmPopulation;
    w.EnemyPLMScroll1[1] = s.EnemyPLMScroll1[1];
    w.EnemyPLMScroll1Tag[1] = s.EnemyPLMScroll1Tag[1];
  }
  if (stash.Hooks.MarkerContextNow) PlaceAllMarkers(w, stash.Hooks.MarkerContextNow());
  if (stash.Hooks.SetCountBars && stash.Hooks.CountBars) {
    std::array<int, 2> bars = stash.Hooks.CountBars();
    if (r.EnemiesRestored) bars[0] = s.CountBars[0];
    if (r.PlmsRestored) bars[1] = s.CountBars[1];
    stash.Hooks.SetCountBars(bars);
  }

  w.RoomChanged = s.RoomChanged;
  if (stash.Hooks.SetSaveWarning) stash.Hooks.SetSaveWarning(s.mnuSaveWarning);
  s.Taken = false;
  if (r.LevelRestored && w.UndoHooks.ShowUndoRedoItems) w.UndoHooks.ShowUndoRedoItems();
  return r;
}

}  // namespace

StashResult StashRoom(app::Program& program, int32_t mode) {
  RoomStash& stash = program.roomStash;
  if (mode == -1) {
    Take(program, stash);
    return StashResult{.Taken = true};
  }
  return PutBack(program, stash);
}

}  // namespace room
