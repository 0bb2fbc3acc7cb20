/*
 * Tests the state list: parsing text made of quoted entries, each followed by a length; looking
 * entries up by code; loading the list from a file; and reloading it only when the file's stamp no
 * longer matches. An entry's text starts with its four-digit code, and Lookup finds the entry
 * whose code text matches.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "fixtures/DataFiles.h"
#include "fixtures/TempDir.h"
#include "room/StateList.h"

namespace {

using room::StateList;

// The same fixture text is parsed with CRLF and with LF line ends, and both must give nine
// entries. E5F0 is absent from the fixture, so looking it up returns null.
TEST(StateList, ReadsTheFixtureFileWithEitherLineEnd) {
  for (bool crlf : {true, false}) {
    const auto list = StateList::Parse(fixtures::MdbStateTxt(fixtures::GameStateCodes(), crlf));
    ASSERT_EQ(list.Items().size(), 9u);
    EXPECT_EQ(list.Items()[0].Text, "E5E6 Default");
    EXPECT_EQ(list.Items()[0].Length, 2);
    const auto* e612 = list.Lookup(0xE612);
    ASSERT_NE(e612, nullptr);
    EXPECT_EQ(e612->Length, 5);
    EXPECT_EQ(list.Lookup(0xE5EB)->Length, 6);
    EXPECT_EQ(list.Lookup(0xE5F0), nullptr);
  }
}

// Each case pins one Parse rule. Text outside quotes is skipped, and so is any single separator
// before the length. A length that is not a number stays 0. Entries whose text lacks four
// upper-case hex digits are dropped. A quote with no closing quote ends the reading. A closing
// quote at the very end still gives an entry, with length 0.
TEST(StateList, FormatRules) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<room::StateCode> items;
  } cases[] = {
      {"commentary outside quotes, any separator",
       "notes\n'E5E6 Default'x02 more notes 'E612 Event'\t05",
       {{"E5E6 Default", 2}, {"E612 Event", 5}}},
      {"one digit with a blank", "'E5FF Boss' 4 \r\n'E629 Boss'  5", {{"E5FF Boss", 4}, {"E629 Boss", 5}}},
      {"length that is not a number stays 0", "'E5E6 Default' xx", {{"E5E6 Default", 0}}},
      {"lower case and short codes never match, so they are dropped",
       "'e5e6 lower' 02\n'E5E 3 digits' 02\n'' 02\n'E5GG bad' 02\n'E5E6 good' 02",
       {{"E5E6 good", 2}}},
      {"missing closing quote ends the reading",
       "'E5E6 ok' 02\n'E612 runs to the end 05\n",
       {{"E5E6 ok", 2}}},
      {"file ending right after a quote", "'E5E6 Default'", {{"E5E6 Default", 0}}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StateList::Parse(c.text).Items(), c.items) << c.name;
  }
}

// Lookup compares entries against StateCodeText, which is upper-case hex without leading zeros. So
// 0x0ABC becomes "ABC" and never matches "0ABC", while "1000" matches 0x1000. When two entries
// share a code, both Lookup and Find take the first, at index 0.
TEST(StateList, LookupByUpperHexTextWithoutLeadingZeros) {
  const auto list = StateList::Parse("'E612 first' 05\n'E612 second' 04\n'0ABC padded' 04\n'1000 low' 04\n");
  EXPECT_EQ(list.Lookup(0xE612)->Text, "E612 first");  // the first entry decides
  EXPECT_EQ(list.Find(0xE612), 0u);
  EXPECT_EQ(list.Lookup(0x0ABC), nullptr);  // formatted "ABC", never equal to "0ABC"
  EXPECT_NE(list.Lookup(0x1000), nullptr);
  EXPECT_EQ(room::StateCodeText(0x0ABC), "ABC");
  EXPECT_EQ(room::StateCodeText(0xE5E6), "E5E6");
}

// A missing file and an empty file both give an empty list, not an error.
TEST(StateList, LoadFromFile) {
  fixtures::TempDir dir;
  const auto path = dir.Write("Files/Data/mdb_state.txt", fixtures::MdbStateTxt());
  EXPECT_EQ(room::LoadStateList(path).Items().size(), 9u);
  EXPECT_TRUE(room::LoadStateList(dir.DataFolder() / "missing.txt").Empty());
  const auto empty = dir.Write("Files/Data/empty.txt", "");
  EXPECT_TRUE(room::LoadStateList(empty).Empty());
}

}  // namespace

namespace {

// The list is read again only when its file changed; a file that is gone gives an empty list.
TEST(StateList, ReloadReadsAgainOnlyWhenTheFileChanged) {
  fixtures::TempDir dir;
  const auto path = dir.Write("Files/Data/mdb_state.txt", std::string_view(fixtures::MdbStateTxt()));
  room::StateList list;
  std::optional<room::StateListStamp> stamp;
  // The first reload reads the file and fills the stamp, which later reloads compare with the
  // file.
  room::ReloadStateList(path, list, stamp);
  ASSERT_EQ(list.Items().size(), 9u);
  ASSERT_TRUE(stamp.has_value());

  // Unchanged: the list in memory is kept (a stand-in list shows it was not read).
  list = StateList::Parse(std::string_view("'E5E6 Default' 02"));
  // Same path and same write time: the one-entry list parsed just above survives, which proves the
  // file was not read again.
  room::ReloadStateList(path, list, stamp);
  EXPECT_EQ(list.Items().size(), 1u);

  // A new time alone (an edit of the same size) reads it again; so does a stamp of another file.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  room::ReloadStateList(path, list, stamp);
  EXPECT_EQ(list.Items().size(), 9u);
  list = StateList{};
  // A stamp naming another path counts as changed, even for a file whose time is unchanged.
  stamp->Path = dir.Path() / "other.txt";
  room::ReloadStateList(path, list, stamp);
  EXPECT_EQ(list.Items().size(), 9u);

  std::filesystem::remove(path);
  // Once the file is gone, the reload empties the list and clears the stamp.
  room::ReloadStateList(path, list, stamp);
  EXPECT_TRUE(list.Empty());
  EXPECT_FALSE(stamp.has_value());
}

}  // namespace
