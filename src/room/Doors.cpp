/*
 * Reads a room's header and the door records its door list points to, keeping each record's PC so
 * DoorPointers can turn it back into a bank-$83 address. ReadDoorList bounds the scan by kMaxDoors
 * and by the end of the list's bank.
 */
#include "room/Doors.h"

#include <algorithm>

#include "room/BankEnd.h"
#include "room/RecordIo.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace room {

namespace {

int32_t BankPc(uint16_t address, uint8_t bank) {
  // Banks $83 and $8F map the same on LoROM and ExLoROM images.
  return shell::PointerToPc(static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), bank, false);
}

}  // namespace

std::vector<uint16_t> ReadDoorList(shell::RomFile& rom, int32_t listPc) {
  std::vector<uint16_t> doors;
  // Example: a list starting 6 bytes before its bank's end holds room for 3 words, so at most 3
  // are read though kMaxDoors allows 128.
  const int64_t wordsInBank = (BankEndPc(listPc) - listPc) / 2;
  const int n = static_cast<int>(std::min<int64_t>(kMaxDoors, wordsInBank));
  const std::vector<uint8_t> words = rom.Read(listPc, static_cast<size_t>(std::max(n, 0)) * 2);
  for (int k = 0; k < n; ++k) {
    const auto w = static_cast<uint16_t>(words[2 * k] | words[2 * k + 1] << 8);
    if ((w & 0x8000) == 0) break;
    // A pointer whose 12-byte record would cross the end of bank $83 ends the list rather than
    // being skipped.
    if (!FitsInBank(BankPc(w, kDoorRecordBank), DoorRecord::kSize)) break;
    doors.push_back(w);
  }
  return doors;
}

void LoadRoomHeaderAndDoors(shell::RomFile& rom, RoomWorkingSet& ws, int32_t headerPc) {
  ws.CurrentRoomHeader = ReadRecord<RoomHeader>(rom, headerPc);
  const int32_t listPc = BankPc(ws.CurrentRoomHeader.DoorListPtr, kDoorListBank);
  ws.DoorLabel = listPc;
  const std::vector<uint16_t> list = ReadDoorList(rom, listPc);
  // At least one zeroed record is kept, so RoomDoors is never empty while RoomDoorCount still
  // reports 0 for a doorless room.
  ws.RoomDoors.assign(std::max<size_t>(list.size(), 1), DoorRecord{});
  ws.RoomDoorCount = static_cast<int16_t>(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    ws.DoorPc[k] = BankPc(list[k], kDoorRecordBank);
    ws.RoomDoors[k] = ReadRecord<DoorRecord>(rom, ws.DoorPc[k]);
  }
}

bool LoadRoomHeaderAndDoors(const shell::ShellState& s, RoomWorkingSet& ws, int32_t headerPc) {
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::Read);
  if (!rom) return false;
  LoadRoomHeaderAndDoors(*rom, ws, headerPc);
  return true;
}

std::vector<uint16_t> DoorPointers(const RoomWorkingSet& ws) {
  std::vector<uint16_t> v;
  // The count is clamped to 0..128, so only that many DoorPc entries are read.
  const int n = std::clamp<int>(ws.RoomDoorCount, 0, kMaxDoors);
  for (int k = 0; k < n; ++k)
    v.push_back(static_cast<uint16_t>(shell::PcToSnes(static_cast<uint32_t>(ws.DoorPc[k]))));
  return v;
}

}  // namespace room
