#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/DataFiles.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "shell/ShellState.h"
#include "app/SkreesUp.h"
#include "fixtures/ReadOnlyFile.h"
#include "tools/DebugCommands.h"

namespace {

using fixtures::RomBuilder;
using room::EnemyPopulationEntry;

constexpr size_t kSmallImage = 0x40000;

// A room of w x h screens with distinct layer words, BTS and scroll bytes.
room::RoomWorkingSet Room(uint8_t w, uint8_t h, bool layer2) {
  room::RoomWorkingSet r;
  const size_t blocks = size_t{w} * h * 256;
  r.Layer1.resize(blocks);
  r.Bts.resize(blocks);
  r.Layer2.assign(layer2 ? blocks : 1, 0x0777);
  for (size_t i = 0; i < blocks; ++i) {
    r.Layer1[i] = static_cast<uint16_t>(0x8000 + i * 7);
    r.Bts[i] = static_cast<uint8_t>(i * 3);
    if (layer2) r.Layer2[i] = static_cast<uint16_t>(0x0400 + i);
  }
  r.ScrollData.Screens.assign(size_t{w} * h, 0);
  for (size_t i = 0; i < r.ScrollData.Screens.size(); ++i) r.ScrollData.Screens[i] = static_cast<uint8_t>(i % 3);
  return r;
}

struct Image {
  fixtures::TempDir dir;
  shell::ShellState s;
  explicit Image(const RomBuilder& rom) {
    s.RomPath = rom.SaveIn(dir);
    s.RomBase = rom.RomBase();
  }
  std::vector<uint8_t> Bytes() const { return fixtures::ReadFileBytes(s.RomPath); }
};

TEST(RawRoomDump, SaveThenLoadGivesTheRoomBack) {
  for (bool layer2 : {true, false}) {
    Image img{RomBuilder(kSmallImage, /*copierHeader=*/layer2)};
    const room::RoomWorkingSet original = Room(2, 1, layer2);
    room::RoomWorkingSet room = original;
    ASSERT_TRUE(tools::SaveRawRoom(img.s, room, "010000").Ok);
    // The dump as laid out: scroll bytes, then layer 1, layer 2 and BTS, 12800 elements each.
    const std::vector<uint8_t> file = img.Bytes();
    const size_t at = (layer2 ? 512 : 0) + 0x10000;
    EXPECT_EQ(file.size(), kSmallImage + (layer2 ? 512u : 0u));
    EXPECT_EQ(file[at + 1], 1);                                        // second scroll byte
    EXPECT_EQ(file[at + 2 + 2], 0x07);                                 // layer 1 word 1, low byte
    EXPECT_EQ(file[at + 2 + 2 * 12800], layer2 ? 0x00 : 0x77);         // layer 2 word 0, low byte
    EXPECT_EQ(file[at + 2 + 4 * 12800 + 5], 15);                       // BTS 5
    EXPECT_EQ(file[at + 2 + 4 * 12800 + 512], 0);                      // past the room's blocks

    for (auto& v : room.Layer1) v = 0;
    for (auto& v : room.Bts) v = 0xEE;
    for (auto& v : room.Layer2) v = 0x1234;
    room.ScrollData.Screens.assign(2, 9);
    const tools::DebugResult r = tools::LoadRawRoom(img.s, room, "10000");
    ASSERT_TRUE(r.Ok) << r.LogLine;
    EXPECT_EQ(room.Layer1, original.Layer1);
    EXPECT_EQ(room.Bts, original.Bts);
    EXPECT_EQ(room.ScrollData.Screens, original.ScrollData.Screens);
    // A room without layer 2 keeps its placeholder: only layer 1, BTS and the scroll bytes change.
    EXPECT_EQ(room.Layer2, layer2 ? original.Layer2 : std::vector<uint16_t>{0x1234});
    EXPECT_TRUE(room.RoomChanged);  // the prompts catch the loaded data
  }
}

TEST(RawRoomDump, OneScreenRoomDumps64001Bytes) {
  EXPECT_EQ(tools::RawRoomDump(Room(1, 1, false)).size(), 1u + 64000u);
}

// Save Raw never grows the image nor writes part of a dump; bad text reads and writes nothing.
TEST(RawRoomDump, AnOffsetPastTheImageOrNotHexIsRefused) {
  const room::RoomWorkingSet room = Room(1, 1, true);
  const int64_t n = tools::RawRoomDumpLength(room);
  const auto fits = static_cast<uint32_t>(kSmallImage - n);
  const struct {
    std::string text;
    bool ok;
  } cases[] = {
      {fixtures::Hex(fits, 6), true},       // ends at the image's last byte
      {fixtures::Hex(fits + 1, 6), false},  // one byte past it
      {"8F8000", false},                    // a SNES address typed as an offset
      {"", false},
      {"12G4", false},
      {"1234567", false},
  };
  for (const auto& c : cases) {
    Image img{RomBuilder(kSmallImage)};
    const std::vector<uint8_t> before = img.Bytes();
    room::RoomWorkingSet loaded = room;
    EXPECT_EQ(tools::SaveRawRoom(img.s, room, c.text).Ok, c.ok) << c.text;
    const std::vector<uint8_t> after = img.Bytes();
    EXPECT_EQ(after.size(), before.size()) << c.text;
    if (!c.ok) {
      EXPECT_EQ(after, before) << c.text;
      loaded.Layer1.assign(loaded.Layer1.size(), 0x5555);
      EXPECT_FALSE(tools::LoadRawRoom(img.s, loaded, c.text).Ok) << c.text;
      EXPECT_EQ(loaded.Layer1.front(), 0x5555) << c.text;
      EXPECT_FALSE(loaded.RoomChanged);
    }
  }
  Image img{RomBuilder(kSmallImage)};  // no room loaded: no dump of zeros
  const std::vector<uint8_t> before = img.Bytes();
  EXPECT_FALSE(tools::SaveRawRoom(img.s, room::RoomWorkingSet{}, "001000").Ok);
  EXPECT_EQ(img.Bytes(), before);
}

TEST(TileDefaultsFromRoom, EachBlockGivesItsTypeAndBtsInBothHalves) {
  room::RoomWorkingSet r;
  // Block 5 as a slope with X flip and BTS $03, blocks 767 and $3FF (beyond 767) as solid blocks,
  // block 9 first as air and then overwritten as a Y-flipped slope with BTS $01.
  r.Layer1 = {0x1405, 0x83FF, 0x0009, 0x1809, 0x82FF, 0x8300};
  r.Bts = {0x03, 0x22, 0x44, 0x01, 0x33, 0x55};
  const tileset::TileDefaultsBytes b = tools::TileDefaultsFromRoom(r);
  for (size_t half : {size_t{0}, size_t{2048}}) {
    EXPECT_EQ(b[half + 5], 1);
    EXPECT_EQ(b[half + 1024 + 5], 0x43);
    EXPECT_EQ(b[half + 767], 8);
    EXPECT_EQ(b[half + 1024 + 767], 0x33);
    for (size_t block : {768, 0x3FF}) {  // never set
      EXPECT_EQ(b[half + block], 0) << block;
      EXPECT_EQ(b[half + 1024 + block], 0) << block;
    }
    EXPECT_EQ(b[half + 9], 1);
    EXPECT_EQ(b[half + 1024 + 9], 0x81);
    EXPECT_EQ(b[half + 6], 0);
  }

  fixtures::TempDir dir;
  ASSERT_TRUE(tools::WriteTileDefaultsFromRoom(r, dir.Files() / "Menus", 0x0A).Ok);
  const std::vector<uint8_t> file = fixtures::ReadFileBytes(dir.Files() / "Menus" / "0A.val");
  EXPECT_EQ(file, std::vector<uint8_t>(b.begin(), b.end()));
  EXPECT_FALSE(tools::WriteTileDefaultsFromRoom(r, dir.Path() / "NoMenus", 0x0A).Ok);
  // Without a room nothing overwrites the tileset's defaults.
  EXPECT_FALSE(tools::WriteTileDefaultsFromRoom(room::RoomWorkingSet{}, dir.Files() / "Menus", 0x0A).Ok);
  EXPECT_EQ(fixtures::ReadFileBytes(dir.Files() / "Menus" / "0A.val"), file);
}

// The log line counts what was moved and names every population that was not, whatever came first.
TEST(SkreesUp, TheLogLineSaysWhatMovedAndWhichPopulationsFailed) {
  app::SkreesUpResult r;
  r.Ran = true;
  r.Rooms = 3;
  r.Populations = 2;
  r.Enemies = 5;
  r.FailedPopulations = {0x108000, 0x10A100};
  EXPECT_EQ(app::SkreesUpLogLine(r),
            "Skrees Up 2px: 5 enemies in 2 populations of 3 rooms moved up 2 pixels; 2 populations could not be "
            "written, left as they were: $108000 $10A100");
  r.FailureReason = "the image /x.sfc is read-only";
  EXPECT_EQ(app::SkreesUpLogLine(r),
            "Skrees Up 2px: 5 enemies in 2 populations of 3 rooms moved up 2 pixels; 2 populations could not be "
            "written, left as they were: $108000 $10A100 (the image /x.sfc is read-only)");
  r.FailedPopulations.clear();
  r.FailedLoads = 1;
  EXPECT_EQ(app::SkreesUpLogLine(r),
            "Skrees Up 2px: 5 enemies in 2 populations of 3 rooms moved up 2 pixels; 1 rooms or states could not be read");
}

TEST(SkreesUp, MovesOnlyThatKindInThePopulation) {
  RomBuilder rom;
  rom.AddEnemyPopulation(0xA18000, {{.Species = 0xDB7F, .X = 0x40, .Y = 1},
                                    {.Species = 0xD07F, .X = 0x50, .Y = 0x60},
                                    {.Species = 0xFAC0, .X = 0x70, .Y = 0x80}}, 3);
  // A list at the end of its bank stops there: the entry after it belongs to the next bank.
  const int32_t bankEnd = rom.SnesToPc(0xA1FFF0);
  rom.AddEnemyPopulation(0xA1FFF0, {{.Species = 0xDB7F, .Y = 0x20}});
  rom.WriteWordPc(bankEnd + 16, 0xDB7F);
  rom.WriteWordPc(bankEnd + 20, 0x30);
  Image img(rom);
  const int32_t list = rom.SnesToPc(0xA18000);
  const std::vector<uint8_t> before = img.Bytes();
  EXPECT_EQ(tools::MoveSkreesInImage(img.s, list), 2);
  EXPECT_EQ(tools::MoveSkreesInImage(img.s, bankEnd), 1);

  // Exactly the Y words of that kind changed, each by -2 in 16 bits.
  std::vector<uint8_t> expected = before;
  auto y = [&expected](int32_t pc, uint16_t v) {
    expected[static_cast<size_t>(pc)] = static_cast<uint8_t>(v);
    expected[static_cast<size_t>(pc) + 1] = static_cast<uint8_t>(v >> 8);
  };
  y(list + 4, 0xFFFF);
  y(list + 32 + 4, 0x7E);
  y(bankEnd + 4, 0x1E);
  EXPECT_EQ(img.Bytes(), expected);

  // An image that cannot be written fails a population with skrees, not one without, and keeps both.
  {
    const std::vector<uint8_t> moved = img.Bytes();
    const int32_t none = rom.SnesToPc(0xA18100);
    fixtures::ReadOnlyFile locked(img.s.RomPath);
    std::string why;
    EXPECT_EQ(tools::MoveSkreesInImage(img.s, list, &why), -1);
    EXPECT_NE(why.find(img.s.RomPath), std::string::npos) << why;
    EXPECT_NE(why.find("read-only"), std::string::npos) << why;
    EXPECT_EQ(tools::MoveSkreesInImage(img.s, none), 0);
    EXPECT_EQ(img.Bytes(), moved);
  }

  std::vector<EnemyPopulationEntry> held = {{.Species = 0xFAC0, .Y = 0}, {.Species = 0xD07F, .Y = 5}};
  EXPECT_EQ(tools::MoveSkreesUp(held), 1);
  EXPECT_EQ(held[0].Y, 0xFFFE);
  EXPECT_EQ(held[1].Y, 5);
}

TEST(CountAllDoors, CountsTheDoorWordsOfEveryRoom) {
  RomBuilder rom;
  fixtures::RoomSpec a;
  a.Header.DoorListPtr = 0xA000;
  fixtures::RoomSpec b;
  b.HeaderAddress = 0x8F9300;
  b.Header.DoorListPtr = 0xA010;  // a room without doors adds nothing
  rom.AddDoorList(0xA000, {0x8800, 0x880C, 0x8818});
  rom.AddDoorList(0xA010, {});
  const std::vector<std::string> list = {fixtures::Hex(static_cast<uint32_t>(rom.AddRoom(a).HeaderPc), 5),
                                         fixtures::Hex(static_cast<uint32_t>(rom.AddRoom(b).HeaderPc), 5)};
  Image img(rom);
  EXPECT_EQ(tools::CountAllDoors(img.s, list), 3);
}

}  // namespace
