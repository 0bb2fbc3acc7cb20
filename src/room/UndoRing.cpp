/*
 * Keeps 32 copies of a room's layers in one buffer that is allocated on first use, addressed by
 * step number mod 32. Reset starts at step 0. Record advances to a new step, or rewrites the step
 * on screen, and drops the redo range. StepBack and StepForward move UndoPos between oldest_ and
 * UndoTop, and RestoreInto copies the slot at UndoPos back into the room. The two menu flags are
 * recomputed after every change and also gate the step calls.
 */
#include "room/UndoRing.h"

#include <algorithm>

namespace room {

namespace {

// Little-endian: v = $1234 stores $34, then $12.
void PutWord(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

uint16_t GetWord(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Far below the 32-bit limit; reached only after about a billion steps without a room load.
constexpr int32_t kNormaliseAbove = 1 << 30;

}  // namespace

void UndoRing::Store(size_t s, std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
                     std::span<const uint16_t> layer2) {
  // Allocated once, 2,048,000 bytes, on the first store; a ring that is never used holds no
  // buffer.
  if (buffer_.empty()) buffer_.assign(kSlots * kSlotBytes, 0);
  const size_t n = layer1.size();
  const std::span<uint8_t> slot(buffer_.data() + s * kSlotBytes, kSlotBytes);
  // A layer 2 of 0 or 1 element counts as absent. Its words are not written, and hasLayer2_
  // records this for RestoreInto.
  const bool withLayer2 = layer2.size() > 1;
  // One loop a layer, so each copies straight through.
  for (size_t i = 0; i < n; ++i) PutWord(slot, kLayer1Offset + 2 * i, layer1[i]);
  // A BTS shorter than layer 1 is padded with zeros, so the first n bytes never keep bytes of an
  // earlier step.
  for (size_t i = 0; i < n; ++i) slot[kBtsOffset + i] = i < bts.size() ? bts[i] : 0;
  if (withLayer2) {
    for (size_t i = 0; i < n; ++i) PutWord(slot, kLayer2Offset + 2 * i, i < layer2.size() ? layer2[i] : 0);
  }
  blocks_[s] = static_cast<uint32_t>(n);
  hasLayer2_[s] = withLayer2;
}

void UndoRing::ShowItems() {
  mnuUndoRedoEnabled[0] = UndoPos > oldest_;
  mnuUndoRedoEnabled[1] = UndoPos < UndoTop;
}

void UndoRing::Normalise() {
  if (UndoTop < kNormaliseAbove) return;
  // Shifts by a multiple of 32, so SlotOf gives the same slot for each position. Example: oldest_
  // 1073741830 gives a shift of 1073741824, and oldest_ becomes 6. The shift never exceeds
  // oldest_, so no position goes negative.
  const int32_t shift = oldest_ / static_cast<int32_t>(kSlots) * static_cast<int32_t>(kSlots);
  UndoPos -= shift;
  UndoTop -= shift;
  oldest_ -= shift;
}

bool UndoRing::Reset(std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
                     std::span<const uint16_t> layer2) {
  if (layer1.size() > kMaxBlocks) return false;
  UndoPos = 0;
  UndoTop = 0;
  oldest_ = 0;
  Store(0, layer1, bts, layer2);
  mnuUndoRedoEnabled = {false, false};
  return true;
}

bool UndoRing::Record(int32_t n, std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
                      std::span<const uint16_t> layer2) {
  if (n < 0 || layer1.size() > kMaxBlocks) return false;
  if (n > 0) {
    UndoPos += 1;
    // The slot about to be written held step UndoPos - 32.
    oldest_ = std::max(oldest_, UndoPos - static_cast<int32_t>(kSlots) + 1);
  }
  // Setting the top to the position drops every redo step above it, for n = 0 as well as n = 1.
  UndoTop = UndoPos;
  Store(SlotOf(UndoPos), layer1, bts, layer2);
  Normalise();
  ShowItems();
  return true;
}

bool UndoRing::StepBack() {
  // Both the menu flag and the bounds are checked, so a flag left enabled cannot move past the
  // oldest kept step.
  if (!mnuUndoRedoEnabled[0] || UndoPos <= oldest_) return false;
  --UndoPos;
  ShowItems();
  return true;
}

bool UndoRing::StepForward() {
  if (!mnuUndoRedoEnabled[1] || UndoPos >= UndoTop) return false;
  ++UndoPos;
  ShowItems();
  return true;
}

void UndoRing::RestoreInto(std::vector<uint16_t>& layer1, std::vector<uint8_t>& bts,
                           std::vector<uint16_t>& layer2) const {
  if (buffer_.empty()) return;
  const size_t s = SlotOf(UndoPos);
  const std::span<const uint8_t> slot(buffer_.data() + s * kSlotBytes, kSlotBytes);
  // Copies no more blocks than the slot recorded or the room now holds, so a slot from a larger
  // earlier room never writes past the arrays.
  const size_t n = std::min<size_t>(blocks_[s], layer1.size());
  const bool roomHasLayer2 = layer2.size() > 1;
  for (size_t i = 0; i < n; ++i) layer1[i] = GetWord(slot, kLayer1Offset + 2 * i);
  const size_t nBts = std::min(n, bts.size());
  for (size_t i = 0; i < nBts; ++i) bts[i] = slot[kBtsOffset + i];
  if (!roomHasLayer2) return;
  const size_t nLayer2 = std::min(n, layer2.size());
  for (size_t i = 0; i < nLayer2; ++i) layer2[i] = hasLayer2_[s] ? GetWord(slot, kLayer2Offset + 2 * i) : 0;
}

std::span<const uint8_t> UndoRing::Slot(size_t s) const {
  if (buffer_.empty() || s >= kSlots) return {};
  return std::span<const uint8_t>(buffer_.data() + s * kSlotBytes, kSlotBytes);
}

uint16_t UndoRing::Layer1Word(size_t s, size_t block) const {
  const auto slot = Slot(s);
  // A slot not yet allocated, a slot number above 31 or a block beyond 12799 reads as 0.
  if (slot.empty() || block >= kMaxBlocks) return 0;
  return GetWord(slot, kLayer1Offset + 2 * block);
}

uint16_t UndoRing::Layer2Word(size_t s, size_t block) const {
  const auto slot = Slot(s);
  if (slot.empty() || block >= kMaxBlocks) return 0;
  return GetWord(slot, kLayer2Offset + 2 * block);
}

}  // namespace room
