/*
 * Connects the main window's Tools menu "Undo" and "Redo" items to the room's undo ring and gives
 * the working set's undo hooks and the room load's DisableUndoRedo hook their window-side work.
 * The items' enabled states are copied from the undo buffer's mnuUndoRedoEnabled pair whenever a
 * hook fires or the Tools menu opens.
 */
#include "app/windows/UndoWiring.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <array>

#include "app/ProgramDrawing.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"
#include "render/LevelRenderer.h"
#include "room/Markers.h"
#include "room/UndoRedo.h"
#include "tables/windows/MapEditor1.h"

namespace room {

void ShowUndoRedoItems(shell::MainWindow& w) {
  const auto& enabled = w.program().room.UndoBuffer.mnuUndoRedoEnabled;
  // Index 0 is Undo and 1 is Redo; a missing item is skipped while the other still takes its
  // state.
  for (size_t i = 0; i < 2; ++i) {
    if (w.mnuUndoRedo[i]) w.mnuUndoRedo[i]->setEnabled(enabled[i]);
  }
}

void WireUndoRedo(shell::MainWindow& w) {
  app::Program& program = w.program();
  UndoRedoHooks& undo = program.room.UndoHooks;
  undo.ShowUndoRedoItems = [&w] { ShowUndoRedoItems(w); };
  undo.DrawRoomLevel = [&program] { render::DrawRoomLevel(program, -1, 0, 0, false); };
  undo.UpdateRoomSizeCaption = [&w](int16_t sizeArg) { w.seams().UpdateRoomSizeCaption(sizeArg); };
  // The room load's DisableUndoRedo only copies the buffer's current states to the items; it
  // changes none of them itself.
  w.RoomLoad().Hooks().DisableUndoRedo = [&w] { ShowUndoRedoItems(w); };

  // "Undo" passes 0 and "Redo" -1.
  for (size_t i = 0; i < 2; ++i) {
    QAction* item = w.mnuUndoRedo[i];
    if (!item) continue;
    const int32_t direction = i == 0 ? 0 : -1;
    QObject::connect(item, &QAction::triggered, &w,
                     [&program, direction] { UndoRedo(program.room, direction); });
  }
  // A step recorded by any caller shows when the menu opens, even before its own hook ran.
  QObject::connect(w.mnuMainTools, &QMenu::aboutToShow, &w, [&w] { ShowUndoRedoItems(w); });
  // Shows the states the buffer holds at wiring time, before any hook has run.
  ShowUndoRedoItems(w);

  // The working set may outlive the window.
  QObject::connect(&w, &QObject::destroyed, [&program] {
    // Every hook is emptied because the lambdas hold the window by reference, so the working set
    // can no longer call into a destroyed window.
    program.room.UndoHooks = {};
  });
}

}  // namespace room
