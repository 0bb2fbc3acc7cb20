#pragma once
// The change list of a scroll PLM (PLM $B703): pairs of (screen, scroll value) that the game applies to
// the room's scroll table when it runs the PLM, ended by a byte with bit 7 set where a screen would be.
// The list sits at the PLM's variable in the scroll-PLM bank and has no length of its own: the bytes
// after its end mark belong to other data, so a rewritten list may use only the bytes the stored one took.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "room/PLMPopulationEntry.h"

namespace shell {
class RomFile;
}

namespace room {

inline constexpr uint16_t kScrollPlm = 0xB703;
inline constexpr uint8_t kScrollPlmEndMark = 0x80;
// A list is read this far at most (one pair for each screen index $00-$7F, then the end mark).
inline constexpr size_t kMaxScrollPlmPairs = 128;
inline constexpr size_t kMaxScrollPlmListBytes = 2 * kMaxScrollPlmPairs + 1;

// True when entry `index` of the population is a scroll PLM.
bool IsScrollPLM(std::span<const PLMPopulationEntry> population, int index);

// A list as read, in the terms of the room it is shown on.
struct ScrollPlmList {
  // One mark a screen: 0 = untouched, 1-3 = the list sets the screen's scroll to mark - 1.
  std::vector<uint8_t> Marks;
  // Pairs the marks cannot show: a screen outside the room or a value above 2. They stay in the list
  // when it is written back, unless the user marks that screen.
  std::vector<std::pair<uint8_t, uint8_t>> Kept;
  // The bytes the stored list takes, its end mark included: the room a rewritten list has.
  size_t StoredBytes = 0;
  bool EndMark = false;  // false: the bytes ran out (bank or file end) or 128 pairs came without one
};

// Reads a list from `bytes` (what lies between its address and its bank's or the file's end) for a room
// of `screens` screens.
ScrollPlmList ReadScrollPlmChanges(std::span<const uint8_t> bytes, size_t screens);
// Reads the list at PC `pc`, never past its bank's end or the image's data (`dataLength` bytes).
// Nothing when `pc` lies outside the data.
std::optional<ScrollPlmList> ReadScrollPlmListAt(shell::RomFile& rom, int64_t pc, int64_t dataLength,
                                                 size_t screens);

// The bytes of a list: one pair for every marked screen and every kept pair whose screen is not marked,
// in ascending screen order, then $80.
std::vector<uint8_t> EncodeScrollPlmChanges(std::span<const uint8_t> marks,
                                            std::span<const std::pair<uint8_t, uint8_t>> kept = {});

}  // namespace room
