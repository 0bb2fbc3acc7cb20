#include "shell/FileHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>

#include "shell/RuntimeFolders.h"

namespace fs = std::filesystem;

namespace {

fs::path TempRoot(const QTemporaryDir& dir) {
  return fs::path(dir.path().toStdString());
}

void WriteFile(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(FileExists, ProbesWithoutCreatingOrDeleting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path root = TempRoot(dir);
  WriteFile(root / "full.txt", "x");
  WriteFile(root / "empty.txt", "");
  ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);

  EXPECT_TRUE(shell::FileExists(root / "full.txt"));
  EXPECT_FALSE(shell::FileExists(root / "empty.txt"));
  EXPECT_TRUE(fs::exists(root / "empty.txt"));  // an empty file may be the user's: it stays
  EXPECT_FALSE(shell::FileExists(root / "missing.txt"));
  EXPECT_FALSE(fs::exists(root / "missing.txt"));  // and a missing one is not made
  EXPECT_FALSE(shell::FileExists(root / "no-folder" / "missing.txt"));
  EXPECT_FALSE(fs::exists(root / "no-folder"));
  EXPECT_FALSE(shell::FileExists(root));           // a folder is not a file
  EXPECT_FALSE(shell::FileExists(root / "pipe"));  // answered without opening (would block)
  EXPECT_TRUE(fs::exists(root / "pipe"));
  EXPECT_FALSE(shell::FileExists(""));

  EXPECT_TRUE(shell::FolderExists(root));
  EXPECT_FALSE(shell::FolderExists(root / "full.txt"));
  EXPECT_FALSE(shell::FolderExists(root / "missing"));
  EXPECT_FALSE(shell::FolderExists(""));
}

// Whole or refused: a folder, a FIFO (never opened, so nothing blocks) and a file over the limit give
// no bytes and say why; a prefix read takes the first bytes of a longer file.
TEST(ReadFileBounded, OnlyRegularFilesWithinTheLimit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path root = TempRoot(dir);
  WriteFile(root / "ten.txt", "0123456789");
  WriteFile(root / "empty.txt", "");
  fs::create_directory(root / "folder");
  ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
  // A file that holds more than its size said, as one another program wrote into while it was read.
  fs::create_symlink("/proc/self/status", root / "grew");
  using S = shell::FileReadStatus;
  const struct {
    const char* name;
    std::uintmax_t limit;
    bool prefix;
    S status;
    const char* bytes;
  } cases[] = {
      {"ten.txt", 10, false, S::Ok, "0123456789"}, {"ten.txt", 9, false, S::TooLarge, ""},
      {"ten.txt", 4, true, S::Ok, "0123"},         {"empty.txt", 10, false, S::Ok, ""},
      {"folder", 10, false, S::NotRegular, ""},    {"pipe", 10, false, S::NotRegular, ""},
      {"missing", 10, false, S::Missing, ""},      {"grew", 4096, false, S::Changed, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = shell::ReadFileBounded(root / c.name, c.limit, c.prefix);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.bytes, c.bytes);
  }
  EXPECT_EQ(shell::FileReadLogLine("Room list", "/d/mdb.txt", S::TooLarge),
            "Room list not read: /d/mdb.txt is larger than 4 MB");
  EXPECT_EQ(shell::ReadTextLines(root / "folder").status, S::NotRegular);
  EXPECT_EQ(shell::ReadTextLines(root / "ten.txt").lines, std::vector<std::string>{"0123456789"});
}

TEST(DeleteFile, GoneAfterwardsAndNeverAFailureWhenMissing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path root = TempRoot(dir);
  WriteFile(root / "a.bin", "abc");
  EXPECT_TRUE(shell::DeleteFile(root / "a.bin"));
  EXPECT_FALSE(fs::exists(root / "a.bin"));
  EXPECT_TRUE(shell::DeleteFile(root / "a.bin"));
  EXPECT_TRUE(shell::DeleteFile(root / "no-folder" / "a.bin"));
  EXPECT_FALSE(fs::exists(root / "no-folder"));
  fs::create_directory(root / "sub");
  EXPECT_FALSE(shell::DeleteFile(root / "sub"));  // folders are not removed
  EXPECT_TRUE(fs::is_directory(root / "sub"));
}

TEST(PathText, FileNamesAndRomSuffixes) {
  struct Case {
    const char* path;
    const char* withExt;
    const char* withoutExt;
  } cases[] = {
      {"/roms/game.sfc", "game.sfc", "game"},
      {"/roms/my_hack_v2.smc", "my_hack_v2.smc", "my_hack_v2"},
      {"game.sfc", "game.sfc", "game"},
      {"/roms/ab", "ab", "ab"},  // no extension: nothing is cut
      {"roms/a.b", "a.b", "a"},  // whatever the extension's length
      {"/roms/rom.backup.sfc", "rom.backup.sfc", "rom.backup"},
      {"/roms/", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::FileNameFromPath(c.path, true), c.withExt) << c.path;
    EXPECT_EQ(shell::FileNameFromPath(c.path, false), c.withoutExt) << c.path;
  }
  EXPECT_EQ(shell::RomPathWithExtension("/roms/game.sfc", "_MDB.txt"), fs::path("/roms/game_MDB.txt"));
  EXPECT_EQ(shell::RomPathWithExtension("/roms/game.sfc", ".RTM"), fs::path("/roms/game.RTM"));
  // The real extension goes, whatever its length; a name without one gets the suffix appended.
  EXPECT_EQ(shell::RomPathWithExtension("roms/a.b", ".IPS"), fs::path("roms/a.IPS"));
  EXPECT_EQ(shell::RomPathWithExtension("roms/game", "_MDB.txt"), fs::path("roms/game_MDB.txt"));
  EXPECT_EQ(shell::RomPathWithExtension("/roms/game.smc1", "_MDB.txt"), fs::path("/roms/game_MDB.txt"));
  EXPECT_TRUE(shell::RomPathWithExtension("/roms/", "_MDB.txt").empty());
  // Names from image or data-file content never leave the image's folder.
  for (const char* rom : {"/roms/game.sfc", "/roms/...sfc", "/roms/..sfc"}) {
    for (const char* suffix : {"_../../etc/x_Room.bmp", "_a/b_Room.bmp", "_..\\x.bmp", "_\x01..bmp"}) {
      const fs::path p = shell::RomPathWithExtension(rom, suffix);
      EXPECT_EQ(p.parent_path(), fs::path("/roms")) << rom << " " << suffix;
      EXPECT_NE(p.filename(), "..");
      EXPECT_EQ(p.filename().string().find('/'), std::string::npos);
    }
  }
  EXPECT_EQ(shell::SafeFileNamePart("_Room 1/2..3"), "_Room 1_2__3");
  shell::ShellState s;
  EXPECT_TRUE(shell::RomPathWithExtension(s, "_MDB.txt").empty());  // no ROM open: no path beside it
}

TEST(ByteArrays, CopyJoinAndLongs) {
  const std::vector<uint8_t> src = {1, 2, 3, 4, 5};
  std::vector<uint8_t> dst = {9, 9};
  shell::CopyByteArray(src, 3, dst);
  EXPECT_EQ(dst, (std::vector<uint8_t>{1, 2, 3}));
  shell::CopyByteArray(src, 7, dst);  // past the source: zeros
  EXPECT_EQ(dst, (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0}));
  shell::CopyByteArray(src, 0, dst);
  EXPECT_EQ(dst.size(), 7u);

