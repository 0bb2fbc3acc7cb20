#pragma once
// The loaded state's pointers as the pointer panel shows and edits them. The room load fills every
// pointer field; the bank bytes come from opening the image.
#include <cstdint>

namespace room {

struct RoomPointers {
  uint32_t LevelDataPtr = 0;  // low, high, bank: the plain (unscrambled) pointer
  uint16_t FxPtr = 0;
  uint16_t EnemyPopulationPtr = 0;
  uint16_t EnemyGfxPtr = 0;
  uint16_t ScrollPtr = 0;
  uint16_t SpecialPtr = 0;
  uint16_t MainAsmPtr = 0;
  uint16_t PlmSetPtr = 0;
  uint16_t BackgroundPtr = 0;
  uint16_t SetupAsmPtr = 0;
  uint16_t DoorListPtr = 0;  // from the room header
  uint8_t PlmSetBank = 0x8F;
  uint8_t ScrollPlmBank = 0x8F;
  uint8_t ScrollBank = 0x8F;

  bool operator==(const RoomPointers&) const = default;
};

}  // namespace room
