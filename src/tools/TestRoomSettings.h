#pragma once
// The test room's settings file testroom/QuickPlay.ini: 21 signed 16-bit fields (energy, ammunition,
// equipment bits, the two options), a zero word, then the event numbers to set, all little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr size_t kTestRoomFieldCount = 21;
// Fields by index.
inline constexpr int kFieldEnergy = 0, kFieldMaxEnergy = 1, kFieldReserve = 8, kFieldMaxReserve = 9,
                     kFieldEquippedItems = 15, kFieldCollectedItems = 16, kFieldEquippedBeams = 17,
                     kFieldCollectedBeams = 18, kFieldInvulnerable = 19, kFieldRevealMaps = 20;
// Fields 0-9 are shown as four decimal digits.
inline constexpr int kDecimalFieldCount = 10;
// The largest event number the settings file can hold; the save has bits for fewer (below).
inline constexpr int kMaxTestRoomEvent = 0x7FFF;
// Events have bits from slot 0's byte $70 to the slot's last byte $66B.
inline constexpr int kLastEventWithBit = (0x66C - 0x70) * 8 - 1;
constexpr bool EventHasBit(int event) { return event >= 0 && event <= kLastEventWithBit; }
// A settings file is small; anything larger is not one.
inline constexpr std::uintmax_t kTestRoomSettingsMaxBytes = 64 * 1024;

struct TestRoomSettings {
  std::array<int16_t, kTestRoomFieldCount> Fields{};
  // The events to set, in list order (the file's zero word before them is not kept here).
  std::vector<int16_t> Events;
  bool operator==(const TestRoomSettings&) const = default;
};

// Bytes shorter than the fields leave the missing fields 0; an odd last byte is ignored.
TestRoomSettings ParseTestRoomSettings(std::span<const uint8_t> bytes);
std::vector<uint8_t> TestRoomSettingsBytes(const TestRoomSettings& settings);

// The file's settings; all zero and no events when it is missing, too large or unreadable.
TestRoomSettings ReadTestRoomSettings(const std::filesystem::path& file);
// Written to a temporary file and renamed over `file`, so the old settings stay whole until the new
// ones are. True when written.
bool WriteTestRoomSettings(const std::filesystem::path& file, const TestRoomSettings& settings);

// The check boxes of the equipment pages: caption and bit.
struct EquipmentBit {
  std::string_view Caption;
  uint16_t Bit;
};
inline constexpr std::array<EquipmentBit, 11> kItemBits{{
    {"Morph Ball", 0x0004}, {"Spring Ball", 0x0002}, {"Bombs", 0x1000}, {"Screw Attack", 0x0008},
    {"Grapple", 0x4000}, {"X-Ray Visor", 0x8000}, {"Varia Suit", 0x0001}, {"Gravity Suit", 0x0020},
    {"High Jump", 0x0100}, {"Space Jump", 0x0200}, {"Speed Booster", 0x2000},
}};
inline constexpr std::array<EquipmentBit, 5> kBeamBits{{
    {"Wave Beam", 0x0001}, {"Ice Beam", 0x0002}, {"Spazer Beam", 0x0004}, {"Plasma Beam", 0x0008},
    {"Charge Beam", 0x1000},
}};

// The value with `bit` set or cleared: ticking a box whose bit is already set changes nothing.
constexpr uint16_t WithBit(uint16_t value, uint16_t bit, bool on) {
  return static_cast<uint16_t>(on ? (value | bit) : (value & ~bit));
}

}  // namespace tools
