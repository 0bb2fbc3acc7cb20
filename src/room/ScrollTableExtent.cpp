/*
 * Finds where scroll tables end by indexing record starts over the room list. EnsureRecordStarts
 * reads each listed room's header, door list, state records and scroll tables once.
 * RefreshRoomRecordStarts rereads one indexed room after a save. ScrollTableExtent takes the
 * nearest indexed start after a table, capped by its bank's end and the data's end.
 */
#include "room/ScrollTableExtent.h"

#include <algorithm>

#include "room/BankEnd.h"
#include "room/RecordIo.h"
#include "room/RoomHeader.h"
#include "room/RoomStateData.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"

namespace room {

namespace {

constexpr uint8_t kHeaderBank = 0x8F;

std::vector<int32_t> ReadRoomStarts(shell::RomFile& rom, const shell::ShellState& s, uint8_t scrollBank,
                                    int32_t headerPc, const StateList& states) {
  // The header is a start too, so a table lying just before another room's header ends there.
  std::vector<int32_t> out{headerPc};
  const RoomHeader header = ReadRecord<RoomHeader>(rom, headerPc);
  // Only a door-list pointer of $8000 or above is converted and indexed.
  if (header.DoorListPtr >= 0x8000) {
    out.push_back(shell::PointerToPc(s, static_cast<uint8_t>(header.DoorListPtr),
                                     static_cast<uint8_t>(header.DoorListPtr >> 8), kHeaderBank));
  }
  // The walk is bounded by its bank and its entry count; a failed walk still gives what it read.
  const StateWalkResult walk = WalkStates(rom, headerPc, states);
  for (const WalkedState& st : walk.States) {
    out.push_back(st.StateDataPc);
    const RoomStateData d = ReadRecord<RoomStateData>(rom, st.StateDataPc);
    if (d.HasScrollTable()) {
      out.push_back(shell::PointerToPc(s, static_cast<uint8_t>(d.ScrollPtr),
                                       static_cast<uint8_t>(d.ScrollPtr >> 8), scrollBank));
    }
  }
  return out;
}

}  // namespace

void EnsureRecordStarts(RecordStarts& starts, shell::RomFile& rom, const shell::ShellState& s,
                        uint8_t scrollBank, const std::vector<std::string>& roomList, const StateList& states) {
  if (starts.Built) return;
  starts.Built = true;
  const size_t n = std::min(roomList.size(), RecordStarts::kMaxRooms);
  for (size_t i = 0; i < n; ++i) {
    const auto pc = shell::ParseHex(roomList[i]);
    if (!pc || *pc > 0xFFFFFF) continue;
    const auto headerPc = static_cast<int32_t>(*pc);
    // A header PC listed twice is read once.
    if (starts.ByRoom.count(headerPc)) continue;
    starts.ByRoom[headerPc] = ReadRoomStarts(rom, s, scrollBank, headerPc, states);
  }
}

void RefreshRoomRecordStarts(RecordStarts& starts, shell::RomFile& rom, const shell::ShellState& s,
                             uint8_t scrollBank, int32_t headerPc, const StateList& states) {
  auto it = starts.ByRoom.find(headerPc);
  // Only rooms already indexed are replaced, so rooms enter the index only through
  // EnsureRecordStarts.
  if (it != starts.ByRoom.end()) it->second = ReadRoomStarts(rom, s, scrollBank, headerPc, states);
}

size_t ScrollTableExtent(const RecordStarts& starts, int32_t scrollPc, int64_t dataLength) {
  if (scrollPc < 0 || scrollPc >= dataLength) return 0;
  int64_t end = std::min<int64_t>(BankEndPc(scrollPc), dataLength);
  for (const auto& [room, pcs] : starts.ByRoom) {
    for (int32_t pc : pcs) {
      // Only starts strictly after the table count, since one at scrollPc is the table itself.
      // Example: a table at 0x1000 and the nearest later start at 0x1018 give 24 bytes, when bank
      // and data end later.
      if (pc > scrollPc && pc < end) end = pc;
    }
  }
  return static_cast<size_t>(end - scrollPc);
}

}  // namespace room
