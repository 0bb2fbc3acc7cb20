// A synthetic image with three rooms at the game's own addresses, opened with the shipped data
// files: the room list, the state lists and the level-data spaces they give.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>

#include "readers.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"

namespace {

using namespace datatest;
namespace fs = std::filesystem;

struct KnownState {
  uint16_t code;
  std::vector<uint8_t> param;
  uint16_t statePtr;  // bank $8F; for the default entry the record follows the code
};

struct KnownRoom {
  uint32_t headerPc;
  uint32_t levelSnes;  // the state records' level-data pointer
  int64_t levelSpace;  // bytes to the next level-data block
  std::vector<KnownState> states;
};

// Addresses, codes and parameters of three rooms of the unmodified game.
const std::vector<KnownRoom>& KnownRooms() {
  static const std::vector<KnownRoom> rooms = {
      {0x791F8,
       0xC2C2BB,
       5165,
       {{0xE612, {0x0E}, 0x9261}, {0xE669, {}, 0x9247}, {0xE612, {0x00}, 0x922D}, {0xE5E6, {}, 0x9213}}},
      {0x7A59F, 0xC6D620, 621, {{0xE629, {0x01}, 0xA5CB}, {0xE5E6, {}, 0xA5B1}}},
      {0x7DD58, 0xCDDEDE, 817, {{0xE5FF, {}, 0xDDA2}, {0xE612, {0x02}, 0xDD88}, {0xE5E6, {}, 0xDD6E}}},
  };
  return rooms;
}

constexpr uint32_t kImageSize = 0x300000;

uint32_t BankPc(uint16_t address) {
  return 0x78000 + (address & 0x7FFF);
}

void Put16(std::vector<uint8_t>& rom, uint32_t pc, uint16_t v) {
  rom[pc] = uint8_t(v);
  rom[pc + 1] = uint8_t(v >> 8);
}

// Synthetic bytes everywhere but the state lists and the level-data pointers.
std::vector<uint8_t> BuildImage() {
  std::vector<uint8_t> rom(kImageSize, 0);
  uint8_t index = 0;
  for (const auto& room : KnownRooms()) {
    const uint8_t header[11] = {index++, 1, 2, 3, 1, 1, 0x70, 0xA0, 0, 0x00, 0x80};
    std::copy(std::begin(header), std::end(header), rom.begin() + room.headerPc);
    uint32_t entry = room.headerPc + 11;
    for (const auto& s : room.states) {
      Put16(rom, entry, s.code);
      entry += 2;
      for (uint8_t p : s.param) rom[entry++] = p;
      uint32_t record = entry;
      if (s.code != 0xE5E6) {
        Put16(rom, entry, s.statePtr);
        entry += 2;
        record = BankPc(s.statePtr);
      }
      EXPECT_EQ(record, BankPc(s.statePtr)) << "state records of the default entry follow the code";
      rom[record] = uint8_t(room.levelSnes);
      rom[record + 1] = uint8_t(room.levelSnes >> 8);
      rom[record + 2] = uint8_t(room.levelSnes >> 16);
      rom[record + 3] = 0x05;  // tileset
    }
  }
  return rom;
}

struct WalkedState {
  std::string item;  // the state list's entry: code text, a space, the occurrence
  uint32_t levelPc;
};

// The state walk of a room load: entry lengths from mdb_state.txt, the default entry last.
std::optional<std::vector<WalkedState>> WalkRoom(shell::RomFile& rom, uint32_t headerPc,
                                                 const std::vector<StateCode>& codes) {
  std::vector<WalkedState> out;
  std::map<std::string, int> occurrences;
  uint32_t entry = headerPc + 11;
  for (int guard = 0; guard < 64; ++guard) {
    const StateCode* c = FindStateCode(codes, rom.ReadWord(entry));
    if (!c || c->length < 2 || c->length == 3) return std::nullopt;
    uint32_t record;
    if (c->length == 2) {
      record = entry + 2;
    } else {
      const uint16_t ptr = rom.ReadWord(entry + c->length - 2);
      record = shell::PointerToPc(uint8_t(ptr), uint8_t(ptr >> 8), 0x8F, false);
    }
    const uint32_t level = rom.ReadLong24(record);
    const int n = ++occurrences[c->text.substr(0, 4)];
    out.push_back(
        {c->text + " " + std::to_string(n),
         uint32_t(shell::PointerToPc(uint8_t(level), uint8_t(level >> 8), uint8_t(level >> 16), false))});
    if (c->length == 2) return out;
    entry += c->length;
  }
  return std::nullopt;
}

class RoomImage : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    std::mt19937_64 rng(std::chrono::steady_clock::now().time_since_epoch().count());
    dir_ = fs::temp_directory_path() /
           ("vanto_data_" + std::to_string(rng() % 1000000007) + "_" + std::to_string(counter++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path WriteImage(int headerBytes) {
    const auto rom = BuildImage();
    const fs::path path = dir_ / "game.sfc";
    std::ofstream out(path, std::ios::binary);
    const std::vector<char> header(headerBytes, 0);
    out.write(header.data(), header.size());
    out.write(reinterpret_cast<const char*>(rom.data()), rom.size());
    return path;
  }

  fs::path dir_;
};

TEST_P(RoomImage, RoomListYieldsTheRoomsLaidOutInTheImage) {
  const fs::path path = WriteImage(GetParam());
  const int romBase = int(fs::file_size(path) & 0xFFF) + 1;
  EXPECT_EQ(romBase, GetParam() + 1);
  auto rom = shell::RomFile::Open(path, romBase);
  ASSERT_TRUE(rom.has_value());

  const auto rooms = ReadRoomList(ReadBytes(DataFile("mdb.txt")));
  const auto codes = ReadStateCodes(ReadBytes(DataFile("mdb_state.txt")));
  const auto levels = ReadEntryLines(ReadBytes(DataFile("level_entries.txt")));

  // Every other entry of the list meets an empty header there, whose code is not a state code.
  std::vector<uint32_t> loadable;
  std::map<uint32_t, std::vector<WalkedState>> walked;
  for (const auto& entry : rooms) {
    auto pc = HexValue(entry);
    ASSERT_TRUE(pc.has_value()) << entry;
    if (auto states = WalkRoom(*rom, *pc, codes)) {
      loadable.push_back(*pc);
      walked[*pc] = *states;
    }
  }
  std::vector<uint32_t> expected;
  for (const auto& r : KnownRooms()) expected.push_back(r.headerPc);
  ASSERT_EQ(loadable, expected);
  EXPECT_EQ(loadable.front(), 0x791F8u) << "the first room that loads after opening";

  for (const auto& room : KnownRooms()) {
    SCOPED_TRACE(Hex(room.headerPc));
    const auto& states = walked[room.headerPc];
    ASSERT_EQ(states.size(), room.states.size());
    std::map<uint16_t, int> n;
    for (size_t k = 0; k < states.size(); ++k) {
      const uint16_t code = room.states[k].code;
      const std::string& item = states[k].item;
      EXPECT_EQ(item.substr(0, 5), Hex(code) + " ") << item;
      EXPECT_EQ(item.back(), char('0' + ++n[code])) << item;
      const uint32_t levelPc = shell::PointerToPc(uint8_t(room.levelSnes), uint8_t(room.levelSnes >> 8),
                                                  uint8_t(room.levelSnes >> 16), false);
      EXPECT_EQ(states[k].levelPc, levelPc);
      bool listed = false;
      EXPECT_EQ(LookupSpace(levels, states[k].levelPc, &listed), room.levelSpace);
      EXPECT_TRUE(listed);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(HeaderedAndNot, RoomImage, ::testing::Values(0, 512));

// "$8F:91F8", the tables' form of a SNES address.
std::string SnesText(uint32_t snes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%02X:%04X", unsigned(snes >> 16) & 0xFF, unsigned(snes) & 0xFFFF);
  return buf;
}

// The three rooms above are the game's own, as the fact tables give them.
TEST(RoomImageFacts, KnownRoomsMatchTheFactTables) {
  auto dir = GameDataDir();
  if (!dir) GTEST_SKIP() << "game-fact tables not found beside the source tree";
  std::map<std::string, std::vector<TsvRow>> byRoom;
  for (const auto& s : ReadTsv(*dir / "states.tsv")) byRoom[s.at("room_header")].push_back(s);
  std::map<std::string, int64_t> space;
  for (const auto& b : ReadTsv(*dir / "level_data.tsv")) space[b.at("level_pc")] = std::stoll(b.at("space"));

  for (const auto& room : KnownRooms()) {
    const std::string key = SnesText(shell::PcToSnes(room.headerPc));
    SCOPED_TRACE(key);
    const auto& rows = byRoom[key];
    ASSERT_EQ(rows.size(), room.states.size());
    for (size_t k = 0; k < rows.size(); ++k) {
      const auto& s = room.states[k];
      EXPECT_EQ(rows[k].at("condition"), HexPad(s.code, 4));
      EXPECT_EQ(rows[k].at("param"), s.param.empty() ? "" : HexPad(s.param[0], 2));
      EXPECT_EQ(rows[k].at("state_snes"), SnesText(0x8F0000 | s.statePtr));
      EXPECT_EQ(rows[k].at("level_data_snes"), SnesText(room.levelSnes));
      EXPECT_EQ(space[rows[k].at("level_data_pc")], room.levelSpace);
    }
  }
}

}  // namespace
