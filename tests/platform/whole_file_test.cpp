// The one safe whole-file write: what it replaces, follows and refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/WholeFile.h"
#include "platform/lunar_temp_folder.h"

namespace {

namespace fs = std::filesystem;
using lunar_test::TempFolder;
using platform::WholeFileStatus;

TEST(WholeFile, ReplacesMakesFoldersAndRefusesWhatIsNoFile) {
  TempFolder tmp;
  const TempFolder::Bytes bytes = {1, 2, 3};
  const fs::path file = tmp.Write("a.bin", TempFolder::Bytes(5000, 9));
  EXPECT_EQ(platform::WriteWholeFile(file, bytes), WholeFileStatus::Ok);
  EXPECT_EQ(TempFolder::Read(file), bytes);  // a shorter file leaves no tail

  const fs::path deep = tmp.path() / "x" / "y" / "b.bin";
  EXPECT_EQ(platform::WriteWholeFile(deep, bytes), WholeFileStatus::Failed);
  EXPECT_EQ(platform::WriteWholeFile(deep, bytes, /*makeFolder=*/true), WholeFileStatus::Ok);
  EXPECT_EQ(TempFolder::Read(deep), bytes);

  fs::create_directories(tmp.path() / "folder");
  EXPECT_EQ(platform::WriteWholeFile(tmp.path() / "folder", bytes), WholeFileStatus::NotRegular);
  EXPECT_TRUE(fs::is_directory(tmp.path() / "folder"));
  fs::create_symlink(tmp.path() / "nowhere", tmp.path() / "dangling");
  EXPECT_EQ(platform::WriteWholeFile(tmp.path() / "dangling", bytes), WholeFileStatus::NotRegular);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tmp.path() / "dangling")));
  EXPECT_EQ(platform::WriteWholeFile("", bytes), WholeFileStatus::NoPath);
  EXPECT_EQ(platform::WriteWholeFile(tmp.path() / "", bytes), WholeFileStatus::NoPath);
  EXPECT_STREQ(platform::WholeFileProblem(WholeFileStatus::NotRegular), "is not a regular file");
}

}  // namespace
