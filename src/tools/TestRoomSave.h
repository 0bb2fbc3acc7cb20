#pragma once
// The save file the test room starts from: slot 0 of the save-RAM template filled with the settings'
// equipment and events and the current state's event or boss bits, with both copies of its checksum;
// and the option bytes that make Samus invulnerable or reveal every area map in the image copy.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/TestRoomSettings.h"

namespace tools {

// Save RAM is 8 KiB; slot 0's data lies at $10-$66B.
inline constexpr size_t kSaveRamSize = 0x2000;
inline constexpr size_t kSlotStart = 0x10;
inline constexpr size_t kSlotSize = 0x65C;
inline constexpr size_t kEventBytes = 0x70;  // slot 0's event bits
inline constexpr size_t kBossBytes = 0x78;   // slot 0's boss bits, one byte per area
inline constexpr int kAreaCount = 8;

// The room state the test starts in: the state list entry's condition code ("E612" an event state,
// "E629" a boss state), its one-byte argument and the room's area (-1 when the area list has none).
struct TestRoomState {
  std::string Code;
  int Argument = 0;
  int Area = -1;
};

// One byte of the image copy, by PC offset.
struct OptionByte {
  int64_t Pc = 0;
  uint8_t Byte = 0;
  bool operator==(const OptionByte&) const = default;
};
std::vector<OptionByte> TestRoomOptionPatches(const TestRoomSettings& settings);

// Sum of slot 0's words, mod $10000.
uint16_t SlotChecksum(std::span<const uint8_t> saveRam);

struct TestSaveResult {
  bool Ok = false;
  std::string Problem;              // why nothing was filled, when not Ok
  std::vector<int> SkippedEvents;   // list events that have no bit in the slot
};
// Fills `saveRam` (the template's bytes) in place. A template shorter than 8 KiB is refused and left
// as it was. Only bytes of slot 0, the checksums and their second copies change.
TestSaveResult FillTestRoomSave(std::vector<uint8_t>& saveRam, const TestRoomSettings& settings,
                                const TestRoomState& state);

}  // namespace tools
