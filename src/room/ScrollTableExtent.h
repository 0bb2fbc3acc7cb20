#pragma once
// Where a scroll table ends. A table has no length of its own: it holds Width x Height bytes of the room
// that points at it, and the next record may follow it directly. So a table is taken to end at the next
// record start the room list reaches (room headers, state records, door lists and scroll tables of
// every listed room), and in any case at its bank's end and the file's end. A room grown past its table
// would otherwise read the next table as its own scrolls and write its new screens over it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "room/StateList.h"

namespace shell {
class RomFile;
struct ShellState;
}  // namespace shell

namespace room {

struct RecordStarts {
  // Rooms read of the room list at most; a longer list is read this far.
  static constexpr size_t kMaxRooms = 4096;

  bool Built = false;
  // Header PC -> the PCs where that room's records start.
  std::map<int32_t, std::vector<int32_t>> ByRoom;
};

// Reads the record starts of every room of `roomList` (five-digit header PCs) once; nothing when built.
void EnsureRecordStarts(RecordStarts& starts, shell::RomFile& rom, const shell::ShellState& s,
                        uint8_t scrollBank, const std::vector<std::string>& roomList, const StateList& states);
// Reads one room's record starts again (after a save changed its pointers); a room the index does not
// hold stays out of it.
void RefreshRoomRecordStarts(RecordStarts& starts, shell::RomFile& rom, const shell::ShellState& s,
                             uint8_t scrollBank, int32_t headerPc, const StateList& states);

// The bytes from `scrollPc` that belong to the table there: up to the next record start after it, its
// bank's end and `dataLength` (the image's length without a copier header).
size_t ScrollTableExtent(const RecordStarts& starts, int32_t scrollPc, int64_t dataLength);

}  // namespace room
