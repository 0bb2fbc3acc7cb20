#pragma once
// Which door the door editor shows first, and its list rows.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace objects {

// "Door $nn - $PPPP" for each door pointer (at least one row: a room without doors lists door $00).
std::vector<std::string> DoorListRows(std::span<const uint16_t> doorPcs);

// The door named by the BTS of the block under the cursor when that block is a door (type 9); door 0
// otherwise, and for a BTS that names no door or a cursor outside the level.
int DoorToShow(std::span<const uint16_t> layer1, std::span<const uint8_t> bts, int cursorBlockIndex,
               int doorCount);

}  // namespace objects
