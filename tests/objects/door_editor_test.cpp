// The door editor's fields and their rules, and the write of an edited door to its record in bank $83.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fixtures/DataFiles.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "objects/DoorEditor.h"
#include "room/Doors.h"
#include "room/RoomWorkingSet.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/SaveJournal.h"
#include "shell/ShellState.h"

namespace {

using fixtures::RomBuilder;
using objects::DoorFieldModel;
using objects::DoorFieldTexts;

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Byte positions where the two files differ.
std::vector<size_t> Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<size_t> at;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) at.push_back(i);
  }
  return at;
}

room::DoorRecord Door(uint8_t seed) {
  return room::DoorRecord{.DestRoom = static_cast<uint16_t>(0x9100 + seed),
                          .Flags = static_cast<uint8_t>(seed),
                          .Direction = static_cast<uint8_t>(4 + (seed & 3)),
                          .CapX = static_cast<uint8_t>(0x10 * seed + 0x2),
                          .CapY = static_cast<uint8_t>(0x10 * seed + 0x6),
                          .ScreenX = seed,
                          .ScreenY = seed,
                          .SpawnDistance = 0x8000,
                          .DoorAsm = static_cast<uint16_t>(seed ? 0xB900 + seed : 0)};
}

DoorFieldModel Shown(const room::DoorRecord& d) {
  DoorFieldModel m;
  m.ShowDoor(d);
  m.DirectionRule();
  return m;
}

TEST(DoorFields, ShowingADoorRunsTheRulesInFieldOrder) {
  // Cap X's high digit follows the screen: $1E on screen 2 shows "2E"; the rest is the record's.
  const room::DoorRecord d{.DestRoom = 0x91F8, .Flags = 0x40, .Direction = 0x05, .CapX = 0x1E, .CapY = 0x06,
                           .ScreenX = 0x02, .ScreenY = 0x00, .SpawnDistance = 0x0123, .DoorAsm = 0xB971};
  const DoorFieldModel m = Shown(d);
  EXPECT_EQ(m.Fields(), (DoorFieldTexts{"91F8", "40", "05", "2E", "06", "02", "00", "0123", "B971"}));
  EXPECT_EQ(m.Button(), 1);
  EXPECT_TRUE(m.Bubble());
  EXPECT_EQ(m.Picture(), "vanto_bubble_1.gif");

  // The next door on the same screens: no screen box changes, so its caps are shown as they are.
  DoorFieldModel next = m;
  next.ShowDoor({.Direction = 0x02, .CapX = 0x16, .CapY = 0x32, .ScreenX = 0x02, .ScreenY = 0x00});
  EXPECT_EQ(next.Fields(), (DoorFieldTexts{"0000", "00", "02", "16", "32", "02", "00", "0000", "0000"}));
  EXPECT_EQ(next.Button(), 2);
  EXPECT_FALSE(next.Bubble());
  EXPECT_EQ(next.Picture(), "vanto_no_bubble_2.gif");
}

