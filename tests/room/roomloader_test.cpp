/*
 * Tests for room loading: reading a room's header, its list of states and the chosen state's
 * record and level data from a built image into the program's working set, and telling the windows
 * through a set of recording hooks. LoaderFixture supplies the program folder, the state list
 * file, the alerts and the hooks, which append each call's name to `calls`. FourStateRoom builds
 * an image whose four states each point at their own numbered level data, so the loaded blocks
 * show which state was read. The later tests cover failed loads that keep the room on screen, the
 * separate RoomReader, the level-pointer forms, the level-data checks and the small helpers for
 * music, layer 2 and the state list file.
 */
#include "app/RoomLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "fixtures/DataFiles.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "room/LevelPointerAgreement.h"
#include "room/RomOpenInfo.h"
#include "room/RoomResize.h"
#include "shell/Addresses.h"

namespace {

using fixtures::RomBuilder;
using fixtures::TempDir;
using room::LoadRoomOutcome;

using fixtures::ScriptedAlerts;

// A room's level data with every block numbered, so that a wrong offset shows.
room::LevelData NumberedLevel(uint8_t width, uint8_t height, bool layer2, uint16_t base = 0) {
  room::LevelData d;
  // Block count is width × height screens of 256 blocks each; for the 2×1 rooms used below that is
  // 512.
  const size_t n = size_t{width} * height * 256;
  for (size_t i = 0; i < n; ++i) {
    // Each layer-1 word is its own index plus `base`, so the first block tells which state's data
    // was loaded (for example 0x400 for the default state of FourStateRoom).
    d.Layer1.push_back(static_cast<uint16_t>(base + i));
    // BTS bytes are the index times 7, truncated to a byte; block 3 gives 21, which the tests
    // check.
    d.Bts.push_back(static_cast<uint8_t>(i * 7));
  }
  if (layer2) {
    // Layer-2 words start at 0x4000 so they can't be mistaken for layer-1 words.
    for (size_t i = 0; i < n; ++i) d.Layer2.push_back(static_cast<uint16_t>(0x4000 + i));
  } else {
    // Without layer 2 the data holds a single zero word; the tests expect `Layer2.size()` of 1 for
    // such rooms.
    d.Layer2.assign(1, 0);
  }
  return d;
}

room::RoomStateData StateData(uint32_t levelPtr, uint8_t tileset) {
  // Every field except the level pointer and tileset is fixed, and the tests rely on these values:
  // music 09/05, enemies at $8F20, PLMs at $8400, layer-2 scroll $C0D1 and the scroll table at
  // $9280.
  room::RoomStateData s;
  s.LevelDataPtr = levelPtr;
  s.Tileset = tileset;
  s.MusicData = 0x09;
  s.MusicTrack = 0x05;
  s.FxPtr = 0x8000;
  s.EnemyPopulationPtr = 0x8F20;
  s.EnemyGfxPtr = 0x8100;
  s.Layer2Scroll = 0xC0D1;
  s.ScrollPtr = 0x9280;
  s.SpecialPtr = 0x0002;
  s.MainAsmPtr = 0x0000;
  s.PlmSetPtr = 0x8400;
  s.BackgroundPtr = 0xB76A;
  s.SetupAsmPtr = 0xC8D0;
  return s;
}

// A program folder with the state list, one image and recording hooks.
struct LoaderFixture {
  // Temporary program folder; the state list and the saved image are written into it.
  TempDir dir;
  // Records which alerts were raised; the failure tests expect the list {5} after one failed load.
  ScriptedAlerts alerts;
  app::Program program;
  room::LoadRoomHooks hooks;
  // Names of the hook calls made by the last `Load`, in order; `Load` clears it first.
  std::vector<std::string> calls;
  // Answer given to the `Layer1Ticked` hook; a test sets it false to see the load force layer 1
  // on.
  bool layer1Ticked = true;
  // Last boxes, layer-2 settings and caption handed to their hooks, kept for checks after the
  // load.
  room::RoomHeaderBoxes boxes;
  room::Layer2Settings layer2;
  std::string caption;

  LoaderFixture() {
    // The loader locates its data files through the program folder and shows alerts through the
    // scripted presenter.
    program.shell.ProgramFolder = dir.Path();
    program.shell.alerts.Presenter = &alerts;
    program.shell.Located.MdbStatePath =
        dir.Write("Files/Data/mdb_state.txt", std::string_view(fixtures::MdbStateTxt()));
    // Builds a hook that only records its own name; `what` must be a string literal, since the
    // closure keeps the pointer.
    auto note = [this](const char* what) { return [this, what] { calls.push_back(what); }; };
    hooks.ShowStateList = note("ShowStateList");
    hooks.ShowRoomStateTypes = note("ShowRoomStateTypes");
    hooks.ShowHeaderBoxes = [this](const room::RoomHeaderBoxes& b) {
      boxes = b;
      calls.push_back("ShowHeaderBoxes");
    };
    hooks.SelectTileset = [this](int t) { calls.push_back("SelectTileset " + std::to_string(t)); };
    hooks.SelectCreSet = [this](int c) { calls.push_back("SelectCreSet " + std::to_string(c)); };
    hooks.StateGraphicSetCombo1_Click = note("StateGraphicSetCombo1_Click");
    // The loader asks this hook and, when it answers false for a room without layer 2, calls
    // `TickLayer1`, which sets the flag back to true.
    hooks.Layer1Ticked = [this] { return layer1Ticked; };
    hooks.TickLayer1 = [this] {
      layer1Ticked = true;
      calls.push_back("TickLayer1");
    };
    // These two pieces build the caption " Level Editor [size]" that the layer-1 test expects.
    hooks.CaptionBase = [] { return std::string(" Level Editor"); };
    hooks.RoomSizeText = [](int16_t) { return std::string(" [size]"); };
    hooks.SetLevelEditorCaption = [this](const std::string& c) { caption = c; };
    hooks.SetMode7View = note("SetMode7View");
    hooks.ShowRoomLevel = [this](bool on) { calls.push_back(on ? "ShowRoomLevel" : "HideRoomLevel"); };
    hooks.SetRoomViewSize = [this](int16_t t, uint8_t w, uint8_t h) {
      calls.push_back("SetRoomViewSize " + std::to_string(t) + " " + std::to_string(w) + "x" +
                      std::to_string(h));
    };
    hooks.DrawRoomLevel = note("DrawRoomLevel");
    hooks.LoadEnemyPopulation = note("LoadEnemyPopulation");
    hooks.LoadPLMPopulation = note("LoadPLMPopulation");
    hooks.UpdateRoomSizeCaption = [this](int16_t) { calls.push_back("UpdateRoomSizeCaption"); };
    hooks.DisableUndoRedo = note("DisableUndoRedo");
    hooks.ShowMusic = [this](uint8_t d, uint8_t t) {
      calls.push_back("ShowMusic " + fixtures::Hex(d, 2) + " " + fixtures::Hex(t, 2));
    };
    hooks.ShowLayer2 = [this](const room::Layer2Settings& l) {
      layer2 = l;
      calls.push_back("ShowLayer2");
    };
    hooks.ReloadFX1Data = note("ReloadFX1Data");
    // Addresses are recorded as five hex digits so the expected list can be built from `HeaderPc`.
    hooks.ReloadRoomPointers = [this](int32_t pc) {
      calls.push_back("ReloadRoomPointers " + fixtures::Hex(pc, 5));
    };
    hooks.LoadRoomHeaderAndDoors = [this](int32_t pc) {
      calls.push_back("LoadRoomHeaderAndDoors " + fixtures::Hex(pc, 5));
    };
    hooks.LoadMap_Click = note("LoadMap_Click");
    hooks.StopRunner = note("StopRunner");
  }

