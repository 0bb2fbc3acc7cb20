// The room snapshot around a ROM-wide pass: taken, the pass's loads replace the working set, the room
// on screen is loaded again and the snapshot goes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RoomLoader.h"
#include "app/RoomSnapshot.h"
#include "fixtures/DataFiles.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/Populations.h"
#include "room/UndoRedo.h"

namespace {

// Everything the snapshot promises to keep.
struct Kept {
  std::vector<uint16_t> Layer1, Layer2;
  std::vector<uint8_t> Bts;
  std::vector<uint8_t> Enemies, Plms;  // the entries' bytes
  std::array<int16_t, 2> Counts{}, CountTags{};
  std::array<uint16_t, tables::kAreaMapTileCount> Tiles{};
  std::array<uint8_t, tables::kAreaMapTileCount> Reveal{};
  int32_t MapPc = 0;
  bool RoomChanged = false, MapModified = false, Check = false;
  bool operator==(const Kept&) const = default;
};

template <typename T>
std::vector<uint8_t> BytesOf(const std::vector<T>& entries) {
  std::vector<uint8_t> out;
  for (const T& e : entries) {
    const auto b = e.Bytes();
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

Kept KeptNow(const app::Program& p, bool check) {
  const room::RoomWorkingSet& w = p.room;
  return {w.Layer1,
          w.Layer2,
          w.Bts,
          BytesOf(w.EnemyPopulation),
          BytesOf(w.PlmPopulation),
          w.EnemyPLMScroll1,
          w.EnemyPLMScroll1Tag,
          p.areaMap.AreaMapTiles,
          p.areaMap.MapRevealFlags,
          p.areaMap.AreaMapPc,
          w.RoomChanged,
          p.areaMap.MapModified,
          check};
}

// The snapshot's hooks as the windows would have them, recording what they were asked.
struct SnapshotWindows {
  room::RoomWindowValues values;  // what the windows show
  int shown = 0, markersPlaced = 0;
  explicit SnapshotWindows(app::Program& p) {
    values.SaveWarning = true;
    values.MusicTrack1 = 3;
    values.Condition.Items = {"$E612", "$E629"};
    room::StashRoomHooks& h = p.roomStash.Hooks;
    h.WindowValues = [this] { return values; };
    h.ShowWindowValues = [this](const room::RoomWindowValues& v) { values = v; };
    h.UntickSaveWarning = [this] { values.SaveWarning = false; };
    h.ShowRoomOnScreen = [this] { ++shown; };
    h.MarkerContextNow = [this] {
      ++markersPlaced;
      return room::MarkerContext{};
    };
  }
};

room::RoomStateData StateData(uint32_t levelPtr) {
  room::RoomStateData s;
  s.LevelDataPtr = levelPtr;
  s.EnemyPopulationPtr = 0x8F20;
  s.PlmSetPtr = 0x8400;
  s.ScrollPtr = 0x0001;  // no scroll table
  return s;
}

room::LevelData Level(uint8_t width, uint8_t height, bool layer2, uint16_t base) {
  room::LevelData d;
  const size_t n = size_t{width} * height * 256;
  for (size_t i = 0; i < n; ++i) {
    d.Layer1.push_back(static_cast<uint16_t>(base + i));
    d.Bts.push_back(static_cast<uint8_t>(i * 3));
  }
  d.Layer2.assign(layer2 ? n : 1, layer2 ? 0x5555 : 0);
  return d;
}

// An image with the user's room (2 x 1 screens, no layer 2, five enemies, three PLMs) and another
// room with layer 2 that a pass loads, and the loader's hooks as the windows would have them.
struct PassFixture {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom;
  app::Program program;
  room::LoadRoomHooks hooks;
  int32_t userPc = 0, otherPc = 0;

  PassFixture() {
    program.shell.ProgramFolder = dir.Path();
    program.shell.Located.MdbStatePath =
        dir.Write("Files/Data/mdb_state.txt", std::string_view(fixtures::MdbStateTxt()));
    fixtures::RoomSpec user;
    user.HeaderAddress = 0x8F91F8;
    user.Header = {.Area = 1, .Width = 2, .Height = 1};
    user.DefaultState = StateData(0xC28000);
    userPc = rom.AddRoom(user).HeaderPc;
    fixtures::RoomSpec other;
    other.HeaderAddress = 0x8FA000;
    other.Header = {.Area = 1, .Width = 1, .Height = 1};
    other.DefaultState = StateData(0xC29000);
    other.DefaultState.EnemyPopulationPtr = 0x9F20;
    other.DefaultState.PlmSetPtr = 0x9400;
    otherPc = rom.AddRoom(other).HeaderPc;
    rom.AddLevelData(0xC28000, Level(2, 1, false, 0x100));
    rom.AddLevelData(0xC29000, Level(1, 1, true, 0x200));
    std::vector<room::EnemyPopulationEntry> enemies;
    for (uint16_t i = 0; i < 5; ++i) enemies.push_back({.Species = 0xCEBF, .X = uint16_t(16 * i), .Y = 32});
    rom.AddEnemyPopulation(0xA18F20, enemies);
    rom.AddPlmPopulation(
        0x8F8400,
        {{.Plm = 0xB63B, .X = 1, .Y = 2}, {.Plm = 0xB63F, .X = 3, .Y = 4}, {.Plm = 0xB643, .X = 5, .Y = 6}});
    program.shell.RomPath = rom.SaveIn(dir);
    program.shell.RomBase = static_cast<int16_t>(rom.RomBase());
    hooks.LoadEnemyPopulation = [this] {
      room::LoadEnemyPopulation(program.shell, program.room, room::MarkerContext{});
    };
    hooks.LoadPLMPopulation = [this] {
      room::LoadPLMPopulation(program.shell, program.room, room::MarkerContext{});
    };
    // The map editor reads the area's map at a new room: what the pass's loads do to the map.
    hooks.LoadMap_Click = [this] {
      program.areaMap.AreaMapTiles.fill(0x0C00);
      program.areaMap.MapRevealFlags.fill(0);
      program.areaMap.AreaMapPc = 0x1A000;
      program.areaMap.MapModified = false;
    };
  }

  room::LoadRoomOutcome Pick(int32_t pc) {
    program.mainForm.TestCodeList1Tag = 1;
    std::string code;
    return room::LoadRoom(program, pc, code, 1, hooks);
  }
};

TEST(RoomSnapshot, PutBackOnlyToTheRoomItWasTakenFrom) {
  PassFixture f;
  SnapshotWindows windows(f.program);
  app::Program& p = f.program;
  ASSERT_EQ(f.Pick(f.userPc), room::LoadRoomOutcome::Loaded);
  p.room.Layer1[0] = 0x0DEF;
  room::RecordUndoStep(p.room, 1);
  p.areaMap.AreaMapTiles[1] = 0x1111;
  p.areaMap.MapModified = true;
  room::StashRoom(p, -1);

  // The pass ends on another room: all of that room stays, with its own flag; the map and the check
  // of "Check Unsaved Changes" come back.
  ASSERT_EQ(f.Pick(f.otherPc), room::LoadRoomOutcome::Loaded);
  const Kept other = KeptNow(p, false);
  const room::StashResult r = room::StashRoom(p, 0);
  EXPECT_TRUE(r.PutBack);
  EXPECT_FALSE(r.RoomRestored);
  EXPECT_EQ(p.room.Layer1, other.Layer1);
  EXPECT_EQ(p.room.Layer2, other.Layer2);
  EXPECT_EQ(BytesOf(p.room.EnemyPopulation), other.Enemies);
  EXPECT_EQ(p.room.LoadedHeaderPc, f.otherPc);
  EXPECT_EQ(p.room.RoomChanged, other.RoomChanged);
  EXPECT_FALSE(p.room.UndoBuffer.mnuUndoRedoEnabled[0]);
  EXPECT_EQ(p.areaMap.AreaMapTiles[1], 0x1111);
  EXPECT_TRUE(p.areaMap.MapModified);
  EXPECT_TRUE(windows.values.SaveWarning);

  // A second put-back, or one without a snapshot, does nothing.
  windows.values.SaveWarning = false;
  EXPECT_FALSE(room::StashRoom(p, 0).PutBack);
  EXPECT_FALSE(windows.values.SaveWarning);
  EXPECT_EQ(windows.shown, 1);
}

// A load of the same room that reads its state's data from elsewhere is not the room the snapshot
// was taken from; a step that loaded nothing, or failed to, gets the whole room back.
TEST(RoomSnapshot, TheWholeRoomGoesBackUnlessALoadPutAnotherStateRecordOnScreen) {
  for (const bool loadedAgain : {true, false}) {
    SCOPED_TRACE(loadedAgain ? "loaded again" : "nothing loaded");
    app::Program p;
    SnapshotWindows windows(p);
    p.room.LoadedHeaderPc = 0x791F8;
    p.room.CurrentStateData.LevelDataPtr = 0xC28000;
    p.room.Layer1.assign(512, 0x00FF);
    p.room.Bts.assign(512, 0);
    p.room.Layer2 = {0};
    p.room.EnemyPopulation[0].X = 0x40;
    p.room.RoomChanged = true;
    room::RoomSnapshot snapshot;
    room::TakeRoomSnapshot(p, snapshot);
    p.room.CurrentStateData.LevelDataPtr = 0xC29000;
    p.room.Layer1.assign(512, 0x0001);
    p.room.EnemyPopulation[0].X = 0;
    p.room.RoomChanged = false;
    p.room.SaveRefusedUntilReopen = true;  // a refusal set meanwhile outlasts the room given back
    const room::StashResult r = room::PutRoomSnapshotBack(p, snapshot, loadedAgain);
    EXPECT_EQ(r.RoomRestored, !loadedAgain);
    EXPECT_EQ(p.room.Layer1, std::vector<uint16_t>(512, loadedAgain ? 0x0001 : 0x00FF));
    EXPECT_EQ(p.room.EnemyPopulation[0].X, loadedAgain ? 0 : 0x40);
    EXPECT_EQ(p.room.RoomChanged, !loadedAgain);
    EXPECT_TRUE(p.room.SaveRefusedUntilReopen);
  }
}

}  // namespace
