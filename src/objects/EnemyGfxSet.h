#pragma once
// A room state's enemy graphics set in bank $B4: up to four (species, palette index) word pairs,
// then the word $FFFF. The enemy editor's "Room Enemies" frame edits it as rows and writes it in
// place, with the room's enemies-to-clear byte.
#include <cstdint>
#include <optional>
#include <vector>

#include "objects/EnemySpecies.h"
#include "shell/ShellState.h"

namespace objects {

inline constexpr int kEnemyGfxSetMaxRows = 4;
inline constexpr uint16_t kEnemyGfxSetEnd = 0xFFFF;

struct EnemyGfxRow {
  uint16_t species = 0;
  uint16_t palette = 0;
  bool operator==(const EnemyGfxRow&) const = default;
};
using EnemyGfxRows = std::vector<EnemyGfxRow>;

// Rows of the set at `pointer`: a set of four is read without its $FFFF; an entry that would run past
// the bank's end ends the list. No value for a pointer below $8000 or an image that cannot be read.
std::optional<EnemyGfxRows> ReadEnemyGfxSet(const shell::ShellState& s, uint16_t pointer);

// The bytes a save writes: the rows, then $FFFF (an empty set is $FFFF alone).
std::vector<uint8_t> EncodeEnemyGfxSet(const EnemyGfxRows& rows);
// Writes the set in place and, at `clearPc` when given, the room's enemies-to-clear byte: both or
// neither. Refused before anything is written: BadSpecies for a row of $FFFF (the list's end mark),
// BadPointer where the set would not fit in the bank's upper half, Failed where a byte lies past the
// image's end or the image refuses the write.
SpeciesWrite WriteEnemyGfxSet(const shell::ShellState& s, uint16_t pointer, const EnemyGfxRows& rows,
                              std::optional<int32_t> clearPc = std::nullopt, uint8_t clear = 0);

// The palette index a new row takes: the first of 1, 2, 3 and 7 that no row holds.
uint16_t NextEnemyPaletteIndex(const EnemyGfxRows& rows);
// Adds `species` at the end with the next palette index; false (nothing changes) when the set is
// full or holds the species already, or for $FFFF, which would end the set there.
bool AddEnemyGfxRow(EnemyGfxRows& rows, uint16_t species);
// Takes row `from` out and puts it in at `to` (limited to the last row); false when `from` is no row.
bool MoveEnemyGfxRow(EnemyGfxRows& rows, int from, int to);

}  // namespace objects
