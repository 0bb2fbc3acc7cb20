#include "app/RoomSnapshot.h"

#include <algorithm>

#include "app/Program.h"

namespace room {

void TakeRoomSnapshot(app::Program& program, RoomSnapshot& s) {
  const StashRoomHooks& hooks = program.roomStash.Hooks;
  // Assignment keeps the snapshot's storage from one pass to the next.
  s.Room = program.room;
  s.NewMDBText1 = program.mainForm.NewMDBText1;
  s.NewStateText1 = program.mainForm.NewStateText1;
  s.NewMDBText1Visible = program.mainForm.NewMDBText1Visible;
  s.AreaMap = program.areaMap;
  s.ScrollPlmMode = program.shell.ScrollPlmMode;
  s.ScrollEditor = program.scrollEditor;
  s.Tileset = program.tileset;
  s.TileTable = program.tileTable;
  s.Fx = program.objects.fx;
  s.LiquidBars = program.objects.liquidBars;
  s.RoomSave = program.roomSave;
  s.RecordStarts = program.romInfo.RecordStarts;
  s.LevelCaption = program.toolWindows.LevelCaption;
  s.ForceSaveCountdown = program.toolWindows.ForceSaveCountdown;
  s.Windows = hooks.WindowValues ? hooks.WindowValues() : RoomWindowValues{};
  s.Taken = true;
}

StashResult PutRoomSnapshotBack(app::Program& program, RoomSnapshot& s, bool loadedAgain) {
  StashResult r;
  if (!s.Taken) return r;
  s.Taken = false;
  r.PutBack = true;
  const StashRoomHooks& hooks = program.roomStash.Hooks;
  RoomWorkingSet& w = program.room;
  // The area map and its edits belong to no state: they always come back.
  program.areaMap = s.AreaMap;
  const bool sameRoom = s.Room.LoadedHeaderPc == w.LoadedHeaderPc && s.Room.StateDataPos == w.StateDataPos &&
                        s.Room.CurrentStateData.LevelDataPtr == w.CurrentStateData.LevelDataPtr;
  r.RoomRestored = !loadedAgain || sameRoom;
  if (r.RoomRestored) {
    const bool refused = w.SaveRefusedUntilReopen;
    StateList states = std::move(w.MDBStates);
    std::optional<StateListStamp> stamp = std::move(w.MDBStatesStamp);
    UndoRedoHooks undoHooks = std::move(w.UndoHooks);
    w = s.Room;
    w.SaveRefusedUntilReopen = w.SaveRefusedUntilReopen || refused;
    w.MDBStates = std::move(states);
    w.MDBStatesStamp = std::move(stamp);
    w.UndoHooks = std::move(undoHooks);
    shell::MainFormState& form = program.mainForm;
    form.NewMDBText1 = s.NewMDBText1;
    form.NewStateText1 = s.NewStateText1;
    form.NewMDBText1Visible = s.NewMDBText1Visible;
    program.shell.ScrollPlmMode = s.ScrollPlmMode;
    program.scrollEditor = s.ScrollEditor;
    // First the lists: a tileset chosen there loads from the image, and the user's sheets go over it.
    if (hooks.ShowWindowValues) hooks.ShowWindowValues(s.Windows);
    // The sheets' listeners stay with the program's own sheets; the Mode 7 canvas redraws on a new count.
    const uint32_t serial = program.tileTable.Mode7GraphicsSerial;
    program.tileset = s.Tileset;
    program.tileTable = s.TileTable;
    program.tileTable.Mode7GraphicsSerial = std::max(serial, s.TileTable.Mode7GraphicsSerial) + 1;
    program.objects.fx = s.Fx;
    program.objects.liquidBars = s.LiquidBars;
    program.roomSave = s.RoomSave;
    program.romInfo.RecordStarts = s.RecordStarts;
    program.toolWindows.LevelCaption = s.LevelCaption;
    program.toolWindows.ForceSaveCountdown = s.ForceSaveCountdown;
    if (hooks.MarkerContextNow) PlaceAllMarkers(w, hooks.MarkerContextNow());
  } else {
    // Another room is on screen: only the check of "Check Unsaved Changes" is the user's.
    RoomWindowValues now = hooks.WindowValues ? hooks.WindowValues() : RoomWindowValues{};
    now.SaveWarning = s.Windows.SaveWarning;
    if (hooks.ShowWindowValues) hooks.ShowWindowValues(now);
  }
  program.tileset.Sheets.NotifyChanged();
  if (hooks.ShowRoomOnScreen) hooks.ShowRoomOnScreen();
  return r;
}

StashResult StashRoom(app::Program& program, int32_t mode) {
  RoomStash& stash = program.roomStash;
  if (mode == -1) {
    TakeRoomSnapshot(program, stash.Snapshot);
    if (stash.Hooks.UntickSaveWarning) stash.Hooks.UntickSaveWarning();
    return StashResult{.Taken = true};
  }
  return PutRoomSnapshotBack(program, stash.Snapshot, true);
}

RoomOnScreenKeeper::RoomOnScreenKeeper(app::Program& program) : program_(program) {
  TakeRoomSnapshot(program_, snapshot_);
}

RoomOnScreenKeeper::~RoomOnScreenKeeper() {
  try {
    GiveBack();
  } catch (...) {
    // A destructor must not throw; what could not be shown is shown by the next load.
  }
}

StashResult RoomOnScreenKeeper::GiveBack(bool loadedAgain) {
  return PutRoomSnapshotBack(program_, snapshot_, loadedAgain);
}

}  // namespace room
