#pragma once
// The state-type groups: after a room load the list RoomStatesCombo offers the loaded state's code and
// the other codes that share its editor frame; the parameter boxes StateChecker1(0)-(3) show the four
// bytes that follow the chosen entry's code.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace room {

struct RoomStateTypes {
  std::vector<std::string> Items;  // "$" + four hex digits; item 0 is the loaded code and is selected
  int Selected = 0;
  bool Enabled = true;
  int Frame = 5;                             // StateFrame1(Frame) shows the code's parameters
  std::array<std::string, 4> StateChecker1;  // E1E0, E3E2, E0, E1E0
  bool operator==(const RoomStateTypes&) const = default;
};

// `e` holds the four bytes after the chosen entry's Condition (all 0 when the entry is 4 bytes or
// shorter).
RoomStateTypes ShowRoomStateTypes(uint16_t code, const std::array<uint8_t, 4>& e);

}  // namespace room
