#pragma once
// The Mode 7 room view's side of the windows: the level editor gets its Mode 7 canvas, "Enable Mode 7",
// the room load and the tileset load switch the layouts (SetMode7View), and the main window gets the
// notice over the clipboard preview.
namespace shell {
class MainWindow;
}

namespace editing {

class Mode7Level;

void WireMode7View(shell::MainWindow& window);

// SetMode7View: the Mode 7 layout while "Enable Mode 7" is ticked (mode7Checked) and the tileset is Mode 7
// data, else the normal one; keepSize false first applies the view size again from the Width and Height
// boxes.
void SetMode7View(shell::MainWindow& window, bool mode7Checked, bool keepSize);

// The level editor's Mode 7 canvas (made with the editor).
Mode7Level& Mode7Canvas(shell::MainWindow& window);

}  // namespace editing
