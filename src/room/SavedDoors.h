#pragma once
// The door clipboard: a door leading into the room on screen through a door block at a screen edge,
// kept for the door editor to link another room's door to.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "room/RoomWorkingSet.h"

namespace room {

// SavedDoors back to its single unused element.
void ResetSavedDoors(RoomWorkingSet& ws);

// "$" + five-digit header PC + " $" + two-digit BTS, padded with spaces to the label's 50 characters.
std::string SavedDoorLabel(std::string_view roomPc5, uint8_t bts);

// The door into the room through the block at a screen's edge: direction 4 on a left edge, 5 right,
// 6 top, 7 bottom (later ones win at corners); no value for a block on no edge. `roomPc5` is the
// room's five-digit header PC (its last four digits the bank-$8F address); column and row count
// blocks from the room's top-left corner.
std::optional<DoorRecord> DoorIntoRoom(std::string_view roomPc5, int column, int row);

// Adds the door through the block under the cursor frame Target(1) (its Left and Top in canvas
// pixels) to SavedDoors, unless a saved door has the same label key. `roomListText` is the room
// list's text (its last five characters are the header PC). Returns the caption tail
// "       Saved Door - $xxxxx BTS $bb" when a door was added; nothing when the block is on no screen
// edge, outside the room, already saved, or the room text is not a header PC.
std::optional<std::string> SaveDoorToClipboard(RoomWorkingSet& ws, std::string_view roomListText,
                                               int32_t cursorLeft, int32_t cursorTop, int levelTileSize,
                                               int32_t roomWidthBlocks);

}  // namespace room
