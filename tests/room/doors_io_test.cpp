// The door list of a room read from fixture images (the door editor writes a door back: its own tests).
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/Doors.h"
#include "room/RoomWorkingSet.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace {

using fixtures::RomBuilder;

room::DoorRecord Door(uint8_t seed) {
  return room::DoorRecord{.DestRoom = static_cast<uint16_t>(0x9100 + seed),
                          .Flags = static_cast<uint8_t>(seed + 1),
                          .Direction = static_cast<uint8_t>(seed & 7),
                          .CapX = static_cast<uint8_t>(seed + 2),
                          .CapY = static_cast<uint8_t>(seed + 3),
                          .ScreenX = static_cast<uint8_t>(seed + 4),
                          .ScreenY = static_cast<uint8_t>(seed + 5),
                          .SpawnDistance = static_cast<uint16_t>(0x8000 + seed),
                          .DoorAsm = static_cast<uint16_t>(0xB900 + seed)};
}

// A room at $8F:91F8 whose header points at a door list at $8F:`list`.
int32_t AddRoomWithList(RomBuilder& rom, uint16_t list) {
  fixtures::RoomSpec spec;
  spec.Header.DoorListPtr = list;
  return rom.AddRoom(spec).HeaderPc;
}

shell::ShellState StateFor(const std::filesystem::path& path, const RomBuilder& rom) {
  shell::ShellState s;
  s.RomPath = path;
  s.RomBase = static_cast<int16_t>(rom.RomBase());
  return s;
}

// A room whose list at $8F:A000 names three doors, Door(1) to Door(3), saved in its own folder.
struct ThreeDoorImage {
  fixtures::TempDir dir;
  RomBuilder rom;
  int32_t headerPc;
  std::filesystem::path path;

  explicit ThreeDoorImage(bool header) : rom(fixtures::kLoRomSize, header), headerPc(AddRoomWithList(rom, 0xA000)) {
    rom.AddDoorList(0xA000, {0x8000, 0x8A0C, 0x8018});
    rom.AddDoor(0x8000, Door(1)).AddDoor(0x8A0C, Door(2)).AddDoor(0x8018, Door(3));
    path = rom.SaveIn(dir);
  }
};

TEST(Doors, ReadThroughTheHeadersList) {
  for (bool header : {false, true}) {
    ThreeDoorImage img(header);
    room::RoomWorkingSet ws;
    ASSERT_TRUE(room::LoadRoomHeaderAndDoors(StateFor(img.path, img.rom), ws, img.headerPc));
    EXPECT_EQ(ws.CurrentRoomHeader.DoorListPtr, 0xA000);
    EXPECT_EQ(ws.DoorLabel, 0x7A000);
    ASSERT_EQ(ws.RoomDoors.size(), 3u);
    EXPECT_EQ(ws.RoomDoorCount, 3);
    EXPECT_EQ(ws.RoomDoors[0], Door(1));
    EXPECT_EQ(ws.RoomDoors[1], Door(2));
    EXPECT_EQ(ws.RoomDoors[2], Door(3));
    EXPECT_EQ(ws.DoorPc[1], 0x18A0C);
    EXPECT_EQ(room::DoorPointers(ws), (std::vector<uint16_t>{0x8000, 0x8A0C, 0x8018}));
  }
}

TEST(Doors, ListEnds) {
  // Each case: the list's address, its words (written as they are, no end word added) and the doors
  // read. Records all lie at distinct places in bank $83.
  const struct {
    const char* what;
    uint16_t list;
    std::vector<uint16_t> words;
    size_t read;
  } cases[] = {
      {"a word without bit 15 ends it", 0xA000, {0x8000, 0x800C, 0x7FFF, 0x8018}, 2},
      {"a zero first word: no doors", 0xA000, {0x0000, 0x8000}, 0},
      {"no end word: 128 at most", 0xA000, std::vector<uint16_t>(140, 0x8000), 128},
      {"the end of bank $8F", 0xFFF8, std::vector<uint16_t>(4, 0x8000), 4},
      {"a record crossing the end of bank $83", 0xA000, {0x8000, 0xFFF8, 0x800C}, 1},
      {"the last record that fits", 0xA000, {0xFFF4}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::TempDir dir;
    RomBuilder rom;
    const int32_t headerPc = AddRoomWithList(rom, c.list);
    rom.AddDoorList(c.list, c.words, false);
    if (c.list == 0xFFF8) rom.WriteWordSnes(0x908000, 0x8000);  // the next bank goes on as a list
    const auto path = rom.SaveIn(dir);
    auto f = shell::RomFile::Open(path, rom.RomBase());
    ASSERT_TRUE(f);
    room::RoomWorkingSet ws;
    room::LoadRoomHeaderAndDoors(*f, ws, headerPc);
    EXPECT_EQ(ws.RoomDoorCount, static_cast<int16_t>(c.read));
    EXPECT_EQ(ws.RoomDoors.size(), std::max<size_t>(c.read, 1));
    if (c.read == 0) {
      EXPECT_EQ(ws.RoomDoors[0], room::DoorRecord{});
    }
  }
}

TEST(Doors, UnopenableImage) {
  shell::ShellState s;
  s.RomPath = "/nonexistent/none.sfc";
  room::RoomWorkingSet ws;
  ws.RoomDoorCount = 1;
  EXPECT_FALSE(room::LoadRoomHeaderAndDoors(s, ws, 0x791F8));
  EXPECT_EQ(ws.RoomDoorCount, 1) << "nothing changes";
}

}  // namespace
