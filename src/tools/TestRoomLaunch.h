#pragma once
// The test room's image patch: where the game starts (room, door, screen and pixel position of the
// block under the cursor) and the bytes written into the image copy so that it boots straight into
// that room.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shell {
class RomFile;
}

namespace tools {

// The start block's screen and its pixel position within that screen.
struct TestRoomStart {
  uint8_t ScreenX = 0, ScreenY = 0;
  int16_t PixelX = 0;
  int16_t PixelY = 0;  // 8 above the block's top: -8 on a screen's top row
  bool operator==(const TestRoomStart&) const = default;
};

// The start of block `cursorIndex` in a room `widthScreens` screens wide with `blockCount` blocks;
// nothing when the index lies outside the room.
std::optional<TestRoomStart> TestRoomStartOf(int64_t cursorIndex, int widthScreens, int64_t blockCount);

// Offsets into the start block of the fields the launcher writes (16-bit immediate operands).
inline constexpr int64_t kBlockPc = 0x59A22;  // $8B:9A22, the title sequence's state handler
inline constexpr int kBlockPixelX = 0x63, kBlockPixelY = 0x69, kBlockRoom = 0xA9, kBlockScreens = 0xAF;
// The door the game loads the room through: a field of our own block, after the others.
inline constexpr int kBlockDoor = 0xB2;
inline constexpr size_t kMinBlockSize = 0xB1;
// The block must end inside bank $8B.
inline constexpr size_t kMaxBlockSize = 0x10000 - 0x9A22;

struct RomPatch {
  int64_t Pc = 0;
  std::vector<uint8_t> Bytes;
  bool operator==(const RomPatch&) const = default;
};

// The writes in order: the three fixed code patches, the block whole, then its fields (written
// whatever the block's length); the door only where the block has room for it.
std::vector<RomPatch> TestRoomRomPatch(std::span<const uint8_t> block, const TestRoomStart& start,
                                       uint16_t roomWord, uint16_t door);

// A door record (bank $83 address) whose destination is the room header at `headerPc`: first among
// the doors of the rooms the room's own doors lead to, then among the doors of `otherRooms`. Nothing
// when no door leads there (a header outside bank $8F is never a destination).
std::optional<uint16_t> FindDoorInto(shell::RomFile& rom, int32_t headerPc, std::span<const int32_t> otherRooms,
                                     bool largeRom);

// For a room no door leads into: the door record the copy turns into one, the first record of the
// room's own door list, else the first door record of the first room of `otherRooms`. Nothing when
// neither has a door.
std::optional<uint16_t> DoorToLeadInto(shell::RomFile& rom, int32_t headerPc, std::span<const int32_t> otherRooms,
                                       bool largeRom);

// Rewrites door record `door` (a bank-$83 address) so that it leads into the room header at
// `headerPc`: destination the header's address, bitflag 0 (no elevator, no area change), no door
// code. The rest of the record stays. Gives the record's PC, nothing when it could not be written.
std::optional<int32_t> LeadDoorInto(shell::RomFile& rom, uint16_t door, int32_t headerPc, bool largeRom);

}  // namespace tools
