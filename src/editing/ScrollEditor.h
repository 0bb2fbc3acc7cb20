#pragma once
// The scroll editor: clicks in the 8 x 8 zoom cycle a screen's scroll value, or, while a scroll PLM's
// change list is being edited, that screen's mark in the list; and the hover preview that shows a
// scroll PLM's list while the mouse rests on its marker.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "room/RoomWorkingSet.h"

namespace shell {
class KeptRead;
}

namespace editing {

// The change list being edited in the scroll-PLM mode: where it lies and how much room it has.
struct ScrollPlmEdit {
  int PlmIndex = -1;
  uint8_t AddrLo = 0, AddrHi = 0, AddrBank = 0;
  int64_t Pc = 0;
  size_t StoredBytes = 0;  // a rewritten list may not be longer
  std::vector<std::pair<uint8_t, uint8_t>> Kept;  // stored pairs the marks cannot show
  // The list as read, its stored bytes (shell/KeptRead.h): the save writes over it only while the file
  // still holds it, or when the user overwrites another program's save.
  std::shared_ptr<shell::KeptRead> ListRead;
  // The room state it was read for: in another one the marks belong to no list.
  int32_t HeaderPc = -1;
  std::string StateCode;
  uint16_t Occurrence = 0;
};

struct ScrollEditorState {
  // Set when a list was read for the scroll-PLM mode; none: there is no list to save.
  std::optional<ScrollPlmEdit> Edit;

  // The hover preview. Its marks are its own: the list being edited keeps room.ScrollPlmData.
  int16_t PreviewTicks = 0;
  int HoveredPlm = -1;  // the scroll PLM whose marker the mouse rests on (last one)
  std::vector<uint8_t> PreviewMarks;
  bool PreviewShown = false;
};

// The ticks of the hover preview: shown at 40 ticks of hovering, held at 150, and wiped when the count
// falls back to 40 after the mouse left (110 ticks later).
inline constexpr int16_t kPreviewShowTicks = 40;
inline constexpr int16_t kPreviewHeldTicks = 150;

// The screen under canvas pixel (x, y) of the scroll editor's zoom (128 pixels a screen); nothing
// outside the room.
std::optional<int32_t> ScrollScreenAt(const room::RoomWorkingSet& room, int32_t widthBlocks,
                                      int32_t heightBlocks, double x, double y);

// A press of `button` (1 left, 2 right) on (x, y) in the scroll editor's zoom: the screen's scroll
// value, or in the scroll-PLM mode its mark, steps on. Returns the screen changed; nothing when the room
// has no scroll table, the point is outside it or the button is another. A scroll value change sets
// RoomChanged, so the unsaved-changes question covers it.
std::optional<int32_t> EditScrollAtPoint(room::RoomWorkingSet& room, int32_t widthBlocks, int32_t heightBlocks,
                                         bool scrollPlmMode, double x, double y, int button);

// The mouse rests on PLM marker `index` without a button (a PLM that is not a scroll PLM ends the
// hover; another scroll PLM starts the count again).
void HoverPlmMarker(ScrollEditorState& state, int16_t& scrollPlmHover,
                    const std::vector<room::PLMPopulationEntry>& population, int index);

enum class PreviewStep { None, Show, Wipe };
// One heartbeat tick of the preview. scrolls: "Scrolls" ticked; showPlm: "Show Scroll PLM Changes"
// ticked. Show: read the hovered PLM's list (ShowPreview); Wipe: the marks go (done here).
PreviewStep AnimateScrollPLMPreview(ScrollEditorState& state, int16_t& scrollPlmHover, bool scrolls,
                                    bool showPlm);
// The preview takes the marks read for the hovered PLM.
void ShowPreview(ScrollEditorState& state, std::vector<uint8_t> marks);
// A room load: a preview of the last room's PLM is neither shown nor counted on in the new one.
void ResetScrollPreview(ScrollEditorState& state, int16_t& scrollPlmHover);

}  // namespace editing
