#pragma once
// The door clipboard: doors leading into rooms, built from a door block of the room on screen and
// linked later from another room's door editor.
#include <cstddef>
#include <string>
#include <string_view>

#include "room/DoorRecord.h"

namespace room {

struct SavedDoor {
  static constexpr size_t kLabelLength = 50;  // fixed width, padded with spaces
  static constexpr size_t kKeyLength = 10;    // "$" + five-digit header PC + " $" + two-digit BTS

  std::string Label = std::string(kLabelLength, ' ');
  DoorRecord Door;

  std::string_view Key() const { return std::string_view(Label).substr(0, kKeyLength); }
};

}  // namespace room