  void Open(const RomBuilder& rom) {
    // Saves the image into the folder and points the program at it; `RomBase` is taken from the
    // builder as a 16-bit value.
    program.shell.RomPath = rom.SaveIn(dir);
    program.shell.RomBase = static_cast<int16_t>(rom.RomBase());
  }

  // An empty code with occurrence 1 is what the tests use to load the default state; the test of a
  // room with several states expects `code` to come back as "E5E6".
  LoadRoomOutcome Load(int32_t pc, std::string code = "", uint16_t occurrence = 1) {
    calls.clear();
    return room::LoadRoom(program, pc, code, occurrence, hooks);
  }
  LoadRoomOutcome Pick(int32_t pc) {
    // Tag 1 marks a fresh pick of a room; with it the load also calls `LoadMap_Click`, which a
    // load with Tag 2 doesn't.
    program.mainForm.TestCodeList1Tag = 1;
    return Load(pc);
  }
  bool Called(const std::string& what) const {
    // True if the hook was called at any point during the last load.
    return std::find(calls.begin(), calls.end(), what) != calls.end();
  }
};

// Four states: an event, a boss, an item condition and the default, each with its own level data.
struct FourStateRoom {
  // A LoRom image with a copier header, so the tests also check that state record positions come
  // back as PCs unaffected by that header.
  RomBuilder rom{fixtures::kLoRomSize, /*copierHeader=*/true};
  fixtures::BuiltRoom built;
  static constexpr uint8_t kWidth = 2, kHeight = 1;

