// The door list of a room read from and written back to fixture images.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/Doors.h"
#include "room/Populations.h"
#include "room/RoomWorkingSet.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace {

using fixtures::RomBuilder;

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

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

TEST(Doors, ReadAndWrittenBackByteExact) {
  for (bool header : {false, true}) {
    ThreeDoorImage img(header);
    const RomBuilder& rom = img.rom;
    const int32_t headerPc = img.headerPc;
    const auto& path = img.path;
    const auto before = FileBytes(path);
    const auto s = StateFor(path, rom);

    room::RoomWorkingSet ws;
    ASSERT_TRUE(room::LoadRoomHeaderAndDoors(s, ws, headerPc));
    EXPECT_EQ(ws.CurrentRoomHeader.DoorListPtr, 0xA000);
    EXPECT_EQ(ws.DoorLabel, 0x7A000);
    ASSERT_EQ(ws.RoomDoors.size(), 3u);
    EXPECT_EQ(ws.RoomDoorCount, 3);
    EXPECT_EQ(ws.RoomDoors[0], Door(1));
    EXPECT_EQ(ws.RoomDoors[1], Door(2));
    EXPECT_EQ(ws.RoomDoors[2], Door(3));
    EXPECT_EQ(ws.DoorPc[1], 0x18A0C);
    EXPECT_EQ(room::DoorPointers(ws), (std::vector<uint16_t>{0x8000, 0x8A0C, 0x8018}));

    auto saved = room::SaveDoors(s, ws, headerPc);
    EXPECT_TRUE(saved.Ok);
    EXPECT_EQ(saved.Written, 3);
    EXPECT_EQ(FileBytes(path), before) << "unchanged doors write the same bytes";

    ws.RoomDoors[1].CapX = 0x5E;
    saved = room::SaveDoors(s, ws, headerPc);
    auto after = FileBytes(path);
    const size_t at = rom.RomBase() - 1 + 0x18A0C + 4;
    EXPECT_EQ(after[at], 0x5E);
    after[at] = before[at];
    EXPECT_EQ(after, before) << "only the edited field changed";
  }
}

TEST(Doors, AFailedWriteLeavesEveryDoorAsItWas) {
  ThreeDoorImage img(true);
  const auto before = FileBytes(img.path);
  const auto s = StateFor(img.path, img.rom);
  room::RoomWorkingSet ws;
  ASSERT_TRUE(room::LoadRoomHeaderAndDoors(s, ws, img.headerPc));
  for (auto& d : ws.RoomDoors) d.DoorAsm = 0x1234;

  shell::RomFile::FailNthWriteForTests(2);  // the second door's record
  std::string why;
  const auto saved = room::SaveDoors(s, ws, img.headerPc, &why);
  shell::RomFile::FailNthWriteForTests(0);
  EXPECT_FALSE(saved.Ok);
  EXPECT_EQ(saved.Written, 0);
  EXPECT_EQ(why, "the image " + img.path.string() + " could not be written");
  EXPECT_EQ(FileBytes(img.path), before);

  // Refused by the batch before it wrote (the journal of an earlier save cut short is still there):
  // its reason reaches the caller.
  const auto folder = img.dir.Path() / "journals";
  const auto previous = shell::ImageWriteBatch::SetJournalFolder(folder);
  const auto journal = shell::JournalPathFor(img.path, folder);
  std::filesystem::create_directories(folder);
  std::ofstream(journal, std::ios::binary) << "cut";
  EXPECT_FALSE(room::SaveDoors(s, ws, img.headerPc, &why).Ok);
  shell::ImageWriteBatch::SetJournalFolder(previous);
  EXPECT_EQ(why.rfind("the journal " + journal.string() + " of an earlier save", 0), 0u) << why;
  EXPECT_EQ(FileBytes(img.path), before);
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

TEST(Doors, SaveWritesOnlyTheLoadedDoorsToTheirOwnRecords) {
  fixtures::TempDir dir;
  RomBuilder rom;
  const int32_t headerPc = AddRoomWithList(rom, 0xA000);
  rom.AddDoorList(0xA000, {0x8000});
  rom.AddDoorList(0xA100, {0x9000, 0x900C, 0x9018});
  rom.AddDoor(0x8000, Door(1)).AddDoor(0x9000, Door(4)).AddDoor(0x900C, Door(5)).AddDoor(0x9018, Door(6));
  const auto path = rom.SaveIn(dir);
  const auto s = StateFor(path, rom);

  room::RoomWorkingSet ws;
  ASSERT_TRUE(room::LoadRoomHeaderAndDoors(s, ws, headerPc));
  ASSERT_EQ(ws.RoomDoorCount, 1);
  ws.RoomDoors[0].ScreenX = 9;

  // Since the load the header was saved with another, longer door list.
  {
    auto f = shell::RomFile::Open(path, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(f->WriteWord(headerPc + 9, 0xA100));
  }
  const auto saved = room::SaveDoors(s, ws, headerPc);
  EXPECT_EQ(saved.Written, 1);
  EXPECT_EQ(ws.CurrentRoomHeader.DoorListPtr, 0xA100) << "the header is read again";
  auto f = shell::RomFile::Open(path, 1);
  EXPECT_EQ(f->ReadByte(0x18000 + 6), 9) << "the loaded door went back to its own record";
  for (uint16_t a : {0x9000, 0x900C, 0x9018}) {
    std::vector<uint8_t> b = f->Read(0x10000 + a, room::DoorRecord::kSize);
    EXPECT_EQ(room::DoorRecord::Read(b), Door(static_cast<uint8_t>(4 + (a - 0x9000) / 12)));
  }
}

TEST(Doors, RoomWithoutDoorsWritesNothing) {
  fixtures::TempDir dir;
  RomBuilder rom;
  const int32_t headerPc = AddRoomWithList(rom, 0xA000);
  rom.AddDoorList(0xA000, {});
  const auto path = rom.SaveIn(dir);
  const auto before = FileBytes(path);
  const auto s = StateFor(path, rom);
  room::RoomWorkingSet ws;
  ws.DoorPc[0] = 0x18000;  // stale, from an earlier room
  ASSERT_TRUE(room::LoadRoomHeaderAndDoors(s, ws, headerPc));
  ws.RoomDoors[0] = Door(7);  // the door editor shows the one blank row; editing it saves nothing
  EXPECT_EQ(room::SaveDoors(s, ws, headerPc).Written, 0);
  EXPECT_EQ(FileBytes(path), before);
}

TEST(Doors, UnopenableImage) {
  shell::ShellState s;
  s.RomPath = "/nonexistent/none.sfc";
  room::RoomWorkingSet ws;
  ws.RoomDoorCount = 1;
  EXPECT_FALSE(room::LoadRoomHeaderAndDoors(s, ws, 0x791F8));
  EXPECT_FALSE(room::SaveDoors(s, ws, 0x791F8).Ok);
}

}  // namespace
