/*
 * Finds each data file and folder the program reads, storing the path in s.Located. A folder under
 * the Custom runtime folder, named by the image's base name, is tried first, with names matched
 * ignoring ASCII case. When it does not exist or does not hold the item, the program's own runtime
 * folder is used instead. Each locator refreshes s.RomBaseName before looking.
 */
#include "shell/DataLocator.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "shell/FileHelpers.h"
#include "shell/RuntimeFolders.h"

namespace fs = std::filesystem;

namespace shell {

// Cuts the name at its first underscore, so a name of Metroid_hack gives Metroid; an underscore at
// index 0 is kept, so a name of _x stays whole.
std::string RomBaseNameFromPath(const fs::path& romPath) {
  std::string name = FileNameFromPath(romPath, false);
  const auto underscore = name.find('_');
  if (underscore != std::string::npos && underscore > 0) name.resize(underscore);
  return name;
}

void GetRomBaseName(ShellState& s) {
  s.RomBaseName = RomBaseNameFromPath(s.RomPath);
}

// Keeps RomPath up to and including its last '/', so the folder ends in a slash; without one, the
// program folder with a trailing separator.
void GetRomFolder(ShellState& s) {
  const std::string& text = s.RomPath.native();
  const auto slash = text.find_last_of('/');
  s.RomFolder = slash != std::string::npos ? fs::path(text.substr(0, slash + 1)) : s.ProgramFolder / "";
}

namespace {

// Only A-Z are folded; other bytes, non-ASCII included, must match exactly, and differing lengths
// never match.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

// Walks `relative` one part at a time, skipping empty and root parts. An exact name wins, even a
// dangling link, since symlink_status is used. Otherwise the lexically smallest entry that matches
// ignoring case is taken, so the result does not depend on listing order. With no match, or an
// unreadable folder, the exact spelling is kept, so later parts still append and the caller's
// existence check fails.
fs::path FindCaseInsensitive(const fs::path& base, const fs::path& relative) {
  fs::path cur = base;
  for (const auto& part : relative) {
    if (part.empty() || part == "/") continue;
    std::error_code ec;
    const fs::path exact = cur / part;
    if (fs::exists(fs::symlink_status(exact, ec))) {
      cur = exact;
      continue;
    }
    std::string best;
    for (fs::directory_iterator it(cur, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().native();
      if (EqualIgnoringAsciiCase(name, part.native()) && (best.empty() || name < best)) best = name;
    }
    cur = best.empty() ? exact : cur / best;
  }
  return cur;
}

std::optional<fs::path> CustomDataFolder(const ShellState& s) {
  const std::string base = RomBaseNameFromPath(s.RomPath);
  // An empty, "." or ".." base name would make the lookup resolve to the Custom folder itself or
  // to its parent.
  if (base.empty() || base == "." || base == "..") return std::nullopt;
  return FindCaseInsensitive(RuntimeFolderPath(s, RuntimeFolder::Custom), base);
}

namespace {

// One data file or folder: its runtime folder and, for a file, its name inside it.
struct DataItem {
  // Member of LocatedPaths that receives the result.
  fs::path LocatedPaths::*field;
  RuntimeFolder folder;
  std::string_view file;  // empty for a folder locator
};

void Locate(ShellState& s, const DataItem& what) {
  GetRomBaseName(s);
  const fs::path sub = fs::path(RuntimeFolderName(what.folder)) / what.file;
  const bool isFolder = what.file.empty();
  if (const auto custom = CustomDataFolder(s); custom && FolderExists(*custom)) {
    const fs::path candidate = FindCaseInsensitive(*custom, sub);
    // The candidate must be of the right kind: a file where a folder is wanted, or the reverse,
    // falls back to the program folder.
    if (isFolder ? FolderExists(candidate) : FileExists(candidate)) {
      s.Located.*what.field = isFolder ? candidate / "" : candidate;
      return;
    }
  }
  // Stored whether or not anything exists there; callers check the path themselves.
  const fs::path program = RuntimeFolderPath(s, what.folder) / what.file;
  // Folders get a trailing separator from appending an empty part.
  s.Located.*what.field = isFolder ? program / "" : program;
}

}  // namespace

void LocateMdbFile(ShellState& s) {
  Locate(s, {&LocatedPaths::MdbTxtPath, RuntimeFolder::Data, "mdb.txt"});
}
void LocateMdbStateFile(ShellState& s) {
  Locate(s, {&LocatedPaths::MdbStatePath, RuntimeFolder::Data, "mdb_state.txt"});
}
void LocateLevelEntriesFile(ShellState& s) {
  Locate(s, {&LocatedPaths::LevelEntriesPath, RuntimeFolder::Data, "level_entries.txt"});
}
void LocateTilesetEntriesFile(ShellState& s) {
  Locate(s, {&LocatedPaths::TilesetEntriesPath, RuntimeFolder::Data, "tileset_entries.txt"});
}
void LocateSpecialGfxFile(ShellState& s) {
  Locate(s, {&LocatedPaths::SpecialGfxPath, RuntimeFolder::Data, "special_gfx.txt"});
}
void LocatePaletteEntriesFile(ShellState& s) {
  Locate(s, {&LocatedPaths::PaletteEntriesPath, RuntimeFolder::Data, "palette_entries.txt"});
}
void LocateFx1EntriesFile(ShellState& s) {
  Locate(s, {&LocatedPaths::Fx1EntriesPath, RuntimeFolder::Data, "fx1_entries.txt"});
}
void LocateMusicNamesFile(ShellState& s) {
  Locate(s, {&LocatedPaths::MusicNamesPath, RuntimeFolder::Data, "music_names.txt"});
}
void LocateQuickPlayBin(ShellState& s) {
  Locate(s, {&LocatedPaths::QuickPlayBinPath, RuntimeFolder::TestRoom, "QuickPlay.bin"});
}
void LocateQuickPlaySrm(ShellState& s) {
  Locate(s, {&LocatedPaths::QuickPlaySrmPath, RuntimeFolder::TestRoom, "QuickPlay.srm"});
}
void LocateQuickPlayIni(ShellState& s) {
  Locate(s, {&LocatedPaths::QuickPlayIniPath, RuntimeFolder::TestRoom, "QuickPlay.ini"});
}
// Folder locators pass an empty file name, which makes Locate check for a folder rather than a
// file.
void LocateEnemiesFolder(ShellState& s) {
  Locate(s, {&LocatedPaths::EnemiesFolder, RuntimeFolder::Enemies, {}});
}
void LocatePLMFolder(ShellState& s) {
  Locate(s, {&LocatedPaths::PlmFolder, RuntimeFolder::Plm, {}});
}
void LocateMenusFolder(ShellState& s) {
  Locate(s, {&LocatedPaths::MenusFolder, RuntimeFolder::Menus, {}});
}

}  // namespace shell
