#pragma once
// The data files and folders the locator chose for the open image: the per-ROM override copy under
// Files/Custom/<RomBaseName>/ when there is one, else the program's copy under Files/.
#include <filesystem>

namespace shell {

struct LocatedPaths {
  std::filesystem::path MdbTxtPath;          // Data/mdb.txt
  std::filesystem::path MdbStatePath;        // Data/mdb_state.txt
  std::filesystem::path LevelEntriesPath;    // Data/level_entries.txt
  std::filesystem::path TilesetEntriesPath;  // Data/tileset_entries.txt
  std::filesystem::path SpecialGfxPath;      // Data/special_gfx.txt
  std::filesystem::path PaletteEntriesPath;  // Data/palette_entries.txt
  std::filesystem::path Fx1EntriesPath;      // Data/fx1_entries.txt
  std::filesystem::path MusicNamesPath;      // Data/music_names.txt
  std::filesystem::path QuickPlayBinPath;    // testroom/QuickPlay.bin
  std::filesystem::path QuickPlaySrmPath;    // testroom/QuickPlay.srm
  std::filesystem::path QuickPlayIniPath;    // testroom/QuickPlay.ini
  // Folders end with a separator, so a file name can be appended as text or with operator/.
  std::filesystem::path EnemiesFolder;  // Enemies/
  std::filesystem::path PlmFolder;      // PLM/
  std::filesystem::path MenusFolder;    // Menus/
};

}  // namespace shell
