// The demo image opens like an image of the game: its room list and data files are found in its
// override folder, and every room state loads.
#include <gtest/gtest.h>

#include "app/RomOpen.h"
#include "app/RoomLoader.h"
#include "fixtures/DemoImage.h"
#include "fixtures/TempDir.h"

namespace {

TEST(DemoImage, OpensAndEveryStateLoads) {
  fixtures::TempDir dir;
  const fixtures::DemoImage demo = fixtures::BuildDemoImage();
  const auto image = dir.Path() / "demo" / "demo.sfc";
  ASSERT_TRUE(fixtures::WriteDemo(demo, dir.Path(), image));

  const auto opened = room::PrepareRomOpen(dir.Path(), image);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->RomBaseName, "demo");
  EXPECT_EQ(opened->mdb.entries.size(), demo.Rooms.size());
  EXPECT_NE(opened->Located.LevelEntriesPath.string().find("Custom"), std::string::npos);

  app::Program program;
  program.shell.ProgramFolder = dir.Path();
  program.shell.RomPath = opened->RomPath;
  program.shell.RomBase = opened->RomBase;
  program.shell.Located = opened->Located;
  program.shell.RomBaseName = opened->RomBaseName;
  program.romInfo = opened->info;
  std::vector<std::string> calls;
  room::LoadRoomHooks hooks;
  hooks.DrawRoomLevel = [&] { calls.push_back("draw"); };

  for (const auto& r : demo.Rooms) {
    SCOPED_TRACE(r.Name);
    std::string code;
    ASSERT_EQ(room::LoadRoom(program, r.HeaderPc, code, 1, hooks), room::LoadRoomOutcome::Loaded);
    EXPECT_EQ(program.room.Layer1.size(), size_t{r.Width} * r.Height * 256);
    EXPECT_EQ(program.room.TestCodeList1.Items.size(), r.LevelDataPcs.size());
    EXPECT_EQ(program.room.EnemyPopulationBank, 0xA1);
    EXPECT_NE(program.room.EnemyLabel, 0);
    EXPECT_NE(program.room.PLMLabel, 0);
    // Walls and floor are solid; the room has a door.
    const auto& l1 = program.room.Layer1;
    EXPECT_EQ(l1.front() >> 12, 8);
    EXPECT_EQ(l1.back() >> 12, 8);
    EXPECT_TRUE(std::any_of(l1.begin(), l1.end(), [](uint16_t w) { return w >> 12 == 9; }));
  }
  // The hall's event state, and the hall has a layer 2 while the store room has none.
  std::string code = "E612";
  ASSERT_EQ(room::LoadRoom(program, demo.Rooms[0].HeaderPc, code, 1, hooks), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(program.room.Layer2.size(), program.room.Layer1.size());
  EXPECT_TRUE(std::any_of(program.room.Layer1.begin(), program.room.Layer1.end(),
                          [](uint16_t w) { return w >> 12 == 10; }));  // spikes
  code.clear();
  ASSERT_EQ(room::LoadRoom(program, demo.Rooms[1].HeaderPc, code, 1, hooks), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(program.room.Layer2.size(), 1u);
  EXPECT_EQ(calls.size(), 4u);
  // The state list came from the override folder.
  EXPECT_NE(program.shell.Located.MdbStatePath.string().find("Custom"), std::string::npos);
}

TEST(DemoImage, DrawsAsARoom) {
  const fixtures::DemoImage demo = fixtures::BuildDemoImage();
  const QImage hall = fixtures::RenderDemoRoom(demo, 0, 1);
  ASSERT_EQ(hall.width(), 3 * 256);
  ASSERT_EQ(hall.height(), 2 * 256);
  // Rock in the corner, the back wall in the middle, the blue door on the right.
  const QColor corner = hall.pixelColor(4, 4), middle = hall.pixelColor(380, 200),
               door = hall.pixelColor(47 * 16 + 5, 24 * 16 + 8);
  EXPECT_GT(corner.red(), corner.blue());
  EXPECT_GT(middle.blue(), middle.red());
  EXPECT_GT(door.blue(), 150);
}

}  // namespace
