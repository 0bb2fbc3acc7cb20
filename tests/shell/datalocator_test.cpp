/*
 * Tests how a ROM's base name and folder are derived and how each data file and folder is then
 * resolved, taking a per-ROM override under Files/Custom/<base name> over the program's own copy.
 * The fixture builds a program folder inside a temporary directory. Each Locate function reads
 * RomPath and ProgramFolder from the ShellState and writes its result into Located. Locating also
 * fills RomBaseName, as the first fixture test checks.
 */
#include "shell/DataLocator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The extension is cut first, then the name is cut at its first underscore unless that underscore
// is at position 0. For example "my_hack_v2.smc" becomes "my_hack_v2" and then "my", while
// "_beta.sfc" keeps "_beta" whole.
TEST(RomBaseName, CutAtFirstUnderscoreUnlessLeading) {
  struct Case {
    const char* romPath;
    const char* base;
  } cases[] = {
      {"/roms/my_hack_v2.smc", "my"},
      {"/roms/_beta.sfc", "_beta"},
      {"/roms/game.sfc", "game"},
      {"/roms/rom.backup.sfc", "rom.backup"},
      {"/roms/a__b.sfc", "a"},
      {"game_x.smc", "game"},
      {"/roms/.sfc", ""},
      {"roms/a.b", "a"},   // the real extension, whatever its length
      {"/roms/game", "game"},  // none: the whole name
      {"", ""},
  };
  // A fresh state for each case, so a base name left from an earlier case cannot hide a failure.
  for (const auto& c : cases) {
    shell::ShellState s;
    s.RomPath = c.romPath;
    shell::GetRomBaseName(s);
    EXPECT_EQ(s.RomBaseName, c.base) << c.romPath;
  }
}

// The folder keeps its trailing slash. A path with no slash falls back to ProgramFolder with a
// slash appended.
TEST(RomFolder, UpToLastSlashElseProgramFolder) {
  shell::ShellState s;
  s.ProgramFolder = "/opt/vanto";
  s.RomPath = "/home/me/roms/game.sfc";
  shell::GetRomFolder(s);
  EXPECT_EQ(s.RomFolder.native(), "/home/me/roms/");
  s.RomPath = "game.sfc";
  shell::GetRomFolder(s);
  EXPECT_EQ(s.RomFolder.native(), "/opt/vanto/");
}

// A program folder with every program copy in place; the override folder is added per test.
class DataLocatorTest : public ::testing::Test {
 protected:
  // The ROM name "game_v1.sfc" yields the base name "game", which Custom() depends on. Only three
  // program files are written, yet every path is still expected, so a program copy is returned
  // even when it is missing.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    s_.ProgramFolder = fs::path(dir_.path().toStdString());
    s_.RomPath = s_.ProgramFolder / "roms" / "game_v1.sfc";
    for (const char* f : {"Data/mdb.txt", "Data/mdb_state.txt", "testroom/QuickPlay.bin"})
      Write(Files() / f, "x");
    for (const char* d : {"Enemies", "PLM", "Menus"}) fs::create_directories(Files() / d);
  }
  fs::path Files() const { return s_.ProgramFolder / "Files"; }
  fs::path Custom() const { return Files() / "Custom" / "game"; }
  static void Write(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    // Binary mode writes the bytes exactly, and an empty view leaves a zero-byte file for the
    // empty-override case.
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void LocateAll() {
    for (auto locate :
         {shell::LocateMdbFile, shell::LocateMdbStateFile, shell::LocateLevelEntriesFile,
          shell::LocateTilesetEntriesFile, shell::LocateSpecialGfxFile, shell::LocatePaletteEntriesFile,
          shell::LocateFx1EntriesFile, shell::LocateMusicNamesFile, shell::LocateQuickPlayBin,
          shell::LocateQuickPlaySrm, shell::LocateQuickPlayIni, shell::LocateEnemiesFolder,
          shell::LocatePLMFolder, shell::LocateMenusFolder})
      locate(s_);
  }

  QTemporaryDir dir_;
  shell::ShellState s_;
};

TEST_F(DataLocatorTest, WithoutOverrideFolderEveryPathIsTheProgramCopy) {
  LocateAll();
  const auto& p = s_.Located;
  EXPECT_EQ(s_.RomBaseName, "game");
  const std::pair<const fs::path*, fs::path> expected[] = {
      {&p.MdbTxtPath, Files() / "Data/mdb.txt"},
      {&p.MdbStatePath, Files() / "Data/mdb_state.txt"},
      {&p.LevelEntriesPath, Files() / "Data/level_entries.txt"},
      {&p.TilesetEntriesPath, Files() / "Data/tileset_entries.txt"},
      {&p.SpecialGfxPath, Files() / "Data/special_gfx.txt"},
      {&p.PaletteEntriesPath, Files() / "Data/palette_entries.txt"},
      {&p.Fx1EntriesPath, Files() / "Data/fx1_entries.txt"},
      {&p.MusicNamesPath, Files() / "Data/music_names.txt"},
      {&p.QuickPlayBinPath, Files() / "testroom/QuickPlay.bin"},
      {&p.QuickPlaySrmPath, Files() / "testroom/QuickPlay.srm"},
      {&p.QuickPlayIniPath, Files() / "testroom/QuickPlay.ini"},
      {&p.EnemiesFolder, Files() / "Enemies/"},
      {&p.PlmFolder, Files() / "PLM/"},
      {&p.MenusFolder, Files() / "Menus/"},
  };
  // Comparing native text makes the trailing slash on the folder paths part of the check.
  for (const auto& [got, want] : expected) EXPECT_EQ(got->native(), want.native());
}

