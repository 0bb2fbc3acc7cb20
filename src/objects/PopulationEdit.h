#pragma once
// What the enemy and PLM editors edit of one in-memory population entry, and how they find it. The room
// subsystem owns the populations; the editors reach them only through PopulationAccess.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "room/Populations.h"

namespace objects {

// The fields the enemy editor writes back (X and Y are never touched).
struct EnemyEntryFields {
  uint16_t Species = 0, Tilemaps = 0, Special = 0, Graphics = 0, Speed = 0, Speed2 = 0;
  bool operator==(const EnemyEntryFields&) const = default;
};

// The fields the PLM editor writes back.
struct PlmEntryFields {
  uint16_t Plm = 0, Variable = 0;
  bool operator==(const PlmEntryFields&) const = default;
};

// Reads and stores entry i of the room's enemy or PLM population.
template <class Fields>
struct PopulationAccess {
  std::function<int()> count;
  std::function<Fields(int)> get;
  std::function<void(int, const Fields&)> store;
};

// The population index held by a marker's Tag (decimal text). No value for text that is not a plain
// decimal number or for an index outside 0..count-1.
std::optional<int> PopulationIndexFromTag(std::string_view tag, int count);

// What the editors store: a species or a PLM type of $8000 or more (the headers live in the upper half
// of their banks), never a word the loaders stop at ($FFFF for a species, $0000 and $FFFF for a PLM
// type), which would drop every later entry of the room on the next load.
constexpr bool IsStorableSpecies(uint16_t species) {
  return species >= 0x8000 && !room::EndsEnemyList(species);
}
constexpr bool IsStorablePlmType(uint16_t plm) {
  return plm >= 0x8000 && !room::EndsPlmList(plm);
}

}  // namespace objects
