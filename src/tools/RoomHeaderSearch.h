#pragma once
// "Search MDB Entries": every room reachable through door links from a starting set, for building the
// room list of an image whose rooms are not all listed. The search reads headers and door lists into
// its own structures: the room on screen (its doors included) is never touched.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace shell {
class RomFile;
}

namespace tools {

// A door's DestRoom is followed when, read as a signed 16-bit number, it is below -1 ($8000-$FFFE);
// its header lies at PC $70000 + DestRoom.
constexpr bool FollowsDoor(uint16_t destRoom) { return destRoom >= 0x8000 && destRoom != 0xFFFF; }

// The starting rooms (header PCs) and every room reachable from them, in ascending order. Entries
// are compared as numbers, so "791f8" and "791F8" are one room.
std::set<uint32_t> SearchLinkedRooms(shell::RomFile& rom, const std::set<uint32_t>& start);

// The room list entries as header PCs; entries that are not hex are left out.
std::set<uint32_t> RoomListOffsets(const std::vector<std::string>& entries);
// The entries RoomListOffsets leaves out, in list order: "Append" keeps them in the rebuilt list.
std::vector<std::string> UnreadableRoomListEntries(const std::vector<std::string>& entries);
// Five upper-case hex digits an entry, as the room list holds them.
std::vector<std::string> RoomListEntries(const std::set<uint32_t>& rooms);
// The result file's text: one entry a line, each ended by CR LF.
std::string RoomHeaderListText(const std::vector<std::string>& entries);
// <image path without its extension>_MDB.txt.
std::filesystem::path RoomHeaderListPath(const std::filesystem::path& romPath);

}  // namespace tools
