#pragma once
// One enemy of a state's enemy population (bank $A1 or $A2). The list ends with the species word
// $FFFF, followed by the one-byte count of enemies to kill to clear the room.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace room {

struct EnemyPopulationEntry {
  static constexpr size_t kSize = 16;
  static constexpr uint16_t kEndOfList = 0xFFFF;  // in place of Species

  uint16_t Species = 0;  // species header address in bank $A0
  uint16_t X = 0;        // in pixels
  uint16_t Y = 0;
  uint16_t Tilemaps = 0;
  uint16_t Special = 0;
  uint16_t Graphics = 0;
  uint16_t Speed = 0;
  uint16_t Speed2 = 0;

  static EnemyPopulationEntry Read(std::span<const uint8_t> bytes);  // missing bytes read as 0
  bool Write(std::span<uint8_t> out) const;                          // false when `out` is too short
  std::array<uint8_t, kSize> Bytes() const;

  bool operator==(const EnemyPopulationEntry&) const = default;
};

}  // namespace room
