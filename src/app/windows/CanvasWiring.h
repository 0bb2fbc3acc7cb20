#pragma once
// Gives the room canvas's gestures the main window's side: Save Room, the key dispatcher, the title's
// room size, hover focus, and a fresh cursor after every room load.
namespace shell {
class MainWindow;
}

namespace editing {

void WireRoomCanvas(shell::MainWindow& window);

}  // namespace editing
