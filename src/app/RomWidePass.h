#pragma once
// The ROM-wide pass: every state of every room of the room list read, one after the other, with a call
// for each (or, for pictures, each room's default state read with its level data). Each room is read
// into a working set of the pass's own, as a batch export opens a second document: the room on screen,
// its lists and every window stay as they are, so there is nothing to give back. The windows are
// disabled for the pass's length.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "render/PixelBuffer.h"
#include "render/TilesetState.h"
#include "render/ViewGeometry.h"

namespace shell {
struct Seams;
struct ShellState;
}  // namespace shell

namespace room {
struct RoomWorkingSet;
}

namespace lunar {
class Session;
}

namespace app {

struct Program;

// One state visited. When Loaded, Room holds what the pass read of it: the header, the state list, the
// state's record, its pointers and population labels (for pictures also its scroll table and blocks).
struct PassStateVisit {
  size_t RoomIndex = 0;  // place in the room list
  std::string RoomText;  // the room list entry (the header's PC as hex)
  int32_t HeaderPc = 0;
  std::string StateItem;      // the state list entry ("E5E6 Default 1"); empty when the room did not load
  bool FirstOfRoom = false;   // the room's default state, always visited first
  bool Loaded = false;        // false: the room or this state could not be read
  bool NotAnAddress = false;  // the entry is not a header's PC in hex: skipped, named in the task log
  const room::RoomWorkingSet* Room = nullptr;  // the pass's own read, while Loaded
};

struct RomWidePassOptions {
  // Each room's default state only, with its scroll table and level data, for a picture.
  bool Bitmap = false;
  // The rooms to read, asked with the header PC before each; empty reads every room.
  std::function<bool(int32_t headerPc)> VisitRoom;
  // The command's name, at the start of the task-log line naming an entry skipped.
  std::string Command;
};

struct RomWidePassResult {
  bool Ran = false;        // an image was open
  size_t Rooms = 0;        // room list entries visited
  size_t States = 0;       // states read
  size_t FailedLoads = 0;  // rooms or states that could not be read
  size_t Skipped = 0;      // entries that are not a header's PC
};

// The task-log line naming a room list entry a pass skipped.
std::string SkippedEntryLine(const std::string& command, const std::string& entry);

// DisableForms and EnableForms go through the seams. A room that cannot be read shows alert 5 once a
// pass (unless the user silenced it). Without an open image nothing happens.
RomWidePassResult RunRomWidePass(Program& program, shell::Seams& seams,
                                 const std::function<void(const PassStateVisit&)>& visit,
                                 const RomWidePassOptions& options = {});

// A picture pass's own tileset and view: each room is drawn from the tileset its state names, with the
// view's switches and brightness as the user has them, and no sheet, canvas or window of the program
// changes. A tileset is loaded again only when a room needs another.
class PassRoomDrawing {
 public:
  explicit PassRoomDrawing(const Program& program);
  ~PassRoomDrawing();
  PassRoomDrawing(const PassRoomDrawing&) = delete;
  PassRoomDrawing& operator=(const PassRoomDrawing&) = delete;

  // The whole room at `zoom` pixels a block; empty when it is too large to draw.
  render::PixelBuffer Draw(const room::RoomWorkingSet& room, uint8_t romFeatureFlags, int zoom);

 private:
  struct TilesetKey {
    int Tileset = -1, CreSet = -1;
    bool Area6 = false;
    bool operator==(const TilesetKey&) const = default;
  };
  const shell::ShellState& s_;
  std::unique_ptr<lunar::Session> image_;
  render::TilesetState tileset_;
  render::LevelView view_;
  std::optional<TilesetKey> loaded_;
};

}  // namespace app
