#pragma once
// The main window's BTS section and the BTS view: the slope picker Slopes1 and the quick slots
// QuickBTS(0) and QuickBTS(1) show the pictures the core draws, and View > "BTS" (mnuGrid) switches the
// level view's block-type overlay.
#include <cstdint>

namespace shell {
class MainWindow;
}

namespace render {

// Assigns the level view's overlay and the DrawSlopePalette seam, and keeps the BTS switch in step
// with mnuGrid (redrawing the room when it changes).
void WireBtsPickers(shell::MainWindow& w);
// Shows the current picker picture in Slopes1 and, withSlots, both quick slots' pictures.
void ShowSlopePicker(shell::MainWindow& w, bool withSlots);
// Quick slot `slot` takes its content (settings, drops), is redrawn and shown.
void SetQuickBtsSlot(shell::MainWindow& w, int slot, int16_t word);

}  // namespace render
