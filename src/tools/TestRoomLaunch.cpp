/*
 * Works out where the test game starts and which bytes make an image copy boot straight into a
 * room, and finds or makes a door record that leads into that room. TestRoomStartOf turns the
 * cursor's block index into screen and pixel coordinates, and TestRoomRomPatch lays those, the
 * room word and the door into the start block as an ordered list of writes. FindDoorInto looks for
 * an existing door whose destination is the room's header. When it finds none, DoorToLeadInto
 * picks a door record and LeadDoorInto rewrites it in the image. Door records are read through the
 * door-record bank, and room headers must lie in bank $8F.
 */
#include "tools/TestRoomLaunch.h"

#include <set>

#include "room/DoorRecord.h"
#include "room/Doors.h"
#include "room/RecordIo.h"
#include "room/RoomHeader.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"

namespace tools {

namespace {

// Little-endian, low byte first: 0x1234 gives {0x34, 0x12}.
std::vector<uint8_t> Word(uint16_t v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)}; }

constexpr uint32_t kRoomBank = 0x8F;

// Negative PCs are refused before the conversion. Everything above the low 16 bits of the SNES
// address must equal $8F.
bool InRoomBank(int32_t pc) { return pc >= 0 && (shell::PcToSnes(static_cast<uint32_t>(pc)) >> 16) == kRoomBank; }

// The door-out list of the room header at `headerPc`, as bank-$83 addresses.
std::vector<uint16_t> DoorsOf(shell::RomFile& rom, int32_t headerPc, bool largeRom) {
  // A header outside bank $8F gives an empty list, so callers see it as a room without doors.
  if (!InRoomBank(headerPc)) return {};
  const auto header = room::ReadRecord<room::RoomHeader>(rom, headerPc);
  // The header's 16-bit door-list pointer is split into its low and high bytes and joined with the
  // door-list bank. A negative result also means no doors.
  const int32_t listPc = shell::PointerToPc(static_cast<uint8_t>(header.DoorListPtr & 0xFF),
                                            static_cast<uint8_t>(header.DoorListPtr >> 8), room::kDoorListBank,
                                            largeRom);
  if (listPc < 0) return {};
  return room::ReadDoorList(rom, listPc);
}

room::DoorRecord DoorAt(shell::RomFile& rom, uint16_t door, bool largeRom) {
  const int32_t pc = shell::PointerToPc(static_cast<uint8_t>(door & 0xFF), static_cast<uint8_t>(door >> 8),
                                        room::kDoorRecordBank, largeRom);
  return room::ReadRecord<room::DoorRecord>(rom, pc);
}

}  // namespace

std::optional<TestRoomStart> TestRoomStartOf(int64_t cursorIndex, int widthScreens, int64_t blockCount) {
  // An index that lies past the last block, or a width of zero screens, gives no start.
  if (widthScreens < 1 || cursorIndex < 0 || cursorIndex >= blockCount) return std::nullopt;
  const int64_t perRow = int64_t{widthScreens} * 16;
  // Each block row spans widthScreens * 16 blocks. With a width of 2 and index 70: perRow is 32,
  // bx is 6 and by is 2. That gives screen (0,0), PixelX 96 and PixelY 2*16-8 = 24.
  const int64_t bx = cursorIndex % perRow, by = cursorIndex / perRow;
  // Screen numbers are stored as single bytes.
  if (bx / 16 > 0xFF || by / 16 > 0xFF) return std::nullopt;
  TestRoomStart s;
  s.ScreenX = static_cast<uint8_t>(bx / 16);
  s.ScreenY = static_cast<uint8_t>(by / 16);
  s.PixelX = static_cast<int16_t>((bx % 16) * 16);
  s.PixelY = static_cast<int16_t>((by % 16) * 16 - 8);
  return s;
}

