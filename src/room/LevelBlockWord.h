#pragma once
// One 16x16 block of a level layer: block number, flips and, in layer 1, the block type.
#include <cstdint>
#include <string_view>

namespace room {

enum class BlockType : uint8_t {
  Air = 0,
  Slope = 1,
  AirXRay = 2,
  Treadmill = 3,
  AirShot = 4,
  HCopy = 5,
  Unused = 6,
  AirBomb = 7,
  Solid = 8,
  Door = 9,
  Spike = 10,
  Crumble = 11,
  Shot = 12,
  VCopy = 13,
  Grapple = 14,
  Bomb = 15,
};

// The name the program shows for a block type ("Air", "Slope", ... "Bomb").
std::string_view BlockTypeName(BlockType type);

struct LevelBlockWord {
  uint16_t Value = 0;

  static constexpr uint16_t kBlockMask = 0x03FF;  // bits 0-9
  static constexpr uint16_t kXFlip = 0x0400;      // bit 10
  static constexpr uint16_t kYFlip = 0x0800;      // bit 11
  static constexpr int kTypeShift = 12;           // bits 12-15

  constexpr uint16_t BlockNumber() const { return Value & kBlockMask; }
  constexpr bool XFlip() const { return (Value & kXFlip) != 0; }
  constexpr bool YFlip() const { return (Value & kYFlip) != 0; }
  constexpr BlockType Type() const { return static_cast<BlockType>(Value >> kTypeShift); }

  constexpr LevelBlockWord WithBlockNumber(uint16_t n) const {
    return {static_cast<uint16_t>((Value & ~kBlockMask) | (n & kBlockMask))};
  }
  constexpr LevelBlockWord WithXFlip(bool on) const {
    return {static_cast<uint16_t>(on ? Value | kXFlip : Value & ~kXFlip)};
  }
  constexpr LevelBlockWord WithYFlip(bool on) const {
    return {static_cast<uint16_t>(on ? Value | kYFlip : Value & ~kYFlip)};
  }
  constexpr LevelBlockWord WithType(BlockType t) const {
    return {static_cast<uint16_t>((Value & 0x0FFF) | static_cast<uint16_t>(t) << kTypeShift)};
  }

  constexpr bool operator==(const LevelBlockWord&) const = default;
};

}  // namespace room
