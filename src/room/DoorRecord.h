#pragma once
// A door leading out of a room: 12 bytes in bank $83, reached through the room's door-out list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace room {

struct DoorRecord {
  static constexpr size_t kSize = 12;

  uint16_t DestRoom = 0;  // "Room ID": bank-$8F address of the destination room's header
  uint8_t Flags = 0;      // "Door Bitflag"
  uint8_t Direction = 0;  // bits 0-1: 0 right, 1 left, 2 down, 3 up; bit 2: the door has a cap
  uint8_t CapX = 0;       // in blocks
  uint8_t CapY = 0;
  uint8_t ScreenX = 0;  // destination screen
  uint8_t ScreenY = 0;
  uint16_t SpawnDistance = 0;
  uint16_t DoorAsm = 0;  // 0 for none

  static DoorRecord Read(std::span<const uint8_t> bytes);  // missing bytes read as 0
  bool Write(std::span<uint8_t> out) const;                // false when `out` is too short
  std::array<uint8_t, kSize> Bytes() const;

  bool HasDoorCap() const { return (Direction & 4) != 0; }

  bool operator==(const DoorRecord&) const = default;
};

}  // namespace room
