#pragma once
// The room on screen as one value: the working set with the room and state it was loaded as, the
// scroll-PLM mode and its marks, the tileset with its tables and the Mode 7 map, the area map, the FX
// entry shown, and every box and list of the windows a user can change and not save yet. A step that
// loads another room for a while (a ROM-wide pass, a level-pointer pass) takes it whole before and
// gives it back whole after, so a field added to the room on screen is kept by every such step at once.
// Nothing here touches the image.
//
// Data goes back only to the room and state it was taken from: when the step loaded the room on screen
// again, the value goes back only when that load put the same room and state record on screen; a step
// that loaded nothing, or whose load failed, gets the whole value back (its records match its arrays).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editing/ScrollEditor.h"
#include "objects/Fx1List.h"
#include "render/TilesetState.h"
#include "room/Markers.h"
#include "room/RoomHeaderBoxes.h"
#include "room/RoomSaveState.h"
#include "room/RoomWorkingSet.h"
#include "room/ScrollTableExtent.h"
#include "room/StateTypes.h"
#include "tables/AreaMap.h"
#include "tileset/TileTableState.h"

namespace app {
struct Program;
}

namespace room {

// What the main window's boxes and lists hold of the room on screen: a save reads these, and a step
// that loads another room gives them back.
struct RoomWindowValues {
  RoomHeaderBoxes Header;
  std::optional<uint8_t> Tileset;  // StateGraphicSetCombo1; none: no item selected (a byte past the list)
  std::optional<uint8_t> CreSet;   // StateCRESetCombo1; none: no item selected
  bool CreSetEnabled = false;
  // RoomStatesCombo (its items and the one chosen) and the parameter boxes StateChecker1(0)-(3).
  RoomStateTypes Condition;
  // The music lists' items, each with the one chosen (-1 none): a load may have added "XX = ???".
  std::vector<std::string> MusicTrackItems, MusicControlItems;
  int MusicTrack1 = -1, MusicControl1 = -1;
  std::array<int, 2> XYScroll1{16, 16};
  bool BgData = false;  // Layer2TypeCheck(1) "BG Data" ticked
  std::array<int, 2> CountBars{};  // EnemyPLMScroll1(0) and (1)
  bool SaveWarning = false;        // "Check Unsaved Changes"
  // The level editor's scroll bars, where the user looks; none while there is no level editor.
  std::optional<std::array<int, 2>> ViewScroll;
  bool operator==(const RoomWindowValues&) const = default;
};

struct RoomSnapshot {
  bool Taken = false;
  RoomWorkingSet Room;
  std::string NewMDBText1, NewStateText1;
  bool NewMDBText1Visible = false;
  tables::AreaMapState AreaMap;
  bool ScrollPlmMode = false;
  editing::ScrollEditorState ScrollEditor;
  render::TilesetState Tileset;
  tileset::TileTableState TileTable;
  objects::Fx1State Fx;
  objects::LiquidBars LiquidBars;
  // What the image's reads left behind for the room on screen: a pass's loads change these too.
  RoomSaveState RoomSave;
  ::room::RecordStarts RecordStarts;
  std::string LevelCaption;
  int16_t ForceSaveCountdown = 0;
  RoomWindowValues Windows;
};

// What the snapshot needs of the windows; an empty hook does nothing.
struct StashRoomHooks {
  std::function<RoomWindowValues()> WindowValues;
  std::function<void(const RoomWindowValues&)> ShowWindowValues;
  // Unticks "Check Unsaved Changes" so that a pass's loads ask nothing.
  std::function<void()> UntickSaveWarning;
  // Every window shows the room on screen again from the program's state: the lists, the canvas
  // (shown, at the room's size, drawn whole, with its markers), the area map, the pointer panel, the
  // undo items, the tileset and Mode 7 windows, the FX editor and the level editor's caption.
  std::function<void()> ShowRoomOnScreen;
  // The view the markers are placed for.
  std::function<MarkerContext()> MarkerContextNow;
};

struct RoomStash {
  RoomSnapshot Snapshot;  // the one StashRoom takes and puts back
  StashRoomHooks Hooks;
};

// What putting the snapshot back did.
struct StashResult {
  bool Taken = false;    // mode -1: the snapshot was taken
  bool PutBack = false;  // another mode: a snapshot was there and went back
  bool RoomRestored = false;  // the room on screen with its unsaved edits came back
};

// The whole room on screen, taken now.
void TakeRoomSnapshot(app::Program& program, RoomSnapshot& snapshot);
// Gives `snapshot` back and shows it. `loadedAgain`: the step loaded the room on screen again, so the
// room comes back only when that load put the same room and state record on screen. A refusal of
// Save Room set meanwhile stays, and so does a newer read of the state list file.
StashResult PutRoomSnapshotBack(app::Program& program, RoomSnapshot& snapshot, bool loadedAgain);

// mode -1 takes the program's snapshot and unticks "Check Unsaved Changes" so that a pass's loads ask
// nothing; any other mode puts it back after the pass loaded the room on screen again. Putting back
// without a snapshot does nothing.
StashResult StashRoom(app::Program& program, int32_t mode);

// The room on screen kept around a step that may load another room or state: given back whole when it
// goes out of scope, unless it was given back already.
class RoomOnScreenKeeper {
 public:
  explicit RoomOnScreenKeeper(app::Program& program);
  ~RoomOnScreenKeeper();
  RoomOnScreenKeeper(const RoomOnScreenKeeper&) = delete;
  RoomOnScreenKeeper& operator=(const RoomOnScreenKeeper&) = delete;

  StashResult GiveBack(bool loadedAgain = false);

 private:
  app::Program& program_;
  RoomSnapshot snapshot_;
};

}  // namespace room
