#pragma once
// The undo ring: 32 copies of the room's level layers. Step p lives in slot p mod 32. A slot is 64000
// bytes: layer-1 words from byte 0, layer-2 words from 25600, BTS bytes from 51200, 12800 blocks each
// (50 screens, the largest room Save Room accepts).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace room {

class UndoRing {
 public:
  static constexpr size_t kSlots = 32;
  static constexpr size_t kSlotBytes = 64000;
  static constexpr size_t kMaxBlocks = 12800;
  static constexpr size_t kLayer1Offset = 0;
  static constexpr size_t kLayer2Offset = 25600;
  static constexpr size_t kBtsOffset = 51200;

  // The step on screen and the newest recorded step.
  int32_t UndoPos = 0;
  int32_t UndoTop = 0;

  // What a room load does: both positions 0 and slot 0 holds the loaded layers. Layer 2 is copied only
  // when it has more than one element. False, and the ring left as it was, when the room has more
  // blocks than a slot holds.
  bool Reset(std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
             std::span<const uint16_t> layer2);

  // Slot s (0-31); empty until the ring is first used.
  std::span<const uint8_t> Slot(size_t s) const;
  uint16_t Layer1Word(size_t s, size_t block) const;
  uint16_t Layer2Word(size_t s, size_t block) const;
  uint8_t BtsByte(size_t s, size_t block) const;

 private:
  std::vector<uint8_t> buffer_;  // kSlots x kSlotBytes, allocated on first use
};

}  // namespace room
