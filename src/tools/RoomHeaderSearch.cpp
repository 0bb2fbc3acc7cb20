/*
 * Finds rooms by a breadth-first walk over door links, and turns room list entries into header PCs
 * and back. SearchLinkedRooms loads each queued header's doors into a local working set and queues
 * each destination not found before, stopping when the queue is empty. The other functions parse,
 * format and place the list file.
 */
#include "tools/RoomHeaderSearch.h"

#include <deque>

#include "room/Doors.h"
#include "room/RoomWorkingSet.h"
#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"

namespace tools {

std::set<uint32_t> SearchLinkedRooms(shell::RomFile& rom, const std::set<uint32_t>& start) {
  std::set<uint32_t> found = start;
  std::deque<uint32_t> next(start.begin(), start.end());
  // A scratch working set: the loader's own rules (at most 128 doors, the list's end, reads past
  // the image as zeros) without replacing the doors of the room on screen.
  room::RoomWorkingSet scratch;
  while (!next.empty()) {
    const uint32_t pc = next.front();
    next.pop_front();
    // A start entry above 24 bits is not loaded, but it stays in the result because found began as
    // a copy of start.
    if (pc > 0xFFFFFF) continue;
    room::LoadRoomHeaderAndDoors(rom, scratch, static_cast<int32_t>(pc));
    // RoomDoorCount may be negative or larger than the doors loaded, so clamping it to
    // 0..RoomDoors.size() keeps k inside the vector.
    const size_t doors = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(scratch.RoomDoorCount, 0)),
                                          scratch.RoomDoors.size());
    for (size_t k = 0; k < doors; ++k) {
      const uint16_t dest = scratch.RoomDoors[k].DestRoom;
      if (!FollowsDoor(dest)) continue;
      // For example, a DestRoom of $91F8 gives header PC $791F8.
      const uint32_t target = 0x70000u + dest;
      // insert's second is false for a room already found, so each room is loaded at most once and
      // door cycles end.
      if (found.insert(target).second) next.push_back(target);
    }
  }
  return found;
}

std::set<uint32_t> RoomListOffsets(const std::vector<std::string>& entries) {
  std::set<uint32_t> out;
  for (const std::string& e : entries) {
    if (const auto pc = shell::ParseHex(e); pc && *pc <= 0xFFFFFF) out.insert(*pc);
  }
  return out;
}

std::vector<std::string> UnreadableRoomListEntries(const std::vector<std::string>& entries) {
  std::vector<std::string> out;
  for (const std::string& e : entries) {
    if (const auto pc = shell::ParseHex(e); !pc || *pc > 0xFFFFFF) out.push_back(e);
  }
  return out;
}

std::vector<std::string> RoomListEntries(const std::set<uint32_t>& rooms) {
  std::vector<std::string> out;
  out.reserve(rooms.size());
  // PCs up to $FFFFF are padded to five digits and larger ones to six, so $791F8 keeps five
  // digits.
  for (uint32_t pc : rooms) out.push_back(shell::HexPad(pc, pc > 0xFFFFF ? 6 : 5));
  return out;
}

std::string RoomHeaderListText(const std::vector<std::string>& entries) {
  std::string s;
  for (const std::string& e : entries) s += e + "\r\n";
  return s;
}

std::filesystem::path RoomHeaderListPath(const std::filesystem::path& romPath) {
  return shell::RomPathWithExtension(romPath, "_MDB.txt");
}

}  // namespace tools
