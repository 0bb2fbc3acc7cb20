// A synthetic image with three rooms at the game's own addresses, opened with the shipped data
// files the way the editor opens an image: the room list, then every room and state loaded by the
// room loader, with the level-data spaces the shipped list gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/RomOpen.h"
#include "app/RoomLoader.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "platform/lunar/Lunar.h"
#include "readers.h"
#include "room/LevelEntries.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"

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

uint32_t BankPc(uint16_t address) {
  return 0x78000 + (address & 0x7FFF);
}

// One screen of level data whose blocks tell the room and the block apart.
room::LevelData RoomLevel(size_t room) {
  room::LevelData d;
  for (uint16_t k = 0; k < 256; ++k) d.Layer1.push_back(uint16_t((room + 1) << 12 | k));
  d.Bts.assign(256, uint8_t(room));
  d.Layer2 = {0};
  return d;
}

// Synthetic content everywhere: only the places of the headers, state lists, state records and level
// data are the game's.
fixtures::RomBuilder BuildImage(bool copierHeader) {
  fixtures::RomBuilder rom(fixtures::kLoRomSize, copierHeader);
  for (size_t r = 0; r < KnownRooms().size(); ++r) {
    const KnownRoom& known = KnownRooms()[r];
    fixtures::RoomSpec spec;
    spec.HeaderAddress = shell::PcToSnes(known.headerPc);
    spec.Header = {.Index = uint8_t(r),
                   .Area = 1,
                   .MapX = 2,
                   .MapY = 3,
                   .Width = 1,
                   .Height = 1,
                   .UpScroller = 0x70,
                   .DownScroller = 0xA0,
                   .DoorListPtr = 0x8000};
    room::RoomStateData data;
    data.LevelDataPtr = known.levelSnes;
    data.Tileset = 5;
    for (const auto& s : known.states) {
      if (s.code == 0xE5E6) {
        spec.DefaultState = data;
      } else {
        spec.States.push_back(
            {.Condition = s.code, .Param = s.param, .StateAddress = s.statePtr, .Data = data});
      }
    }
    const fixtures::BuiltRoom built = rom.AddRoom(spec);
    EXPECT_EQ(uint32_t(built.StateDataPcs.back()), BankPc(known.states.back().statePtr))
        << "the default entry's record follows its code";
    const auto packed = lunar::Compress(RoomLevel(r).Bytes());
    EXPECT_LE(int64_t(packed.size()), known.levelSpace);
    rom.WriteSnes(known.levelSnes, packed);
  }
  return rom;
}

class RoomImage : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The program folder holds the shipped data files.
    for (const auto& f : fs::directory_iterator(SourceDir() / "Files" / "Data"))
      fs::copy_file(f.path(), dir_.DataFolder() / f.path().filename(), fs::copy_options::overwrite_existing);
    program_.shell.ProgramFolder = dir_.Path();
    program_.shell.alerts.Presenter = &alerts_;
  }

  room::LoadRoomOutcome Load(uint32_t headerPc, std::string code, uint16_t occurrence) {
    return room::LoadRoom(program_, int32_t(headerPc), code, occurrence);
  }

  fixtures::TempDir dir_;
  fixtures::ScriptedAlerts alerts_;
  app::Program program_;
};

TEST_P(RoomImage, OpensAndLoadsEveryStateOfTheRoomsLaidOut) {
  const fs::path path = BuildImage(GetParam()).SaveIn(dir_, "game.sfc");
  std::vector<int> tried;
  room::RomOpenHooks hooks;
  hooks.selectRoom = [&](int i) {
    tried.push_back(i);
    const auto pc = shell::ParseHex(program_.romInfo.RoomList.at(size_t(i)));
    return pc && room::RoomWasRead(Load(*pc, "", 1));
  };
  ASSERT_EQ(room::OpenRom(program_, path, hooks), room::OpenOutcome::Opened);
  EXPECT_EQ(program_.shell.RomBase, GetParam() ? 513 : 1);
  EXPECT_EQ(program_.shell.Located.LevelEntriesPath, dir_.DataFolder() / "level_entries.txt");
  const auto& list = program_.romInfo.RoomList;
  EXPECT_EQ(list, ReadRoomList(ReadBytes(DataFile("mdb.txt"))));
  EXPECT_EQ(tried, std::vector<int>{0}) << "the list's first room is the first laid out";
  EXPECT_EQ(program_.room.LoadedHeaderPc, int32_t(KnownRooms().front().headerPc));

  // Every other entry of the list meets an empty header, whose code is not a state code.
  std::vector<uint32_t> loadable;
  for (const auto& entry : list) {
    const auto pc = shell::ParseHex(entry);
    ASSERT_TRUE(pc.has_value()) << entry;
    if (room::RoomWasRead(Load(*pc, "", 1))) loadable.push_back(*pc);
  }
  std::vector<uint32_t> expected;
  for (const auto& r : KnownRooms()) expected.push_back(r.headerPc);
  EXPECT_EQ(loadable, expected);
  EXPECT_EQ(std::count(alerts_.asked.begin(), alerts_.asked.end(), 5), int(list.size() - expected.size()));

  for (size_t r = 0; r < KnownRooms().size(); ++r) {
    const KnownRoom& known = KnownRooms()[r];
    SCOPED_TRACE(Hex(known.headerPc));
    ASSERT_EQ(Load(known.headerPc, "", 1), room::LoadRoomOutcome::Loaded);
    const std::vector<std::string> items = program_.room.TestCodeList1.Items;
    ASSERT_EQ(items.size(), known.states.size());
    std::map<uint16_t, int> occurrences;
    for (size_t k = 0; k < items.size(); ++k) {
      const KnownState& s = known.states[k];
      const int n = ++occurrences[s.code];
      SCOPED_TRACE(items[k]);
      EXPECT_EQ(items[k].substr(0, 5), HexPad(s.code, 4) + " ");
      EXPECT_EQ(items[k].substr(items[k].rfind(' ') + 1), std::to_string(n));

      ASSERT_EQ(Load(known.headerPc, HexPad(s.code, 4), uint16_t(n)), room::LoadRoomOutcome::Loaded);
      EXPECT_EQ(program_.room.StateDataPos, int32_t(BankPc(s.statePtr)));
      EXPECT_EQ(program_.room.RoomPointers.LevelDataPtr, known.levelSnes);
      EXPECT_EQ(program_.room.Layer1, RoomLevel(r).Layer1);
      const int32_t levelPc =
          shell::PointerToPc(program_.shell, uint8_t(known.levelSnes), uint8_t(known.levelSnes >> 8),
                             uint8_t(known.levelSnes >> 16));
      const auto space = room::LookupLevelEntry(program_.shell.Located.LevelEntriesPath, levelPc);
      EXPECT_TRUE(space.Listed);
      EXPECT_EQ(space.Space(), std::optional<int32_t>(int32_t(known.levelSpace)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(HeaderedAndNot, RoomImage, ::testing::Bool());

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