  FourStateRoom() {
    fixtures::RoomSpec spec;
    spec.Header = {.Index = 0x05,
                   .Area = 2,
                   .MapX = 0x11,
                   .MapY = 0x0A,
                   .Width = kWidth,
                   .Height = kHeight,
                   .UpScroller = 0x70,
                   .DownScroller = 0xA0,
                   .SpecialGfx = 0x00,
                   .DoorListPtr = 0x9300};
    // Three conditional states before the default; each has its own tileset (3, 4, 5) and level
    // pointer, so a wrong record shows in both.
    spec.States = {
        {.Condition = 0xE612, .Param = {0x0E}, .Data = StateData(0xC28000, 3)},
        {.Condition = 0xE629, .Param = {0x01}, .Data = StateData(0xC29000, 4)},
        {.Condition = 0xE652, .Param = {}, .Data = StateData(0xC2A000, 5)},
    };
    spec.DefaultState = StateData(0xC2B000, 6);
    // Only the default state has no scroll table and a zero layer-2 scroll word; the conditional
    // states keep $9280 and $C0D1.
    spec.DefaultState.ScrollPtr = 0x0001;  // no scroll table
    spec.DefaultState.Layer2Scroll = 0x0000;
    built = rom.AddRoom(spec);
    // Only the E612 state's level data has a layer 2; the bases 0x100 to 0x400 tell the four
    // apart.
    rom.AddLevelData(0xC28000, NumberedLevel(kWidth, kHeight, true, 0x100));
    rom.AddLevelData(0xC29000, NumberedLevel(kWidth, kHeight, false, 0x200));
    rom.AddLevelData(0xC2A000, NumberedLevel(kWidth, kHeight, false, 0x300));
    rom.AddLevelData(0xC2B000, NumberedLevel(kWidth, kHeight, false, 0x400));
    // One scroll byte per screen for the 2×1 room: screen values 1 and 2.
    const uint8_t screens[] = {0x01, 0x02};
    rom.AddScrollData(0x8F9280, screens);
  }
};

TEST(RoomLoader, DefaultStateOfARoomWithSeveralStates) {
  LoaderFixture f;
  FourStateRoom r;
  f.Open(r.rom);
  std::string code;
  // Tag 1: a new room, so the full sequence of window updates runs.
  f.program.mainForm.TestCodeList1Tag = 1;
  ASSERT_EQ(room::LoadRoom(f.program, r.built.HeaderPc, code, 1, f.hooks), LoadRoomOutcome::Loaded);
  // With an empty code the default state is loaded, and its code is written back.
  EXPECT_EQ(code, "E5E6");

  const room::RoomWorkingSet& w = f.program.room;
  EXPECT_EQ(w.TestCodeList1.Items,
            (std::vector<std::string>{"E612 Event Set 1", "E629 Boss Dead 1",
                                      "E652 Morph Ball and Missiles 1", "E5E6 Default 1"}));
  // Index 3: the default entry comes last in the list, after the three conditional states.
  EXPECT_EQ(w.TestCodeList1.Selected, 3);
  EXPECT_EQ(w.TestCodeList1.BackColor, room::kListGreen);
  EXPECT_EQ(w.TestCodeList1.ForeColor, room::kListDarkText);
  EXPECT_EQ(w.MDBComboBackColor, room::kListGreen);
  EXPECT_EQ(w.CurrentRoomHeader.DoorListPtr, 0x9300);
  EXPECT_EQ(w.CurrentStateData.Tileset, 6);
  // The default entry's record follows its code; its place is a PC, whatever the copier header.
  EXPECT_EQ(w.StateDataPos, r.built.StateDataPcs.back());
  // ScrollPtr $0001 gives NoScrollTable -1 and a zero screen byte for each of the two screens.
  EXPECT_EQ(w.NoScrollTable, -1);
  EXPECT_EQ(w.ScrollData.Screens, (std::vector<uint8_t>{0, 0}));
  ASSERT_EQ(w.Layer1.size(), 512u);
  EXPECT_EQ(w.Layer1[0], 0x400);
  EXPECT_EQ(w.Layer1[511], 0x400 + 511);
  // BTS of block 3 is 3 × 7 = 21.
  EXPECT_EQ(w.Bts[3], 21);
  EXPECT_EQ(w.Layer2.size(), 1u);
  // 512 layer-1 words at two bytes each give 1024.
  EXPECT_EQ(w.Layer1Size, 1024);
  EXPECT_EQ(w.RoomPointers.DoorListPtr, 0x9300);
  EXPECT_EQ(w.RoomPointers.LevelDataPtr, 0xC2B000u);
  EXPECT_EQ(w.RoomPointers.BackgroundPtr, 0xB76A);
  // The enemy label's bank comes from EnemyPopulationBank $A1; the PLM label uses bank $8F, as the
  // trailing comments show.
  EXPECT_EQ(w.EnemyPopulationBank, 0xA1);
  EXPECT_EQ(w.EnemyLabel, 0x108F20);  // $A1:8F20
  EXPECT_EQ(w.PLMLabel, 0x78400);     // $8F:8400
  // Only the default code is offered, and the combo is disabled for it.
  EXPECT_EQ(w.RoomStatesCombo.Items, (std::vector<std::string>{"$E5E6"}));
  EXPECT_FALSE(w.RoomStatesCombo.Enabled);
  EXPECT_FALSE(f.program.shell.RoomLoadFailed);
  // The load resets the Tag to 0 when done.
  EXPECT_EQ(f.program.mainForm.TestCodeList1Tag, 0);
  EXPECT_TRUE(f.alerts.asked.empty());

  // The windows are told in the order the load makes its steps.
  const std::vector<std::string> expected = {"ShowStateList",
                                             "ShowRoomStateTypes",
                                             "ShowHeaderBoxes",
                                             "SelectTileset 6",
                                             "SelectCreSet -1",
                                             "SetMode7View",
                                             "HideRoomLevel",
                                             "SetRoomViewSize 16 2x1",
                                             "DrawRoomLevel",
                                             "LoadEnemyPopulation",
                                             "LoadPLMPopulation",
                                             "ShowRoomLevel",
                                             "UpdateRoomSizeCaption",
                                             "DisableUndoRedo",
                                             "ShowMusic 09 05",
                                             "ShowLayer2",
                                             "ReloadFX1Data",
                                             "ReloadRoomPointers " + fixtures::Hex(r.built.HeaderPc, 5),
                                             "LoadRoomHeaderAndDoors " + fixtures::Hex(r.built.HeaderPc, 5),
                                             "LoadMap_Click",
                                             "StopRunner"};
  EXPECT_EQ(f.calls, expected);
  // Area 2 selects region 2; the text boxes get the header bytes in hex, so MapX 0x11 shows as
  // "11".
  EXPECT_EQ(f.boxes.RegionIndex, 2);
  EXPECT_EQ(f.boxes.WidthText1, "2");
  EXPECT_EQ(f.boxes.XText1, "11");
  EXPECT_EQ(f.boxes.UpScrollerText1, "70");
  // Scroll word 0 gives these settings, matching `Layer2SettingsFor(0x0000)` in the layer-2 test.
  EXPECT_EQ(f.layer2, (room::Layer2Settings{{16, 16}, 0}));
}

TEST(RoomLoader, EachStateReadsItsOwnRecordAndLevelData) {
  LoaderFixture f;
  FourStateRoom r;
  f.Open(r.rom);
  struct Case {
    const char* code;
    uint8_t tileset;
    uint16_t firstBlock;
    size_t layer2;
    std::vector<std::string> offered;
  };
  // Per state: its tileset, the base of its level data, its layer-2 size (512 only for E612) and
  // the codes the state combo offers, with the loaded code first.
  const std::vector<Case> cases = {
      {"E612", 3, 0x100, 512, {"$E612", "$E629"}},
      {"E629", 4, 0x200, 1, {"$E629", "$E612"}},
      {"E652", 5, 0x300, 1, {"$E652", "$E5FF", "$E640", "$E669", "$E678"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].code);
    // Tag 2 marks a switch to another state of the room already shown.
    f.program.mainForm.TestCodeList1Tag = 2;  // another state of the same room
    ASSERT_EQ(f.Load(r.built.HeaderPc, cases[i].code, 1), LoadRoomOutcome::Loaded);
    const room::RoomWorkingSet& w = f.program.room;
    // The conditional states are listed in header order, so state i is entry i.
    EXPECT_EQ(w.TestCodeList1.Selected, static_cast<int>(i));
    EXPECT_EQ(w.CurrentStateData.Tileset, cases[i].tileset);
    EXPECT_EQ(w.StateDataPos, r.built.StateDataPcs[i]);
    EXPECT_EQ(w.Layer1[0], cases[i].firstBlock);
    EXPECT_EQ(w.Layer2.size(), cases[i].layer2);
    EXPECT_EQ(w.RoomStatesCombo.Items, cases[i].offered);
    EXPECT_TRUE(w.RoomStatesCombo.Enabled);
    // The scroll table of $8F:9280, one byte a screen.
    EXPECT_EQ(w.NoScrollTable, 0);
    EXPECT_EQ(w.ScrollData.Screens, (std::vector<uint8_t>{1, 2}));
    // The scroll PLM data is zero for each of the two screens.
    EXPECT_EQ(w.ScrollPlmData, (std::vector<uint8_t>{0, 0}));
    // Another state of the same room leaves the area map alone.
    EXPECT_FALSE(f.Called("LoadMap_Click"));
    EXPECT_EQ(f.program.mainForm.TestCodeList1Tag, 0);
  }
  // The event's parameter byte reaches the one-byte box; the layer-2 byte $D1 / $C0.
  f.Load(r.built.HeaderPc, "E612", 1);
  EXPECT_EQ(f.program.room.RoomStatesCombo.StateChecker1[2], "0E");
  EXPECT_EQ(f.program.room.RoomStatesCombo.Frame, 2);
  EXPECT_EQ(f.layer2, (room::Layer2Settings{{13, 12}, 1}));
}

TEST(RoomLoader, OccurrencesOfOneCodeAreCountedInListOrder) {
  LoaderFixture f;
  RomBuilder rom;
  fixtures::RoomSpec spec;
  // Two entries share code E612; only the tileset tells them apart.
  spec.States = {{.Condition = 0xE612, .Param = {0x01}, .Data = StateData(0xC28000, 1)},
                 {.Condition = 0xE612, .Param = {0x02}, .Data = StateData(0xC28000, 2)}};
  spec.DefaultState = StateData(0xC28000, 0);
  const auto built = rom.AddRoom(spec);
  rom.AddLevelData(0xC28000, NumberedLevel(1, 1, false));
  f.Open(rom);
  // Occurrence 2 means the second E612 entry in list order, which the list labels "E612 Event Set
  // 2".
  ASSERT_EQ(f.Load(built.HeaderPc, "E612", 2), LoadRoomOutcome::Loaded);
  EXPECT_EQ(f.program.room.TestCodeList1.Items,
            (std::vector<std::string>{"E612 Event Set 1", "E612 Event Set 2", "E5E6 Default 1"}));
  EXPECT_EQ(f.program.room.TestCodeList1.Selected, 1);
  EXPECT_EQ(f.program.room.CurrentStateData.Tileset, 2);
  EXPECT_EQ(f.program.room.StateDataPos, built.StateDataPcs[1]);
}

TEST(RoomLoader, OnlyTheDefaultStateGivesAGreyList) {
  LoaderFixture f;
  RomBuilder rom;
  fixtures::RoomSpec spec;
  spec.DefaultState = StateData(0xC28000, 7);
  const auto built = rom.AddRoom(spec);
  rom.AddLevelData(0xC28000, NumberedLevel(1, 1, true));
  f.Open(rom);
  ASSERT_EQ(f.Pick(built.HeaderPc), LoadRoomOutcome::Loaded);
  EXPECT_EQ(f.program.room.TestCodeList1.Items, (std::vector<std::string>{"E5E6 Default 1"}));
  EXPECT_EQ(f.program.room.TestCodeList1.BackColor, room::kListGrey);
  EXPECT_EQ(f.program.room.TestCodeList1.ForeColor, room::kListGreyText);
  // With no conditional states, the record follows the 11-byte header and the 2-byte default code.
  EXPECT_EQ(f.program.room.StateDataPos, built.HeaderPc + 11 + 2);
  EXPECT_EQ(f.program.room.CurrentStateData.Tileset, 7);
  // The 1×1 level data with layer 2 gives 256 layer-2 words, numbered from 0x4000.
  EXPECT_EQ(f.program.room.Layer2.size(), 256u);
  EXPECT_EQ(f.program.room.Layer2[5], 0x4005);
  // `Pick` sets Tag 1, so the map is reloaded.
  EXPECT_TRUE(f.Called("LoadMap_Click"));
}

TEST(RoomLoader, ARoomWithoutLayer2ForcesLayer1On) {
  LoaderFixture f;
  FourStateRoom r;
  f.Open(r.rom);
  // The default state has no layer 2 and layer 1 is unticked, so the load must tick it and add the
  // forced-layer-1 note to the caption.
  f.layer1Ticked = false;
  f.Load(r.built.HeaderPc);
  EXPECT_TRUE(f.Called("TickLayer1"));
  EXPECT_EQ(f.caption, std::string(" Level Editor [size]") + room::kLayer1ForcedCaption);
  // With layer 1 shown, or with a layer 2, the view is left as it is.
  f.caption.clear();
  // Layer 1 is ticked again after the first load, so no tick is forced.
  f.Load(r.built.HeaderPc);
  EXPECT_FALSE(f.Called("TickLayer1"));
  f.layer1Ticked = false;
  // E612 has a layer 2, so even with layer 1 unticked nothing is forced and the caption hook
  // leaves the caption empty.
  f.Load(r.built.HeaderPc, "E612", 1);
  EXPECT_FALSE(f.Called("TickLayer1"));
  EXPECT_TRUE(f.caption.empty());
}

TEST(RoomLoader, UndoRingSlotZeroHoldsTheLoadedRoom) {
  LoaderFixture f;
  FourStateRoom r;
  f.Open(r.rom);
  // Undo positions left over from before the load, which the load must reset to 0.
  f.program.room.UndoBuffer.UndoPos = 7;
  f.program.room.UndoBuffer.UndoTop = 9;
  ASSERT_EQ(f.Load(r.built.HeaderPc, "E612", 1), LoadRoomOutcome::Loaded);
  const room::UndoRing& u = f.program.room.UndoBuffer;
  EXPECT_EQ(u.UndoPos, 0);
  EXPECT_EQ(u.UndoTop, 0);
  const auto slot = u.Slot(0);
  // 64000 bytes: 25600 of layer-1 words (12800 blocks), 25600 of layer-2 words, then 12800 BTS
  // bytes.
  ASSERT_EQ(slot.size(), 64000u);
  // Words are little-endian; block 3 of the E612 data is 0x100 + 3.
  EXPECT_EQ(slot[2 * 3] | slot[2 * 3 + 1] << 8, 0x103);
  // Layer 2 starts at byte 25600; its block 3 is 0x4003.
  EXPECT_EQ(slot[25600 + 2 * 3] | slot[25600 + 2 * 3 + 1] << 8, 0x4003);
  // BTS starts at 51200; block 3 holds 3 × 7 = 21.
  EXPECT_EQ(slot[51200 + 3], 21);
  EXPECT_EQ(u.Layer1Word(0, 511), 0x100 + 511);
}

// The failures: each keeps the room on screen, says so once and leaves the lists red.
struct FailureCase {
  const char* name;
  // Changes the image builder or the failing room's spec before the room is added.
  std::function<void(RomBuilder&, fixtures::RoomSpec&)> damage;
  const char* code;
  uint16_t occurrence;
  LoadRoomOutcome outcome;
  // Empty means no log line is checked.
  const char* logged = "";  // part of the task log's line, for refused level data
};

TEST(RoomLoader, FailedLoadsKeepTheRoomOnScreen) {
  const std::vector<FailureCase> cases = {
      {"unknown condition code",
       [](RomBuilder&, fixtures::RoomSpec& s) {
         // E5F0 is not in the state list, so the listing of states stops there.
         s.States = {{.Condition = 0xE5F0, .Param = {}, .Data = StateData(0xC28000, 1)}};
       },
       "", 1, LoadRoomOutcome::UnknownState},
      {"no entry with that occurrence", [](RomBuilder&, fixtures::RoomSpec&) {}, "E612", 3,
       LoadRoomOutcome::NoSuchState},
      {"no entry with that code", [](RomBuilder&, fixtures::RoomSpec&) {}, "E669", 1,
       LoadRoomOutcome::NoSuchState},
      {"more than 12800 blocks",
       [](RomBuilder& rom, fixtures::RoomSpec& s) {
         s.Header.Width = 3;
         // 3 × 17 = 51 screens, 13056 blocks, more than the 12800 allowed (50 screens).
         s.Header.Height = 17;  // 51 screens
         rom.AddLevelData(0xC38000, NumberedLevel(3, 17, false));
       },
       "", 1, LoadRoomOutcome::BadLevelData, "more than 12800"},
      {"data ends before its BTS",
       [](RomBuilder& rom, fixtures::RoomSpec&) {
         auto bytes = NumberedLevel(2, 1, false).Bytes();
         // Size word, 512 layer-1 words, then only 100 of the 512 BTS bytes: 1126 bytes in all.
         bytes.resize(2 + 2 * 512 + 100);
         rom.AddCompressed(0xC38000, bytes);
       },
       "", 1, LoadRoomOutcome::BadLevelData, "ends before"},
      {"nothing decompresses",
       [](RomBuilder&, fixtures::RoomSpec& s) { s.DefaultState.LevelDataPtr = 0xFFFFF0; }, "", 1,
       LoadRoomOutcome::BadLevelData, "does not decompress"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoaderFixture f;
    RomBuilder rom;
    // The room on screen.
    fixtures::RoomSpec shown;
    // Two rooms at separate headers: one shown first, then one that fails to load.
    shown.HeaderAddress = 0x8F9000;
    shown.DefaultState = StateData(0xC28000, 9);
    const auto shownRoom = rom.AddRoom(shown);
    rom.AddLevelData(0xC28000, NumberedLevel(2, 1, false, 0x77));
    // The room that fails.
    fixtures::RoomSpec bad;
    bad.HeaderAddress = 0x8FA000;
    bad.Header.Width = 2;
    bad.Header.Index = 0x33;
    bad.States = {{.Condition = 0xE612, .Param = {0x01}, .Data = StateData(0xC38000, 1)}};
    bad.DefaultState = StateData(0xC38000, 2);
    // The damage is applied to the spec before the room is built, so it can change states or
    // header.
    c.damage(rom, bad);
    const auto badRoom = rom.AddRoom(bad);
    // Writes the header again with width 2, so the shown room's size matches its 2×1 level data.
    shown.Header.Width = 2;
    rom.WriteRecordPc(shownRoom.HeaderPc, shown.Header);
    f.Open(rom);
    ASSERT_EQ(f.Pick(shownRoom.HeaderPc), LoadRoomOutcome::Loaded);
    // Copied so that everything the failed load should keep can be compared afterwards.
    const room::RoomWorkingSet before = f.program.room;

    f.program.mainForm.TestCodeList1Tag = 1;
    EXPECT_EQ(f.Load(badRoom.HeaderPc, c.code, c.occurrence), c.outcome);
    const room::RoomWorkingSet& w = f.program.room;
    // Each failure raises one alert, number 5.
    EXPECT_EQ(f.alerts.asked, std::vector<int>{5});
    EXPECT_EQ(w.MDBComboBackColor, room::kListRed);
    EXPECT_EQ(w.TestCodeList1.BackColor, room::kListRed);
    EXPECT_EQ(w.TestCodeList1.ForeColor, room::kListDarkText);
    // The list is red and its selection is reset to 0, but its items (checked below) are still
    // those of the room on screen.
    EXPECT_EQ(w.TestCodeList1.Selected, 0);
    EXPECT_EQ(w.CurrentRoomHeader, before.CurrentRoomHeader);
    EXPECT_EQ(w.CurrentStateData, before.CurrentStateData);
    EXPECT_EQ(w.StateDataPos, before.StateDataPos);
    EXPECT_EQ(w.Layer1, before.Layer1);
    EXPECT_EQ(w.RoomPointers, before.RoomPointers);
    EXPECT_EQ(w.EnemyLabel, before.EnemyLabel);
    // The loaded header stays the shown room's, so later saves go to that room.
    EXPECT_EQ(w.LoadedHeaderPc, shownRoom.HeaderPc);
    // Nothing of the failed room is drawn, nor its tileset (1) selected.
    EXPECT_FALSE(f.Called("DrawRoomLevel"));
    EXPECT_FALSE(f.Called("SelectTileset 1"));
    if (*c.logged) {
      ASSERT_FALSE(f.program.shell.log.Lines.empty());
      EXPECT_NE(f.program.shell.log.Lines.back().find(c.logged), std::string::npos)
          << f.program.shell.log.Lines.back();
    }
    // The list keeps the states of the room on screen: a save or a pick reads it.
    EXPECT_EQ(w.TestCodeList1.Items, before.TestCodeList1.Items);
    // For an unknown code the log also names the code where the reading stopped.
    if (c.outcome == LoadRoomOutcome::UnknownState) {
      const auto& lines = f.program.shell.log.Lines;
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("stops at E5F0 = Unknown RoomState") != std::string::npos;
      }));
    }
  }
}

