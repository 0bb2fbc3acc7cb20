#pragma once
// The ROM-wide pass: every state of every room of the room list loaded in scan-only mode, one after
// the other, with a call for each (or, for pictures, each room's default state loaded and drawn). The
// room on screen is kept around it: all windows are disabled, the room on screen is taken whole, and
// afterwards the user's room and state are loaded again and the room on screen given back whole over
// that load, ScanOnly is cleared and the windows are enabled, on every way out.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace shell {
struct Seams;
}

namespace app {

struct Program;

// One state visited. When Loaded, the room working set holds what the scan-only load read: the
// header, the state list, the state's record, its pointers and population labels.
struct PassStateVisit {
  size_t RoomIndex = 0;       // place in the room list
  std::string RoomText;       // the room list entry (the header's PC as hex)
  int32_t HeaderPc = 0;
  std::string StateItem;      // the state list entry ("E5E6 Default 1"); empty when the room did not load
  bool FirstOfRoom = false;   // the room's default state, always visited first
  bool Loaded = false;        // false: the room or this state could not be read
  bool NotAnAddress = false;  // the entry is not a header's PC in hex: skipped, named in the task log
};

struct RomWidePassOptions {
  // BitmapPass in place of ScanOnly: each room is loaded and drawn (no populations, no markers), its
  // default state only.
  bool Bitmap = false;
  // The rooms to load, asked with the header PC before each load; empty loads every room.
  std::function<bool(int32_t headerPc)> VisitRoom;
  // The command's name, at the start of the task-log line naming an entry skipped.
  std::string Command;
};

struct RomWidePassResult {
  bool Ran = false;          // an image was open
  size_t Rooms = 0;          // room list entries visited
  size_t States = 0;         // states loaded
  size_t FailedLoads = 0;    // rooms or states that could not be read
  size_t Skipped = 0;        // entries that are not a header's PC
  bool UserRoomBack = false; // the room and state on screen before the pass were loaded again and given back
};

// The task-log line naming a room list entry a pass skipped.
std::string SkippedEntryLine(const std::string& command, const std::string& entry);

// Loads go through seams.LoadRoom; DisableForms and EnableForms through the seams too. A room that
// does not load shows the loader's alert once a pass. Without an open image nothing happens.
RomWidePassResult RunRomWidePass(Program& program, shell::Seams& seams,
                                 const std::function<void(const PassStateVisit&)>& visit,
                                 const RomWidePassOptions& options = {});

}  // namespace app
