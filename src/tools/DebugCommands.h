#pragma once
// The hidden "Debug Stuff" section's commands that need no window: the uncompressed dump of the room's
// level arrays at a typed offset and its reload, the move of one enemy kind in every room, the door
// count, and tile-type defaults made from the room's blocks.
//
// Nothing here writes past the image's end or reads outside the room's arrays: a dump that would not
// fit between the offset and the image's end is refused whole.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "room/RoomWorkingSet.h"
#include "shell/ShellState.h"
#include "tileset/TileDefaults.h"

namespace tools {

// 50 screens of 256 blocks: the block count of the largest room, and so of each array in the dump.
inline constexpr int kRawRoomBlocks = 12800;

// The dump: the scroll bytes, then layer 1 and layer 2 as little-endian words and the BTS bytes, each
// array 12800 elements long (0 past the room's own array).
std::vector<uint8_t> RawRoomDump(const room::RoomWorkingSet& w);
// Its length for this room: scroll bytes + 12800 x 5.
int64_t RawRoomDumpLength(const room::RoomWorkingSet& w);

struct DebugResult {
  bool Ok = false;
  std::string LogLine;  // for the task log, success or not
};

// "Save Raw": the dump at the PC offset typed in hex (at most six digits). Refused, with nothing
// written, for text that is not hex, a dump that would run past the image's end (it never grows it) or
// no room loaded.
DebugResult SaveRawRoom(const shell::ShellState& s, const room::RoomWorkingSet& w, const std::string& addressText);
// "Load Raw": reads the dump at that offset back into the scroll bytes, layer 1, BTS and, when the
// room has a layer 2, layer 2, for every block of the room. Refused, with the room unchanged, for bad
// text or a dump that would reach past the image's end. The room counts as changed afterwards, so the
// unsaved-changes prompts keep the loaded data from being dropped silently.
DebugResult LoadRawRoom(const shell::ShellState& s, room::RoomWorkingSet& w, const std::string& addressText);

// "Make Tileset .Val": the 4096 bytes of a tile-type defaults file made from the room. Each layer-1 block
// numbered 0-767 gives its number its type and BTS; a slope's BTS carries the block's flips ($40 X,
// $80 Y). A later block overwrites an earlier one; numbers the room does not use, and 768-1023, stay 0.
// Both halves (left and right button) are the same.
tileset::TileDefaultsBytes TileDefaultsFromRoom(const room::RoomWorkingSet& w);
// Writes them as tileset `tilesetIndex`'s file in the Menus folder, whole. Refused when no room is
// loaded (its zeros would wipe the tileset's defaults), the folder is missing or the write fails.
DebugResult WriteTileDefaultsFromRoom(const room::RoomWorkingSet& w, const std::filesystem::path& menusFolder,
                                      int tilesetIndex);

// The enemy kinds "Skrees Up 2px" moves.
inline constexpr uint16_t kSkreeSpecies[] = {0xDB7F, 0xFAC0};

// One population of "Skrees Up 2px": the entries of the kinds above in the enemy population at
// `populationPc` lose 2 from their Y (16-bit arithmetic): at most 32 entries, up to the $FFFF species or
// the end of the bank. Only those Y words are written, all or none. Returns the entries moved (0: none
// of that kind), -1 when there were some but the image could not be opened for writing or a write was
// refused (the population is then as it was); `why` then says why, naming the image.
int MoveSkreesInImage(const shell::ShellState& s, int32_t populationPc, std::string* why = nullptr);
// The same move on a population held in memory; returns the entries moved.
int MoveSkreesUp(std::vector<room::EnemyPopulationEntry>& population);

// "Count All Doors": the door-list words of every listed room (a room without doors adds 0). -1 when
// the image cannot be read.
int64_t CountAllDoors(const shell::ShellState& s, const std::vector<std::string>& roomList);

// "Unlock Layers" / "Lock Layers": the button's caption and tooltip and the level editor status for
// the state the layers are in now.
struct LayerLockTexts {
  const char* Caption;
  const char* ToolTip;
  const char* Status;
};
LayerLockTexts LayerLockTextsFor(bool unlocked);

}  // namespace tools
