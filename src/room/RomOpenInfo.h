#pragma once
// What opening an image reads of it once: the feature flags, three bank bytes from the game's code and
// the room list. Nothing here but the record starts changes until the next image is opened.
#include <cstdint>
#include <string>
#include <vector>

#include "room/ScrambleTable.h"
#include "room/ScrollTableExtent.h"

namespace room {

struct RomOpenInfo {
  // Byte at PC 0. Bits 0-1: CRE-set mode (1 or 2 enable the CRE-set lists); bit 2: level-data pointers
  // are stored scrambled.
  uint8_t RomFeatureFlags = 0;
  // The table the level-data pointers are scrambled with: the image's own file, else the built-in one.
  ScrambleTable LevelKeys = kBuiltInScrambleTable;
  // Bank of every room's PLM population (PC $204AC).
  uint8_t PlmSetBank = 0x8F;
  // Bank of the scroll-PLM change lists (PC $20B60).
  uint8_t ScrollPlmBank = 0x8F;
  // Bank of the rooms' scroll tables, from the game's code at PC $1687B.
  uint8_t ScrollBank = 0x8F;
  // The room list MDBCombo: each entry the room header's PC offset as five hex digits, in file order.
  std::vector<std::string> RoomList;
  // Where the room list's records start, read at the first room load (the state list is needed) and
  // renewed for a room when a save changes it: the ends of the scroll tables.
  ::room::RecordStarts RecordStarts;
  // Bit 2 at PC 0 when the image was opened, and Encrypt Room Data runs minus Decrypt Room Data runs
  // since: together they say how the records hold their level pointers now.
  bool ScrambledAtOpen = false;
  int32_t LevelPointerPasses = 0;
};

// How many times the records' level pointers are scrambled, counting from the image as it was opened.
constexpr int32_t RecordScrambleDepth(const RomOpenInfo& info) {
  return (info.ScrambledAtOpen ? 1 : 0) + info.LevelPointerPasses;
}

// A level pointer reads right, and may be written, only while bit 2 of the byte at PC 0 says what the
// records hold.
constexpr bool LevelPointersReadRight(const RomOpenInfo& info, uint8_t flagsNow) {
  return ((flagsNow & kScrambledPointersFlag) != 0 ? 1 : 0) == RecordScrambleDepth(info);
}

}  // namespace room
