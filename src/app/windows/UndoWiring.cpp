#include "app/windows/UndoWiring.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <array>

#include "app/ProgramDrawing.h"
#include "app/RoomSnapshot.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"
#include "render/LevelRenderer.h"
#include "room/Markers.h"
#include "room/UndoRedo.h"
#include "tables/windows/MapEditor1.h"

namespace room {

void ShowUndoRedoItems(shell::MainWindow& w) {
  const auto& enabled = w.program().room.UndoBuffer.mnuUndoRedoEnabled;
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
  ShowUndoRedoItems(w);

  StashRoomHooks& stash = program.roomStash.Hooks;
  stash.SaveWarningTicked = [&w] { return w.mnuSaveWarning->isChecked(); };
  stash.SetSaveWarning = [&w](bool ticked) { w.mnuSaveWarning->setChecked(ticked); };
  stash.DrawRoomLevel = [&program] { render::DrawRoomLevel(program, -1, 0, 0, false); };
  stash.DrawAreaMap = [&w] { w.MapEditor1().DrawAreaMap(); };
  stash.MarkerContextNow = [&w, &program] {
    return MarkerContextFor(program.shell, program.levelView.LevelTileSize, w.mnuEnemies->isChecked(),
                            w.mnuViewPLM->isChecked());
  };
  stash.CountBars = [&w] {
    return std::array<int, 2>{w.EnemyPLMScroll1[0]->value(), w.EnemyPLMScroll1[1]->value()};
  };
  stash.SetCountBars = [&w](const std::array<int, 2>& bars) {
    for (size_t i = 0; i < 2; ++i) w.EnemyPLMScroll1[i]->setValue(bars[i]);
  };
  // The working set may outlive the window.
  QObject::connect(&w, &QObject::destroyed, [&program] {
    program.room.UndoHooks = {};
    program.roomStash.Hooks = {};
  });
}

}  // namespace room