TEST(RoomLoader, FailuresWhileStartingSetRoomLoadFailedOnce) {
  LoaderFixture f;
  RomBuilder rom;
  fixtures::RoomSpec spec;
  spec.States = {{.Condition = 0xE5F0, .Param = {}, .Data = StateData(0xC28000, 1)}};
  const auto built = rom.AddRoom(spec);
  f.Open(rom);
  // Failing while the form is still loading sets RoomLoadFailed instead of raising an alert.
  f.program.shell.IsLoadingForm = true;
  EXPECT_EQ(f.Load(built.HeaderPc), LoadRoomOutcome::UnknownState);
  EXPECT_TRUE(f.program.shell.RoomLoadFailed);
  EXPECT_TRUE(f.alerts.asked.empty());
  // The list shows the unknown code's own line.
  ASSERT_EQ(f.program.room.TestCodeList1.Items, (std::vector<std::string>{"E5F0 = Unknown RoomState"}));
  // A second failure changes nothing in the lists.
  f.program.room.TestCodeList1.Items.clear();
  EXPECT_EQ(f.Load(built.HeaderPc), LoadRoomOutcome::UnknownState);
  EXPECT_TRUE(f.program.room.TestCodeList1.Items.empty());
  EXPECT_FALSE(f.Called("ShowStateList"));
}

