#pragma once
// The state record a state entry points at: level data, tileset, music and the state's pointers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace room {

struct RoomStateData {
  static constexpr size_t kSize = 26;

  uint32_t LevelDataPtr = 0;  // 24-bit SNES address (low, high, bank); stored scrambled on some images
  uint8_t Tileset = 0;
  uint8_t MusicData = 0;            // song set
  uint8_t MusicTrack = 0;           // play index
  uint16_t FxPtr = 0;               // bank $83
  static constexpr size_t kFxPtrAt = 6;
  uint16_t EnemyPopulationPtr = 0;  // bank $A1 or $A2 by the header's Index
  uint16_t EnemyGfxPtr = 0;         // bank $B4
  static constexpr size_t kEnemyGfxPtrAt = 10;
  uint16_t Layer2Scroll = 0;        // low byte X, high byte Y: scroll in the high nibble, kind in the low
  uint16_t ScrollPtr = 0;           // bank ScrollBank; below $8000 means no scroll table
  uint16_t SpecialPtr = 0;          // low two bits pick the CRE set on images that use them
  uint16_t MainAsmPtr = 0;
  uint16_t PlmSetPtr = 0;  // bank PlmSetBank
  uint16_t BackgroundPtr = 0;
  uint16_t SetupAsmPtr = 0;

  static RoomStateData Read(std::span<const uint8_t> bytes);  // missing bytes read as 0
  bool Write(std::span<uint8_t> out) const;                   // false when `out` is too short
  std::array<uint8_t, kSize> Bytes() const;

  uint8_t LevelDataLo() const { return static_cast<uint8_t>(LevelDataPtr); }
  uint8_t LevelDataHi() const { return static_cast<uint8_t>(LevelDataPtr >> 8); }
  uint8_t LevelDataBank() const { return static_cast<uint8_t>(LevelDataPtr >> 16); }
  uint8_t Layer2ScrollX() const { return static_cast<uint8_t>(Layer2Scroll); }
  uint8_t Layer2ScrollY() const { return static_cast<uint8_t>(Layer2Scroll >> 8); }
  bool HasScrollTable() const { return ScrollPtr >= 0x8000; }

  bool operator==(const RoomStateData&) const = default;
};

// A layer-2 scroll byte as the scroll bars show it: the high nibble, 0 shown as 16 (bars run 1-16).
constexpr int Layer2ScrollBarValue(uint8_t scrollByte) {
  const int v = scrollByte >> 4;
  return v == 0 ? 16 : v;
}
// The layer-2 kind in a scroll byte's low nibble: 0 "Layer 2", 1 "BG Data".
constexpr uint8_t Layer2Kind(uint8_t scrollByte) {
  return scrollByte & 0x0F;
}
// A scroll byte rebuilt from a bar value (1-16) and a kind nibble.
constexpr uint8_t Layer2ScrollByte(int barValue, uint8_t kind) {
  return static_cast<uint8_t>((barValue & 15) * 16 + (kind & 15));
}

}  // namespace room
