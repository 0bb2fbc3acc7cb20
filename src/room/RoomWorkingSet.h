#pragma once
// The room working set: the loaded room, filled and written back by the room subsystem.
#include <cstdint>
#include <vector>

#include "room/RoomHeader.h"
#include "room/RoomStateData.h"
#include "room/ScrollData.h"
#include "room/StateList.h"

namespace room {

struct RoomWorkingSet {
  std::vector<uint16_t> Layer1;
  std::vector<uint16_t> Layer2;  // one element when the room has no layer 2
  std::vector<uint8_t> Bts;
  bool RoomChanged = false;

  RoomHeader CurrentRoomHeader;
  RoomStateData CurrentStateData;  // after a load its LevelDataPtr is the plain (unscrambled) pointer
  ::room::ScrollData ScrollData;   // one byte per screen
  int32_t StateDataPos = 0;        // file position (RomBase + PC) of the loaded state's record
  int32_t ScrollDataPc = 0;
  int16_t NoScrollTable = 0;  // -1 when the state has no scroll table
  uint8_t EnemyPopulationBank = 0xA1;
  StateList MDBStates;  // the state list read at the start of every room load
};

}  // namespace room