TEST(RoomLoader, AnAreaAboveSevenIsKeptAsRead) {
  LoaderFixture f;
  RomBuilder rom;
  fixtures::RoomSpec spec;
  // Area 9 is kept in the header, but no region matches it: index -1 and the text "Unknown Area".
  spec.Header.Area = 9;
  spec.DefaultState = StateData(0xC28000, 0);
  const auto built = rom.AddRoom(spec);
  rom.AddLevelData(0xC28000, NumberedLevel(1, 1, false));
  f.Open(rom);
  ASSERT_EQ(f.Load(built.HeaderPc), LoadRoomOutcome::Loaded);
  EXPECT_EQ(f.program.room.CurrentRoomHeader.Area, 9);
  EXPECT_EQ(f.boxes.RegionIndex, -1);
  EXPECT_EQ(f.boxes.RegionText, "Unknown Area");
}

// A step that reads rooms of its own reads them as the load does, into its own working set: the room
// on screen, its lists, the Tag and every hook stay as they were, whatever the read finds.
TEST(RoomReader, ReadsAStateIntoItsOwnWorkingSetAndLeavesTheRoomOnScreen) {
  LoaderFixture f;
  FourStateRoom r;
  f.Open(r.rom);
  // E652 is loaded first and copied, so any change made by the reader to the room on screen would
  // show.
  ASSERT_EQ(f.Load(r.built.HeaderPc, "E652", 1), LoadRoomOutcome::Loaded);
  const room::RoomWorkingSet onScreen = f.program.room;
  const size_t calls = f.calls.size();
  // Tag 0, so a change to the Tag by the reader would show.
  f.program.mainForm.TestCodeList1Tag = 0;

  room::RoomReader reader(f.program);
  room::RoomWorkingSet own;
  // The fourth argument false reads only the header and state records, no level data.
  ASSERT_EQ(reader.Read(r.built.HeaderPc, "E629", 1, false, own), LoadRoomOutcome::Loaded);
  EXPECT_EQ(own.TestCodeList1.Items.size(), 4u);
  // Entry 1 is E629, and the reader's own item list matches the list it filled.
  EXPECT_EQ(own.TestCodeList1.SelectedText(), reader.StateItems()[1]);
  EXPECT_EQ(own.CurrentStateData.Tileset, 4);
  EXPECT_EQ(own.CurrentRoomHeader.Width, 2);
  EXPECT_EQ(own.EnemyLabel, 0x108F20);
  EXPECT_EQ(own.PLMLabel, 0x78400);
  EXPECT_EQ(own.LoadedStateCode, "E629");
  EXPECT_TRUE(own.Layer1.empty()) << "records only";

  // An empty code reads the default state; true also reads its level data.
  ASSERT_EQ(reader.Read(r.built.HeaderPc, "", 1, true, own), LoadRoomOutcome::Loaded);
  EXPECT_EQ(own.LoadedStateCode, "E5E6");
  EXPECT_EQ(own.Layer1.size(), 512u);
  EXPECT_EQ(own.Layer1[0], 0x400);
  EXPECT_EQ(own.NoScrollTable, -1);

  // A state the room does not have: nothing read, no alert, the lists keep their colours.
  const room::RoomWorkingSet before = own;
  // E629 occurs only once, so occurrence 2 fails with NoSuchState, leaving `own` as it was and
  // raising no alert.
  EXPECT_EQ(reader.Read(r.built.HeaderPc, "E629", 2, true, own), LoadRoomOutcome::NoSuchState);
  EXPECT_EQ(own.LoadedStateCode, before.LoadedStateCode);
  EXPECT_TRUE(own.Layer1 == before.Layer1);
  EXPECT_TRUE(f.alerts.asked.empty());

  const room::RoomWorkingSet& now = f.program.room;
  EXPECT_EQ(now.LoadedStateCode, "E652");
  EXPECT_TRUE(now.Layer1 == onScreen.Layer1);
  EXPECT_EQ(now.TestCodeList1.Items, onScreen.TestCodeList1.Items);
  EXPECT_EQ(now.TestCodeList1.Selected, onScreen.TestCodeList1.Selected);
  EXPECT_EQ(now.TestCodeList1.BackColor, onScreen.TestCodeList1.BackColor);
  EXPECT_EQ(now.MDBComboBackColor, onScreen.MDBComboBackColor);
  EXPECT_EQ(now.CurrentStateData.Tileset, onScreen.CurrentStateData.Tileset);
  EXPECT_EQ(f.program.mainForm.TestCodeList1Tag, 0);
  // The reader called no hook: the call count is the same as after the first load.
  EXPECT_EQ(f.calls.size(), calls) << "a read calls no hook";
}

