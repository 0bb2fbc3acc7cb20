// The task log's lines and its file: appending without repeats, clearing, and the log file written
// whole and read back up to its first empty line.
#include "shell/TaskLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixtures/TempDir.h"

namespace fs = std::filesystem;

namespace shell {
namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TaskLog, LogLineDropsOnlyARepeatOfTheLastLine) {
  struct Case {
    std::vector<std::string> added, expected;
  };
  for (const Case& c : {Case{{"A", "A"}, {"A"}}, Case{{"A", "B", "A"}, {"A", "B", "A"}},
                        Case{{"A", "B", "B", "B"}, {"A", "B"}},
                        Case{{""}, {""}},  // an empty log takes any text, even an empty one
                        Case{{"", ""}, {""}}}) {
    TaskLog log;
    for (const auto& t : c.added) log.LogLine(t);
    EXPECT_EQ(log.Lines, c.expected);
  }
}

TEST(TaskLog, ClearLineRemovesOnlyASelectedLine) {
  TaskLog log{{"A", "B", "C"}};
  EXPECT_FALSE(log.ClearLine(-1));  // nothing selected
  EXPECT_FALSE(log.ClearLine(3));
  EXPECT_EQ(log.Lines.size(), 3u);
  EXPECT_TRUE(log.ClearLine(1));
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"A", "C"}));
  log.ClearLog();
  EXPECT_TRUE(log.Lines.empty());
}

TEST(TaskLog, FileBytesParseBack) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  for (const Case& c : {Case{"A\r\nB\r\n", {"A", "B"}}, Case{"A\nB\n", {"A", "B"}},  // LF line ends read too
                        Case{"A\r\nB", {"A", "B"}},                                  // no last line end
                        Case{"A\r\nB\r\n\r\nC\r\n", {"A", "B"}},  // stops before the first empty line
                        Case{"\r\nA\r\n", {}}, Case{"", {}}}) {
    EXPECT_EQ(ParseTaskLogBytes(c.bytes), c.lines) << c.bytes;
  }
  EXPECT_EQ(TaskLogFileBytes({"A", "B"}), "A\r\nB\r\n");
  EXPECT_EQ(TaskLogFileBytes({}), "");
}

TEST(TaskLog, SaveMakesTheFolderAndLoadReadsItBack) {
  fixtures::TempDir dir;
  fs::remove_all(dir.TempFolder());
  const fs::path file = TaskLogFile(dir.Path());
  EXPECT_EQ(file, dir.Path() / "Files" / "temp" / "QXlog.txt");
  TaskLog log{{"Room Saved", "ROM Opened"}};
  ASSERT_TRUE(log.Save(file));
  EXPECT_EQ(ReadAll(file), "Room Saved\r\nROM Opened\r\n");

  TaskLog other{{"old"}};
  EXPECT_EQ(other.Load(file), TaskLogLoad::Loaded);
  EXPECT_EQ(other.Lines, log.Lines);

  // Saving again replaces the file, and leaves no temporary file beside it.
  log.Lines = {"X"};
  ASSERT_TRUE(log.Save(file));
  EXPECT_EQ(ReadAll(file), "X\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(TaskLog, LoadWithoutAFileMakesItEmptyAndKeepsTheLines) {
  fixtures::TempDir dir;
  const fs::path file = TaskLogFile(dir.Path());
  TaskLog log{{"A"}};
  EXPECT_EQ(log.Load(file), TaskLogLoad::Empty);
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_EQ(log.Load(file), TaskLogLoad::Empty);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"A"}));
}

TEST(TaskLog, LoadStopsAtTheFirstEmptyLine) {
  fixtures::TempDir dir;
  const fs::path file = dir.Write("Files/temp/QXlog.txt", "one\r\ntwo\r\n\r\nfour\r\n");
  TaskLog log{{"A", "B", "C"}};
  EXPECT_EQ(log.Load(file), TaskLogLoad::Loaded);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"one", "two"}));
}

TEST(TaskLog, WhatCannotBeReadOrWrittenFailsAndChangesNothing) {
  fixtures::TempDir dir;
  TaskLog log{{"A"}};
  // No program folder: nothing is read or written anywhere.
  EXPECT_EQ(TaskLogFile({}), fs::path());
  EXPECT_FALSE(log.Save({}));
  EXPECT_EQ(log.Load({}), TaskLogLoad::Failed);
  // A folder where the file should be.
  const fs::path file = TaskLogFile(dir.Path());
  fs::create_directories(file);
  EXPECT_FALSE(log.Save(file));
  EXPECT_EQ(log.Load(file), TaskLogLoad::Failed);
  EXPECT_TRUE(fs::is_directory(file));
  fs::remove(file);
  // A file too large to be a log.
  {
    std::ofstream big(file, std::ios::binary);
    big << "x\r\n";
  }
  fs::resize_file(file, kTaskLogMaxFileBytes + 1);
  EXPECT_EQ(log.Load(file), TaskLogLoad::Failed);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"A"}));
}

}  // namespace
TEST(TaskLog, LoadMakesNoFileThroughALinkLeadingNowhere) {
  fixtures::TempDir dir;
  const std::filesystem::path folder = dir.Path();
  const std::filesystem::path file = folder / "QXlog.txt";
  std::filesystem::create_symlink(folder / "elsewhere.txt", file);
  TaskLog log;
  EXPECT_EQ(log.Load(file), TaskLogLoad::Failed);
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(file)));
}

}  // namespace shell
