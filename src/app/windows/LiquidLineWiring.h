#pragma once
// The liquid line on the level editor's canvas: two bars at the FX entry's liquid surface, shown while
// Shift alone is held on the canvas and moved by Shift+left. Moving them writes the surface into the
// FX editor's base height; the FX editor places them whenever it shows an entry.
#include "objects/windows/FX1Editor1.h"

namespace shell {
class MainWindow;
}

namespace editing {

// Fills the canvas's liquid-line hooks: showing and hiding the bars, and moving them.
void WireLiquidLine(shell::MainWindow& window);
// The FX editor's side: what the canvas looks like, and placing the bars for the shown entry.
void AddLiquidLineHooks(shell::MainWindow& window, objects::FX1Editor1::Hooks& hooks);

}  // namespace editing