  const std::vector<uint8_t> a = {0xA1, 0xA2, 0xA3, 0xA4}, b = {0xB1, 0xB2};
  struct Case {
    int32_t lenA, lenB, offA, offB;
    std::vector<uint8_t> out;
  } cases[] = {
      {2, 2, 0, 4, {0xA1, 0xA2, 0, 0, 0xB1, 0xB2}},
      {4, 2, 0, 3, {0xA1, 0xA2, 0xA3, 0xB1, 0xB2}},  // B is copied second and wins
      {0, 2, 0, 1, {0, 0xB1, 0xB2}},
      {4, 1, 2, 2, {0, 0, 0xB1}},  // A past the result's end is cut, not written beyond it
      {9, 9, 0, 0, {0xB1, 0xB2, 0xA3, 0xA4, 0, 0, 0, 0, 0}},  // lengths past the sources: only what they hold
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    shell::JoinByteArrays(a, b, c.lenA, c.lenB, c.offA, c.offB, out);
    EXPECT_EQ(out, c.out) << c.lenA << " " << c.lenB << " " << c.offA << " " << c.offB;
  }
  std::vector<uint8_t> kept = {7};
  shell::JoinByteArrays(a, b, 1, 0, 0, 0, kept);  // empty result: destination left as it was
  EXPECT_EQ(kept, std::vector<uint8_t>{7});

  std::vector<uint8_t> four(4);
  EXPECT_TRUE(shell::WriteLongToBytes(four, -2));
  EXPECT_EQ(four, (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(shell::ReadLongFromBytes(four), -2);
  EXPECT_EQ(shell::ReadLongFromBytes(std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0x99}), 0x12345678);
  EXPECT_EQ(shell::ReadLongFromBytes(std::vector<uint8_t>{0x34, 0x12}), 0x1234);
  std::vector<uint8_t> two(2);
  EXPECT_FALSE(shell::WriteLongToBytes(two, 0x12345678));
  EXPECT_EQ(two, (std::vector<uint8_t>{0x78, 0x56}));
}

TEST(RuntimeFolders, OneNameEach) {
  const fs::path p = "/opt/vanto";
  EXPECT_EQ(shell::RuntimeFolderPath(p, shell::RuntimeFolder::Files), p / "Files");
  EXPECT_EQ(shell::RuntimeFolderPath(p, shell::RuntimeFolder::Temp), p / "Files" / "temp");
  EXPECT_EQ(shell::RuntimeFolderPath(p, shell::RuntimeFolder::Plm), p / "Files" / "PLM");
  EXPECT_EQ(shell::RuntimeFolderPath(p, shell::RuntimeFolder::TestRoom), p / "Files" / "testroom");
  EXPECT_EQ(shell::RuntimeFolderPath(p, shell::RuntimeFolder::Custom), p / "Files" / "Custom");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_TRUE(shell::MakeRuntimeFolder(TempRoot(dir), shell::RuntimeFolder::Temp));
  EXPECT_TRUE(fs::is_directory(TempRoot(dir) / "Files" / "temp"));
}

}  // namespace
