#pragma once
// Gives the enemy editor the main window's side: the " Enemy GFX" pointer box its Save fills, the
// "Palette Format" menu its export follows, and the file dialog its import opens; and the PLM and enemy
// editors the "Always On Top" mark.
namespace shell {
class MainWindow;
struct DialogServices;
}  // namespace shell

namespace objects {

void WireEnemyEditor(shell::MainWindow& window, const shell::DialogServices& dialogs);

}  // namespace objects
