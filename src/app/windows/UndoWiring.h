#pragma once
// The windows' side of the undo ring and the room snapshot: the Tools menu's "Undo" and "Redo"
// items follow the ring's enabled states, undo and redo redraw the room and renew the level editor's
// title, and the snapshot reads and sets "Check Unsaved Changes", redraws the area map and places the
// markers. The level editor's Ctrl+Z and Ctrl+Y trigger the two items.
#include <cstdint>

namespace shell {
class MainWindow;
}

namespace room {

struct StashResult;

// Assigns the undo hooks of the working set, the snapshot's hooks and the room load's DisableUndoRedo,
// and connects the two menu items.
void WireUndoRedo(shell::MainWindow& window);

// The Tools menu's items take the ring's enabled states.
void ShowUndoRedoItems(shell::MainWindow& window);

}  // namespace room