TEST(RoomLoader, AFullLoadStopsTheRunner) {
  LoaderFixture f;
  FourStateRoom r;
  f.Open(r.rom);
  auto& egg = f.program.tools.EasterEgg;
  egg.RunnerActive = true;
  // One image moved away from its start, so the reset to -50 is seen on every entry.
  egg.PonyImage[4].Left = 300;
  ASSERT_EQ(f.Load(r.built.HeaderPc), LoadRoomOutcome::Loaded);
  EXPECT_FALSE(egg.RunnerActive);
  for (const auto& p : egg.PonyImage) EXPECT_EQ(p.Left, -50);
}

// A record is read by the form it holds its level pointer in while bit 2 agrees with the records the
// passes converted (a record a pass left out, or converted once more, reads its own data), and by bit 2
// otherwise, misread when its form is another. The table's one step adds $F0 to the middle byte: the
// default state's pointer $C2B000 scrambled once is the E652 state's $C2A000, twice the E629 state's
// $C29000, so every misread lands on level data that loads.
TEST(RoomLoader, ALevelPointerIsReadByItsRecordsOwnFormWhileBitTwoAgreesWithThePasses) {
  // A pass depth that can't occur, marking cases where no pass ran.
  constexpr int32_t kNoPass = 99;
  struct Case {
    const char* name;
    int32_t atOpen, own, passes;  // the passes' records' form (kNoPass: no pass ran)
    uint8_t flags;
    bool misread;
  };
  const Case cases[] = {
      {"a scrambled image", 1, 1, kNoPass, 0x04, false},
      {"left out of Encrypt, bit 2 set", 0, 0, 1, 0x04, false},
      {"converted once more than the others", 0, 2, 1, 0x04, false},
      {"left out of Decrypt, bit 2 clear", 1, 1, 0, 0x00, false},
      {"unscrambled from plain, left out of the Encrypt after", 0, -1, 0, 0x00, false},
      {"Encrypt, bit 2 not set yet", 0, 1, 1, 0x00, true},
      {"left out of Encrypt, bit 2 not set yet", 0, 0, 1, 0x00, false},
      {"a scrambled image with bit 2 cleared since the open", 1, 1, kNoPass, 0x00, true},
  };
  // Key table of one step that adds $F0 to the middle byte: $B0 + $F0 wraps to $A0 and $A0 + $F0
  // wraps to $90.
  const room::ScrambleTable table = {0x00, 0xF0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoaderFixture f;
    FourStateRoom r;
    // The default state's record, whose pointer is rewritten, and the first state's record, which
    // stands for the records the last pass converted.
    const int32_t record = r.built.StateDataPcs.back(), other = r.built.StateDataPcs.front();
    // The record holds 0xC2B000 in its form.
    const uint32_t stored = room::PlainLevelPointer(table, 0xC2B000, -c.own);
    r.rom.WritePc(record, {static_cast<uint8_t>(stored), static_cast<uint8_t>(stored >> 8),
                           static_cast<uint8_t>(stored >> 16)});
    // Bit 2 (0x04) of the feature flags is the bit the cases compare with the passes.
    r.rom.SetFeatureFlags(c.flags);
    f.Open(r.rom);
    room::LevelPointerForms& forms = f.program.romInfo.LevelForms;
    f.program.romInfo.LevelKeys = table;
    forms.AtOpen = c.atOpen;
    // Depth of the rewritten record; the other record gets the passes' depth only when a pass ran.
    forms.Depths[record] = c.own;
    if (c.passes != kNoPass) {
      forms.Depths[other] = c.passes;
      forms.LastPass = {other};
    }
    ASSERT_EQ(f.Load(r.built.HeaderPc), LoadRoomOutcome::Loaded);
    ASSERT_FALSE(f.program.room.Layer1.empty());
    // A misread lands on $C2A000, whose level data starts at 0x300; otherwise the default data,
    // starting at 0x400, is read.
    EXPECT_EQ(f.program.room.LevelPointerMisread, c.misread);
    EXPECT_EQ(f.program.room.CurrentStateData.LevelDataPtr, c.misread ? 0xC2A000u : 0xC2B000u);
    EXPECT_EQ(f.program.room.Layer1[0], c.misread ? 0x300 : 0x400);
    // A step's own reader leaves the misread state out, and says so.
    room::RoomReader reader(f.program);
    room::RoomWorkingSet into;
    // The reader refuses a misread state with MisreadPointer, and the load logs a "left out" line
    // only for a misread.
    EXPECT_EQ(reader.Read(r.built.HeaderPc, "", 1, true, into),
              c.misread ? LoadRoomOutcome::MisreadPointer : LoadRoomOutcome::Loaded);
    const auto& lines = f.program.shell.log.Lines;
    EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("left out") != std::string::npos; }),
              c.misread);
  }
}

