#include "objects/PlmEditor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/TempDir.h"
#include "room/PlmOffsets.h"
#include "shell/FileHelpers.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}
std::string ReadFile(const fs::path& p) {
  return shell::ReadFileBounded(p, shell::kTextFileMaxBytes).bytes;
}

// Only pictures named by four hex digits from $8000 up are types; the order is the folder's, whatever
// the case of the names.
TEST(PlmTypeRows, PicturesOfStorableTypesInFileNameOrder) {
  fixtures::TempDir dir;
  for (const char* name : {"EED7.gif", "b637.GIF", "B633.gif", "7FFF.gif", "unknown.gif", "C842_old.gif",
                           "ABCD.txt", "C84.gif", "GGGG.gif"})
    WriteFile(dir.Path() / name, "x");
  fs::create_directories(dir.Path() / "D000.gif");  // a folder is no picture
  EXPECT_EQ(objects::PlmTypeRows(dir.Path()), (std::vector<std::string>{"$B633", "$B637", "$EED7"}));
  EXPECT_TRUE(objects::PlmTypeRows(dir.Path() / "missing").empty());
  EXPECT_TRUE(objects::PlmTypeRows({}).empty());
}

TEST(PlmInfo, LoadSaveAndTheRowlessCase) {
  fixtures::TempDir dir;
  const fs::path path = objects::PlmInfoPath(dir.Path(), "EED7");
  EXPECT_EQ(path, dir.Path() / "EED7.txt");
  // Missing, then empty: the placeholder, and nothing made or deleted.
  EXPECT_EQ(objects::LoadPlmInfo(path), objects::kNoPlmInfoText);
  EXPECT_FALSE(fs::exists(path));
  WriteFile(path, "");
  EXPECT_EQ(objects::LoadPlmInfo(path), objects::kNoPlmInfoText);
  EXPECT_TRUE(fs::exists(path));

  // The box shows plain line ends; a save writes CR LF ends and one more CR LF after the text.
  WriteFile(path, "Energy tank\r\nworth 100\r\n");
  const std::string box = objects::PlmInfoForBox(objects::LoadPlmInfo(path));
  EXPECT_EQ(box, "Energy tank\nworth 100\n");
  ASSERT_TRUE(objects::SavePlmInfo(path, box));
  EXPECT_EQ(ReadFile(path), "Energy tank\r\nworth 100\r\n\r\n");
  ASSERT_TRUE(objects::SavePlmInfo(path, "one"));
  ASSERT_TRUE(objects::SavePlmInfo(path, "one"));
  EXPECT_EQ(ReadFile(path), "one\r\n");

  // A name in another case is the same file; no chosen row names no file at all.
  EXPECT_EQ(objects::PlmInfoPath(dir.Path(), "eed7"), dir.Path() / "EED7.txt");
  EXPECT_TRUE(objects::PlmInfoPath(dir.Path(), "").empty());
  EXPECT_TRUE(objects::PlmInfoPath(dir.Path(), " ").empty());
  EXPECT_FALSE(objects::SavePlmInfo({}, "x"));
  EXPECT_FALSE(objects::TouchPlmInfo({}));

  const fs::path fresh = dir.Path() / "B633.txt";
  ASSERT_TRUE(objects::TouchPlmInfo(fresh));
  EXPECT_EQ(ReadFile(fresh), "");
  WriteFile(fresh, "kept");
  ASSERT_TRUE(objects::TouchPlmInfo(fresh));
  EXPECT_EQ(ReadFile(fresh), "kept");
}

TEST(PlmOffsetLines, FirstLineShownEveryLineOfTheTypeRewritten) {
  std::vector<std::string> lines = {"B70B 01 00", "EED7 01 02", "C842 00 03", "EED7 05 06"};
  EXPECT_EQ(objects::FindPlmOffsetTexts(lines, "EED7"), (objects::PlmOffsetTexts{"01", "02"}));
  EXPECT_FALSE(objects::FindPlmOffsetTexts(lines, "EEDB"));
  EXPECT_FALSE(objects::FindPlmOffsetTexts(lines, "EED"));

  EXPECT_EQ(objects::ReplacePlmOffsetLines(lines, "EED7", "3", "A"), 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"B70B 01 00", "EED7 03 0A", "C842 00 03", "EED7 03 0A"}));
  // A type without a line gets none; a box that is not one or two hex digits changes nothing.
  EXPECT_EQ(objects::ReplacePlmOffsetLines(lines, "EEDB", "01", "01"), 0);
  for (const auto& [x, y] : std::vector<std::pair<std::string, std::string>>{{"", "01"}, {"123", "01"}, {"0G", "01"}})
    EXPECT_FALSE(objects::ReplacePlmOffsetLines(lines, "EED7", x, y)) << x;
  EXPECT_EQ(lines[1], "EED7 03 0A");
  // Every written line reads back with the values typed.
  const auto parsed = room::ParsePlmOffsetLine(lines[1]);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->X, 3);
  EXPECT_EQ(parsed->Y, 10);
}

TEST(PlmOffsetFile, WrittenWholeWithCrLfAndNoExtraLine) {
  fixtures::TempDir dir;
  // The file in whatever case the folder holds it is the one rewritten.
  WriteFile(dir.Path() / "PLM_Offset.txt", "EED7 01 02\r\nC842 00 03\r\n");
  std::vector<std::string> lines = room::ReadPlmOffsets(dir.Path());
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(objects::ReplacePlmOffsetLines(lines, "C842", "1", "4"), 1);
  ASSERT_TRUE(room::WritePlmOffsets(dir.Path(), lines));
  EXPECT_EQ(ReadFile(dir.Path() / "PLM_Offset.txt"), "EED7 01 02\r\nC842 01 04\r\n");
  EXPECT_FALSE(fs::exists(dir.Path() / room::kPlmOffsetFileName));
  EXPECT_EQ(room::ReadPlmOffsets(dir.Path()), lines);
  EXPECT_FALSE(room::WritePlmOffsets({}, lines));
}

}  // namespace
