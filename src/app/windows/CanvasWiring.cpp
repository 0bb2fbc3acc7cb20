#include "app/windows/CanvasWiring.h"

#include <QAction>
#include <QCheckBox>
#include <QPoint>
#include <QScrollBar>
#include <QTimer>
#include <optional>

#include "app/windows/MainWindow.h"
#include "app/windows/RoomKeyCommand.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "app/windows/ViewMenusWindows.h"
#include "editing/BlockTypeTools.h"
#include "editing/RoomCanvasTool.h"
#include "editing/RoomKeys.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"

namespace editing {

void WireRoomCanvas(shell::MainWindow& w) {
  app::Program& program = w.program();
  RoomCanvasHooks& hooks = program.canvas.Hooks;
  // Ctrl+S and Ctrl+Shift+S save while an image is open; a forced save that did not run forces no
  // later one.
  hooks.mnuSaveRoom_Click = [&w] {
    if (w.mnuSaveRoom && w.mnuSaveRoom->isEnabled()) {
      w.seams().mnuSaveRoom_Click();
    } else {
      w.program().toolWindows.ForceSaveCountdown = 0;
    }
  };
  hooks.RoomKeyCommand = [&w](int16_t key, int16_t shift, int16_t recordAndRedraw, int16_t tileTableKeys) {
    w.seams().RoomKeyCommand(key, shift, recordAndRedraw, tileTableKeys);
  };
  w.seams().RoomKeyCommand = [&w](int16_t key, int16_t shift, int16_t recordAndRedraw, int16_t tileTableKeys) {
    RoomKeyCommand(w, key, shift, recordAndRedraw, tileTableKeys);
  };
  hooks.UpdateRoomSizeCaption = [&w](int16_t sizeArg) { w.seams().UpdateRoomSizeCaption(sizeArg); };
  hooks.RememberHoverFocus = [&w](const std::string& form, const std::string& control) {
    w.seams().RememberHoverFocus(form, control);
  };
  // A right press shows the block's type in the main window's picker; the picker's Change then
  // leaves the block alone (the guard is up).
  hooks.SetBlockTypeScroll = [&w](int value) {
    if (w.VScroll1) w.VScroll1->setValue(value);
  };
  // The picker's Change: the paste anchor's block takes the type.
  w.ViewMenus().ApplyBlockTypeHook = [&w, &program](int v) {
    if (ApplyBlockType(program.Editing(), v, w.mnuLayer1 && w.mnuLayer1->isChecked())) program.room.RoomChanged = true;
  };
  // F11 and F12, and the special-block picker dropped on the canvas (on the block the drop chose).
  auto returning = [&w] { return w.ReSpawning1 && w.ReSpawning1->isChecked(); };
  hooks.SetSavedBTS = [&program, returning](int16_t slot) { SetSavedBTS(program.Editing(), slot, returning()); };
  hooks.ApplyQuickBTS = [&program, returning](int16_t preset, int16_t r) {
    ApplyQuickBTS(program.Editing(), program.canvas.CursorBlockIndex, preset, r, returning());
  };
  hooks.EditSaveStation = [&w] { w.ViewMenus().OpenSaveStationEditor(); };
  // Saving a door (Ctrl+C) acts on the block under the cursor frame.
  w.ViewMenus().CursorFrameHook = [&program] {
    return std::optional<QPoint>(QPoint(program.canvas.Target1.Left, program.canvas.Target1.Top));
  };
  // Undo and redo end a typed BTS value: its second digit would amend a step that is gone.
  for (QAction* item : w.mnuUndoRedo) {
    if (item) QObject::connect(item, &QAction::triggered, &w, [&program] { CloseBtsTyping(program.Editing()); });
  }
  // The marker drags read "Snap Enemies to Grid" as the menu shows it.
  if (w.mnuDoSnap) {
    program.canvas.SnapEnemies = w.mnuDoSnap->isChecked();
    QObject::connect(w.mnuDoSnap, &QAction::toggled, &w, [&program](bool on) { program.canvas.SnapEnemies = on; });
  }
  hooks.ScrollThrottleRunning = [&w] { return w.toolWindows().ScrollTimer1->isActive(); };
  hooks.StartScrollThrottle = [&w] { w.toolWindows().ScrollTimer1->start(); };
  if (w.mnuMovePossessors) {
    program.canvas.MovePossessors = w.mnuMovePossessors->isChecked();
    QObject::connect(w.mnuMovePossessors, &QAction::toggled, &w,
                     [&program](bool on) { program.canvas.MovePossessors = on; });
  }
  // A cursor left from the last room must not point into this one.
  room::LoadRoomHooks& load = w.RoomLoad().Hooks();
  // A new room stops the runner: its pictures leave the canvas now, not at the next heartbeat.
  load.StopRunner = [&w] {
    if (w.toolWindows().Exists(shell::kLevelEditor)) w.toolWindows().LevelEditor().RoomArea->RoomLevel->AnimationsTicked();
  };
  load.SetRoomViewSize = [previous = load.SetRoomViewSize, &program](int16_t zoom, uint8_t width,
                                                                     uint8_t height) {
    if (previous) previous(zoom, width, height);
    ResetRoomCanvas(program.Editing());
  };
}

}  // namespace editing
