#pragma once
// What saving the room keeps from one save to the next.
#include <cstdint>

#include "room/LevelEntries.h"

namespace room {

// State of saving kept between saves (in Program::roomSave).
struct RoomSaveState {
  int32_t CurrentMdb = 0;  // header PC of the room last saved
  int32_t NewCompressedSize = 0;
  int32_t OldCompressedSize = 0;
  // The size text reuses its last level_entries.txt lookup while this is set; the room canvas clears it
  // when a paint ends.
  bool LevelEntryCacheValid = false;
  LevelEntrySpace LevelEntryCache;
  // level_entries.txt of the open image, read once and again only when it changes.
  LevelEntriesFile LevelEntries;
  // Save Pointers without "Overwrite Data": only the header, the state entry and its record are written.
  bool SavePointersOnly = false;
  // Tag 1 of the "Overwrite Data" box PointerCopy (Save Pointers with it ticked): no space question.
  bool OverwriteData = false;
};

}  // namespace room
