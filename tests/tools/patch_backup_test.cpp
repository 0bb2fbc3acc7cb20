// The backup made before every patch, and the names and texts the patch commands use.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures/TempDir.h"
#include "tools/PatchBackup.h"

namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode, so contents compare byte for byte with what was written, with no
// line-end translation.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PatchBackup, NamesFollowTheDateAndTimeInTwentyFourHourFormWhateverTheLocale) {
  // The same moment names both kinds of backup: true puts the image's base name and "_Backup_"
  // first, false gives the bare stamp. 14:30:05 becomes 143005, not a twelve-hour form.
  const QDateTime when(QDate(2026, 12, 14), QTime(14, 30, 5));
  EXPECT_EQ(tools::PatchBackupName(true, "hack", when), "hack_Backup_20261214_143005.SFC");
  EXPECT_EQ(tools::PatchBackupName(false, "hack", when), "20261214_143005.SFC");
  // Morning hours keep their leading zero, so backups sort by time.
  EXPECT_EQ(tools::PatchBackupName(false, "x", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "20260102_030405.SFC");
}

TEST(PatchBackup, TwoBackupsInOneSecondKeepBothAndTheStagingCopyGoes) {
  fixtures::TempDir dir;
  const fs::path image = dir.Write("roms/hack_v2.sfc", std::string_view("first"));
  const fs::path temp = dir.TempFolder();
  // The first backup takes the asked name unchanged.
  const tools::PatchBackup a = tools::MakePatchBackup(image, temp, "20261214_143005.SFC");
  ASSERT_TRUE(a.Ok()) << a.Problem;
  EXPECT_EQ(a.File, temp / "20261214_143005.SFC");
  // The image's contents change so the second backup can be told apart from the first.
  std::ofstream(image, std::ios::binary | std::ios::trunc) << "second";
  const tools::PatchBackup b = tools::MakePatchBackup(image, temp, "20261214_143005.SFC");
  ASSERT_TRUE(b.Ok()) << b.Problem;
  // The asked name is already taken, so "_2" goes before the extension and the first backup is not
  // overwritten.
  EXPECT_EQ(b.File, temp / "20261214_143005_2.SFC");
  EXPECT_EQ(ReadAll(a.File), "first");
  EXPECT_EQ(ReadAll(b.File), "second");
  // Neither backup leaves the staging copy "tempbackup.SFC" behind in the temp folder.
  EXPECT_FALSE(fs::exists(temp / "tempbackup.SFC"));
}

TEST(PatchBackup, ALinkInTheStagingCopysPlaceIsNotCopiedThrough) {
  fixtures::TempDir dir;
  const fs::path image = dir.Write("roms/hack_v2.sfc", std::string_view("image"));
  const fs::path outside = dir.Write("mine.txt", std::string_view("keep"));
  const fs::path temp = dir.TempFolder();
  // One pass uses a link to a real file and one a dangling link. create_symlink throws if the name
  // exists, so the second pass also shows the first backup cleared the staging name.
  for (const fs::path& target : {outside, dir.Path() / "nowhere.txt"}) {
    fs::create_symlink(target, temp / "tempbackup.SFC");
    const tools::PatchBackup b = tools::MakePatchBackup(image, temp, "b.SFC");
    ASSERT_TRUE(b.Ok()) << b.Problem;
    // The backup holds the image's own bytes as a plain file, not the link's target.
    EXPECT_EQ(ReadAll(b.File), "image");
    EXPECT_FALSE(fs::is_symlink(b.File));
    fs::remove(b.File);
  }
  // The link targets are untouched: the real file keeps "keep" and the dangling target is never
  // created.
  EXPECT_EQ(ReadAll(outside), "keep");
  EXPECT_FALSE(fs::exists(dir.Path() / "nowhere.txt"));
}

