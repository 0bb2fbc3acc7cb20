// The save stations' records on a synthetic image: found through the bank-$80 table, written back in
// place, filled from a save-station PLM, and the door into the room found in bank $83.
#include <gtest/gtest.h>

#include "fixtures/RomBuilder.h"
#include "fixtures/TableImages.h"
#include "fixtures/TempDir.h"
#include "shell/RomFile.h"
#include "tables/SaveStation.h"

namespace {

using tables::SaveStationRecord;

struct Image {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom;
  std::filesystem::path path;
  explicit Image(bool header = false) : rom(fixtures::kLoRomSize, header) { fixtures::AddSaveStations(rom); }
  shell::RomFile Open(bool write = false) {
    if (path.empty()) path = rom.SaveIn(dir);
    auto f = shell::RomFile::Open(path, rom.RomBase(), write ? shell::RomFile::Mode::ReadWrite : shell::RomFile::Mode::Read);
    EXPECT_TRUE(f.has_value());
    return std::move(*f);
  }
};

TEST(SaveStation, StationCountsAreFixedAndOtherAreasHaveNone) {
  const int counts[] = {19, 19, 23, 18, 20, 18, 17, 17};
  for (int a = 0; a < 8; ++a) EXPECT_EQ(tables::SaveStationCount(a), counts[a]);
  EXPECT_EQ(tables::SaveStationCount(-1), 0);
  EXPECT_EQ(tables::SaveStationCount(8), 0);
}

// A copier header shifts the file, not the records; a save writes 14 bytes of that station and nothing
// else, and reads back the same.
TEST(SaveStation, SaveWritesOneRecordInPlaceAndReadsBack) {
  for (bool header : {false, true}) {
    Image img(header);
    auto rom = img.Open(true);
    const auto list = tables::SaveStationListPc(rom, 2);
    ASSERT_EQ(list, fixtures::SaveStationListPcOf(2));
    const auto before = rom.Read(0, fixtures::kLoRomSize);
    ASSERT_EQ(tables::ReadSaveStation(rom, *list, 5)->Words[0], 0x0205);
    SaveStationRecord r;
    r.Words = {0x91F8, 0x8A30, 0x0000, 0x0100, 0x0200, 0xFFE8, 0x0040};
    ASSERT_TRUE(tables::WriteSaveStation(rom, *list, 5, r));
    const auto after = rom.Read(0, fixtures::kLoRomSize);
    const size_t at = static_cast<size_t>(*list + 14 * 5);
    for (size_t i = 0; i < after.size(); ++i) {
      if (i < at || i >= at + 14) { ASSERT_EQ(after[i], before[i]) << "byte " << i; }
    }
    EXPECT_EQ(after[at + 10], 0xE8);
    EXPECT_EQ(after[at + 11], 0xFF);
    EXPECT_EQ(tables::ReadSaveStation(rom, *list, 5), r);
  }
}

// Pointers from the image are checked: an area without stations, a table or list outside the image's
// part of bank $80, or a list that would run past the bank's end gives no list.
TEST(SaveStation, ListsOutsideBank80AreRefused) {
  {
    Image img;
    auto rom = img.Open();
    EXPECT_FALSE(tables::SaveStationListPc(rom, 8));
    EXPECT_FALSE(tables::SaveStationListPc(rom, -1));
  }
  struct Case {
    const char* what;
    int64_t pc;
    uint16_t word;
  } cases[] = {{"table below $8000", 0x4458, 0x1234},
               {"list below $8000", fixtures::kSaveStationTableAddress - 0x8000 + 2 * 3, 0x0040},
               {"list runs past the bank", fixtures::kSaveStationTableAddress - 0x8000 + 2 * 3, 0xFF80}};
  for (const Case& c : cases) {
    Image img;
    img.rom.WriteWordPc(c.pc, c.word);
    auto rom = img.Open();
    EXPECT_FALSE(tables::SaveStationListPc(rom, 3)) << c.what;
    EXPECT_TRUE(tables::SaveStationListPc(rom, 2) || c.pc == 0x4458) << c.what;
  }
}

TEST(SaveStation, PlaceComesFromTheFirstSaveStationPlm) {
  using room::PLMPopulationEntry;
  struct Case {
    uint8_t x, y;
    uint16_t screenX, screenY, samusY, samusX;
  } cases[] = {{0x37, 0x1B, 0x0300, 0x0100, 0x0098, 0x0000},
               {0x30, 0x00, 0x0300, 0x0000, 0xFFE8, 0xFF90},
               {0x0F, 0x2F, 0x0000, 0x0200, 0x00D8, 0x0080}};
  for (const Case& c : cases) {
    const std::vector<PLMPopulationEntry> plms = {{.Plm = 0xEEDB, .X = 1, .Y = 1},
                                                  {.Plm = tables::kSaveStationPlm, .X = c.x, .Y = c.y},
                                                  {.Plm = tables::kSaveStationPlm, .X = 0, .Y = 0}};
    const auto p = tables::SaveStationPlaceFromPlms(plms);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ScreenX, c.screenX);
    EXPECT_EQ(p->ScreenY, c.screenY);
    EXPECT_EQ(p->SamusY, c.samusY);
    EXPECT_EQ(p->SamusX, c.samusX);
  }
  EXPECT_FALSE(tables::SaveStationPlaceFromPlms(std::vector<PLMPopulationEntry>{{.Plm = 0xEEDB}}));
}

