#pragma once
// RoomKeyCommand: the one dispatcher of the room view's keys (the level editor's canvas and window,
// the tile table, the Shift+Escape hotkey). Keys are Windows virtual-key codes; shift holds bit 0
// Shift, bit 1 Ctrl, bit 2 Alt. The block commands are in editing/RoomKeys; this reads the menus and
// the cursor and carries out what the window side does (zoom, brightness, captions, doors).
#include <cstdint>

namespace shell {
class MainWindow;
}

namespace editing {

// recordAndRedraw: the arrow flips record an undo step and draw the block; tileTableKeys: Home and
// End size the tile table instead of zooming the room.
void RoomKeyCommand(shell::MainWindow& w, int16_t key, int16_t shift, int16_t recordAndRedraw,
                    int16_t tileTableKeys);

}  // namespace editing
