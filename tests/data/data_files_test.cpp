// The shipped data files, read by the program's own reading rules.
#include <gtest/gtest.h>

#include <set>

#include "readers.h"
#include "shell/Addresses.h"

namespace {

using namespace datatest;

// Only the files listed here get the plain-text and line-end check below.
const char* const kDataFiles[] = {
    "mdb.txt",         "mdb_state.txt",   "level_entries.txt", "tileset_entries.txt",
    "music_names.txt", "fx1_entries.txt", "special_gfx.txt",   "palette_entries.txt"};

// True only for a non-empty run of 0-9 and A-F. Lowercase fails, so "a1" is rejected even though
// HexValue would accept it.
bool IsUpperHex(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

TEST(DataFiles, EveryFileIsPlainTextWithCrLfLineEnds) {
  for (const char* name : kDataFiles) {
    SCOPED_TRACE(name);
    const std::string b = ReadBytes(DataFile(name));
    // At least four bytes keeps the substr below in range and rejects an empty or near-empty file.
    ASSERT_GE(b.size(), 4u);
    ASSERT_EQ(b.substr(b.size() - 2), "\r\n");
    // Each CR must be followed by LF, and each LF must follow a CR. Every other byte must be
    // printable ASCII from 32 to 126, so tabs and bytes above 126 fail.
    for (size_t i = 0; i < b.size(); ++i) {
      const unsigned char c = b[i];
      if (c == '\r') {
        ASSERT_TRUE(i + 1 < b.size() && b[i + 1] == '\n') << "lone CR at " << i;
      } else if (c == '\n') {
        ASSERT_TRUE(i > 0 && b[i - 1] == '\r') << "lone LF at " << i;
      } else {
        ASSERT_TRUE(c >= 32 && c < 127) << "byte " << int(c) << " at " << i;
      }
    }
  }
}

TEST(DataFiles, RoomListHoldsFiveDigitHeaderOffsetsInBank8F) {
  const std::string b = ReadBytes(DataFile("mdb.txt"));
  // The reader counts positions in a 16-bit signed integer.
  EXPECT_LE(b.size(), 32767u);
  const auto rooms = ReadRoomList(b);
  ASSERT_FALSE(rooms.empty());
  uint32_t last = 0;
  for (const auto& r : rooms) {
    SCOPED_TRACE(r);
    ASSERT_TRUE(IsUpperHex(r));
    // Hex prints without leading zeros, so the round trip rejects any key written with padding.
    const uint32_t pc = *HexValue(r);
    EXPECT_EQ(Hex(pc), r) << "five digits without leading zeros";
    EXPECT_GE(pc, 0x78000u);
    // The state list begins 11 bytes after a header, so the highest header allowed is 7FFF4, whose
    // eleventh byte after it is 7FFFF.
    EXPECT_LE(pc, 0x7FFFFu - 11);
    // Because last starts at zero and each room must be strictly greater, both duplicates and
    // out-of-order rooms fail.
    EXPECT_GT(pc, last) << "rooms in increasing order, each once";
    last = pc;
  }
  // Every entry line is long enough that no entry runs on into the next line.
  for (const auto& line : ReadLines(b)) {
    // Lines that start with an apostrophe are comments, and the room list skips them.
    if (!line.empty() && line[0] == '\'') continue;
    EXPECT_GE(line.size(), 5u) << line;
  }
}

TEST(DataFiles, StateCodesHaveTheLayoutsTheirEditorsExpect) {
  const auto codes = ReadStateCodes(ReadBytes(DataFile("mdb_state.txt")));
  ASSERT_FALSE(codes.empty());
  std::set<std::string> seen;
  int defaults = 0;
  for (const auto& c : codes) {
    SCOPED_TRACE(c.text);
    // Six characters: four hex digits, a space and at least one character of name.
    ASSERT_GE(c.text.size(), 6u) << "code, a space and a name";
    const std::string code = c.text.substr(0, 4);
    ASSERT_TRUE(IsUpperHex(code));
    // Hex drops leading zeros, so a code such as 0ABC prints as ABC and fails this round trip.
    EXPECT_EQ(Hex(*HexValue(code)), code) << "a code below 1000 never matches";
    EXPECT_TRUE(seen.insert(code).second) << "listed twice";
    // A length of 2 marks the entry that ends the list. The table below pins the other lengths for
    // known codes.
    EXPECT_TRUE(c.length == 2 || c.length == 4 || c.length == 5 || c.length == 6) << c.length;
    if (c.length == 2) ++defaults;
  }
  EXPECT_EQ(defaults, 1) << "one entry ends the state list";

  // The state editor frames: no parameter, a one-byte event or boss box, a two-byte door box.
  const struct {
    uint16_t code;
    int length;
  } expected[] = {{0xE5E6, 2}, {0xE5EB, 6}, {0xE5FF, 4}, {0xE612, 5}, {0xE629, 5},
                  {0xE640, 4}, {0xE652, 4}, {0xE669, 4}, {0xE678, 4}};
  for (const auto& e : expected) {
    const StateCode* c = FindStateCode(codes, e.code);
    ASSERT_NE(c, nullptr) << Hex(e.code);
    EXPECT_EQ(c->length, e.length) << Hex(e.code);
  }
}

// Both address lists: the space of every listed block is the distance to the next line.
void CheckAddressList(const char* name, uint32_t lowest) {
  SCOPED_TRACE(name);
  const auto lines = ReadEntryLines(ReadBytes(DataFile(name)));
  std::vector<uint32_t> addresses;
  bool seenData = false;
  for (const auto& l : lines) {
    if (l.comment) {
      // A comment after an address would give that address no space.
      EXPECT_FALSE(seenData) << "comment between address lines";
      continue;
    }
    seenData = true;
    ASSERT_TRUE(IsUpperHex(l.key)) << l.key;
    const uint32_t pc = *HexValue(l.key);
    // The key is the first six characters of a line, so an address must print in exactly that form
    // to be found.
    ASSERT_EQ(Hex(pc), l.key) << "six digits match an address";
    EXPECT_GE(pc, lowest);
    // Every address must lie from lowest up to, but not including, 400000.
    EXPECT_LT(pc, 0x400000u);
    if (!addresses.empty()) {
      EXPECT_GT(pc, addresses.back()) << l.key;
    }
    addresses.push_back(pc);
  }
  ASSERT_GE(addresses.size(), 2u);
  // The last address only closes the block before it and gets no space of its own. For entries
  // 100000 and 100400, the first block's space is 400.
  for (size_t k = 0; k + 1 < addresses.size(); ++k) {
    bool listed = false;
    EXPECT_EQ(LookupSpace(lines, addresses[k], &listed), int64_t(addresses[k + 1]) - addresses[k]);
    EXPECT_TRUE(listed) << Hex(addresses[k]);
  }
}

TEST(DataFiles, LevelEntriesGiveEveryBlockItsSpace) {
  // The level and tileset lists share one layout and the same lowest address.
  CheckAddressList("level_entries.txt", 0x100000);
}

TEST(DataFiles, TilesetEntriesGiveEveryPartItsSpace) {
  CheckAddressList("tileset_entries.txt", 0x100000);
}

TEST(DataFiles, MusicNamesBeginWithTheSongSetValue) {
  const auto lines = ReadLines(ReadBytes(DataFile("music_names.txt")));
  ASSERT_FALSE(lines.empty());
  // The first line must be song set 00, and the values after it must strictly increase.
  EXPECT_EQ(lines[0].substr(0, 2), "00");
  int last = -1;
  for (const auto& l : lines) {
    SCOPED_TRACE(l);
    // Six characters: two hex digits, " = " and at least one character of name.
    ASSERT_GE(l.size(), 6u);
    ASSERT_TRUE(IsUpperHex(l.substr(0, 2)));
    EXPECT_EQ(l.substr(2, 3), " = ");
    const int v = static_cast<int>(*HexValue(l.substr(0, 2)));
    EXPECT_GT(v, last);
    last = v;
  }
}

TEST(DataFiles, FxEntriesHoldThreeBlocksOfEvenValues) {
  const auto blocks = ReadFxBlocks(ReadBytes(DataFile("fx1_entries.txt")));
  // ReadFxBlocks splits the file on blank lines and keeps three blocks at most.
  ASSERT_EQ(blocks.size(), 3u);
  // Types $00-$2C are found by row; rows hold the value in front for the reader's eye and for
  // later rows that are found by their first two characters.
  ASSERT_EQ(blocks[0].size(), 23u);
  for (size_t b = 0; b < 3; ++b) {
    for (size_t r = 0; r < blocks[b].size(); ++r) {
      // Row r must begin with 2r as two hex digits followed by " - ". For example, row 5 begins
      // "0A - ".
      EXPECT_EQ(blocks[b][r].substr(0, 5), HexPad(uint32_t(2 * r), 2) + " - ") << b << ":" << r;
    }
  }
  EXPECT_FALSE(blocks[1].empty());
  EXPECT_EQ(blocks[1], blocks[2]) << "blending A and B share one set of values";
}

// Rejects a name that is empty, ".", "..", or that holds a path separator or any of the characters
// :*?"<>|.
bool SafeFileNamePart(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:*?\"<>|") == std::string::npos;
}

TEST(DataFiles, PaletteEntriesReadByPosition) {
  const std::string b = ReadBytes(DataFile("palette_entries.txt"));
  const auto entries = ReadPaletteEntries(b);
  ASSERT_FALSE(entries.empty());
  // The reader stops at 255 entries, so reaching 255 could hide entries beyond it; staying below
  // proves every entry was read.
  EXPECT_LT(entries.size(), 255u) << "the list holds 255 entries from the file";
  std::set<std::string> names;
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(SafeFileNamePart(e.name)) << "the name becomes part of an export file name";
    EXPECT_TRUE(names.insert(e.name).second) << "two entries of one name would share a file";
    ASSERT_TRUE(IsUpperHex(e.address)) << e.address;
    ASSERT_EQ(e.address.size(), 6u);
    ASSERT_TRUE(IsUpperHex(e.last)) << e.last;
    // AddressTextToPc must read each six-digit address as the plain hex offset.
    auto pc = shell::AddressTextToPc(e.address, false);
    ASSERT_TRUE(pc.has_value());
    EXPECT_EQ(*pc, int32_t(*HexValue(e.address))) << "six digits below 800000 are a PC offset";
    // The entry covers last + 1 two-byte words. With address 200000 and last 7F it ends at 200100,
    // which must not pass 300000.
    EXPECT_LE(*pc + 2 * (int32_t(*HexValue(e.last)) + 1), 0x300000);
  }
}

TEST(DataFiles, SpecialGraphicsEntriesNameCompressedBlocks) {
  const auto entries = ReadSpecialGfx(ReadBytes(DataFile("special_gfx.txt")));
  ASSERT_FALSE(entries.empty());
  std::set<std::string> names;
  std::set<uint32_t> offsets;
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_FALSE(e.name.empty());
    EXPECT_NE(e.name, "Custom Graphics") << "the program adds that entry itself";
    EXPECT_TRUE(names.insert(e.name).second);
    // Six hex digits must follow each name; a shorter run means a non-hex character cut the offset
    // short.
    EXPECT_EQ(e.digits.size(), 6u);
    // Offsets must also be distinct and below 300000.
    EXPECT_TRUE(offsets.insert(e.offset).second);
    EXPECT_LT(e.offset, 0x300000u);
  }
}

}  // namespace
