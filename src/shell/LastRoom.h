#pragma once
// The first room shown after an image is opened: the stored last room at start-up, else the first room
// of the list that loads.
#include <cstdint>
#include <string>

#include "shell/Program.h"
#include "shell/Startup.h"

namespace shell {

// The room list MDBCombo as the selection needs it.
class RoomListHost {
 public:
  virtual ~RoomListHost() = default;
  virtual int RoomListCount() = 0;
  virtual std::string RoomListEntry(int index) = 0;
  // Selects entry `index`, which runs the room list's Click handler (also when it was selected
  // already); reports what the handler did.
  virtual RoomPick SelectRoomListEntry(int index) = 0;
};

// mode 0 (after Open ROM): the entries are tried from the first until a room loads; alert 7 when none
// does. Any other mode (start-up): nothing when no last room is stored; else the stored room when it is
// listed and loads, otherwise the entries from the first as in mode 0. A try that loads nothing leaves
// RoomLoadFailed set. Returns true when a room was loaded.
bool SelectLastRoom(Program& program, RoomListHost& list, int16_t mode);

}  // namespace shell
