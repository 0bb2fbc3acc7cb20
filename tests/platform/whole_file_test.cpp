// The one safe whole-file write: what it replaces, follows and refuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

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

// The hidden names in the folder while the new file is being written.
std::set<std::string> NamesWhileWriting(const fs::path& file) {
  std::set<std::string> names;
  const auto fill = [&](const platform::WholeFileSink& sink) {
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      if (e.path().filename().string()[0] == '.') names.insert(e.path().filename().string());
    const uint8_t byte[1] = {1};
    return sink(byte);
  };
  EXPECT_EQ(platform::WriteWholeFileBy(file, fill), WholeFileStatus::Ok);
  return names;
}

// A killed write leaves its new file under a name of the target's own; the next write or open of the
// same target removes it, unless a running write holds it locked, and never follows a link there.
TEST(WholeFile, TheNewFileIsNamedAfterTheTargetAndALeftoverGoesWithTheNextWrite) {
  TempFolder tmp;
  const fs::path file = tmp.Write("a.bin", TempFolder::Bytes(10, 5));
  EXPECT_EQ(NamesWhileWriting(file), std::set<std::string>{".a.bin.vanto-new"});
  // A name too long for the folder's own form gets the short one, its hash.
  const fs::path longFile = tmp.Write(std::string(250, 'n'), {1});
  const std::set<std::string> longNames = NamesWhileWriting(longFile);
  ASSERT_EQ(longNames.size(), 1u);
  const std::string hashed = *longNames.begin();
  EXPECT_EQ(hashed.rfind(".vanto-", 0), 0u) << hashed;
  EXPECT_EQ(hashed.size(), std::string(".vanto-0123456789abcdef.new").size()) << hashed;
  EXPECT_EQ(NamesWhileWriting(longFile), longNames);  // the same name every time

  // A leftover, as a write killed before its rename leaves it: gone after the next write.
  const TempFolder::Bytes bytes = {4, 5, 6};
  const fs::path leftover = tmp.Write(".a.bin.vanto-new", TempFolder::Bytes(4000, 1));
  EXPECT_EQ(platform::WriteWholeFile(file, bytes), WholeFileStatus::Ok);
  EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));
  EXPECT_EQ(TempFolder::Read(file), bytes);
  // And after an open of the target, which calls for the same sweep.
  tmp.Write(".a.bin.vanto-new", {1});
  platform::RemoveLeftoverWrite(file);
  EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));

  // One a running write holds locked stays, and the write goes on under the other name.
  tmp.Write(".a.bin.vanto-new", {7});
  const int held = ::open(leftover.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  platform::RemoveLeftoverWrite(file);
  EXPECT_EQ(platform::WriteWholeFile(file, bytes), WholeFileStatus::Ok);
  EXPECT_EQ(TempFolder::Read(leftover), TempFolder::Bytes{7});
  ::close(held);
  platform::RemoveLeftoverWrite(file);
  EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));

  // A link of that name is no file of ours: neither removed nor written through.
  const fs::path elsewhere = tmp.Write("elsewhere.bin", {9});
  fs::create_symlink(elsewhere, leftover);
  EXPECT_EQ(platform::WriteWholeFile(file, bytes), WholeFileStatus::Ok);
  platform::RemoveLeftoverWrite(file);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(leftover)));
  EXPECT_EQ(TempFolder::Read(elsewhere), TempFolder::Bytes{9});
  EXPECT_EQ(TempFolder::Read(file), bytes);
}

// A real write, in a process killed halfway: while it runs its new file is left alone; once it is
// dead, the next write of the target removes what it left.
TEST(WholeFile, AWriteKilledHalfwayLeavesNothingTheNextWriteKeeps) {
  TempFolder tmp;
  const fs::path file = tmp.Write("image.sfc", TempFolder::Bytes(100, 5));
  const fs::path leftover = tmp.path() / ".image.sfc.vanto-new";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::WriteWholeFileBy(file, [&](const platform::WholeFileSink& sink) {
      const TempFolder::Bytes half(5000, 7);
      sink(half);
      const char said = 'w';
      if (::write(ready[1], &said, 1) != 1) ::_exit(1);
      ::pause();  // killed here
      return false;
    });
    ::_exit(0);
  }
  ::close(ready[1]);
  char said = 0;
  ASSERT_EQ(::read(ready[0], &said, 1), 1);
  ::close(ready[0]);
  EXPECT_TRUE(fs::exists(leftover));
  platform::RemoveLeftoverWrite(file);
  EXPECT_TRUE(fs::exists(leftover));  // a running write's
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(TempFolder::Read(file), TempFolder::Bytes(100, 5));
  EXPECT_EQ(fs::file_size(leftover), 5000u);

  const TempFolder::Bytes bytes = {1, 2};
  EXPECT_EQ(platform::WriteWholeFile(file, bytes), WholeFileStatus::Ok);
  EXPECT_EQ(TempFolder::Read(file), bytes);
  EXPECT_FALSE(fs::exists(leftover));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
