/*
 * Builds what the state-type controls show after a room load. The loaded condition code comes
 * first and is selected, followed by the other codes of the fixed group that holds it, in group
 * order, and the group's enabled flag and frame number are copied over. A code found in no group
 * is listed alone and keeps the defaults. The four parameter texts come from the four bytes after
 * the entry's code.
 */
#include "room/StateTypes.h"

#include <algorithm>

#include "shell/HexText.h"

namespace room {

namespace {

struct Group {
  std::vector<uint16_t> Codes;  // in the order they are offered
  bool Enabled;
  int Frame;
};

// A code of a group is offered with the group's other codes after it, in the group's order.
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {{0xE5E6}, false, 0},
      {{0xE5EB}, false, 3},
      {{0xE5FF, 0xE640, 0xE652, 0xE669, 0xE678}, true, 1},
      {{0xE612, 0xE629}, true, 2},
      {{0xFF77, 0xFF85, 0xFF94, 0xFFA2}, true, 4},
      {{0xFFB0}, false, 0},
  };
  return groups;
}

std::string Item(uint16_t code) {
  std::string t(1, '$');
  t.append(shell::HexPad(code, 4));
  return t;
}

}  // namespace

RoomStateTypes ShowRoomStateTypes(uint16_t code, const std::array<uint8_t, 4>& e) {
  RoomStateTypes t;
  t.Items.push_back(Item(code));
  t.Selected = 0;
  const auto& groups = Groups();
  const auto g = std::find_if(groups.begin(), groups.end(), [code](const Group& gr) {
    return std::find(gr.Codes.begin(), gr.Codes.end(), code) != gr.Codes.end();
  });
  if (g != groups.end()) {
    for (uint16_t other : g->Codes) {
      if (other != code) t.Items.push_back(Item(other));
    }
    t.Enabled = g->Enabled;
    t.Frame = g->Frame;
  }
  // The higher byte is written first, so the little-endian word reads as one hex number: e[1] =
  // $12 and e[0] = $34 give "1234".
  t.StateChecker1[0] = shell::HexPad(e[1], 2) + shell::HexPad(e[0], 2);
  t.StateChecker1[1] = shell::HexPad(e[3], 2) + shell::HexPad(e[2], 2);
  t.StateChecker1[2] = shell::HexPad(e[0], 2);
  t.StateChecker1[3] = shell::HexPad(e[1], 2) + shell::HexPad(e[0], 2);
  return t;
}

}  // namespace room
