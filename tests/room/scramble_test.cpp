// Scrambled level pointers: the mixing step and its inverse, the image's table file, and the
// whole-image passes that convert every state record in place.
#include <gtest/gtest.h>

#include <random>

#include "app/Program.h"
#include "app/RomOpen.h"
#include "app/RoomDataPasses.h"
#include "fixtures/CutSave.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoImage.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "room/LevelPointerAgreement.h"
#include "room/RomOpenInfo.h"
#include "room/ScrambleTable.h"
#include "room/StateList.h"
#include "room/StateWalk.h"
#include "shell/RomFile.h"

namespace {

using room::ScrambleTable;

bool Logged(const shell::TaskLog& log, std::string_view part) {
  for (const auto& l : log.Lines) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(ScrambleTable, UnscrambleUndoesScrambleForEveryTable) {
  std::mt19937 rng(27);
  std::vector<ScrambleTable> tables = {room::kBuiltInScrambleTable, ScrambleTable{}};
  for (int i = 0; i < 40; ++i) {
    ScrambleTable t;
    for (auto& b : t) b = static_cast<uint8_t>(rng());
    tables.push_back(t);
  }
  for (const auto& t : tables) {
    for (int i = 0; i < 3000; ++i) {
      const uint32_t p = rng() & 0xFFFFFF;
      const uint32_t s = room::ScrambleLevelPointer(t, p);
      ASSERT_LE(s, 0xFFFFFFu);
      ASSERT_EQ(room::UnscrambleLevelPointer(t, s), p);
      ASSERT_EQ(room::ScrambleLevelPointer(t, room::UnscrambleLevelPointer(t, p)), p);
    }
  }
}

TEST(ScrambleTable, EachEntryHasItsRoleAndByte) {
  // One entry set at a time: its effect on each byte of the pointer $000000 shows its role.
  struct Case {
    int entry;
    uint8_t value;
    uint32_t scrambled;
  };
  const Case cases[] = {
      {0, 0x11, 0x000011},  {1, 0x11, 0x001100}, {2, 0x11, 0x110000},  // first addends
      {3, 0x01, 0x0000FF},  {5, 0x01, 0xFF0000},                        // first subtrahends
      {6, 0x5A, 0x00005A},  {8, 0x5A, 0x5A0000},                        // masks
      {10, 0x22, 0x002200}, {13, 0x02, 0x00FE00},                       // second addend, subtrahend
      {15, 0x81, 0x818181},                                             // the shared last mask
  };
  for (const auto& c : cases) {
    ScrambleTable t{};
    t[static_cast<size_t>(c.entry)] = c.value;
    EXPECT_EQ(room::ScrambleLevelPointer(t, 0), c.scrambled) << "entry " << c.entry;
  }
  // The order of the steps: add/subtract, mask, add/subtract, mask.
  ScrambleTable t{};
  t[0] = 0x01;
  t[6] = 0x03;
  t[9] = 0x10;
  t[15] = 0x80;
  EXPECT_EQ(room::ScrambleLevelPointer(t, 0x000001) & 0xFF, ((((0x01 + 0x01) ^ 0x03) + 0x10) ^ 0x80) & 0xFF);
}

// The table file in the per-ROM folder, and what happens when it is not usable.
TEST(ScrambleTable, TheImagesTableFileOrTheBuiltInOne) {
  fixtures::TempDir dir;
  app::Program program;
  program.shell.ProgramFolder = dir.Path();
  program.shell.RomPath = dir.Path() / "hack_v2.sfc";
  std::vector<uint8_t> sixteen(20);
  for (size_t i = 0; i < sixteen.size(); ++i) sixteen[i] = static_cast<uint8_t>(0xA0 + i);
  ScrambleTable fromFile;
  for (size_t i = 0; i < 16; ++i) fromFile[i] = static_cast<uint8_t>(0xA0 + i);

  struct Case {
    const char* name;
    std::optional<size_t> bytes;  // none: no file
    const char* where;            // folder below the program folder
    bool fromFile;
    bool logged;
  };
  const Case cases[] = {
      {"no file", std::nullopt, "Files/Custom/hack/Data", false, false},
      {"sixteen bytes", 16, "Files/Custom/hack/Data", true, false},
      {"longer: the first sixteen count", 20, "Files/Custom/hack/Data", true, false},
      {"empty", 0, "Files/Custom/hack/Data", false, false},
      {"short", 5, "Files/Custom/hack/Data", false, true},
      {"only in Files/Data", 16, "Files/Data", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.Path() / "Files/Custom");
    std::filesystem::remove(dir.Path() / "Files/Data/Encryption.vqx");
    if (c.bytes) {
      dir.Write(std::filesystem::path(c.where) / "Encryption.vqx",
                std::span<const uint8_t>(sixteen.data(), *c.bytes));
    }
    const room::LevelKeyTable t = room::ReadLevelKeyTable(program.shell);
    EXPECT_EQ(t.FromFile, c.fromFile);
    EXPECT_EQ(t.Table, c.fromFile ? fromFile : room::kBuiltInScrambleTable);
    EXPECT_EQ(!t.LogLine.empty(), c.logged) << t.LogLine;
  }
  // A folder in the file's place is not read.
  std::filesystem::remove_all(dir.Path() / "Files/Custom");
  std::filesystem::create_directories(dir.Path() / "Files/Custom/hack/Data/Encryption.vqx");
  const room::LevelKeyTable t = room::ReadLevelKeyTable(program.shell);
  EXPECT_FALSE(t.FromFile);
  EXPECT_FALSE(t.LogLine.empty());
}

// Bit 2 is judged against the form most of the records the last converting pass converted hold now
// (a tie goes to bit 2's form, else to the nearer one); before any pass, against the image's at the open.
TEST(LevelPointerForms, TheFormMostOfTheLastPassesRecordsHoldIsTheOneBitTwoMustGive) {
  struct Case {
    const char* name;
    int32_t atOpen;
    std::vector<int32_t> lastPass;  // the depths of its records, at PCs 0, 1, 2...
    uint8_t flags;
    int32_t passesDepth;
  };
  const Case cases[] = {
      {"no pass: the open's form", 1, {}, 0x00, 1},
      {"one form", 0, {1, 1}, 0x04, 1},
      {"most of them", 0, {1, 2, 1}, 0x00, 1},
      {"a tie goes to bit 2's form", 0, {1, 0}, 0x00, 0},
      {"the same tie, bit 2 set", 0, {1, 0}, 0x04, 1},
      {"a tie neither is bit 2's: the nearer", 0, {2, 1}, 0x00, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    room::RomOpenInfo info;
    info.LevelForms.AtOpen = c.atOpen;
    for (size_t i = 0; i < c.lastPass.size(); ++i) {
      info.LevelForms.Depths[static_cast<int32_t>(i)] = c.lastPass[i];
      info.LevelForms.LastPass.push_back(static_cast<int32_t>(i));
    }
    EXPECT_EQ(room::PassesDepth(info.LevelForms, c.flags), c.passesDepth);
    EXPECT_EQ(room::LevelPointersReadRight(info, c.flags), c.passesDepth == ((c.flags & 4) ? 1 : 0));
  }
}

// A program on an image with its room list and state list found in its override folder.
struct PassFixture {
  fixtures::TempDir dir;
  app::Program program;
  fixtures::ScriptedAlerts alerts;
  std::filesystem::path image;

  void Open(const std::filesystem::path& path) {
    image = path;
    const auto opened = room::PrepareRomOpen(dir.Path(), image);
    ASSERT_TRUE(opened);
    program.shell.ProgramFolder = dir.Path();
    program.shell.alerts.Presenter = &alerts;
    program.shell.RomPath = opened->RomPath;
    program.shell.RomBase = opened->RomBase;
    program.shell.Located = opened->Located;
    program.shell.RomBaseName = opened->RomBaseName;
    program.romInfo = opened->info;
  }
  // The demo image, opened, with a table that changes every pointer.
  fixtures::DemoImage OpenDemo() {
    fixtures::DemoImage demo = fixtures::BuildDemoImage();
    EXPECT_TRUE(fixtures::WriteDemo(demo, dir.Path(), dir.Path() / "demo" / "demo.sfc"));
    Open(dir.Path() / "demo" / "demo.sfc");
    program.romInfo.LevelKeys = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    return demo;
  }
  std::vector<uint8_t> Bytes() const { return fixtures::ReadFileBytes(image); }
  room::StateList States() const { return room::LoadStateList(program.shell.Located.MdbStatePath); }
  // The stored pointer of every state record of a room, in list order.
  std::vector<uint32_t> Pointers(int32_t headerPc) const {
    const auto bytes = Bytes();
    const auto walk = room::WalkStates(bytes, headerPc, States());
    std::vector<uint32_t> out;
    for (const auto& s : walk.States) {
      const auto p = static_cast<size_t>(s.StateDataPc);
      out.push_back(bytes[p] | uint32_t{bytes[p + 1]} << 8 | uint32_t{bytes[p + 2]} << 16);
    }
    return out;
  }
  // The form the program keeps for each state record of a room, in list order.
  std::vector<int32_t> Depths(int32_t headerPc) const {
    std::vector<int32_t> out;
    for (const auto& s : room::WalkStates(Bytes(), headerPc, States()).States)
      out.push_back(program.romInfo.LevelForms.DepthOf(s.StateDataPc));
    return out;
  }
};

TEST(LevelPointerPass, ScrambleThenUnscrambleGivesTheImageBackByteForByte) {
  PassFixture f;
  const fixtures::DemoImage demo = f.OpenDemo();
  if (::testing::Test::HasFatalFailure()) return;
  const auto before = f.Bytes();

  const auto r = room::ConvertLevelPointers(f.program, room::LevelPointerPass::Scramble);
  EXPECT_TRUE(r.Ran);
  EXPECT_EQ(r.Rooms, demo.Rooms.size());
  EXPECT_EQ(r.RecordsConverted, 3u);
  const auto depthsAre = [&](int32_t depth) {
    for (const auto& room : demo.Rooms)
      EXPECT_EQ(f.Depths(room.HeaderPc), std::vector<int32_t>(room.LevelDataPcs.size(), depth));
  };
  depthsAre(1);
  // Every record now holds the scrambled form of its plain pointer, and nothing else changed.
  const auto scrambled = f.Bytes();
  size_t changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += before[i] != scrambled[i];
  EXPECT_GT(changed, 0u);
  EXPECT_LE(changed, 9u);
  EXPECT_EQ(scrambled[0], before[0]);  // the feature byte is the user's
  for (const auto& room : demo.Rooms) {
    const auto pointers = f.Pointers(room.HeaderPc);
    ASSERT_EQ(pointers.size(), room.LevelDataPcs.size());
    for (uint32_t p : pointers) {
      EXPECT_NE(room::UnscrambleLevelPointer(f.program.romInfo.LevelKeys, p) >> 16, 0u) << "a bank byte";
    }
  }

  // Twice each way gives the image back too.
  room::ConvertLevelPointers(f.program, room::LevelPointerPass::Scramble);
  depthsAre(2);
  room::ConvertLevelPointers(f.program, room::LevelPointerPass::Unscramble);
  room::ConvertLevelPointers(f.program, room::LevelPointerPass::Unscramble);
  EXPECT_EQ(f.Bytes(), before);
  depthsAre(0);
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(LevelPointerPass, SharedRecordsOnceAndBrokenRoomsNamedWhileThePassGoesOn) {
  PassFixture f;
  fixtures::RomBuilder rom;
  room::RoomStateData data;
  data.LevelDataPtr = 0xC28000;
  // Room A: two states and the default entry all use one record.
  fixtures::RoomSpec a;
  a.HeaderAddress = 0x8F9000;
  a.DefaultState = data;
  const fixtures::BuiltRoom builtA = rom.AddRoom(a);
  const auto shared = static_cast<uint16_t>(0x8000 | (builtA.StateDataPcs.back() & 0x7FFF));
  a.HeaderAddress = 0x8F9100;
  a.States = {{.Condition = 0xE612, .Param = {0x03}, .StateAddress = shared, .Data = data},
              {.Condition = 0xE629, .Param = {0x01}, .StateAddress = shared, .Data = data}};
  const fixtures::BuiltRoom builtB = rom.AddRoom(a);
  // Room C has a state code the state list does not know.
  fixtures::RoomSpec c;
  c.HeaderAddress = 0x8F9200;
  c.States = {{.Condition = 0xABCD, .Param = {}, .Data = data}};
  c.DefaultState = data;
  const fixtures::BuiltRoom builtC = rom.AddRoom(c);
  // Room D comes after it and is converted.
  fixtures::RoomSpec d;
  d.HeaderAddress = 0x8F9300;
  d.DefaultState.LevelDataPtr = 0xC29000;
  const fixtures::BuiltRoom builtD = rom.AddRoom(d);
  const auto path = rom.SaveIn(f.dir, "pass.sfc");
  f.dir.Write("Files/Data/mdb_state.txt", fixtures::MdbStateTxt());
  // Room A is also listed twice.
  f.dir.Write("Files/Data/mdb.txt",
              fixtures::MdbTxt({builtA.HeaderPc, builtB.HeaderPc, builtC.HeaderPc, builtA.HeaderPc, builtD.HeaderPc}));
  f.Open(path);
  const auto before = f.Bytes();

  const auto r = room::ConvertLevelPointers(f.program, room::LevelPointerPass::Scramble);
  EXPECT_EQ(r.Rooms, 5u);
  EXPECT_EQ(r.RecordsConverted, 3u);  // B's own default record, the shared one, D's
  EXPECT_EQ(r.SharedEntries, 3u);     // B's two states, A listed again
  EXPECT_EQ(r.FailedRooms, std::vector<int32_t>{builtC.HeaderPc});
  EXPECT_EQ(f.alerts.asked, std::vector<int32_t>{5});
  EXPECT_TRUE(Logged(f.program.shell.log, "room " + fixtures::Hex(static_cast<uint32_t>(builtC.HeaderPc), 5) +
                                           " not converted"));
  const room::ScrambleTable& t = f.program.romInfo.LevelKeys;
  EXPECT_EQ(f.Pointers(builtA.HeaderPc), std::vector<uint32_t>{room::ScrambleLevelPointer(t, 0xC28000)});
  EXPECT_EQ(f.Pointers(builtD.HeaderPc), std::vector<uint32_t>{room::ScrambleLevelPointer(t, 0xC29000)});
  // Room C's records are as they were, and kept so: only the records converted changed their form.
  const auto after = f.Bytes();
  const room::LevelPointerForms& forms = f.program.romInfo.LevelForms;
  for (int32_t pc : builtC.StateDataPcs) {
    EXPECT_TRUE(std::equal(after.begin() + pc, after.begin() + pc + 26, before.begin() + pc));
    EXPECT_EQ(forms.DepthOf(pc), 0);
  }
  EXPECT_EQ(forms.LastPass.size(), 3u);
  for (int32_t pc : forms.LastPass) EXPECT_EQ(forms.DepthOf(pc), 1);
  // The flag is clear: the log says how the pointers will be read and what bit 2 needs.
  EXPECT_TRUE(Logged(f.program.shell.log, "bit 2 of the byte at PC 0 is 0, so rooms read them as plain"));
  EXPECT_TRUE(Logged(f.program.shell.log, "from $00 to $04"));

  room::ConvertLevelPointers(f.program, room::LevelPointerPass::Unscramble);
  EXPECT_EQ(f.Bytes(), before);
}

TEST(LevelPointerPass, ARecordPastTheImagesEndIsLeftWhole) {
  PassFixture f;
  fixtures::RomBuilder rom;
  fixtures::RoomSpec a;
  a.HeaderAddress = 0x8F9FE0;  // its default record runs over PC $7A000
  a.DefaultState.LevelDataPtr = 0xC28000;
  const fixtures::BuiltRoom built = rom.AddRoom(a);
  ASSERT_LT(built.StateDataPcs.back(), 0x7A000);
  ASSERT_GT(built.StateDataPcs.back() + 26, 0x7A000);
  // An image that ends there (a whole number of 4 KB blocks: no copier header).
  auto bytes = rom.FileBytes();
  bytes.resize(0x7A000);
  const auto path = f.dir.Write("short.sfc", bytes);
  f.dir.Write("Files/Data/mdb_state.txt", fixtures::MdbStateTxt());
  f.dir.Write("Files/Data/mdb.txt", fixtures::MdbTxt({built.HeaderPc}));
  f.Open(path);
  if (::testing::Test::HasFatalFailure()) return;
  const auto r = room::ConvertLevelPointers(f.program, room::LevelPointerPass::Scramble);
  EXPECT_TRUE(r.Ran);
  EXPECT_EQ(r.RecordsConverted, 0u);
  EXPECT_EQ(r.RecordsRefused, 1u);
  EXPECT_EQ(f.Bytes(), bytes);
}

// The pass lands whole or not at all: a write that fails puts back every record, and a pass cut short
// anywhere is undone at the next open.
TEST(LevelPointerPass, APassThatFailsOrIsCutShortLeavesTheImageAsItWas) {
  PassFixture f;
  f.OpenDemo();
  if (::testing::Test::HasFatalFailure()) return;
  const auto before = f.Bytes();

  shell::RomFile::FailNthWriteForTests(2);
  const auto r = room::ConvertLevelPointers(f.program, room::LevelPointerPass::Scramble);
  shell::RomFile::FailNthWriteForTests(0);
  EXPECT_EQ(r.RecordsConverted, 0u);
  EXPECT_EQ(f.Bytes(), before);
  EXPECT_TRUE(f.program.romInfo.LevelForms.Depths.empty()) << "a pass that converted nothing changes no form";
  EXPECT_TRUE(f.program.romInfo.LevelForms.LastPass.empty());
  EXPECT_EQ(f.program.shell.log.Lines.back(), "Encrypt Room Data: nothing was converted - the image " +
                                                  f.image.string() + " could not be written");

  const fixtures::CutRuns runs = fixtures::CutAtEveryPoint(f.image, f.dir.TempFolder(), [&] {
    room::ConvertLevelPointers(f.program, room::LevelPointerPass::Scramble);
  });
  fixtures::ExpectNeverMixed(runs, 3);
}

}  // namespace
