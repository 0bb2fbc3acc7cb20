#pragma once
// Level edits undone and redone through the room's undo ring. Every recorded step marks the room
// changed; undo and redo leave that flag alone and never touch the image. The windows learn of every
// change through the working set's UndoHooks.
#include <cstdint>

namespace room {

struct RoomWorkingSet;

// After a level edit: step n (every caller passes 1; 0 stores the edit in the step on screen) holds
// Layer1, Bts and, when present, Layer2; later steps are dropped; "Undo" enabled, "Redo" disabled;
// RoomChanged set. False when nothing could be stored (a negative count, or a room of more than 12800
// blocks); the room is still marked changed when the count was not negative.
bool RecordUndoStep(RoomWorkingSet& room, int32_t n);

// direction 0 undoes, -1 redoes one step; the room's arrays take that step and the room is redrawn.
// False, and nothing changed, when the item is disabled or no such step is kept (or for any other
// direction).
bool UndoRedo(RoomWorkingSet& room, int32_t direction);

}  // namespace room
