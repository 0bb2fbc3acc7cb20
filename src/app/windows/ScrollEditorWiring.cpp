/*
 * Connects the scroll editor to the program's hooks. Each redraw of a screen draws scroll marks
 * over it, and a click in the zoom edits a mark and then redraws that screen's blocks. On the
 * heartbeat, the hover preview reads a PLM's marks and shows them. Loading a room resets the
 * preview before the earlier view-size hook runs.
 */
#include "app/windows/ScrollEditorWiring.h"

#include <QAction>
#include <span>

#include "app/RoomSaver.h"
#include "app/ScrollPlmEdit.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ViewMenusWindows.h"
#include "editing/RoomCanvasTool.h"
#include "editing/ScrollEditor.h"
#include "render/LevelRenderer.h"
#include "render/ScrollOverlay.h"

namespace app {

namespace {

// The marks drawn in the boxes: the list being edited in the scroll-PLM mode, else a shown preview.
std::span<const uint8_t> ShownMarks(const Program& program) {
  // The mode is checked first, so a hover preview never covers the list being edited.
  if (program.shell.ScrollPlmMode) return program.room.ScrollPlmData;
  if (program.scrollEditor.PreviewShown) return program.scrollEditor.PreviewMarks;
  return {};
}

// A missing menu entry counts as unticked.
bool Checked(const QAction* item) {
  return item != nullptr && item->isChecked();
}

}  // namespace

void WireScrollEditor(shell::MainWindow& w) {
  Program& program = w.program();
  program.levelView.Hooks.DrawScrollOverlay = [&program](render::LevelRenderer& r, int16_t screen) {
    render::DrawScrollOverlay(r, screen, ShownMarks(program));
  };

  program.canvas.Hooks.EditScrollAtPoint = [&program](double x, double y, int button) {
    const render::LevelView& view = program.levelView;
    const std::optional<int32_t> screen = editing::EditScrollAtPoint(
        program.room, view.RoomWidthBlocks, view.RoomHeightBlocks, program.shell.ScrollPlmMode, x, y, button);
    // No screen returned means nothing is redrawn.
    if (!screen) return;
    // The screen's blocks again, then the overlay over them: a cleared mark is wiped that way.
    const int64_t start = render::ScreenToTileIndex(*screen, view.RoomWidthBlocks);
    editing::DrawCanvasBlocks(program.Editing(), static_cast<int32_t>(start), 15, 15, false);
  };

  // The scroll editor's zoom in the scroll-PLM mode, on the list of the PLM editor's entry.
  program.canvas.Hooks.EditPlmScrollData = [&w, &program](int index) {
    // A PLM entry with no scroll list only sets the caption message and leaves the zoom as it was.
    if (!BeginScrollPlmEdit(program, index)) {
      room::SetLevelCaptionMessage(program, "       Scroll PLM List Not Found");
      return;
    }
    w.ViewMenus().mnuLevelTileSize_Click(5, true);
  };

  w.seams().AnimateScrollPLMPreview = [&w, &program] {
    editing::ScrollEditorState& state = program.scrollEditor;
    const editing::PreviewStep step = editing::AnimateScrollPLMPreview(
        state, program.canvas.ScrollPlmHover, Checked(w.mnuScrollAreas), Checked(w.mnuShowPLMScrolls));
    if (step == editing::PreviewStep::None) return;
    if (step == editing::PreviewStep::Show) {
      std::optional<std::vector<uint8_t>> marks = ReadScrollPlmMarks(program, state.HoveredPlm);
      // Unreadable marks leave the preview as it was and skip the redraw.
      if (!marks) return;
      editing::ShowPreview(state, std::move(*marks));
    }
    // Every step other than None reaches this redraw; a Show step gets here only after its marks
    // are stored.
    editing::DrawCanvasBlocks(program.Editing(), -1, 0, 0, false);
  };

  room::LoadRoomHooks& load = w.RoomLoad().Hooks();
  // Chains over the hook already set: the preview is reset first, then the earlier hook, if any,
  // runs with the same arguments.
  load.SetRoomViewSize = [previous = load.SetRoomViewSize, &program](int16_t zoom, uint8_t width,
                                                                     uint8_t height) {
    editing::ResetScrollPreview(program.scrollEditor, program.canvas.ScrollPlmHover);
    if (previous) previous(zoom, width, height);
  };
}

bool SaveScrollPlmChangesFromWindow(shell::MainWindow& w) {
  // Only Saved counts; any other outcome gives false.
  return SaveScrollPLMChanges(w.program()) == ScrollPlmSaveOutcome::Saved;
}

}  // namespace app
