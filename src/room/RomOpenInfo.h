#pragma once
// What opening an image reads of it once: the feature flags, three bank bytes from the game's code and
// the room list. Nothing here but the record starts and the level-pointer forms changes until the next
// image is opened.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "room/ScrambleTable.h"
#include "room/ScrollTableExtent.h"

namespace room {

// How many times each state record's level pointer is scrambled, counting from plain (2 after two
// Encrypt Room Data runs on a plain image, -1 after Decrypt Room Data on one), by the record's PC. At
// the open every record holds the image's form, the one bit 2 gives then; a pass changes exactly the
// records it converted, a save the record it wrote. Known only until the image is opened again: another
// open takes every record by bit 2 again.
struct LevelPointerForms {
  int32_t AtOpen = 0;                 // bit 2 at the open: every record not named below
  std::map<int32_t, int32_t> Depths;  // the records changed since the open
  std::vector<int32_t> LastPass;      // the records the last pass that converted any converted
  int32_t DepthOf(int32_t recordPc) const {
    const auto it = Depths.find(recordPc);
    return it == Depths.end() ? AtOpen : it->second;
  }
};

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
  // How each state record holds its level pointer now, whatever bit 2 says.
  LevelPointerForms LevelForms;
};

}  // namespace room
