#pragma once
// The scroll editor's side of the windows: the overlay drawn with every redraw of the room, clicks in
// the scroll editor's zoom, the hover preview on the heartbeat and Save Room in the scroll-PLM mode.
namespace shell {
class MainWindow;
}

namespace app {

void WireScrollEditor(shell::MainWindow& window);
// Save Room while the scroll-PLM mode is on: only the change list is written. False when it was not.
bool SaveScrollPlmChangesFromWindow(shell::MainWindow& window);

}  // namespace app
