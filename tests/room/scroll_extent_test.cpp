// A room grown past its scroll table: the table's end comes from the record starts of the room list,
// the loader reads only the table's bytes and the saver writes only them and says so.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/RoomLoader.h"
#include "app/RoomSaver.h"
#include "fixtures/DataFiles.h"
#include "room/ScrollTableExtent.h"
#include "roomsaver_fixture.h"
#include "shell/RomFile.h"

namespace {

using savetest::SavedRoomFixture;

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The bytes of `b` that differ from `a`, as file offsets.
std::vector<size_t> Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<size_t> out;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) out.push_back(i);
  }
  return out;
}

TEST(ScrollTableExtent, EndsAtTheNextRecordItsBankOrTheFile) {
  SavedRoomFixture f({.width = 4, .height = 3, .neighbourScrollTable = true});
  auto rom = shell::RomFile::Open(f.romPath, 1);
  ASSERT_TRUE(rom);
  ASSERT_TRUE(f.Load());
  room::RecordStarts starts;
  room::EnsureRecordStarts(starts, *rom, f.program.shell, 0x8F, f.program.romInfo.RoomList,
                           f.program.room.MDBStates);
  ASSERT_TRUE(starts.Built);
  EXPECT_EQ(starts.ByRoom.size(), 2u);
  const int64_t length = rom->Length();
  EXPECT_EQ(room::ScrollTableExtent(starts, f.scrollPc, length), 12u);
  // The neighbour's table is the last record of the bank: its bank's end bounds it.
  EXPECT_EQ(room::ScrollTableExtent(starts, f.neighbourScrollPc, length),
            size_t((f.neighbourScrollPc | 0x7FFF) + 1 - f.neighbourScrollPc));
  EXPECT_EQ(room::ScrollTableExtent(starts, static_cast<int32_t>(length - 3), length), 3u);
  EXPECT_EQ(room::ScrollTableExtent(starts, static_cast<int32_t>(length), length), 0u);
  EXPECT_EQ(room::ScrollTableExtent(starts, -5, length), 0u);
  // Room list entries that are not rooms, or a list far longer than any image's, stay bounded.
  room::RecordStarts junk;
  std::vector<std::string> list(room::RecordStarts::kMaxRooms + 10, "FFFFF");
  list[0] = "xyz";
  room::EnsureRecordStarts(junk, *rom, f.program.shell, 0x8F, list, f.program.room.MDBStates);
  EXPECT_EQ(junk.ByRoom.size(), 1u);
}

// Grow 4 x 3 to 5 x 10, save, reload, edit a new screen, save: only this room's table and level data
// change, the neighbour's table stays, and the user is told about the screens without a table.
TEST(ScrollTableExtent, GrownRoomNeverWritesOverTheNextTable) {
  SavedRoomFixture f({.width = 4, .height = 3, .neighbourScrollTable = true});
  f.alerts.otherwise = shell::kAlertOK;  // the other state keeps its size: saved anyway
  const auto original = f.FileBytes();
  ASSERT_TRUE(f.Load());
  auto form = room::FormFromWorkingSet(f.program);
  form.WidthText1 = "5";
  form.HeightText1 = "A";
  ASSERT_TRUE(room::SaveRoomCommand(f.program, form, {}).Ok());
  const std::string caption = "Scroll Table Has Room For 12 Of 50 Screens";
  EXPECT_NE(f.program.toolWindows.LevelCaption.find(caption), std::string::npos)
      << f.program.toolWindows.LevelCaption;
  EXPECT_NE(f.program.toolWindows.LevelCaption.find("Room Level Data Compressed Size"), std::string::npos);
  EXPECT_TRUE(Contains(f.program.shell.log.Lines, "has room for 12 of the room's 50 screens; the other 38"));

  // The program's loader: screens past the table read as 0, not as the neighbour's {2, 1}.
  std::string code = "E5E6";
  ASSERT_EQ(room::LoadRoom(f.program, f.headerPc, code, 1), room::LoadRoomOutcome::Loaded);
  const room::ScrollData& scrolls = f.program.room.ScrollData;
  ASSERT_EQ(scrolls.Screens.size(), 50u);
  EXPECT_EQ(scrolls.TableScreens, 12u);
  EXPECT_TRUE(std::all_of(scrolls.Screens.begin() + 12, scrolls.Screens.end(), [](uint8_t v) { return v == 0; }));

  // Reloaded as a loader that reads all 50 bytes would, then a new screen edited and saved.
  ASSERT_TRUE(f.Load());
  ASSERT_EQ(f.program.room.ScrollData.Screens.size(), 50u);
  const auto grown = f.FileBytes();
  f.program.room.ScrollData.Screens[0] = 2;
  f.program.room.ScrollData.Screens[13] = 0;
  f.program.room.ScrollData.Screens[40] = 1;
  f.program.shell.log.Lines.clear();
  ASSERT_TRUE(room::SaveRoomCommand(f.program, room::FormFromWorkingSet(f.program), {}).Ok());
  const auto after = f.FileBytes();
  EXPECT_EQ(Changed(grown, after), std::vector<size_t>{size_t(f.scrollPc)});
  EXPECT_EQ(after[size_t(f.neighbourScrollPc)], 2);
  EXPECT_EQ(after[size_t(f.neighbourScrollPc + 1)], 1);
  EXPECT_TRUE(Contains(f.program.shell.log.Lines, "the other 38 were not written"));

  // Over both saves, only the header, this table and the level data's space changed.
  for (size_t i : Changed(original, after)) {
    const bool header = i >= size_t(f.headerPc) && i < size_t(f.headerPc) + room::RoomHeader::kSize;
    const bool table = i >= size_t(f.scrollPc) && i < size_t(f.scrollPc) + 12;
    const bool level = i >= size_t(f.levelPc) && i < size_t(f.levelPc) + 0x8000;
    EXPECT_TRUE(header || table || level) << "file byte " << std::hex << i;
  }
}

// A room that does not grow past its table says nothing; one pointed at a larger table is written whole.
TEST(ScrollTableExtent, RoomInsideItsTableSaysNothing) {
  SavedRoomFixture f({.width = 4, .height = 3, .neighbourScrollTable = true});
  f.alerts.otherwise = shell::kAlertOK;  // the shrink and the other state's size: saved anyway
  ASSERT_TRUE(f.Load());
  auto form = room::FormFromWorkingSet(f.program);
  form.WidthText1 = std::string("3");
  form.HeightText1 = std::string("4");
  ASSERT_TRUE(room::SaveRoomCommand(f.program, form, {}).Ok());
  EXPECT_EQ(f.program.toolWindows.LevelCaption.find("Scroll Table"), std::string::npos);
  EXPECT_FALSE(Contains(f.program.shell.log.Lines, "scroll table"));
}

}  // namespace
