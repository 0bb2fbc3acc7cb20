#pragma once
// The room snapshot kept around a ROM-wide pass: the pass's room loads replace the working set, and
// the snapshot puts back everything of the room on screen that is not saved yet (level layers,
// populations, the area map and the unsaved-changes flags). Nothing here touches the image.
//
// The snapshot keeps whole arrays with their sizes, the population counts and the undo history, so a
// pass loses nothing: an unsaved Add or Delete Layer 2 or a changed count comes back as it was. Data
// goes back only to the room and state it was taken from: level layers when the room on screen has the
// same header, state record, level-data pointer and block count, each population when it is also read
// from the same place.
// The area map comes back with the place it is saved to.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "room/EnemyPopulationEntry.h"
#include "room/Markers.h"
#include "room/PLMPopulationEntry.h"
#include "room/UndoRing.h"
#include "tables/AreaMap.h"

namespace app {
struct Program;
}

namespace room {

struct RoomSnapshot {
  bool Taken = false;
  // Where the layers and populations belong.
  int32_t HeaderPc = -1;
  int32_t StateDataPos = -1;  // the state's record: two states may share level data and populations
  uint32_t LevelDataPtr = 0;
  int32_t EnemyLabel = 0;
  int32_t PLMLabel = 0;

  std::vector<uint16_t> Layer1;
  std::vector<uint16_t> Layer2;
  std::vector<uint8_t> Bts;
  UndoRing UndoBuffer;

  std::vector<EnemyPopulationEntry> EnemyPopulation;
  std::vector<PLMPopulationEntry> PlmPopulation;
  std::array<int16_t, 2> EnemyPLMScroll1{};
  std::array<int16_t, 2> EnemyPLMScroll1Tag{};
  std::array<int, 2> CountBars{};  // the count bars as the user left them (a count not saved yet)

  std::array<uint16_t, tables::kAreaMapTileCount> AreaMapTiles{};
  std::array<uint8_t, tables::kAreaMapTileCount> MapRevealFlags{};
  int32_t AreaMapPc = -1;
  int32_t AreaStationBitsPc = -1;

  bool RoomChanged = false;
  bool MapModified = false;
  bool mnuSaveWarning = false;  // the check of "Check Unsaved Changes"
};

// What the snapshot needs of the windows; an empty hook does nothing (no check reads as unticked).
struct StashRoomHooks {
  std::function<bool()> SaveWarningTicked;
  std::function<void(bool ticked)> SetSaveWarning;
  std::function<void()> DrawRoomLevel;  // the whole room
  std::function<void()> DrawAreaMap;
  // The view the markers are placed for; without it the markers are left as they are.
  std::function<MarkerContext()> MarkerContextNow;
  // The count bars EnemyPLMScroll1(0) and (1): a load in the pass sets them to the image's counts.
  std::function<std::array<int, 2>()> CountBars;
  std::function<void(const std::array<int, 2>&)> SetCountBars;
};

struct RoomStash {
  RoomSnapshot Snapshot;
  StashRoomHooks Hooks;
};

// What putting the snapshot back restored.
struct StashResult {
  bool Taken = false;    // mode -1: the snapshot was taken
  bool PutBack = false;  // another mode: a snapshot was there and went back
  bool LevelRestored = false;
  bool EnemiesRestored = false;
  bool PlmsRestored = false;
};

// mode -1 takes the snapshot and unticks "Check Unsaved Changes" so that the pass's loads ask
// nothing; any other mode puts it back (the pass has loaded the room on screen again first), redraws
// the room and the area map and places the markers again. Putting back without a snapshot does
// nothing. RoomChanged, MapModified, the check and the area map always come back.
StashResult StashRoom(app::Program& program, int32_t mode);

}  // namespace room
