#pragma once
// The hidden "Debug Stuff" section's own commands: the buttons DebugCommand(0)-(5) ("Save Raw",
// "Load Raw", "Skrees Up 2px", "Count All Doors", "Unlock Layers", "Make Tileset .Val"), the address box
// RawRoomAddress and the section's description.
namespace shell {
class MainWindow;
}

namespace app {

// Adds the controls to ROMFrame(4) (hidden with it until the key sequence reveals it) and connects them.
void WireDebugPage(shell::MainWindow& window);

}  // namespace app
