// The ROM-wide reports' own parts: the room details text, the PLM index search and its file, the
// room-header search over door links, and the bitmaps' composition and file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "shell/RomFile.h"
#include "tools/Bitmaps.h"
#include "tools/PlmIndex.h"
#include "tools/RoomHeaderSearch.h"
#include "tools/RoomReport.h"

namespace {

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF: " << text.substr(at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(RoomDetailsReport, WritesEveryRoomAsItsBlockOfLines) {
  tools::RoomDetailsReport report("/roms/hack.smc");
  const room::RoomHeader one{.Index = 0x1A, .Area = 2, .MapX = 0x10, .MapY = 0x08, .Width = 3, .Height = 2,
                             .UpScroller = 0x70, .DownScroller = 0xA0, .SpecialGfx = 0, .DoorListPtr = 0x9400};
  room::RoomStateData d;
  d.LevelDataPtr = 0xC28123;
  d.Tileset = 0x0B;
  d.MusicData = 0x09;
  d.MusicTrack = 0x05;
  d.FxPtr = 0x8000;
  d.EnemyPopulationPtr = 0x9000;
  d.EnemyGfxPtr = 0x8100;
  d.Layer2Scroll = 0x0101;
  d.ScrollPtr = 0x9500;
  d.SpecialPtr = 0x0001;
  d.MainAsmPtr = 0x0002;
  d.PlmSetPtr = 0x9600;
  d.BackgroundPtr = 0x0003;
  d.SetupAsmPtr = 0x0004;
  room::RoomStateData e = d;
  e.LevelDataPtr = 0xC30000;
  // Three states: the default first, then the other two from the last entry to the first.
  report.AddState("791F8", one, "E5E6 Default 1", d, true);
  report.AddState("791F8", one, "E612 Event 2", e, false);
  report.AddState("791F8", one, "E629 Boss 1", e, false);
  // A single state, whose code is followed by a blank: the State column keeps it.
  report.AddState("79200", room::RoomHeader{.Width = 1, .Height = 1}, "E5E6 Default 1", room::RoomStateData{}, true);
  // A room the loader could not read.
  report.AddUnreadable("7FF00", "", true);

