/*
 * Gives each of the sixteen block types its shown name from a fixed table.
 */
#include "room/LevelBlockWord.h"

#include <array>

namespace room {

std::string_view BlockTypeName(BlockType type) {
  static constexpr std::array<std::string_view, 16> kNames = {
      "Air",   "Slope", "Air (X-Ray)", "Treadmill", "Air (Shot)", "H-Copy", "Unused",  "Air (Bomb)",
      "Solid", "Door",  "Spike",       "Crumble",   "Shot",       "V-Copy", "Grapple", "Bomb",
  };
  // Masking with 15 keeps any value inside the table.
  return kNames[static_cast<uint8_t>(type) & 15];
}

}  // namespace room