TEST(DoorFields, DirectionsBubbleAndScreens) {
  // A right door with a cap on screen (3, 1).
  const room::DoorRecord right{.DestRoom = 0x91F8, .Direction = 0x04, .CapX = 0x31, .CapY = 0x16,
                               .ScreenX = 0x03, .ScreenY = 0x01, .SpawnDistance = 0x0040};
  struct Case {
    const char* name;
    void (*act)(DoorFieldModel&);
    DoorFieldTexts fields;
    int button;
    const char* picture;
  };
  const Case cases[] = {
      {"typing 05 acts as the Left button", [](DoorFieldModel& m) { m.SetField(2, "05"); },
       {"91F8", "00", "05", "3E", "16", "03", "01", "8000", "0000"}, 1, "vanto_bubble_1.gif"},
      {"one typed digit runs no rule", [](DoorFieldModel& m) { m.SetField(2, "5"); },
       {"91F8", "00", "5", "31", "16", "03", "01", "0040", "0000"}, 0, "vanto_bubble_0.gif"},
      {"Up with the bubble", [](DoorFieldModel& m) { m.ClickDirection(3); },
       {"91F8", "00", "07", "36", "1D", "03", "01", "01C0", "0000"}, 3, "vanto_bubble_3.gif"},
      {"Down", [](DoorFieldModel& m) { m.ClickDirection(2); },
       {"91F8", "00", "06", "36", "12", "03", "01", "8000", "0000"}, 2, "vanto_bubble_2.gif"},
      {"Right again applies its presets", [](DoorFieldModel& m) { m.ClickDirection(0); },
       {"91F8", "00", "04", "32", "16", "03", "01", "8000", "0000"}, 0, "vanto_bubble_0.gif"},
      {"the bubble off keeps the direction", [](DoorFieldModel& m) { m.ClickBubble(); },
       {"91F8", "00", "00", "31", "16", "03", "01", "0040", "0000"}, 0, "vanto_no_bubble_0.gif"},
      {"the bubble off and on", [](DoorFieldModel& m) { m.ClickBubble(), m.ClickBubble(); },
       {"91F8", "00", "04", "31", "16", "03", "01", "0040", "0000"}, 0, "vanto_bubble_0.gif"},
      {"a new screen X moves both caps", [](DoorFieldModel& m) { m.SetField(5, "05"); },
       {"91F8", "00", "04", "51", "16", "05", "01", "0040", "0000"}, 0, "vanto_bubble_0.gif"},
      {"a new screen Y too", [](DoorFieldModel& m) { m.SetField(6, "0A"); },
       {"91F8", "00", "04", "31", "A6", "03", "0A", "0040", "0000"}, 0, "vanto_bubble_0.gif"},
      {"a direction of 8 or more kept while its button stays", [](DoorFieldModel& m) { m.SetField(2, "0C"); },
       {"91F8", "00", "0C", "31", "16", "03", "01", "0040", "0000"}, 0, "vanto_bubble_0.gif"},
      {"and set to 4 x bubble + k when its button changes", [](DoorFieldModel& m) { m.SetField(2, "0D"); },
       {"91F8", "00", "05", "3E", "16", "03", "01", "8000", "0000"}, 1, "vanto_bubble_1.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFieldModel m = Shown(right);
    c.act(m);
    EXPECT_EQ(m.Fields(), c.fields);
    EXPECT_EQ(m.Button(), c.button);
    EXPECT_EQ(m.Picture(), c.picture);
  }

  // The bubble on "07" gives "03" and the no-bubble picture 3, and back.
  DoorFieldModel up = Shown({.Direction = 0x07});
  up.ClickBubble();
  EXPECT_EQ(up.Field(2), "03");
  EXPECT_EQ(up.Picture(), "vanto_no_bubble_3.gif");
  up.ClickBubble();
  EXPECT_EQ(up.Field(2), "07");
  EXPECT_EQ(up.Picture(), "vanto_bubble_3.gif");
}

TEST(DoorFields, LinkingASavedDoorCopiesItsFieldsOverThePresets) {
  // A left door shown, then a saved down door linked: its direction's presets are overwritten by the
  // fields copied after it.
  DoorFieldModel m = Shown(Door(1));
  const DoorFieldTexts saved{"9A3C", "00", "06", "56", "42", "05", "04", "01C0", "0000"};
  m.Link(saved);
  EXPECT_EQ(m.Fields(), saved);
  EXPECT_EQ(m.Button(), 2);
  EXPECT_EQ(*objects::DoorFromFields(m.Fields()),
            (room::DoorRecord{.DestRoom = 0x9A3C, .Direction = 6, .CapX = 0x56, .CapY = 0x42, .ScreenX = 5,
                              .ScreenY = 4, .SpawnDistance = 0x01C0}));
}

TEST(DoorFields, BoxesReadAsHex) {
  DoorFieldTexts t = objects::DoorFieldsOf(Door(3));
  EXPECT_EQ(objects::DoorFromFields(t), Door(3));
  t[8] = "";
  EXPECT_EQ(objects::DoorFromFields(t)->DoorAsm, 0);  // an empty box is 0
  t[1] = "123";
  EXPECT_FALSE(objects::DoorFromFields(t));  // a byte field with three digits
  t[1] = "1.";
  EXPECT_FALSE(objects::DoorFromFields(t));
}

// A room whose header points at a door list; `doors` pairs each bank-$83 address with its record.
struct DoorRoom {
  fixtures::TempDir dir;
  RomBuilder rom;
  int32_t headerPc = 0;
  std::filesystem::path path;
  shell::ShellState s;
  room::RoomWorkingSet ws;

  DoorRoom(bool copierHeader, const std::vector<uint16_t>& list,
           const std::vector<std::pair<uint16_t, room::DoorRecord>>& doors)
      : rom(fixtures::kLoRomSize, copierHeader) {
    fixtures::RoomSpec spec;
    spec.Header.DoorListPtr = 0xA000;
    headerPc = rom.AddRoom(spec).HeaderPc;
    rom.AddDoorList(0xA000, list);
    for (const auto& [address, door] : doors) rom.AddDoor(address, door);
    path = rom.SaveIn(dir);
    s.RomPath = path;
    s.RomBase = static_cast<int16_t>(rom.RomBase());
    Reload();
  }
  void Reload() { EXPECT_TRUE(room::LoadRoomHeaderAndDoors(s, ws, headerPc)); }
};

TEST(DoorStore, AnEditedDoorIsWrittenToItsOwnRecordAndReadBack) {
  for (bool header : {false, true}) {
    SCOPED_TRACE(header ? "copier header" : "no header");
    DoorRoom r(header, {0x8000, 0x8A0C, 0x8018}, {{0x8000, Door(1)}, {0x8A0C, Door(2)}, {0x8018, Door(3)}});
    ASSERT_EQ(r.ws.RoomDoorCount, 3);
    const auto before = FileBytes(r.path);
    ASSERT_EQ(objects::StoreDoor(r.s, r.ws, 1, r.ws.RoomDoors[1]), objects::DoorStore::Written);
    EXPECT_EQ(FileBytes(r.path), before) << "an unchanged door writes the same bytes";

    DoorFieldModel m = Shown(r.ws.RoomDoors[1]);
    m.ClickDirection(3);
    m.SetField(0, "A5B0");
    m.SetField(8, "BEEF");
    const auto edited = objects::DoorFromFields(m.Fields());
    ASSERT_TRUE(edited);
    ASSERT_EQ(objects::StoreDoor(r.s, r.ws, 1, *edited), objects::DoorStore::Written);

    // Only door 1's record changed, and only where the edit changed it.
    const size_t at = static_cast<size_t>(r.rom.RomBase() - 1 + 0x18A0C);
    for (size_t i : Changed(before, FileBytes(r.path))) {
      EXPECT_GE(i, at);
      EXPECT_LT(i, at + room::DoorRecord::kSize);
    }
    r.Reload();
    EXPECT_EQ(r.ws.RoomDoors[0], Door(1));
    EXPECT_EQ(r.ws.RoomDoors[1], *edited);
    EXPECT_EQ(r.ws.RoomDoors[1].DestRoom, 0xA5B0);
    EXPECT_EQ(r.ws.RoomDoors[1].Direction, 0x07);
    EXPECT_EQ(r.ws.RoomDoors[1].SpawnDistance, 0x01C0);
    EXPECT_EQ(r.ws.RoomDoors[1].DoorAsm, 0xBEEF);
    EXPECT_EQ(r.ws.RoomDoors[2], Door(3));
    // Shown again after the reload, the door reads as it was saved.
    EXPECT_EQ(Shown(r.ws.RoomDoors[1]).Fields(), m.Fields());
  }
}

TEST(DoorStore, TheRecordReadAtTheLoadIsWrittenWhateverTheListSaysNow) {
  // Doors 0 and 2 share a record; after the load the header's list pointer moves to another list.
  DoorRoom r(false, {0x8000, 0x800C, 0x8000}, {{0x8000, Door(1)}, {0x800C, Door(2)}, {0x8100, Door(4)}});
  r.rom.AddDoorList(0xA100, {0x8100});
  r.rom.WriteWordPc(r.headerPc + 9, 0xA100);
  r.rom.Save(r.path);
  const auto before = FileBytes(r.path);

  ASSERT_EQ(objects::StoreDoor(r.s, r.ws, 2, Door(7)), objects::DoorStore::Written);
  EXPECT_EQ(r.ws.RoomDoors[0], Door(7));  // the same record in memory too
  EXPECT_EQ(r.ws.RoomDoors[1], Door(2));
  const auto after = FileBytes(r.path);
  const auto changed = Changed(before, after);
  ASSERT_FALSE(changed.empty());
  EXPECT_GE(changed.front(), 0x18000u);
  EXPECT_LT(changed.back(), 0x18000u + room::DoorRecord::kSize);  // not the other list's record at $8100

  // A door the room does not have is refused.
  EXPECT_EQ(objects::StoreDoor(r.s, r.ws, 3, Door(5)), objects::DoorStore::Refused);
  EXPECT_EQ(objects::StoreDoor(r.s, r.ws, -1, Door(5)), objects::DoorStore::Refused);
  EXPECT_EQ(FileBytes(r.path), after);
}

TEST(DoorStore, ARoomWithoutDoorsKeepsItsRowInMemoryOnly) {
  DoorRoom r(false, {}, {});
  r.ws.DoorPc[0] = 0x18000;  // stale, from an earlier room
  r.Reload();
  ASSERT_EQ(r.ws.RoomDoorCount, 0);
  const auto before = FileBytes(r.path);
  EXPECT_EQ(objects::StoreDoor(r.s, r.ws, 0, Door(2)), objects::DoorStore::MemoryOnly);
  EXPECT_EQ(r.ws.RoomDoors[0], Door(2));
  EXPECT_EQ(FileBytes(r.path), before);
}

TEST(DoorStore, ADoorListReachingTheEndOfBank83IsWrittenWithoutCrossingIt) {
  // $83:FFF4 is the bank's last record; $83:FFF8 would run into bank $84 and is not a door of the room.
  DoorRoom r(false, {0x8000, 0xFFF4, 0xFFF8}, {{0x8000, Door(1)}, {0xFFF4, Door(2)}});
  r.rom.FillPc(0x20000, 16, 0xAA);
  r.rom.Save(r.path);
  ASSERT_EQ(r.ws.RoomDoorCount, 2);
  EXPECT_EQ(r.ws.DoorPc[1], 0x1FFF4);
  const auto before = FileBytes(r.path);
  ASSERT_EQ(objects::StoreDoor(r.s, r.ws, 1, Door(9)), objects::DoorStore::Written);
  const auto after = FileBytes(r.path);
  for (size_t i : Changed(before, after)) {
    EXPECT_GE(i, 0x1FFF4u);
    EXPECT_LT(i, 0x20000u);
  }
  r.Reload();
  EXPECT_EQ(r.ws.RoomDoors[1], Door(9));
}

TEST(DoorStore, RecordsOutsideBank83OrTheFileAreRefused) {
  fixtures::TempDir dir;
  struct Case {
    const char* name;
    size_t fileSize;
    int32_t doorPc;
    objects::DoorStore result;
  };
  const Case cases[] = {
      {"the last record of the bank at the file's end", 0x20000, 0x1FFF4, objects::DoorStore::Written},
      {"a record crossing into bank $84", 0x30000, 0x1FFF8, objects::DoorStore::Refused},
      {"a record in bank $84", 0x30000, 0x20000, objects::DoorStore::Refused},
      {"a record in bank $82", 0x30000, 0x17FF0, objects::DoorStore::Refused},
      {"a record past the file's end", 0x1FFF8, 0x1FFF4, objects::DoorStore::PastImage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir.Path() / "small.sfc";
    const std::vector<uint8_t> image(c.fileSize, 0x55);
    fixtures::WriteFileBytes(path, image);
    shell::ShellState s;
    s.RomPath = path;
    s.RomBase = 1;
    room::RoomWorkingSet ws;
    ws.RoomDoorCount = 1;
    ws.DoorPc[0] = c.doorPc;
    EXPECT_EQ(objects::StoreDoor(s, ws, 0, Door(3)), c.result);
    const auto after = FileBytes(path);
    EXPECT_EQ(after.size(), c.fileSize);
    if (c.result == objects::DoorStore::Written) {
      EXPECT_EQ(room::DoorRecord::Read(std::span(after).subspan(static_cast<size_t>(c.doorPc), 12)), Door(3));
    } else {
      EXPECT_EQ(after, image);
      EXPECT_EQ(ws.RoomDoors[0], room::DoorRecord{});
    }
  }
}

// A write that fails, or a save its batch refuses before it writes (the journal of an earlier save cut
// short is still there): nothing written, the room's doors as they were, and the reason for the caller.
TEST(DoorStore, AFailedOrRefusedWriteLeavesTheImageAndTheDoorsAsTheyWere) {
  DoorRoom r(true, {0x8000, 0x8A0C, 0x8018}, {{0x8000, Door(1)}, {0x8A0C, Door(2)}, {0x8018, Door(3)}});
  const auto before = FileBytes(r.path);
  const std::vector<room::DoorRecord> doors = r.ws.RoomDoors;
  std::string why;
  shell::RomFile::FailNthWriteForTests(1);
  EXPECT_EQ(objects::StoreDoor(r.s, r.ws, 1, Door(7), &why), objects::DoorStore::Failed);
  shell::RomFile::FailNthWriteForTests(0);
  EXPECT_EQ(why, "the image " + r.path.string() + " could not be written");
  EXPECT_EQ(FileBytes(r.path), before);
  EXPECT_EQ(r.ws.RoomDoors, doors);

  const auto folder = r.dir.Path() / "journals";
  const auto previous = shell::ImageWriteBatch::SetJournalFolder(folder);
  const auto journal = shell::JournalPathFor(r.path, folder);
  std::filesystem::create_directories(folder);
  std::ofstream(journal, std::ios::binary) << "cut";
  EXPECT_EQ(objects::StoreDoor(r.s, r.ws, 1, Door(7), &why), objects::DoorStore::Failed);
  shell::ImageWriteBatch::SetJournalFolder(previous);
  EXPECT_EQ(why.rfind("the journal " + journal.string() + " of an earlier save", 0), 0u) << why;
  EXPECT_EQ(FileBytes(r.path), before);
  EXPECT_EQ(r.ws.RoomDoors, doors);
}

// With the room load's kept read, the pointers the load followed to the door are compared though the
// save does not write them: another program that moved door 1 and pointed the room at its new place
// is asked about, and nothing is written at the place nothing points at any more. A change of another
// door's pointer is not this door's.
TEST(DoorStore, WithTheRoomsKeptReadADoorMovedElsewhereSinceIsAskedAbout) {
  const struct {
    const char* name;
    std::function<void(std::vector<uint8_t>&, int64_t base, int32_t headerPc)> other;
    objects::DoorStore result;
  } cases[] = {
      {"nothing changed", [](std::vector<uint8_t>&, int64_t, int32_t) {}, objects::DoorStore::Written},
      {"the list's word for the door",
       [](std::vector<uint8_t>& f, int64_t base, int32_t) {
         std::copy_n(f.begin() + base + 0x18A0C, 12, f.begin() + base + 0x18100);
         f[size_t(base + 0x18100 + 2)] = 0x77;
         f[size_t(base + 0x7A000 + 2)] = 0x00;  // $8A0C -> $8100
         f[size_t(base + 0x7A000 + 3)] = 0x81;
       },
       objects::DoorStore::ChangedElsewhere},
      {"the header's door-list pointer",
       [](std::vector<uint8_t>& f, int64_t base, int32_t headerPc) {
         const uint8_t list[] = {0x00, 0x80, 0x00, 0x81, 0x18, 0x80};
         std::copy(std::begin(list), std::end(list), f.begin() + base + 0x7A100);
         std::copy_n(f.begin() + base + 0x18A0C, 12, f.begin() + base + 0x18100);
         f[size_t(base + headerPc + 9 + 1)] = 0xA1;  // $A000 -> $A100
       },
       objects::DoorStore::ChangedElsewhere},
      {"another door's word",
       [](std::vector<uint8_t>& f, int64_t base, int32_t) { f[size_t(base + 0x7A000 + 4)] = 0x24; },
       objects::DoorStore::Written},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorRoom r(true, {0x8000, 0x8A0C, 0x8018}, {{0x8000, Door(1)}, {0x8A0C, Door(2)}, {0x8018, Door(3)}});
    std::shared_ptr<shell::KeptRead> kept;
    {
      const shell::KeepReads keep(r.path, r.s.RomBase, "room");
      r.ws.LoadedHeaderPc = r.headerPc;  // as the room's load leaves it
      r.Reload();
      kept = keep.Take();
    }
    std::vector<uint8_t> file = FileBytes(r.path);
    c.other(file, r.rom.RomBase() - 1, r.headerPc);
    fixtures::WriteFileBytes(r.path, file);  // another program's save: no write of this copy

    EXPECT_EQ(objects::StoreDoor(r.s, r.ws, 1, Door(7), nullptr, kept), c.result);
    const auto after = FileBytes(r.path);
    if (c.result == objects::DoorStore::ChangedElsewhere) {
      EXPECT_TRUE(after == file) << "written";
      EXPECT_EQ(r.ws.RoomDoors[1], Door(2));
    } else {
      EXPECT_EQ(room::DoorRecord::Read(std::span(after).subspan(size_t(r.rom.RomBase() - 1 + 0x18A0C), 12)),
                Door(7));
    }
  }
}

TEST(DoorStore, AnImageThatCannotBeWrittenChangesNothingInMemory) {
  shell::ShellState s;
  s.RomPath = "/nonexistent/door.sfc";
  room::RoomWorkingSet ws;
  ws.RoomDoorCount = 1;
  ws.DoorPc[0] = 0x18000;
  EXPECT_EQ(objects::StoreDoor(s, ws, 0, Door(3)), objects::DoorStore::Failed);
  EXPECT_EQ(ws.RoomDoors[0], room::DoorRecord{});
}

}  // namespace
