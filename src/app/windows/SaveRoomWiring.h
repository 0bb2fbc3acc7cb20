#pragma once
// The main window's side of Save Room: the form read from its boxes, the hooks into its lists and the
// map editor and the menu item.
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
// The same with the form changed before the save (Save Pointers puts the typed pointers in), telling
// what was written; `asker` gives the words of a refusal's box.
SaveRoomResult SaveRoomFromWindow(shell::MainWindow& window, const std::function<void(SaveRoomForm&)>& adjust,
                                  SaveAsker asker = SaveAsker::SaveRoom);

// Assigns the seams mnuSaveRoom_Click, SaveRoomAnswered and GetLevelDataSizeText. The keys Ctrl+S and Ctrl+Shift+S are
// the level editor's own (its canvas, its Mode 7 canvas and the window itself).
void WireSaveRoom(shell::MainWindow& window);

}  // namespace room
