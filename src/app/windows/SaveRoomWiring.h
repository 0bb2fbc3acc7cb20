#pragma once
// The main window's side of Save Room: the form read from its boxes, the hooks into its lists and the
// map editor, the menu item and the keys Ctrl+S and Ctrl+Shift+S (the forced save).
#include <functional>

#include "app/RoomSaver.h"

namespace shell {
class MainWindow;
}

namespace room {

// The values of the window's boxes; boxes the window does not have yet keep the values as loaded.
SaveRoomForm FormFromWindow(shell::MainWindow& window);

// Save Room from the window. True only when the room was written and RoomChanged cleared.
bool SaveRoomFromWindow(shell::MainWindow& window);
// The same with the form changed before the save (Save Pointers puts the typed pointers in).
bool SaveRoomFromWindow(shell::MainWindow& window, const std::function<void(SaveRoomForm&)>& adjust);

// Ctrl+Shift+S: the next save writes level data that does not fit without asking.
bool ForcedSaveFromWindow(shell::MainWindow& window);

// Assigns the seams mnuSaveRoom_Click and GetLevelDataSizeText and adds the two keys, which act while
// the menu item is enabled (an image is open).
void WireSaveRoom(shell::MainWindow& window);

}  // namespace room