TEST(SaveStation, RoomWordNeedsAHeaderInBank8F) {
  EXPECT_EQ(tables::RoomWordOfHeaderPc(0x791F8), 0x91F8);
  EXPECT_FALSE(tables::RoomWordOfHeaderPc(0x77FFF));
  EXPECT_FALSE(tables::RoomWordOfHeaderPc(0x80000));
  EXPECT_FALSE(tables::RoomWordOfHeaderPc(-1));
}

// The door search: doors with direction 8 and more or a door code $0001-$7FFF are skipped; the
// remembered door is kept when it leads into the room, whatever lies before it; the scan ends with
// bank $83, so a match in bank $84 is no door.
TEST(SaveStation, DoorSearchFindsTheFirstValidDoorInBank83) {
  constexpr uint16_t kRoom = 0x92FD;
  auto door = [](fixtures::RomBuilder& rom, int32_t pc, uint16_t dest, uint8_t direction, uint16_t code) {
    rom.WriteWordPc(pc, dest).WriteBytePc(pc + 3, direction).WriteWordPc(pc + 10, code);
  };
  Image img;
  door(img.rom, 0x18100, kRoom, 0x08, 0x0000);   // direction 8
  door(img.rom, 0x18200, kRoom, 0x04, 0x0001);   // door code in $0001-$7FFF
  door(img.rom, 0x18300, kRoom, 0x07, 0xB981);   // the first valid door
  door(img.rom, 0x18400, kRoom, 0x02, 0x0000);   // a later valid door
  door(img.rom, 0x18500, 0x91F8, 0x02, 0x0000);  // another room's
  auto rom = img.Open();
  EXPECT_EQ(tables::FindLoadDoor(rom, 0, kRoom), 0x18300);
  EXPECT_EQ(tables::FindLoadDoor(rom, 0x18400, kRoom), 0x18400);  // remembered, no scan
  EXPECT_EQ(tables::FindLoadDoor(rom, 0x18500, kRoom), 0x18300);  // remembered door leads elsewhere
  EXPECT_FALSE(tables::FindLoadDoor(rom, 0, 0x9999));

  Image past;
  door(past.rom, 0x20010, kRoom, 0x00, 0x0000);  // bank $84
  door(past.rom, 0x1FFF6, kRoom, 0x00, 0x0000);  // its door code word would lie in bank $84
  auto rom2 = past.Open();
  EXPECT_FALSE(tables::FindLoadDoor(rom2, 0, kRoom));
  EXPECT_FALSE(tables::FindLoadDoor(rom2, 0x20010, kRoom));  // a remembered PC outside the bank
}

}  // namespace
