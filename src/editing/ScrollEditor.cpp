/*
 * Maps pixels of the zoomed scroll canvas to screen indexes, steps a screen's scroll value or
 * scroll-PLM mark on each click, and runs the hover preview as a tick counter. The preview's state
 * lives in ScrollEditorState and in the caller's scrollPlmHover, which is -1 while a scroll PLM's
 * marker is hovered and 0 otherwise. HoverPlmMarker starts the count and AnimateScrollPLMPreview
 * is called once a tick. When it answers Show the caller reads the list and passes it to
 * ShowPreview; ResetScrollPreview clears everything on a room load.
 */
#include "editing/ScrollEditor.h"

#include <cmath>

#include "render/ViewGeometry.h"
#include "room/ScrollPlmChanges.h"

namespace editing {

std::optional<int32_t> ScrollScreenAt(const room::RoomWorkingSet& room, int32_t widthBlocks,
                                      int32_t heightBlocks, double x, double y) {
  // Pixels per screen side: 16 blocks at the zoom.
  constexpr int64_t kScreenPixels = 16 * render::kScrollEditorZoom;
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  const int64_t px = std::llround(x), py = std::llround(y);
  const int64_t width = int64_t{widthBlocks} * render::kScrollEditorZoom;
  const int64_t height = int64_t{heightBlocks} * render::kScrollEditorZoom;
  if (px < 0 || py < 0 || px >= width || py >= height) return std::nullopt;
  // Screens are row-major, width / kScreenPixels a row: 64 blocks wide gives 512 pixels, 4 screens
  // a row, and (300, 200) is row 1, column 2, screen 6.
  const int64_t s = (py / kScreenPixels) * (width / kScreenPixels) + px / kScreenPixels;
  // Inside the room but past the screen table still counts as no screen.
  if (s >= static_cast<int64_t>(room.ScrollData.Screens.size())) return std::nullopt;
  return static_cast<int32_t>(s);
}

std::optional<int32_t> EditScrollAtPoint(room::RoomWorkingSet& room, int32_t widthBlocks, int32_t heightBlocks,
                                         bool scrollPlmMode, double x, double y, int button) {
  if (room.NoScrollTable == -1) return std::nullopt;
  if (button != 1 && button != 2) return std::nullopt;
  const std::optional<int32_t> screen = ScrollScreenAt(room, widthBlocks, heightBlocks, x, y);
  if (!screen) return std::nullopt;
  const auto s = static_cast<size_t>(*screen);
  if (scrollPlmMode) {
    // Grown with zero marks to one per screen, so index s is always valid.
    if (room.ScrollPlmData.size() < room.ScrollData.Screens.size())
      room.ScrollPlmData.resize(room.ScrollData.Screens.size(), 0);
    uint8_t& m = room.ScrollPlmData[s];
    // Marks cycle 0..3; right adds 3, one step back: 0 becomes 3. Mark changes leave RoomChanged
    // alone.
    m = static_cast<uint8_t>((button == 1 ? m + 1 : m + 3) & 3);
  } else {
    uint8_t& v = room.ScrollData.Screens[s];
    // Values cycle 0..2; right adds 2, one step back: 2 on a left click becomes 0.
    v = static_cast<uint8_t>((button == 1 ? v + 1 : v + 2) % 3);
    room.RoomChanged = true;
  }
  return *screen;
}

void HoverPlmMarker(ScrollEditorState& state, int16_t& scrollPlmHover,
                    const std::vector<room::PLMPopulationEntry>& population, int index) {
  if (!room::IsScrollPLM(population, index)) {
    scrollPlmHover = 0;
    return;
  }
  // A different marker restarts the count; the same one keeps it.
  if (state.HoveredPlm != index) state.PreviewTicks = 0;
  state.HoveredPlm = index;
  scrollPlmHover = -1;
}

PreviewStep AnimateScrollPLMPreview(ScrollEditorState& state, int16_t& scrollPlmHover, bool scrolls,
                                    bool showPlm) {
  int16_t& ticks = state.PreviewTicks;
  if (!scrolls) {
    ticks = 0;
    scrollPlmHover = 0;
    // Marks left over from a preview would otherwise stay until the next hover.
    if (state.PreviewShown) {
      state.PreviewShown = false;
      return PreviewStep::Wipe;
    }
    return PreviewStep::None;
  }
  if (!showPlm) return PreviewStep::None;
  // Counts up to 40 and answers Show exactly once; after ShowPreview sets 150 the count stays
  // there while hovering.
  if (scrollPlmHover == -1) {
    if (ticks < kPreviewShowTicks) {
      ++ticks;
      if (ticks == kPreviewShowTicks) return PreviewStep::Show;
    }
    return PreviewStep::None;
  }
  // Left before the preview was shown: the count is dropped with nothing to wipe.
  if (ticks <= kPreviewShowTicks) {
    ticks = 0;
    return PreviewStep::None;
  }
  // Counts down from 150 and wipes on reaching 40, 110 ticks after the mouse left.
  --ticks;
  if (ticks != kPreviewShowTicks) return PreviewStep::None;
  ticks = 0;
  state.PreviewShown = false;
  return PreviewStep::Wipe;
}

void ShowPreview(ScrollEditorState& state, std::vector<uint8_t> marks) {
  state.PreviewMarks = std::move(marks);
  state.PreviewShown = true;
  state.PreviewTicks = kPreviewHeldTicks;
}

void ResetScrollPreview(ScrollEditorState& state, int16_t& scrollPlmHover) {
  state.PreviewShown = false;
  state.PreviewMarks.clear();
  state.PreviewTicks = 0;
  state.HoveredPlm = -1;
  scrollPlmHover = 0;
}

}  // namespace editing
