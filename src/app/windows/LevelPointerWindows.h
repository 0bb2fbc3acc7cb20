#pragma once
// Scrambled level pointers in the windows: the loader's unscramble step and the saver's scramble
// step with the image's table, the table read when an image is opened, and the debug section's
// "Encrypt Room Data" and "Decrypt Room Data" (EncryptLevels(0) and (1)).
namespace shell {
class MainWindow;
}

namespace room {

class RomOpenController;

// Adds the two buttons to the debug section ROMFrame(4) and fills the steps above.
void WireLevelPointers(shell::MainWindow& window, RomOpenController& opener);

// Fills the image's table: its Encryption.vqx, else the built-in table.
void LoadLevelKeyTable(shell::MainWindow& window);

// Click of EncryptLevels(index): 0 scrambles, 1 unscrambles every state record of every room. The
// room on screen, with its unsaved edits, is kept around the pass and loaded again after it.
void EncryptLevels_Click(shell::MainWindow& window, int index);

}  // namespace room
