#pragma once
// The room header in bank $8F; the state entry list follows it directly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace room {

struct RoomHeader {
  static constexpr size_t kSize = 11;

  uint8_t Index = 0;  // room index; $80 and above keep the enemy population in bank $A2
  uint8_t Area = 0;   // area number 0-7
  uint8_t MapX = 0;   // position on the area map
  uint8_t MapY = 0;
  uint8_t Width = 0;  // in screens of 16 blocks
  uint8_t Height = 0;
  uint8_t UpScroller = 0;
  uint8_t DownScroller = 0;
  uint8_t SpecialGfx = 0;    // special graphics flag
  uint16_t DoorListPtr = 0;  // bank-$8F pointer to the room's door-out list
  static constexpr size_t kDoorListPtrAt = 9;

  // Missing bytes of a short span read as 0.
  static RoomHeader Read(std::span<const uint8_t> bytes);
  // False, and nothing written, when `out` is shorter than kSize.
  bool Write(std::span<uint8_t> out) const;
  std::array<uint8_t, kSize> Bytes() const;

  bool operator==(const RoomHeader&) const = default;
};

// $A2 for a room index of $80 or more, else $A1.
constexpr uint8_t EnemyPopulationBankFor(uint8_t index) {
  return index >= 0x80 ? 0xA2 : 0xA1;
}

}  // namespace room
