// The ROM-wide pass through the program as main() builds it, on the demo image: every state of every
// room is visited, default state first, each read into the pass's own working set, and the user's room,
// state and unsaved edits are never read over.
#include <gtest/gtest.h>

#include <QComboBox>

#include "app/RomWidePass.h"
#include "fixtures/DemoProgram.h"
#include "room/StateList.h"
#include "room/StateWalk.h"

namespace {

struct Visit {
  std::string Room, State;
  bool First = false, Loaded = false, OnScreenKept = false, MainEnabled = true;
  uint32_t LevelDataPtr = 0;
};

class RomWidePassTest : public ::testing::Test {
 protected:
  RomWidePassTest() { p.WriteFirstStartSettings(); }
  void SetUp() override { p.Start(); }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  // Picks a state of the room on screen as the user does.
  void PickState(int index) {
    main().TestCodeList1->setCurrentIndex(index);
    emit main().TestCodeList1->activated(index);
  }
  std::vector<Visit> Run(app::RomWidePassResult* out = nullptr) {
    std::vector<Visit> visits;
    const room::RoomWorkingSet onScreen = program().room;
    const auto r = app::RunRomWidePass(program(), main().seams(), [&](const app::PassStateVisit& v) {
      const room::RoomWorkingSet& w = program().room;
      const bool kept = w.LoadedHeaderPc == onScreen.LoadedHeaderPc && w.LoadedStateCode == onScreen.LoadedStateCode &&
                        w.Layer1 == onScreen.Layer1 && w.TestCodeList1.Items == onScreen.TestCodeList1.Items;
      visits.push_back({v.RoomText, v.StateItem, v.FirstOfRoom, v.Loaded, kept, main().isEnabled(),
                        v.Room ? v.Room->CurrentStateData.LevelDataPtr : 0});
    });
    if (out) *out = r;
    return visits;
  }
  fixtures::DemoProgram p;
};

TEST_F(RomWidePassTest, VisitsDefaultStateFirstThenTheOthersLastToFirst) {
  ASSERT_EQ(main().MDBCombo->count(), 2);
  app::RomWidePassResult r;
  const auto visits = Run(&r);
  ASSERT_EQ(visits.size(), 3u);
  EXPECT_EQ(visits[0].Room, p.RoomText(0));
  EXPECT_TRUE(visits[0].First);
  EXPECT_EQ(visits[0].State.substr(0, 4), "E5E6");
  EXPECT_EQ(visits[1].Room, p.RoomText(0));
  EXPECT_FALSE(visits[1].First);
  EXPECT_EQ(visits[1].State.substr(0, 4), "E612");
  EXPECT_EQ(visits[2].Room, p.RoomText(1));
  EXPECT_TRUE(visits[2].First);
  // Each visit sees its own state's record, read beside the room on screen with every window disabled.
  EXPECT_NE(visits[0].LevelDataPtr, visits[1].LevelDataPtr);
  for (const auto& v : visits) {
    EXPECT_TRUE(v.Loaded);
    EXPECT_TRUE(v.OnScreenKept);
    EXPECT_FALSE(v.MainEnabled);
  }
  EXPECT_TRUE(r.Ran);
  EXPECT_EQ(r.Rooms, 2u);
  EXPECT_EQ(r.States, 3u);
  EXPECT_EQ(r.FailedLoads, 0u);
  EXPECT_TRUE(main().isEnabled());
}

TEST_F(RomWidePassTest, LeavesTheUsersRoomStateAndUnsavedEditsAsTheyWere) {
  // The user is on the hall's event state (not its default) with unsaved edits of blocks and PLMs.
  PickState(0);
  ASSERT_EQ(main().TestCodeList1->currentText().left(4), "E612");
  room::RoomWorkingSet& w = program().room;
  const uint32_t eventPtr = w.CurrentStateData.LevelDataPtr;
  w.Layer1[7] ^= 0x0400;
  w.PlmPopulation[0].X = 9;
  w.RoomChanged = true;
  const auto layer1 = w.Layer1;
  const auto plms = w.PlmPopulation;
  const auto enemies = w.EnemyPopulation;
  const int32_t statePos = w.StateDataPos;

  Run();
  EXPECT_EQ(main().TestCodeList1->currentText().left(4), "E612");
  EXPECT_EQ(main().MDBCombo->currentText().toStdString(), p.RoomText(0));
  EXPECT_EQ(w.LoadedHeaderPc, p.demo.Rooms[0].HeaderPc);
  EXPECT_EQ(w.LoadedStateCode, "E612");
  EXPECT_EQ(w.CurrentStateData.LevelDataPtr, eventPtr);
  EXPECT_EQ(w.StateDataPos, statePos);
  EXPECT_EQ(w.Layer1, layer1);
  EXPECT_EQ(w.PlmPopulation.size(), plms.size());
  EXPECT_EQ(w.PlmPopulation[0].X, 9);
  EXPECT_EQ(w.EnemyPopulation.size(), enemies.size());
  EXPECT_TRUE(w.RoomChanged);
  EXPECT_EQ(program().mainForm.TestCodeList1Tag, 0);

  // Picking the default state afterwards loads it as usual (the list's guard is down again).
  p.alerts.otherwise = shell::kAlertNo;
  PickState(1);
  EXPECT_EQ(w.LoadedStateCode, "E5E6");
}

// The hall's event state with the very record of its default state: same level data, same
// populations, only the state differs.
class SharedRecordTest : public RomWidePassTest {
 protected:
  void SetUp() override {
    room::StateList states;
    std::optional<room::StateListStamp> stamp;
    room::ReloadStateList(p.dir.Path() / "Files/Custom/demo/Data/mdb_state.txt", states, stamp);
    auto& image = p.demo.Rom.Image();
    const auto walked = room::WalkStates(image, p.demo.Rooms[0].HeaderPc, states).States;
    ASSERT_EQ(walked.size(), 2u);
    const auto record = p.demo.Rom.ReadPc(walked[1].StateDataPc, room::RoomStateData::kSize);
    p.demo.Rom.WritePc(walked[0].StateDataPc, record);
    ASSERT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.Start();
  }
};

TEST_F(SharedRecordTest, TheEventStateKeepsItsEditsThoughItsRecordIsTheDefaultStates) {
  PickState(0);
  room::RoomWorkingSet& w = program().room;
  ASSERT_EQ(w.LoadedStateCode, "E612");
  w.Layer1[3] ^= 0x0800;
  w.PlmPopulation[0].X = 9;
  w.RoomChanged = true;
  const auto edited = w.Layer1;
  Run();
  EXPECT_EQ(w.LoadedStateCode, "E612");
  EXPECT_EQ(w.Layer1, edited);
  EXPECT_EQ(w.PlmPopulation[0].X, 9);
}

TEST_F(RomWidePassTest, WithoutAnImageNothingRuns) {
  program().shell.RomPath.clear();
  app::RomWidePassResult r;
  EXPECT_TRUE(Run(&r).empty());
  EXPECT_FALSE(r.Ran);
  EXPECT_TRUE(main().isEnabled());
}

TEST_F(RomWidePassTest, WithNoRoomOnScreenNoneIsLeftLoaded) {
  program().room.LoadedHeaderPc = -1;  // an image open, its room not loaded
  EXPECT_FALSE(Run().empty());
  EXPECT_EQ(program().room.LoadedHeaderPc, -1);
}

}  // namespace
