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

TEST(WholeFile, ANameThatIsNotUtf8IsWrittenUnderItsOwnBytes) {
  TempFolder tmp;
  const TempFolder::Bytes bytes = {7, 8, 9};
  const fs::path file = tmp.path() / "caf\xE9.bin";
  platform::FileIdentity wrote;
  ASSERT_EQ(platform::WriteWholeFile(file, bytes, false, &wrote), WholeFileStatus::Ok);
  EXPECT_EQ(TempFolder::Read(file), bytes);
  EXPECT_EQ(platform::IdentityOf(file), wrote);
  int entries = 0;
  for (const auto& e : fs::directory_iterator(tmp.path())) {
    ++entries;
    EXPECT_EQ(e.path().filename(), file.filename());
  }
  EXPECT_EQ(entries, 1);
}

TEST(WholeFile, AChunkThatFailsLeavesTheOldFileAndNoOther) {
  TempFolder tmp;
  const fs::path file = tmp.Write("a.bin", TempFolder::Bytes(100, 5));
  const auto fill = [](const platform::WholeFileSink& sink) {
    const uint8_t chunk[3] = {1, 2, 3};
    return sink(chunk) && false;  // the picture could not be finished
  };
  EXPECT_EQ(platform::WriteWholeFileBy(file, fill), WholeFileStatus::Failed);
  EXPECT_EQ(TempFolder::Read(file), TempFolder::Bytes(100, 5));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
