/*
 * Flips one block in a room's working set. FlipBlock toggles the X or Y flip bit of that layer's
 * word, and on layer 1 it runs a slope's BTS through FlipSlopeBTS; the two copy options can hold
 * back either change.
 */
#include "editing/BlockFlip.h"

#include "editing/TileClipboard.h"
#include "room/LevelBlockWord.h"
#include "room/RoomWorkingSet.h"

namespace editing {

uint8_t FlipSlopeBTS(uint8_t bts, bool horizontal) {
  // Flipping twice restores the value: BTS $05 flipped horizontally gives $45, then $05 again;
  // flipped vertically it gives $85.
  return static_cast<uint8_t>(bts ^ (horizontal ? 0x40 : 0x80));
}

bool FlipBlock(room::RoomWorkingSet& room, int32_t index, bool horizontal, bool layer1,
               const std::array<bool, 2>& copyOptions) {
  if (index < 0) return false;
  const size_t i = static_cast<size_t>(index);
  const uint16_t flipBit = horizontal ? room::LevelBlockWord::kXFlip : room::LevelBlockWord::kYFlip;
  if (!layer1) {
    if (i >= room.Layer2.size()) return false;
    if (!copyOptions[kBtsOnly]) room.Layer2[i] ^= flipBit;
    // Returns true even when "BTS Only" left the word unchanged.
    return true;
  }
  if (i >= room.Layer1.size()) return false;
  if (!copyOptions[kBtsOnly]) room.Layer1[i] ^= flipBit;
  // The type is read from the word after the toggle. A Bts array shorter than layer 1 skips the
  // mirror but still returns true.
  const bool slope = room::LevelBlockWord{room.Layer1[i]}.Type() == room::BlockType::Slope;
  if (!copyOptions[kGraphicOnly] && slope && i < room.Bts.size()) {
    room.Bts[i] = FlipSlopeBTS(room.Bts[i], horizontal);
  }
  return true;
}

}  // namespace editing