  const std::string text = report.Text();
  EXPECT_EQ(text.substr(0, 28), "ROM: /roms/hack.smc\r\n\n\r\nRoom");
  const auto lines = SplitCrLf(text.substr(text.find("\n\r\n") + 3));
  const std::string t18(18, '\t');
  const std::string states =
      "\t$C28123\t\t$0B\t\t$09 $05\t\t$8000\t$9000\t\t$8100\t\t$0101\t\t$9500\t$0001\t$0002\t$9600\t$0003\t$0004";
  const std::string other =
      "\t$C30000\t\t$0B\t\t$09 $05\t\t$8000\t$9000\t\t$8100\t\t$0101\t\t$9500\t$0001\t$0002\t$9600\t$0003\t$0004";
  const std::string zeros = "\t$000000\t\t$00\t\t$00 $00\t\t$0000\t$0000\t\t$0000\t\t$0000\t\t$0000\t$0000\t$0000\t$0000\t$0000\t$0000";
  const std::vector<std::string> expected = {
      "Room\tIndex\tArea\tMap X/Y\t\tDimensions\tVScroll\t\tGFXFlag\tDoors\tState\tLevelData\tGFXSet\tMusic\t\t"
      "FX1 \tEnemySet\tEnemyGFX\tBGScroll\tScrolls\tUnused\tMain\tPLMs\tBGData\tInitiation",
      "",
      "$791F8\t$1A\t\t$02\t\t$10 $08\t\t$03 $02\t\t$70 $A0\t\t$00\t\t$9400\t$E5E6 " + states,
      t18 + "\t$E612 " + other,
      t18 + "\t$E629 " + other,
      t18,
      "$79200\t$00\t\t$00\t\t$00 $00\t\t$01 $01\t\t$00 $00\t\t$00\t\t$0000\t$E5E6 " + zeros,
      t18,
      "$7FF00\t(the room could not be read)",
      t18,
      "",
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
  // The room part holds 13 TABs before its state part.
  EXPECT_EQ(std::count(lines[2].begin(), lines[2].begin() + static_cast<long>(lines[2].find("\t$E5E6")), '\t'), 13);

  // The name keeps the image's extension; an empty report is only its heading.
  EXPECT_EQ(tools::RoomDetailsReportPath("/roms/hack.smc"), "/roms/hack.smc_Room_Details.txt");
  const std::string empty = tools::RoomDetailsReport("x.sfc").Text();
  EXPECT_EQ(SplitCrLf(empty).size(), 5u);
}

TEST(PlmIndexSearch, MatchesDoorAndItemIdsAndTheLowNineBits) {
  // Ids at, inside and just outside each range.
  for (uint16_t id : {0xBAF4, 0xC842, 0xC850, 0xC89C, 0xDB48, 0xDB55, 0xDB60}) EXPECT_TRUE(tools::IsDoorPlm(id)) << id;
  for (uint16_t id : {0xBAF3, 0xBAF5, 0xC841, 0xC89D, 0xDB47, 0xDB61, 0xEED7}) EXPECT_FALSE(tools::IsDoorPlm(id)) << id;
  for (uint16_t id : {0xEED7, 0xEF00, 0xEFCF}) EXPECT_TRUE(tools::IsItemPlm(id)) << id;
  for (uint16_t id : {0xEED6, 0xEFD0, 0xC842}) EXPECT_FALSE(tools::IsItemPlm(id)) << id;

  const std::vector<room::PLMPopulationEntry> plms = {
      {.Plm = 0xC842, .Variable = 0xFE05},  // index $005 under seven high bits
      {.Plm = 0xEED7, .Variable = 0x0005},  // an item: not a door
      {.Plm = 0xC89D, .Variable = 0x0005},  // just outside the range
      {.Plm = 0xDB60, .Variable = 0x0205},
  };
  tools::PlmIndexSearch find(tools::PlmIndexKind::Door, false, tools::ParseIndexSearch("5"), "5");
  find.AddState("791F8", "E5E6 Default State Long Name 1", plms);
  ASSERT_TRUE(find.Found());
  // The label is whole in the log.
  EXPECT_EQ(find.LogLines("p"), (std::vector<std::string>{
                                    "Door Index $005 Found In:",
                                    "   Room $791F8   E5E6 Default State Long Name 1   PLM Index $00",
                                    "   Room $791F8   E5E6 Default State Long Name 1   PLM Index $03",
                                }));
  // $200 and above match nothing; not-hex text matches nothing.
  for (const char* text : {"200", "FFF", "xyz"}) {
    tools::PlmIndexSearch none(tools::PlmIndexKind::Door, false, tools::ParseIndexSearch(text), text);
    none.AddState("791F8", "E5E6 Default 1", plms);
    EXPECT_FALSE(none.Found()) << text;
  }
  tools::PlmIndexSearch none(tools::PlmIndexKind::Item, false, tools::ParseIndexSearch("7"), "7");
  none.AddState("791F8", "E5E6 Default 1", plms);
  EXPECT_EQ(none.LogLines("p"), std::vector<std::string>{"Item Index $007 Not Found"});
}

TEST(PlmIndexSearch, ShowAllGroupsThePlacesOfEachIndex) {
  tools::PlmIndexSearch all(tools::PlmIndexKind::Door, true, tools::ParseIndexSearch("000"), "000");
  all.AddState("791F8", "E5E6 Default State Long Name 1", std::vector<room::PLMPopulationEntry>{
                                                               {.Plm = 0xC842, .Variable = 0x0003},
                                                               {.Plm = 0xC848, .Variable = 0x0001}});
  all.AddState("79200", "E612 Event 1", std::vector<room::PLMPopulationEntry>{{.Plm = 0xEED7, .Variable = 1},
                                                                              {.Plm = 0xBAF4, .Variable = 0x0003}});
  all.AddState("79300", "E5E6 Default 1", std::vector<room::PLMPopulationEntry>{{.Plm = 0xDB50, .Variable = 3}});
  EXPECT_EQ(all.FileText("/r/h.sfc"),
            "PLM Indexes\t\t/r/h.sfc\r\n\r\n"
            "Used Door PLM Indexes:\r\n"
            "Index $001\tRoom $791F8   E5E6 Default State L\tPLM Index $01\r\n"
            "Index $003\tRoom $791F8   E5E6 Default State L\tPLM Index $00\r\n"
            "\t\t\tRoom $79200   E612 Event 1        \tPLM Index $01\r\n"
            "\t\t\tRoom $79300   E5E6 Default 1      \tPLM Index $00\r\n");
  EXPECT_EQ(all.LogLines("short"), std::vector<std::string>{"Door PLM Indexes saved short Door Index.txt"});
  // No door anywhere: both headings still, and only the saved line for the log.
  tools::PlmIndexSearch items(tools::PlmIndexKind::Item, true, std::nullopt, "000");
  EXPECT_EQ(items.FileText("x"), "PLM Indexes\t\tx\r\n\r\nUsed Item PLM Indexes:\r\n");
  EXPECT_EQ(items.LogLines("s"), std::vector<std::string>{"Item PLM Indexes saved s Item Index.txt"});
  EXPECT_EQ(tools::IndexSearchDigits("1F"), "01F");
  EXPECT_EQ(tools::PlmIndexFilePath("/r/hack.sfc", tools::PlmIndexKind::Item), "/r/hack_Item Index.txt");
}

// Rooms 100 bytes apart in bank $8F, each with its own door list and doors.
struct LinkedRooms {
  fixtures::RomBuilder rom;
  uint16_t nextDoor = 0xA000;
  void Room(uint16_t header, std::vector<uint16_t> dests) {
    fixtures::RoomSpec spec;
    spec.HeaderAddress = 0x8F0000u | header;
    const uint16_t list = static_cast<uint16_t>(0xB000 + (header & 0x0FFF));
    spec.Header.DoorListPtr = list;
    rom.AddRoom(spec);
    std::vector<uint16_t> doors;
    for (uint16_t d : dests) {
      rom.AddDoor(nextDoor, {.DestRoom = d});
      doors.push_back(nextDoor);
      nextDoor = static_cast<uint16_t>(nextDoor + 12);
    }
    rom.AddDoorList(list, doors);
  }
};

TEST(RoomHeaderSearch, FindsEveryRoomReachableThroughDoorsOnly) {
  LinkedRooms t;
  t.Room(0x9100, {0x9200, 0x9200, 0x7FFF, 0xFFFF});  // two doors into one room; two not followed
  t.Room(0x9200, {0x9300, 0x9100});                  // back to the first
  t.Room(0x9300, {0x8000, 0xFFFE});                  // found only in a later round; the range's ends
  t.Room(0x9400, {0x9100});                          // unreachable: no door leads to it
  fixtures::TempDir dir;
  const auto path = t.rom.SaveIn(dir);
  auto rom = shell::RomFile::Open(path, 1);
  ASSERT_TRUE(rom);

  // "New": from the current room alone, written in lower case.
  const auto fromOne = tools::SearchLinkedRooms(*rom, tools::RoomListOffsets({"79100"}));
  EXPECT_EQ(tools::RoomListEntries(fromOne),
            (std::vector<std::string>{"78000", "79100", "79200", "79300", "7FFFE"}));
  // "Append": the old list stays, an entry in lower case is the same room.
  const auto appended = tools::SearchLinkedRooms(*rom, tools::RoomListOffsets({"79400", "79100", "79200", "791f8"}));
  EXPECT_EQ(tools::RoomListEntries(appended),
            (std::vector<std::string>{"78000", "79100", "791F8", "79200", "79300", "79400", "7FFFE"}));
  // A room with no followed door gives itself.
  EXPECT_EQ(tools::RoomListEntries(tools::SearchLinkedRooms(*rom, {0x78000})), std::vector<std::string>{"78000"});
  EXPECT_EQ(tools::RoomHeaderListText({"79100", "79200"}), "79100\r\n79200\r\n");
  EXPECT_EQ(tools::RoomHeaderListPath("/r/hack.sfc"), "/r/hack_MDB.txt");
}

TEST(Bitmaps, RoomAndAreaPicturesComposeByOrAndWriteAsBmp) {
  QImage canvas(4, 3, QImage::Format_RGB32);
  canvas.fill(qRgb(0x10, 0x20, 0x30));
  const QImage room = tools::RoomBitmap(canvas);
  EXPECT_EQ(room.size(), QSize(6, 5));
  EXPECT_EQ(room.pixel(3, 2), qRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(room.pixel(4, 0), qRgb(0, 0, 0));  // the extra column and row keep the ground colour
  EXPECT_EQ(room.pixel(0, 3), qRgb(0, 0, 0));

  // Overlapping rooms are ORed; parts past the edge are cut off.
  QImage area(8, 8, QImage::Format_RGB32);
  area.fill(0);
  QImage other(4, 4, QImage::Format_RGB32);
  other.fill(qRgb(0x01, 0x02, 0x04));
  tools::OrInto(area, canvas, 0, 0);
  tools::OrInto(area, other, 2, 1);
  tools::OrInto(area, other, 6, 6);
  EXPECT_EQ(area.pixel(3, 2), qRgb(0x11, 0x22, 0x34));
  EXPECT_EQ(area.pixel(1, 1), qRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(area.pixel(7, 7), qRgb(0x01, 0x02, 0x04));
  EXPECT_EQ(area.pixel(7, 0), qRgb(0, 0, 0));

  fixtures::TempDir dir;
  const auto file = dir.Path() / "a.bmp";
  ASSERT_TRUE(tools::WriteBmp(file, area));
  QImage back(QString::fromStdString(file.string()));
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), area.size());
  EXPECT_EQ(back.pixel(3, 2), qRgb(0x11, 0x22, 0x34));
  EXPECT_EQ(std::filesystem::file_size(file), 54u + 8u * 24u);
  EXPECT_FALSE(tools::WriteBmp(dir.Path() / "no" / "such" / "x.bmp", area));
  // A FIFO or a read-only file in the picture's place is left as it is.
  const auto fifo = dir.Path() / "fifo.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_FALSE(tools::WriteBmp(fifo, area));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_FALSE(tools::WriteBmp(file, QImage(2, 2, QImage::Format_RGB32)));
  EXPECT_EQ(std::filesystem::file_size(file), 54u + 8u * 24u);
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);

  // Names drop the "$" of the area list entry but keep its blank and name.
  EXPECT_EQ(tools::AreaBitmapPath("/r/hack.sfc", "$00 Crateria", "_Area_Small.bmp"), "/r/hack_00 Crateria_Area_Small.bmp");
  EXPECT_EQ(tools::RoomBitmapPath("/r/hack.sfc", "791F8"), "/r/hack_791F8_Room.bmp");
  // Beside an image whatever its extension; a room name from mdb.txt never leaves its folder.
  EXPECT_EQ(tools::RoomBitmapPath("roms/a.b", "791F8"), "roms/a_791F8_Room.bmp");
  EXPECT_EQ(tools::RoomBitmapPath("roms/a.b", "../../x"), "roms/a_______x_Room.bmp");
  EXPECT_EQ(tools::AreaBitmapPath("roms/a.b", "$0/..", "_Map.bmp"), "roms/a_0____Map.bmp");
}

}  // namespace