TEST(RoomLoader, CreSetFollowsTheFeatureFlags) {
  // Flags 1 give CreSet 2, flags 2 give 1 and flags 3 give -1, for this room's SpecialPtr $0002
  // and Index $05.
  for (uint8_t flags : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
    LoaderFixture f;
    FourStateRoom r;  // SpecialPtr $0002, Index $05
    r.rom.SetFeatureFlags(flags);
    f.Open(r.rom);
    f.Load(r.built.HeaderPc);
    const std::string expected = flags == 1   ? "SelectCreSet 2"
                                 : flags == 2 ? "SelectCreSet 1"
                                              : "SelectCreSet -1";
    EXPECT_TRUE(f.Called(expected)) << int{flags};
  }
}

TEST(RoomLoader, WithoutAnImageNothingHappens) {
  LoaderFixture f;
  std::string code;
  // No image was opened, so the load returns NoImage before calling any hook.
  EXPECT_EQ(room::LoadRoom(f.program, 0x791F8, code, 1, f.hooks), LoadRoomOutcome::NoImage);
  EXPECT_TRUE(f.calls.empty());
}

TEST(RoomLoader, LevelDataChecks) {
  // Size word, 256 layer-1 words, 256 BTS bytes and 256 layer-2 words: 1282 bytes.
  const auto ok = NumberedLevel(1, 1, true).Bytes();
  EXPECT_EQ(room::CheckLevelData(ok, 1, 1).Fault, room::LevelDataFault::None);
  // A layer 2 that stops early is read as far as it goes; the rest is empty.
  auto shortLayer2 = ok;
  // 771 bytes is one byte past 3 × 256 + 2; layer 2 still gets 256 entries, with entry 1 zero.
  shortLayer2.resize(3 * 256 + 3);
  const auto c = room::CheckLevelData(shortLayer2, 1, 1);
  ASSERT_TRUE(c.Data);
  EXPECT_EQ(c.Data->Layer2.size(), 256u);
  EXPECT_EQ(c.Data->Layer2[1], 0);
  // Exactly 3N + 2 bytes: no layer 2.
  const auto noLayer2 = NumberedLevel(1, 1, false).Bytes();
  // 770 bytes, exactly 3N + 2: layer 2 comes back as one word.
  EXPECT_EQ(room::CheckLevelData(noLayer2, 1, 1).Data->Layer2.size(), 1u);
  // Empty data counts as not decompressed.
  EXPECT_EQ(room::CheckLevelData({}, 1, 1).Fault, room::LevelDataFault::NotDecompressed);
  // Width 0 gives no screens; 10 × 6 = 60 screens is above the 50-screen limit.
  EXPECT_EQ(room::CheckLevelData(noLayer2, 0, 1).Fault, room::LevelDataFault::NoScreens);
  EXPECT_EQ(room::CheckLevelData(noLayer2, 10, 6).Fault, room::LevelDataFault::TooLarge) << "60 screens";
}

