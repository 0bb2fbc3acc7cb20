#pragma once
// Choosing a state of the loaded room: the condition code's parameter frame, and the state list's
// Click, which asks about unsaved changes and loads the chosen state of the same room.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/Program.h"
#include "shell/Seams.h"

namespace room {

// A state list entry: the first four characters are the condition code, the number after the last
// blank its occurrence in the room (1 for the first state with that code). Nothing when either part
// is not a number, or the occurrence is 0.
struct StateItem {
  uint16_t Code = 0;
  uint16_t Occurrence = 1;
};
std::optional<StateItem> ParseStateItem(std::string_view text);

// The state editor frame a condition code brings to the front, with the captions it sets. Captions
// left empty keep what the frame shows.
struct StateFrameSettings {
  int Frame = 5;  // StateFrame1(Frame)
  std::optional<std::string> StateLabel2, StateDesc1_1, StateDesc1_2, StateDesc1_3;
  bool ShowD820 = false;  // StateTextLabel(2) over the address box
  bool Show078D = false;  // StateTextLabel(3)
  // StateChecker1(0), the memory address, can be typed in unless a fixed address covers it.
  bool AddressBoxEnabled() const { return !ShowD820 && !Show078D; }
  bool operator==(const StateFrameSettings&) const = default;
};
// RoomStatesCombo's Click: the code is the last four characters of the list's text.
StateFrameSettings RoomStatesCombo_Click(std::string_view comboText);

// What the state list's Click needs of the main window and the level editor.
struct StateListHost {
  std::function<bool()> SaveWarningTicked;                   // "Check Unsaved Changes"
  std::function<std::string()> StateListText;                // TestCodeList1's text
  std::function<int()> StateListIndex;                       // its selected index
  std::function<std::string(int)> StateListItem;             // the text of its item at an index
  std::function<void(const std::string&)> SetStateListText;  // selects that entry, as a change by code
  std::function<std::string()> RoomListText;                 // MDBCombo's text
  std::function<std::pair<int32_t, int32_t>()> LevelScroll;  // MapHScroll1 and MapVScroll1
};

enum class StatePick {
  Ignored,    // the list's Tag was not 0: a selection made by code
  Kept,       // the unsaved-changes question was cancelled, or its save refused
  NotLoaded,  // the entry or the room list's text is no state, or the load failed
  Loaded,
};
// TestCodeList1's Click. A state that does not load leaves the list on the state shown, so that a
// save cannot write the shown state's data into the one that failed.
StatePick TestCodeList1_Click(app::Program& program, shell::Seams& seams, const StateListHost& host);

// The room and state on screen (NewMDBText1, NewStateText1) loaded again, as another state of the same
// room, with the view placed at `view` (blocks; none: at ViewScrollX/Y). The load clears the
// scroll-PLM marks, so the scroll-PLM mode ends, as at a pick. False when they name nothing or the
// load failed; a load that fails changes nothing of the room on screen.
bool ReloadStateOnScreen(app::Program& program, shell::Seams& seams,
                         const std::optional<std::array<int32_t, 2>>& view = std::nullopt);

// The same, for a step that wrote the image under the room on screen (a resize, Save Pointers, a
// patch): `view` is where the user looks, and the view stays there unless a door is being followed.
// False when the load failed, and the room on screen is then as it was.
bool ReloadRoomOnScreen(app::Program& program, shell::Seams& seams,
                        const std::optional<std::array<int32_t, 2>>& view);

}  // namespace room
