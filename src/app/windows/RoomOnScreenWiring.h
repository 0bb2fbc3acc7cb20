#pragma once
// The windows' side of the room on screen: the boxes and lists a user can change and not save yet, read
// into one value, and the room on screen shown again after a step that wrote the image under it.
#include <array>
#include <cstdint>
#include <optional>

#include "app/RoomWindowValues.h"

namespace shell {
class MainWindow;
}

namespace room {

RoomWindowValues TakeRoomWindowValues(shell::MainWindow& window);
// The level editor shows the working set's level at the size its header gives, drawn whole.
void ShowRoomLevelAtItsSize(shell::MainWindow& window);

// Where the user looks: the level editor's scroll bars, in blocks; none while there is no level editor.
std::optional<std::array<int32_t, 2>> ViewOnScreen(shell::MainWindow& window);
// The room and state on screen read again from the image, the view kept where the user looks: after
// a step that wrote the image under it (a resize, Save Pointers, a patch). False when the load failed,
// and the room on screen is then as it was.
bool ReloadRoomOnScreen(shell::MainWindow& window);
// After Save Room wrote the room at a new size: the room read again at it, or, when that load fails,
// the room as saved (its working set already at the new size) shown at that size. True when it loaded.
bool ShowSavedRoomAgain(shell::MainWindow& window);

// Fills the marker placement's view hook.
void WireRoomOnScreen(shell::MainWindow& window);

}  // namespace room
