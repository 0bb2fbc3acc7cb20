#pragma once
// One PLM of a state's PLM population (bank PlmSetBank). The list ends with the word $0000; readers
// also stop at an entry whose Plm is $FFFF.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace room {

struct PLMPopulationEntry {
  static constexpr size_t kSize = 6;
  static constexpr uint16_t kEndOfList = 0x0000;  // in place of Plm

  uint16_t Plm = 0;  // PLM header address in bank $84
  uint8_t X = 0;     // in blocks; 248-255 stand for -8 to -1
  uint8_t Y = 0;
  uint16_t Variable = 0;  // the PLM's argument

  static PLMPopulationEntry Read(std::span<const uint8_t> bytes);  // missing bytes read as 0
  bool Write(std::span<uint8_t> out) const;                        // false when `out` is too short
  std::array<uint8_t, kSize> Bytes() const;

  bool operator==(const PLMPopulationEntry&) const = default;
};

// A PLM block coordinate: 248-255 are -8 to -1 (drawn left of or above the room's edge).
constexpr int PlmBlockCoordinate(uint8_t v) {
  return v < 248 ? v : v - 256;
}

}  // namespace room
