#pragma once
// The windows' side of the room on screen: the boxes and lists a user can change and not save yet,
// read into one value and shown from it, and every window shown again from the program's state after
// a step gave the room on screen back.
#include "app/RoomSnapshot.h"

namespace shell {
class MainWindow;
}

namespace room {

RoomWindowValues TakeRoomWindowValues(shell::MainWindow& window);
void ShowRoomWindowValues(shell::MainWindow& window, const RoomWindowValues& values);
void ShowRoomOnScreen(shell::MainWindow& window);

// Fills the room snapshot's hooks.
void WireRoomOnScreen(shell::MainWindow& window);

}  // namespace room
