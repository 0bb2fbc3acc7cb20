#pragma once
// What the main window's boxes and lists hold of the room on screen that a user can change and not save
// yet: the save reads them from here, taken from the windows as they are.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "room/RoomHeaderBoxes.h"
#include "room/StateTypes.h"

namespace room {

struct RoomWindowValues {
  RoomHeaderBoxes Header;
  std::optional<uint8_t> Tileset;  // StateGraphicSetCombo1; none: no item selected (a byte past the list)
  std::optional<uint8_t> CreSet;   // StateCRESetCombo1; none: no item selected
  bool CreSetEnabled = false;
  // RoomStatesCombo (its items and the one chosen) and the parameter boxes StateChecker1(0)-(3).
  RoomStateTypes Condition;
  // The music lists' items, each with the one chosen (-1 none): a load may have added "XX = ???".
  std::vector<std::string> MusicTrackItems, MusicControlItems;
  int MusicTrack1 = -1, MusicControl1 = -1;
  std::array<int, 2> XYScroll1{16, 16};
  bool BgData = false;             // Layer2TypeCheck(1) "BG Data" ticked
  std::array<int, 2> CountBars{};  // EnemyPLMScroll1(0) and (1)
  bool SaveWarning = false;        // "Check Unsaved Changes"
  // The level editor's scroll bars, where the user looks; none while there is no level editor.
  std::optional<std::array<int, 2>> ViewScroll;
  bool operator==(const RoomWindowValues&) const = default;
};

}  // namespace room