// The whole block is written first, so the field writes that follow replace its bytes at those
// offsets.
std::vector<RomPatch> TestRoomRomPatch(std::span<const uint8_t> block, const TestRoomStart& start,
                                       uint16_t roomWord, uint16_t door) {
  std::vector<RomPatch> p;
  p.push_back({0x102C3, {0x80, 0x1E}});  // BRA +$1E: the PPU set-up runs on into the tile loader
  p.push_back({0x10366, {0x6B}});        // RTL: so that both return to a JSL
  p.push_back({0x9154, {0xEA, 0xEA}});   // the game-over menu restarts the room either way
  p.push_back({kBlockPc, std::vector<uint8_t>(block.begin(), block.end())});
  // Pixel positions go in as their 16-bit two's complement: -8 is written as $FFF8.
  p.push_back({kBlockPc + kBlockPixelX, Word(static_cast<uint16_t>(start.PixelX))});
  p.push_back({kBlockPc + kBlockPixelY, Word(static_cast<uint16_t>(start.PixelY))});
  p.push_back({kBlockPc + kBlockRoom, Word(roomWord)});
  p.push_back({kBlockPc + kBlockScreens, {start.ScreenX, start.ScreenY}});
  // The door word needs two bytes from kBlockDoor on. A block of only kMinBlockSize bytes gets no
  // door write.
  if (block.size() >= kBlockDoor + 2) p.push_back({kBlockPc + kBlockDoor, Word(door)});
  return p;
}

std::optional<uint16_t> FindDoorInto(shell::RomFile& rom, int32_t headerPc, std::span<const int32_t> otherRooms,
                                     bool largeRom) {
  if (!InRoomBank(headerPc)) return std::nullopt;
  // Door records hold a destination as the low 16 bits of the header's SNES address, so that is
  // the value compared.
  const auto target = static_cast<uint16_t>(shell::PcToSnes(static_cast<uint32_t>(headerPc)) & 0xFFFF);
  std::set<int32_t> searched;
  auto search = [&](int32_t roomPc) -> std::optional<uint16_t> {
    // Each room is scanned at most once, even when several doors lead to it or it also appears in
    // otherRooms.
    if (!searched.insert(roomPc).second) return std::nullopt;
    for (uint16_t door : DoorsOf(rom, roomPc, largeRom)) {
      if (DoorAt(rom, door, largeRom).DestRoom == target) return door;
    }
    return std::nullopt;
  };
  // The rooms next door hold the doors back into this one.
  for (uint16_t out : DoorsOf(rom, headerPc, largeRom)) {
    const uint16_t next = DoorAt(rom, out, largeRom).DestRoom;
    const int32_t nextPc = shell::PointerToPc(static_cast<uint8_t>(next & 0xFF), static_cast<uint8_t>(next >> 8),
                                              kRoomBank, largeRom);
    // The room's own door already leads into the room, so it is returned without a search.
    if (nextPc == headerPc) return out;  // a door of the room into itself
    if (auto d = search(nextPc)) return d;
  }
  // Only after every neighbour fails are the caller's other rooms scanned, in their given order.
  for (int32_t pc : otherRooms) {
    if (auto d = search(pc)) return d;
  }
  return std::nullopt;
}

std::optional<uint16_t> DoorToLeadInto(shell::RomFile& rom, int32_t headerPc, std::span<const int32_t> otherRooms,
                                       bool largeRom) {
  if (!InRoomBank(headerPc)) return std::nullopt;
  if (const std::vector<uint16_t> own = DoorsOf(rom, headerPc, largeRom); !own.empty()) return own.front();
  if (otherRooms.empty()) return std::nullopt;
  // Only the first entry of otherRooms is consulted, never the rest.
  const std::vector<uint16_t> first = DoorsOf(rom, otherRooms.front(), largeRom);
  if (first.empty()) return std::nullopt;
  return first.front();
}

std::optional<int32_t> LeadDoorInto(shell::RomFile& rom, uint16_t door, int32_t headerPc, bool largeRom) {
  if (!InRoomBank(headerPc)) return std::nullopt;
  const int32_t pc = shell::PointerToPc(static_cast<uint8_t>(door & 0xFF), static_cast<uint8_t>(door >> 8),
                                        room::kDoorRecordBank, largeRom);
  // The whole record of kSize bytes must fit within the image's length less RomBase() - 1 before
  // it is read and written. A record past that gives nothing.
  if (pc < 0 || pc + static_cast<int64_t>(room::DoorRecord::kSize) > rom.Length() - (rom.RomBase() - 1))
    return std::nullopt;
  room::DoorRecord record = DoorAt(rom, door, largeRom);
  // The destination gets the same low-16 form that FindDoorInto compares against.
  record.DestRoom = static_cast<uint16_t>(shell::PcToSnes(static_cast<uint32_t>(headerPc)) & 0xFFFF);
  record.Flags = 0;
  record.DoorAsm = 0;
  const auto bytes = record.Bytes();
  // The rest of the record keeps the bytes it was read with. A failed write returns nothing.
  if (!rom.Write(pc, bytes)) return std::nullopt;
  return pc;
}

}  // namespace tools
