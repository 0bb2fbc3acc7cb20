#pragma once
// The room working set: the loaded room, filled and written back by the room subsystem.
#include <cstdint>
#include <vector>

#include <string>

#include "room/RoomHeader.h"
#include "room/RoomPointers.h"
#include "room/RoomStateData.h"
#include "room/ScrollData.h"
#include "room/StateList.h"
#include "room/StateListView.h"
#include "room/StateTypes.h"
#include "room/UndoRing.h"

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

  // Filled by the room load.
  ::room::RoomPointers RoomPointers;   // the pointer panel's values
  std::vector<uint8_t> ScrollPlmData;  // one byte a screen, 0 after a load
  bool RoomLoading = false;            // the renderer draws nothing while it is set
  uint16_t Layer1Size = 0;             // the level data's size word (2N)
  UndoRing UndoBuffer;                 // UndoPos and UndoTop inside
  StateListView TestCodeList1;         // the state list's items, selection and colours
  uint32_t MDBComboBackColor = kListGrey;
  RoomStateTypes RoomStatesCombo;      // the condition codes offered and the parameter boxes
  // The level editor's hidden labels: PC of the enemy and PLM populations in hex, "000000" for none.
  std::string EnemyLabel = "000000";
  std::string PLMLabel = "000000";
  // The room and state on screen: header PC (-1 before the first load), code text and occurrence.
  int32_t LoadedHeaderPc = -1;
  std::string LoadedStateCode;
  uint16_t LoadedOccurrence = 0;
};

}  // namespace room
