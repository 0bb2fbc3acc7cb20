// The data files against the game-fact tables they are made from, where those tables are at hand.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/RomOpen.h"
#include "readers.h"
#include "room/LevelEntries.h"
#include "room/StateList.h"

namespace {

using namespace datatest;

// The fixture skips each test when no game-fact tables are found; otherwise it reads named TSV
// files from that folder.
class GameFacts : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = GameDataDir();
    if (!dir) GTEST_SKIP() << "game-fact tables not found beside the source tree";
    dir_ = *dir;
  }
  std::vector<TsvRow> Table(const char* name) const { return ReadTsv(dir_ / name); }

  std::filesystem::path dir_;
};

// On bad text this records a non-fatal failure and returns 0, so the test carries on.
uint32_t Pc(const std::string& text) {
  auto v = HexValue(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(0);
}

// "$8F:9203" -> the address within the bank.
uint16_t BankAddress(const std::string& snes) {
  // Takes characters 4 to 7, so only the "$BB:AAAA" form reads correctly.
  return uint16_t(Pc(snes.substr(4, 4)));
}

TEST_F(GameFacts, RoomListIsEveryRoomHeaderInOrder) {
  std::vector<std::string> expected;
  // The header_pc column, in table order, is exactly what mdb.txt must yield.
  for (const auto& r : Table("rooms.tsv")) expected.push_back(r.at("header_pc"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadRoomList(ReadBytes(DataFile("mdb.txt"))), expected);
  // The editor's own reader must agree and skip no line.
  const auto opened = room::ReadMdbList(DataFile("mdb.txt"));
  EXPECT_EQ(opened.entries, expected) << "as the editor reads it";
  EXPECT_EQ(opened.skipped, 0);
}

TEST_F(GameFacts, EveryStateListWalksWithTheListedEntryLengths) {
  const auto codes = ReadStateCodes(ReadBytes(DataFile("mdb_state.txt")));
  const room::StateList walkList = room::LoadStateList(DataFile("mdb_state.txt"));
  std::map<std::string, std::vector<TsvRow>> byRoom;
  // Groups states by room header, keeping table order, so each room's entries can be walked in
  // sequence.
  for (const auto& s : Table("states.tsv")) byRoom[s.at("room_header")].push_back(s);
  const auto rooms = Table("rooms.tsv");
  ASSERT_EQ(byRoom.size(), rooms.size());

  for (const auto& room : rooms) {
    const std::string& header = room.at("header_snes");
    SCOPED_TRACE(header);
    const auto& states = byRoom[header];
    ASSERT_EQ(std::to_string(states.size()), room.at("states"));
    // The first state entry starts 11 bytes after the header: header 9203 puts it at 920E.
    uint32_t entry = BankAddress(header) + 11;
    std::map<std::string, int> occurrences;
    for (size_t k = 0; k < states.size(); ++k) {
      const auto& s = states[k];
      // Each entry must start where the previous one ended; entry advances by the listed length at
      // the end of the loop.
      ASSERT_EQ(BankAddress(s.at("entry_snes")), entry) << "entries lie back to back";
      const uint16_t code = uint16_t(Pc(s.at("condition")));
      const StateCode* c = FindStateCode(codes, code);
      ASSERT_NE(c, nullptr) << "condition " << s.at("condition") << " not in mdb_state.txt";
      EXPECT_EQ(std::to_string(c->length), s.at("entry_len")) << s.at("condition");
      // The editor's state list must find the same code with the same length.
      const room::StateCode* walked = walkList.Lookup(code);
      ASSERT_NE(walked, nullptr) << "the state walk does not find " << s.at("condition");
      EXPECT_EQ(walked->Length, c->length);
      // Counts repeats of each code within this room; the occurrence column must number them 1, 2,
      // 3 and so on.
      const int n = ++occurrences[c->text.substr(0, 4)];
      EXPECT_EQ(std::to_string(n), s.at("occurrence"));
      EXPECT_LE(n, 9) << "the state list tells occurrences apart by one digit";
      // A length-2 entry must be the last, with its state data directly after its two bytes.
      if (c->length == 2) {
        EXPECT_EQ(k + 1, states.size()) << "the default entry ends the list";
        EXPECT_EQ(BankAddress(s.at("state_snes")), entry + 2);
      }
      entry += c->length;
    }
  }
}

TEST_F(GameFacts, EveryLevelDataAddressOfTheStatesHasItsSpace) {
  const auto lines = ReadEntryLines(ReadBytes(DataFile("level_entries.txt")));
  std::map<uint32_t, int64_t> space;
  std::vector<uint32_t> order;
  for (const auto& b : Table("level_data.tsv")) {
    // Each level_data row gives a block's space and its closing address. order holds them as
    // pairs, block then next.
    space[Pc(b.at("level_pc"))] = std::stoll(b.at("space"));
    order.push_back(Pc(b.at("level_pc")));
    order.push_back(Pc(b.at("next_pc")));
  }
  // Each block's closing address is listed right after it.
  for (size_t k = 0; k + 1 < order.size(); k += 2) {
    EXPECT_EQ(LookupNext(lines, order[k]), Hex(order[k + 1]));
  }
  int checked = 0;
  for (const auto& s : Table("states.tsv")) {
    const uint32_t pc = Pc(s.at("level_data_pc"));
    SCOPED_TRACE(s.at("state_snes"));
    bool listed = false;
    // The space read from the data file is the distance to the next listed address, and it must
    // equal the table's space.
    const int64_t got = LookupSpace(lines, pc, &listed);
    ASSERT_TRUE(listed) << Hex(pc);
    ASSERT_TRUE(space.count(pc)) << Hex(pc);
    EXPECT_EQ(got, space[pc]);
    // The saver's own lookup must give the same space.
    const auto entry = room::LookupLevelEntry(DataFile("level_entries.txt"), int32_t(pc));
    EXPECT_EQ(entry.Space(), std::optional<int32_t>(int32_t(space[pc]))) << "as the saver reads it";
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(GameFacts, EveryTilesetPartHasItsClosingAddress) {
  const auto lines = ReadEntryLines(ReadBytes(DataFile("tileset_entries.txt")));
  const auto rows = Table("tilesets.tsv");
  std::map<uint32_t, uint32_t> next;
  for (const auto& r : rows) {
    // Only block and cre rows supply closing addresses.
    if (r.at("section") == "block" || r.at("section") == "cre")
      next[Pc(r.at("block_pc"))] = Pc(r.at("next_pc"));
  }
  std::set<uint32_t> parts;
  for (const auto& r : rows) {
    if (r.at("section") == "table") {
      // Parts are every tile table, graphics and palette address of the table rows. Each must have
      // a block row and be followed in the list by its closing address.
      for (const char* key : {"tile_table_pc", "graphics_pc", "palette_pc"}) parts.insert(Pc(r.at(key)));
    } else if (r.at("section") == "cre") {
      parts.insert(Pc(r.at("block_pc")));
    }
  }
  ASSERT_FALSE(parts.empty());
  for (uint32_t pc : parts) {
    SCOPED_TRACE(Hex(pc));
    ASSERT_TRUE(next.count(pc)) << "part without a block row";
    bool listed = false;
    EXPECT_EQ(LookupNext(lines, pc, &listed), Hex(next[pc]));
    EXPECT_TRUE(listed);
  }
}

TEST_F(GameFacts, MusicAndFxListsFollowTheTables) {
  std::vector<std::string> sets;
  for (const auto& r : Table("music.tsv")) {
    if (r.at("kind") == "set") sets.push_back(r.at("value"));
  }
  std::vector<std::string> listed;
  // The first two characters of each line are song set values, matched in order against the set
  // rows.
  for (const auto& l : ReadLines(ReadBytes(DataFile("music_names.txt")))) listed.push_back(l.substr(0, 2));
  EXPECT_EQ(listed, sets);

  size_t types = 0, blends = 0;
  for (const auto& r : Table("fx.tsv")) {
    // The first fx block holds one line per fx_type row, and the other two hold one line per blend
    // row.
    types += r.at("kind") == "fx_type";
    blends += r.at("kind") == "blend";
  }
  const auto blocks = ReadFxBlocks(ReadBytes(DataFile("fx1_entries.txt")));
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].size(), types);
  EXPECT_EQ(blocks[1].size(), blends);
  EXPECT_EQ(blocks[2].size(), blends);
}

}  // namespace
