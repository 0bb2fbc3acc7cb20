#pragma once
// The loaded state's pointers as the pointer panel shows and edits them. The room load fills every
// pointer field; the bank bytes come from opening the image.
#include <cstdint>

#include "room/RoomStateData.h"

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

  // Every pointer of a state record (the door list and the banks are not in it).
  void TakeStatePointers(const RoomStateData& d) {
    LevelDataPtr = d.LevelDataPtr;
    FxPtr = d.FxPtr;
    EnemyPopulationPtr = d.EnemyPopulationPtr;
    EnemyGfxPtr = d.EnemyGfxPtr;
    ScrollPtr = d.ScrollPtr;
    SpecialPtr = d.SpecialPtr;
    MainAsmPtr = d.MainAsmPtr;
    PlmSetPtr = d.PlmSetPtr;
    BackgroundPtr = d.BackgroundPtr;
    SetupAsmPtr = d.SetupAsmPtr;
  }
  // Writes them back into a state record; the level-data pointer is 24 bits there.
  void PutStatePointers(RoomStateData& d) const {
    d.LevelDataPtr = LevelDataPtr & 0xFFFFFF;
    d.FxPtr = FxPtr;
    d.EnemyPopulationPtr = EnemyPopulationPtr;
    d.EnemyGfxPtr = EnemyGfxPtr;
    d.ScrollPtr = ScrollPtr;
    d.SpecialPtr = SpecialPtr;
    d.MainAsmPtr = MainAsmPtr;
    d.PlmSetPtr = PlmSetPtr;
    d.BackgroundPtr = BackgroundPtr;
    d.SetupAsmPtr = SetupAsmPtr;
  }

  bool operator==(const RoomPointers&) const = default;
};

}  // namespace room
