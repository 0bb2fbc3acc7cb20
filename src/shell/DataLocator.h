#pragma once
// Chooses, for each data file and folder, the per-ROM override copy or the program's own copy.
#include <filesystem>
#include <optional>
#include <string>

#include "shell/ShellState.h"

namespace shell {

// The base name of a ROM path: file name minus its last four characters, cut before the first "_"
// unless that "_" comes first ("my_hack_v2.smc" -> "my", "_beta.sfc" -> "_beta").
std::string RomBaseNameFromPath(const std::filesystem::path& romPath);
// Sets RomBaseName from RomPath.
void GetRomBaseName(ShellState& s);
// Sets RomFolder: RomPath up to and including its last "/", else the program folder and "/".
void GetRomFolder(ShellState& s);

// Files/Custom/<base name of RomPath>, matched without regard to case where the exact name is
// missing (override folders are often copied from systems that ignore case). No value when the base
// name cannot name a folder of its own ("", "." or "..").
std::optional<std::filesystem::path> CustomDataFolder(const ShellState& s);

// Each sets its LocatedPaths field, after GetRomBaseName. A file override counts only when it is a
// regular file of at least one byte (an empty one is skipped and left where it is); a folder override
// counts whenever it exists. The chosen file is not read here: its reader checks it and says what is
// wrong with it.
void LocateMdbFile(ShellState& s);
void LocateMdbStateFile(ShellState& s);
void LocateLevelEntriesFile(ShellState& s);
void LocateTilesetEntriesFile(ShellState& s);
void LocateSpecialGfxFile(ShellState& s);
void LocatePaletteEntriesFile(ShellState& s);
void LocateFx1EntriesFile(ShellState& s);
void LocateMusicNamesFile(ShellState& s);
void LocateQuickPlayBin(ShellState& s);
void LocateQuickPlaySrm(ShellState& s);
void LocateQuickPlayIni(ShellState& s);
void LocateEnemiesFolder(ShellState& s);
void LocatePLMFolder(ShellState& s);
void LocateMenusFolder(ShellState& s);

// The first entry under `base` matching `relative` component by component, exact names first, then
// names equal but for ASCII case. Components that match nothing are kept as given.
std::filesystem::path FindCaseInsensitive(const std::filesystem::path& base,
                                          const std::filesystem::path& relative);

}  // namespace shell
