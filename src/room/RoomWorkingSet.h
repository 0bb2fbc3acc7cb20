#pragma once
// The room working set: the loaded room, filled and written back by the room subsystem.
#include <cstdint>
#include <vector>

namespace room {

struct RoomWorkingSet {
  std::vector<uint16_t> Layer1;
  std::vector<uint16_t> Layer2;  // one element when the room has no layer 2
  std::vector<uint8_t> Bts;
  bool RoomChanged = false;
};

}  // namespace room