TEST(PatchBackup, AMissingTempFolderOrImageGivesNoBackupAndAReason) {
  fixtures::TempDir dir;
  const fs::path image = dir.Write("roms/a.sfc", std::string_view("rom"));
  // The missing temp folder is not created to make room for the backup.
  const tools::PatchBackup noFolder = tools::MakePatchBackup(image, dir / "nowhere", "n.SFC");
  EXPECT_FALSE(noFolder.Ok());
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  const tools::PatchBackup noImage = tools::MakePatchBackup(dir / "roms/gone.sfc", dir.TempFolder(), "n.SFC");
  EXPECT_FALSE(noImage.Ok());
  // A failed backup leaves no file under the asked name.
  EXPECT_FALSE(fs::exists(dir.TempFolder() / "n.SFC"));
}

TEST(PatchBackup, RestoreTakesOnlyThisRunsBackupOfTheImagesSize) {
  fixtures::TempDir dir;
  const fs::path image = dir.Write("roms/a.sfc", std::string_view("original bytes"));
  const tools::PatchBackup b = tools::MakePatchBackup(image, dir.TempFolder(), "b.SFC");
  ASSERT_TRUE(b.Ok()) << b.Problem;
  // Size is the image's byte count when backed up: "original bytes" is 14.
  EXPECT_EQ(b.Size, 14u);
  // The patched image is longer (19 bytes), so a restore must also cut it back to 14, not only
  // overwrite its start.
  std::ofstream(image, std::ios::binary | std::ios::trunc) << "patched, and longer";
  // An empty string means the restore succeeded.
  EXPECT_EQ(tools::RestoreFromBackup(b, image), "");
  EXPECT_EQ(ReadAll(image), "original bytes");

  // Whatever else is found under the backup's name is not put over the image, and the reason is given.
  struct Case {
    const char* name;
    std::string backupBytes;  // empty name: the file is removed
    // Text that the returned problem must contain.
    const char* said;
  } cases[] = {
      {"empty", "", "is not the image's size (14 bytes)"},
      {"shorter", "original", "is not the image's size (14 bytes)"},
      {"longer", std::string(70000, 'x'), "is not the image's size (14 bytes)"},
      {"missing", "-", "is missing"},
  };
  for (const Case& c : cases) {
    // Each case starts from "patched", so an unchanged image afterwards shows the restore was
    // refused.
    std::ofstream(image, std::ios::binary | std::ios::trunc) << "patched";
    // The "-" entry deletes the backup file instead of writing bytes.
    if (c.backupBytes == "-")
      fs::remove(b.File);
    else
      std::ofstream(b.File, std::ios::binary | std::ios::trunc) << c.backupBytes;
    const std::string problem = tools::RestoreFromBackup(b, image);
    EXPECT_NE(problem.find(c.said), std::string::npos) << c.name << ": " << problem;
    EXPECT_EQ(ReadAll(image), "patched") << c.name;
  }
  // A record with no file, size 0 and a problem set is refused with its own fixed message.
  EXPECT_EQ(tools::RestoreFromBackup(tools::PatchBackup{{}, 0, "none made"}, image), "no backup was made");
}

TEST(PatchBackup, IpsNameLogLineAndReapplyCaption) {
  // The patch sits beside the image: the image's extension is replaced by ".IPS", a name without
  // one gains ".IPS", and an empty path gives an empty path.
  EXPECT_EQ(tools::IpsPatchPathFor("/roms/mod.smc"), fs::path("/roms/mod.IPS"));
  EXPECT_EQ(tools::IpsPatchPathFor("roms/a.b"), fs::path("roms/a.IPS"));  // beside it, whatever the extension
  EXPECT_EQ(tools::IpsPatchPathFor("abc"), fs::path("abc.IPS"));
  EXPECT_TRUE(tools::IpsPatchPathFor("").empty());
  EXPECT_EQ(tools::ReapplyCaption("/hacks/fix.ips"), "Reapply fix.ips");
  EXPECT_EQ(tools::PatchedLogLine("/hacks/fix.ips"), "Patched ROM with /hacks/fix.ips");
  // A path this long is shortened in the log line to its first 21 characters, "... " and its last
  // 25.
  const std::string longPath = "/home/someone/projects/hacks/patches/2026/december/fix_the_door.ips";
  EXPECT_EQ(tools::PatchedLogLine(longPath),
            "Patched ROM with " + longPath.substr(0, 21) + "... " + longPath.substr(longPath.size() - 25));
}

}  // namespace
