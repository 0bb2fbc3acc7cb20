#pragma once
// The loaded state's enemy population (16-byte entries, $FFFF, then the kill-count byte) and PLM
// population (6-byte entries, then $0000), read into the working set with their markers, and written
// back in place by Save Room.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "room/Markers.h"
#include "room/RomOpenInfo.h"
#include "room/RoomWorkingSet.h"
#include "room/StateList.h"

namespace shell {
class RomFile;
struct ShellState;
}  // namespace shell

namespace room {

inline constexpr int kMaxEnemies = 32;
inline constexpr int kMaxPlms = 40;

// The words the loaders stop at: a species of $FFFF ends an enemy list, a type of $0000 or $FFFF a PLM
// list. Written anywhere but at a list's end, they would drop every later entry on the next load.
constexpr bool EndsEnemyList(uint16_t species) {
  return species == 0xFFFF;
}
constexpr bool EndsPlmList(uint16_t plm) {
  return plm == 0x0000 || plm == 0xFFFF;
}

// The level editor's text of a population label: its PC in upper-case hex without leading zeros,
// "000000" for 0.
std::string PopulationLabelText(int32_t pc);

// EnemyLabel and PLMLabel from CurrentStateData: the PCs of EnemyPopulationPtr in bank
// EnemyPopulationBank and of PlmSetPtr in `plmSetBank`, 0 for a pointer of 0.
void SetPopulationLabels(RoomWorkingSet& ws, bool largeRom, uint8_t plmSetBank);
// A population pointer as the level editor's labels hold it: its PC offset, 0 for pointer 0.
int32_t PopulationLabelPc(const shell::ShellState& s, uint16_t ptr, uint8_t bank);

// The lists stored at a PC now, read as the loaders below read them (nothing for a PC of 0).
std::vector<EnemyPopulationEntry> ReadEnemyList(shell::RomFile& rom, int32_t pc);
std::vector<PLMPopulationEntry> ReadPlmList(shell::RomFile& rom, int32_t pc);
// How many entries the writers below write of a list (0 for an empty one; `cleared` as clearedFlag -1).
int EnemyEntriesToWrite(std::span<const EnemyPopulationEntry> list, bool cleared);
int PlmEntriesToWrite(std::span<const PLMPopulationEntry> list);

// The PC of the enemies-to-clear byte when the loader reads one there: inside the population's bank,
// after a population that is not at 0. Nothing else may write the byte.
std::optional<int32_t> EnemiesToClearPc(const RoomWorkingSet& ws);

// Reads the enemy population at EnemyLabel: at most 32 entries, fewer at a $FFFF species or where the
// next entry would cross the bank's end; then EnemiesToClearPos (list + 16 n + 2) and EnemiesToClear,
// the enemy count bar and its Tag, and the enemy markers. A label of 0 reads nothing and shows 0.
void LoadEnemyPopulation(shell::RomFile& rom, RoomWorkingSet& ws, const MarkerContext& ctx);
// Reads the PLM population at PLMLabel: at most 40 entries, fewer at a Plm of $0000 or $FFFF or at
// the bank's end; PlmOffsets, the PLM count bar and its Tag, and the PLM markers (only enabled, with
// no picture and hidden, while PlmSearchPass is set). A label of 0 reads nothing and shows 0.
void LoadPLMPopulation(shell::RomFile& rom, RoomWorkingSet& ws, const MarkerContext& ctx);
// The same on the image at RomPath; false when it cannot be opened.
bool LoadEnemyPopulation(const shell::ShellState& s, RoomWorkingSet& ws, const MarkerContext& ctx);
// The PLM load logs a plm_offset.txt that is there but cannot be read.
bool LoadPLMPopulation(shell::ShellState& s, RoomWorkingSet& ws, const MarkerContext& ctx);

enum class PopulationWrite {
  Written,
  NothingToWrite,  // label 0, or a population left empty as loaded
  PastBankEnd,     // the list would run past the end of its bank: nothing written
  Refused,         // the image refused the write (read-only, or past the file's end)
  EndMarkInside,   // an entry other than a lone one holds a list's end mark: nothing written
};

// Writes EnemyPopulation at EnemyLabel, then $FFFF and EnemiesToClear (whose PC becomes
// EnemiesToClearPos), in place. With clearedFlag -1 only the word $FFFF is written. A lone entry of
// species $0000 (an empty list as loaded) is not written. Entries of species $D07F and $D0BF also set
// three operands of the game's code from their Y, each only where the expected opcode stands.
PopulationWrite SaveEnemyPopulation(shell::RomFile& rom, RoomWorkingSet& ws, int16_t clearedFlag);
// Writes PlmPopulation at PLMLabel followed by $0000, in place; a lone entry of Plm $0000 or $FFFF is
// written as the word $0000 alone.
PopulationWrite SavePLMPopulation(shell::RomFile& rom, RoomWorkingSet& ws);

// What a list grown over the bytes [from, to) would run over: the first record there of a room of the
// room list (its header, door list, a state's record, enemy list, PLM list or scroll table), named as
// "the enemy list of room $79000 (E612 = Event set 1)". Empty when no listed room's record starts there.
std::string RecordStartingIn(shell::RomFile& rom, const shell::ShellState& s, const RomOpenInfo& info,
                             const StateList& states, int32_t from, int32_t to);

// The game-code operands the enemy writer keeps in step with species $D07F and $D0BF.
struct EnemyCodePatch {
  int32_t OpcodePc;
  uint8_t Opcode;
  int32_t OperandPc;
  bool Scaled;  // (Y - 25) / 1.5 rounded half to even, else Y - 25
};
inline constexpr EnemyCodePatch kEnemyCodePatches[] = {
    {0x1128AD, 0xC9, 0x1128AE, false},
    {0x1128B2, 0xA9, 0x1128B3, false},
    {0x11280F, 0xC9, 0x112810, true},
};
// The 16-bit operand value for an enemy at `y` (16-bit arithmetic, as the game reads it).
uint16_t EnemyCodePatchValue(uint16_t y, bool scaled);

}  // namespace room
