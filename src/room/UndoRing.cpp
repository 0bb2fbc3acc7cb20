#include "room/UndoRing.h"

namespace room {

namespace {

void PutWord(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

bool UndoRing::Reset(std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
                     std::span<const uint16_t> layer2) {
  const size_t n = layer1.size();
  if (n > kMaxBlocks) return false;
  if (buffer_.empty()) buffer_.assign(kSlots * kSlotBytes, 0);
  UndoPos = 0;
  UndoTop = 0;
  const std::span<uint8_t> slot(buffer_.data(), kSlotBytes);
  const bool hasLayer2 = layer2.size() > 1;
  for (size_t i = 0; i < n; ++i) {
    PutWord(slot, kLayer1Offset + 2 * i, layer1[i]);
    slot[kBtsOffset + i] = i < bts.size() ? bts[i] : 0;
    if (hasLayer2) PutWord(slot, kLayer2Offset + 2 * i, i < layer2.size() ? layer2[i] : 0);
  }
  return true;
}

std::span<const uint8_t> UndoRing::Slot(size_t s) const {
  if (buffer_.empty() || s >= kSlots) return {};
  return std::span<const uint8_t>(buffer_.data() + s * kSlotBytes, kSlotBytes);
}

uint16_t UndoRing::Layer1Word(size_t s, size_t block) const {
  const auto slot = Slot(s);
  if (slot.empty() || block >= kMaxBlocks) return 0;
  return static_cast<uint16_t>(slot[kLayer1Offset + 2 * block] | slot[kLayer1Offset + 2 * block + 1] << 8);
}

uint16_t UndoRing::Layer2Word(size_t s, size_t block) const {
  const auto slot = Slot(s);
  if (slot.empty() || block >= kMaxBlocks) return 0;
  return static_cast<uint16_t>(slot[kLayer2Offset + 2 * block] | slot[kLayer2Offset + 2 * block + 1] << 8);
}

uint8_t UndoRing::BtsByte(size_t s, size_t block) const {
  const auto slot = Slot(s);
  if (slot.empty() || block >= kMaxBlocks) return 0;
  return slot[kBtsOffset + block];
}

}  // namespace room
