/*
 * Connects the room canvas's core hooks to the main window. Each of the first four hooks forwards
 * its arguments unchanged to the window's seams of the same name. The room loader's view-size hook
 * is wrapped so that the canvas state is reset before the earlier handler runs. The lambdas hold
 * the window and program by reference, so the hooks must not be called after either is gone.
 */
#include "editing/windows/CanvasWiring.h"

#include "editing/RoomCanvasTool.h"
#include "room/windows/RoomLoadWindows.h"
#include "shell/windows/MainWindow.h"

namespace editing {

void WireRoomCanvas(shell::MainWindow& w) {
  shell::Program& program = w.program();
  RoomCanvasHooks& hooks = program.canvas.Hooks;
  hooks.mnuSaveRoom_Click = [&w] { w.seams().mnuSaveRoom_Click(); };
  hooks.RoomKeyCommand = [&w](int16_t key, int16_t shift, int16_t recordAndRedraw, int16_t tileTableKeys) {
    w.seams().RoomKeyCommand(key, shift, recordAndRedraw, tileTableKeys);
  };
  hooks.UpdateRoomSizeCaption = [&w](int16_t sizeArg) { w.seams().UpdateRoomSizeCaption(sizeArg); };
  hooks.RememberHoverFocus = [&w](const std::string& form, const std::string& control) {
    w.seams().RememberHoverFocus(form, control);
  };
  // A cursor left from the last room must not point into this one.
  room::LoadRoomHooks& load = w.RoomLoad().Hooks();
  // The earlier handler is captured by value, so each call of this function adds one more reset in
  // front of the chain. An empty earlier handler is skipped.
  load.SetRoomViewSize = [previous = load.SetRoomViewSize, &program](int16_t zoom, uint8_t width,
                                                                     uint8_t height) {
    ResetRoomCanvas(program.canvas);
    if (previous) previous(zoom, width, height);
  };
}

}  // namespace editing
