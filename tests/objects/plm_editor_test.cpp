#include "objects/InfoFiles.h"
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

// Only pictures named by four hex digits from $8000 up name types; the order is the folder's, whatever
// the case of the names.
TEST(FolderPictureIds, PicturesOfStorableIdsInNameOrder) {
  fixtures::TempDir dir;
  for (const char* name : {"EED7.gif", "b637.GIF", "B633.gif", "7FFF.gif", "unknown.gif", "C842_old.gif",
                           "ABCD.txt", "C84.gif", "GGGG.gif"})
    WriteFile(dir.Path() / name, "x");
  fs::create_directories(dir.Path() / "D000.gif");  // a folder is no picture
  EXPECT_EQ(objects::FolderPictureIds(dir.Path()), (std::vector<uint16_t>{0xB633, 0xB637, 0xEED7}));
}

// An info text comes back in its file's own form: its encoding, its line break style (typed breaks
// too), a byte-order mark; each save adds one line break of that style at the end.
TEST(InfoFiles, SavedInTheFilesOwnFormWithOneMoreLineBreak) {
  fixtures::TempDir dir;
  const fs::path path = objects::InfoTextPath(dir.Path(), 0xEED7);
  EXPECT_EQ(path, dir.Path() / "EED7.txt");
  const auto u8 = [](const char* s) { return QString::fromUtf8(s); };
  struct Case {
    std::string file;
    QString shown, typed;
    std::string saved;
  };
  const Case cases[] = {
      {"Energy tank\r\nworth 100\r\n", "Energy tank\nworth 100\n", "Energy tank\nworth 100\n",
       "Energy tank\r\nworth 100\r\n\r\n"},
      {"Caf\xE9\xA0\nbar\n", u8("Caf\xC3\xA9\xC2\xA0\nbar\n"), u8("Caf\xC3\xA9\xC2\xA0\nbar\n\xC3\xBF"),
       "Caf\xE9\xA0\nbar\n\xFF\n"},  // Latin-1 and LF
      {"one\rtwo", "one\ntwo", "one\ntwo\nthree", "one\rtwo\rthree\r"},
      {"\xEF\xBB\xBFSch\xC3\xB6n\n", u8("Sch\xC3\xB6n\n"), u8("Sch\xC3\xB6n \xE2\x82\xAC"),
       "\xEF\xBB\xBFSch\xC3\xB6n \xE2\x82\xAC\n"},
      {"plain", "plain", "plain\nmore", "plain\r\nmore\r\n"},  // no line break yet: CR LF
  };
  for (const Case& c : cases) {
    WriteFile(path, c.file);
    EXPECT_EQ(objects::LoadInfoText(path), c.shown) << c.file;
    EXPECT_TRUE(objects::SaveInfoText(path, c.typed).Saved) << c.file;
    EXPECT_EQ(ReadFile(path), c.saved) << c.file;
  }

  // A character a Latin-1 file cannot hold refuses the save and leaves the file as it was.
  WriteFile(path, "Caf\xE9\n");
  const objects::InfoTextSave refused = objects::SaveInfoText(path, u8("Caf\xC3\xA9 \xE2\x82\xAC"));
  EXPECT_FALSE(refused.Saved);
  EXPECT_EQ(refused.Unwritable, U'\u20AC');
  EXPECT_EQ(ReadFile(path), "Caf\xE9\n");
  EXPECT_EQ(objects::UnwritableCharacterText(U'\u20AC'), u8("\"\xE2\x82\xAC\" (U+20AC) is not Latin-1"));

  // An empty file shows as none and stays; it saves in UTF-8 with CR LF, the same file on each save.
  WriteFile(path, "");
  EXPECT_EQ(objects::LoadInfoText(path), objects::kNoInfoFileText);
  EXPECT_TRUE(fs::exists(path));
  ASSERT_TRUE(objects::SaveInfoText(path, u8("\xC3\xA9")).Saved);
  ASSERT_TRUE(objects::SaveInfoText(path, u8("\xC3\xA9")).Saved);
  EXPECT_EQ(ReadFile(path), "\xC3\xA9\r\n");
  EXPECT_FALSE(objects::SaveInfoText({}, "x").Saved);
  EXPECT_FALSE(objects::EnsureInfoFile({}));
  EXPECT_EQ(objects::LoadInfoText({}), objects::kNoInfoFileText);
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