// An override file counts only if it is a regular file with at least one byte; a missing file, an
// empty file or a folder in its place falls back to the program copy.
TEST_F(DataLocatorTest, OverrideFileUsedOnlyWhenItHoldsBytes) {
  fs::create_directories(Custom());
  shell::LocateMdbFile(s_);
  EXPECT_EQ(s_.Located.MdbTxtPath, Files() / "Data/mdb.txt");  // folder present, file missing

  Write(Custom() / "Data/mdb.txt", "");
  shell::LocateMdbFile(s_);
  EXPECT_EQ(s_.Located.MdbTxtPath, Files() / "Data/mdb.txt");
  EXPECT_TRUE(fs::exists(Custom() / "Data/mdb.txt"));       // the empty override is skipped, not removed
  fs::create_directories(Custom() / "Data/mdb_state.txt");  // a folder in a file's place
  shell::LocateMdbStateFile(s_);
  EXPECT_EQ(s_.Located.MdbStatePath, Files() / "Data/mdb_state.txt");
  fs::remove(Custom() / "Data/mdb_state.txt");

  Write(Custom() / "Data/mdb.txt", "rooms");
  Write(Custom() / "testroom/QuickPlay.ini", "ini");
  shell::LocateMdbFile(s_);
  shell::LocateMdbStateFile(s_);
  shell::LocateQuickPlayIni(s_);
  EXPECT_EQ(s_.Located.MdbTxtPath, Custom() / "Data/mdb.txt");
  EXPECT_EQ(s_.Located.MdbStatePath, Files() / "Data/mdb_state.txt");
  EXPECT_EQ(s_.Located.QuickPlayIniPath, Custom() / "testroom/QuickPlay.ini");
  // Locating only probes: the mdb_state override that was never written does not appear
  // afterwards.
  EXPECT_FALSE(fs::exists(Custom() / "Data/mdb_state.txt"));  // probing made nothing
}

// Folders follow a looser rule than files: an empty override folder is enough, and each folder is
// decided on its own.
TEST_F(DataLocatorTest, OverrideFolderUsedWhenPresentEvenEmpty) {
  fs::create_directories(Custom() / "Enemies");
  shell::LocateEnemiesFolder(s_);
  shell::LocatePLMFolder(s_);
  EXPECT_EQ(s_.Located.EnemiesFolder.native(), (Custom() / "Enemies/").native());
  EXPECT_EQ(s_.Located.PlmFolder.native(), (Files() / "PLM/").native());
}

// The base name "MyHack" finds the folder "myhack", and "data/MDB.txt" matches "Data/mdb.txt",
// because each part of the name is compared without regard to case.
TEST_F(DataLocatorTest, OverrideNamesMatchWithoutRegardToCase) {
  s_.RomPath = s_.ProgramFolder / "roms" / "MyHack_2.smc";
  Write(Files() / "Custom/myhack/data/MDB.txt", "rooms");
  fs::create_directories(Files() / "Custom/myhack/enemies");
  shell::LocateMdbFile(s_);
  shell::LocateEnemiesFolder(s_);
  EXPECT_EQ(s_.Located.MdbTxtPath, Files() / "Custom/myhack/data/MDB.txt");
  EXPECT_EQ(s_.Located.EnemiesFolder.native(), (Files() / "Custom/myhack/enemies/").native());
}

// These ROM names give the base names "", "." and "..", which would name Custom itself or its
// parent. CustomDataFolder yields nothing for them, and for an empty RomPath, so the decoy file in
// Custom/Data is never used.
TEST_F(DataLocatorTest, BaseNamesThatNameNoFolderOfTheirOwnGetNoOverride) {
  Write(Files() / "Custom/Data/mdb.txt", "not an override");
  for (const char* rom : {".sfc", "..sfc", "...sfc"}) {
    s_.RomPath = s_.ProgramFolder / "roms" / rom;
    EXPECT_FALSE(shell::CustomDataFolder(s_)) << rom;
    shell::LocateMdbFile(s_);
    shell::LocateEnemiesFolder(s_);
    EXPECT_EQ(s_.Located.MdbTxtPath, Files() / "Data/mdb.txt") << rom;
    EXPECT_EQ(s_.Located.EnemiesFolder.native(), (Files() / "Enemies/").native()) << rom;
  }
  s_.RomPath.clear();
  EXPECT_FALSE(shell::CustomDataFolder(s_));
}

}  // namespace
