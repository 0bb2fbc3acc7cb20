#pragma once
// The doors leading out of the loaded room: the room header's door list (bank $8F) of bank-$83
// addresses, each naming a 12-byte door record.
#include <cstdint>
#include <vector>

#include "room/RoomWorkingSet.h"

namespace shell {
class RomFile;
struct ShellState;
}  // namespace shell

namespace room {

inline constexpr int kMaxDoors = 128;
inline constexpr uint8_t kDoorListBank = 0x8F;
inline constexpr uint8_t kDoorRecordBank = 0x83;

// The record addresses of the door list at `listPc`: words with bit 15 set, at most 128, ending at the
// first other word, at the end of the list's bank, or at a record that would cross the end of bank $83.
std::vector<uint16_t> ReadDoorList(shell::RomFile& rom, int32_t listPc);

// Reads the room header at `headerPc` into CurrentRoomHeader, then DoorLabel, RoomDoors (one zeroed
// record for a room without doors), RoomDoorCount and DoorPc.
void LoadRoomHeaderAndDoors(shell::RomFile& rom, RoomWorkingSet& ws, int32_t headerPc);
// The same on the image at RomPath; false when it cannot be opened (nothing changes then).
bool LoadRoomHeaderAndDoors(const shell::ShellState& s, RoomWorkingSet& ws, int32_t headerPc);

// The bank-$83 addresses of the loaded doors, in list order (what the door list holds).
std::vector<uint16_t> DoorPointers(const RoomWorkingSet& ws);

}  // namespace room