// N comes from the size word: data of fewer blocks than the room is filled with empty blocks, data of
// more keeps them all.
TEST(RoomLoader, LevelDataOfAnotherSizeThanTheRoom) {
  for (bool layer2 : {false, true}) {
    SCOPED_TRACE(layer2 ? "layer 2" : "no layer 2");
    const auto oneScreen = NumberedLevel(1, 1, layer2).Bytes();
    // A 2×1 room of 512 blocks given data of 256 blocks: Blocks is 256, and each array is padded
    // to 512.
    const auto shorter = room::CheckLevelData(oneScreen, 2, 1);
    ASSERT_TRUE(shorter.Data);
    EXPECT_EQ(shorter.Blocks, 256u);
    ASSERT_EQ(shorter.Data->Layer1.size(), 512u);
    ASSERT_EQ(shorter.Data->Bts.size(), 512u);
    EXPECT_EQ(shorter.Data->Layer2.size(), layer2 ? 512u : 1u);
    EXPECT_EQ(shorter.Data->Layer1[255], 255);
    // The padding uses the new-block word and BTS from index 256 on, in layer 2 too.
    EXPECT_EQ(shorter.Data->Layer1[256], room::kNewBlockWord);
    EXPECT_EQ(shorter.Data->Bts[300], room::kNewBlockBts);
    if (layer2) { EXPECT_EQ(shorter.Data->Layer2[511], room::kNewBlockWord); }

    // Data of 768 blocks for a 2×1 room keeps all 768, the last being 767.
    const auto longer = room::CheckLevelData(NumberedLevel(3, 1, layer2).Bytes(), 2, 1);
    ASSERT_TRUE(longer.Data);
    EXPECT_EQ(longer.Data->Layer1.size(), 768u);
    EXPECT_EQ(longer.Data->Layer1[767], 767);
  }
}

TEST(RoomLoader, MusicListsGainAnUnknownItem) {
  std::vector<std::string> items = {"00 = None", "09 = Ship", "1F = Something"};
  EXPECT_EQ(room::MusicItemIndex(items, 0x09), 1);
  EXPECT_EQ(room::MusicItemIndex(items, 0x1F), 2);
  EXPECT_EQ(room::MusicItemIndex(items, 0x2A), 3);
  EXPECT_EQ(items.back(), "2A = ???");
  EXPECT_EQ(items.size(), 4u);
}

TEST(RoomLoader, Layer2ControlsFromTheScrollWord) {
  // Results for scroll words used above: $C0D1 and $0000, plus $0101, which keeps the boxes at 16
  // but gives type 1.
  EXPECT_EQ(room::Layer2SettingsFor(0xC0D1), (room::Layer2Settings{{13, 12}, 1}));
  EXPECT_EQ(room::Layer2SettingsFor(0x0000), (room::Layer2Settings{{16, 16}, 0}));
  EXPECT_EQ(room::Layer2SettingsFor(0x0101), (room::Layer2Settings{{16, 16}, 1}));
  // A kind that is neither box leaves both as they are.
  EXPECT_EQ(room::Layer2SettingsFor(0x0005).Layer2TypeCheck, -1);
}

}  // namespace

namespace {

// A loaded room writes no file beside the image and deletes none of the user's there, and the state
// list is read again once its file changes (also when the edit keeps the file's size).
TEST(RoomLoader, StateListEditsCountAtTheNextLoadAndTheUsersFilesStay) {
  LoaderFixture f;
  FourStateRoom r;
  f.Open(r.rom);
  // A file of the user's beside the image, named after it with ".bin"; the load must leave it in
  // place.
  const auto bin = std::filesystem::path(f.program.shell.RomPath.native() + ".bin");
  std::ofstream(bin) << "a file of the user's";
  ASSERT_EQ(f.Pick(r.built.HeaderPc), LoadRoomOutcome::Loaded);
  EXPECT_TRUE(std::filesystem::exists(bin));
  EXPECT_EQ(f.program.room.TestCodeList1.Items.size(), 4u);

  const auto path = f.program.shell.Located.MdbStatePath;
  // Writes the state list again and moves its write time 2 seconds past the old one, so the change
  // is seen even when the size stays the same.
  auto rewrite = [&](std::vector<fixtures::StateCodeLine> codes) {
    const auto before = std::filesystem::last_write_time(path);
    f.dir.Write("Files/Data/mdb_state.txt", std::string_view(fixtures::MdbStateTxt(codes)));
    std::filesystem::last_write_time(path, before + std::chrono::seconds(2));
  };
  // E629 renamed to a code no room uses, same length of text: the boss state is unknown now.
  auto codes = fixtures::GameStateCodes();
  for (auto& c : codes) {
    if (c.Code == 0xE629) c.Code = 0xE62A;
  }
  const auto size = std::filesystem::file_size(path);
  rewrite(codes);
  ASSERT_EQ(std::filesystem::file_size(path), size);
  // The load fails with UnknownState and raises alert 5.
  EXPECT_EQ(f.Pick(r.built.HeaderPc), LoadRoomOutcome::UnknownState);
  EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{5});

  // With the original list restored the room loads again, and the user's file is still there.
  rewrite(fixtures::GameStateCodes());
  EXPECT_EQ(f.Pick(r.built.HeaderPc), LoadRoomOutcome::Loaded);
  EXPECT_TRUE(std::filesystem::exists(bin));
}

}  // namespace
