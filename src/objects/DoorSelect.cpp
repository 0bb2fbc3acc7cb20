/*
 * Builds the door list's rows from the door pointers and picks the door to open on from the block
 * under the cursor, falling back to door 0 whenever that block names no door.
 */
#include "objects/DoorSelect.h"

#include "shell/HexText.h"

namespace objects {

std::vector<std::string> DoorListRows(std::span<const uint16_t> doorPcs) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < doorPcs.size(); ++i)
    rows.push_back("Door $" + shell::HexPad(static_cast<uint8_t>(i), 2) + " - $" +
                   shell::HexPad(doorPcs[i], 4));
  if (rows.empty()) rows.push_back("Door $00 - $0000");
  return rows;
}

int DoorToShow(std::span<const uint16_t> layer1, std::span<const uint8_t> bts, int cursorBlockIndex,
               int doorCount) {
  if (cursorBlockIndex < 0 || static_cast<size_t>(cursorBlockIndex) >= layer1.size() ||
      static_cast<size_t>(cursorBlockIndex) >= bts.size())
    return 0;
  // The block type is the word's top four bits, so only a $9xxx block counts as a door.
  if ((layer1[static_cast<size_t>(cursorBlockIndex)] >> 12) != 9) return 0;
  const int door = bts[static_cast<size_t>(cursorBlockIndex)];
  return door < doorCount ? door : 0;
}

}  // namespace objects
