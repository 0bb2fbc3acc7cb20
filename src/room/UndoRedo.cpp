/*
 * Connects level edits to the room's UndoRing. Recording stores the current layers and marks the
 * room changed. Undo or redo moves the ring, copies the stored step back into the room's arrays
 * and then calls the window hooks to redraw.
 */
#include "room/UndoRedo.h"

#include "room/RoomWorkingSet.h"

namespace room {

namespace {

void ShowItems(const RoomWorkingSet& room) {
  if (room.UndoHooks.ShowUndoRedoItems) room.UndoHooks.ShowUndoRedoItems();
}

}  // namespace

bool RecordUndoStep(RoomWorkingSet& room, int32_t n) {
  if (n < 0) return false;
  const bool stored = room.UndoBuffer.Record(n, room.Layer1, room.Bts, room.Layer2);
  room.RoomChanged = true;
  ShowItems(room);
  return stored;
}

bool UndoRedo(RoomWorkingSet& room, int32_t direction) {
  UndoRing& ring = room.UndoBuffer;
  bool moved = false;
  if (direction == 0) moved = ring.StepBack();
  if (direction == -1) moved = ring.StepForward();
  if (!moved) return false;
  ring.RestoreInto(room.Layer1, room.Bts, room.Layer2);
  if (room.UndoHooks.DrawRoomLevel) room.UndoHooks.DrawRoomLevel();
  if (room.UndoHooks.UpdateRoomSizeCaption) room.UndoHooks.UpdateRoomSizeCaption(0);
  ShowItems(room);
  return true;
}

}  // namespace room
