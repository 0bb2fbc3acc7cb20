#pragma once
// The room working set: the loaded room, filled and written back by the room subsystem.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/DoorRecord.h"
#include "room/EnemyPopulationEntry.h"
#include "room/MarkerSet.h"
#include "room/PLMPopulationEntry.h"
#include "room/PointerPanel.h"
#include "room/RoomHeader.h"
#include "room/RoomPointers.h"
#include "room/RoomStateData.h"
#include "room/SavedDoor.h"
#include "room/ScrollData.h"
#include "room/StateList.h"
#include "room/StateListView.h"
#include "room/StateTypes.h"
#include "room/UndoRing.h"

namespace shell {
class KeptRead;
}

namespace room {

struct RoomWorkingSet {
  std::vector<uint16_t> Layer1;
  std::vector<uint16_t> Layer2;  // one element when the room has no layer 2
  std::vector<uint8_t> Bts;
  bool RoomChanged = false;
  // Set when the room on screen could not be read again after a level-pointer conversion: its records
  // are older than the image's, so Save Room refuses until the image is opened again.
  bool SaveRefusedUntilReopen = false;
  // Loaded while bit 2 at PC 0 disagreed with the records the passes converted, and read as bit 2 says
  // though its own record holds another form: its level pointer was misread, so no save of this load
  // may write it.
  bool LevelPointerMisread = false;
  // What the load of the room on screen read of the image (header, state record, stored level data,
  // scroll table, populations, door list): Save Room writes over them only while the file still holds
  // it, or after the user's Overwrite (shell/KeptRead.h).
  std::shared_ptr<shell::KeptRead> Kept;

  RoomHeader CurrentRoomHeader;
  RoomStateData CurrentStateData;  // after a load its LevelDataPtr is the plain (unscrambled) pointer
  ::room::ScrollData ScrollData;   // one byte per screen
  // PC of the loaded state's record: a PC, not a file position, so that a header added or removed
  // meanwhile cannot make it stale.
  int32_t StateDataPos = 0;
  int32_t ScrollDataPc = 0;
  int16_t NoScrollTable = 0;  // -1 when the state has no scroll table
  uint8_t EnemyPopulationBank = 0xA1;
  StateList MDBStates;  // the state list read at the start of every room load
  std::optional<StateListStamp> MDBStatesStamp;  // the file it came from; none: read it again

  // Filled by the room load.
  ::room::RoomPointers RoomPointers;   // the pointer panel's values
  ::room::PointerPanelState PointerPanel;  // its boxes, bank labels and validity colours
  std::vector<uint8_t> ScrollPlmData;  // one byte a screen, 0 after a load
  bool RoomLoading = false;            // the renderer draws nothing while it is set
  uint16_t Layer1Size = 0;             // the level data's size word (2N)
  UndoRing UndoBuffer;                 // UndoPos and UndoTop inside
  UndoRedoHooks UndoHooks;             // the windows' side of undo, redo and recorded steps
  StateListView TestCodeList1;         // the state list's items, selection and colours
  uint32_t MDBComboBackColor = kListGrey;
  RoomStateTypes RoomStatesCombo;  // the condition codes offered and the parameter boxes
  // The room and state on screen: header PC (-1 before the first load), code text and occurrence.
  int32_t LoadedHeaderPc = -1;
  std::string LoadedStateCode;
  uint16_t LoadedOccurrence = 0;

  // Doors leading out of the room, in door-list order; one zeroed record when it has none.
  std::vector<DoorRecord> RoomDoors = std::vector<DoorRecord>(1);
  int16_t RoomDoorCount = 0;          // doors read from the image (0-128); the door editor writes these
  std::array<int32_t, 128> DoorPc{};  // PC of each door record; stale past RoomDoorCount
  std::vector<SavedDoor> SavedDoors = std::vector<SavedDoor>(1);  // element 0 is never used

  // Populations: one zeroed entry when the list is empty.
  std::vector<EnemyPopulationEntry> EnemyPopulation = std::vector<EnemyPopulationEntry>(1);
  uint8_t EnemiesToClear = 0;
  int32_t EnemiesToClearPos = 0;  // PC of the kill-count byte after the list's $FFFF
  std::vector<PLMPopulationEntry> PlmPopulation = std::vector<PLMPopulationEntry>(1);
  std::vector<std::string> PlmOffsets;  // lines of plm_offset.txt
  shell::FileReadStatus PlmOffsetsStatus = shell::FileReadStatus::Missing;  // how that read ended

  // Where the loaded lists lie, as the level editor's hidden labels hold them: EnemyLabel and PLMLabel
  // the PC of the populations (0, shown "000000", when the state's pointer is 0), DoorLabel the PC of
  // the door list.
  int32_t EnemyLabel = 0;
  int32_t PLMLabel = 0;
  int32_t DoorLabel = 0;
  // The count bars EnemyPLMScroll1(0) (enemies, 0-32) and (1) (PLMs, 0-40), and their Tags: the count
  // of the last load or save.
  std::array<int16_t, 2> EnemyPLMScroll1{};
  std::array<int16_t, 2> EnemyPLMScroll1Tag{};
  bool PlmSearchPass = false;  // during the PLM index search: no marker pictures, markers hidden

  MarkerSet Markers;  // EnemyBox 0-31 and PLMBox 0-39 of the room canvas
};

}  // namespace room
