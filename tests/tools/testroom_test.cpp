// The test room's parts without windows: the settings file, the save file filled from the template,
// the start position and image patch, the door the room is entered through, and the assembled start
// block's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/DoorRecord.h"
#include "room/RoomHeader.h"
#include "shell/RomFile.h"
#include "tools/TestRoomLaunch.h"
#include "tools/TestRoomSave.h"
#include "tools/TestRoomSettings.h"
#include "fixtures/DataFiles.h"

namespace {

uint16_t WordAt(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

TEST(TestRoomSettingsFile, EventsStartAfterTheZeroWordAndAnOddByteIsIgnored) {
  struct Case {
    size_t size;
    size_t events;
  } cases[] = {{0, 0}, {41, 0}, {42, 0}, {43, 0}, {44, 0}, {45, 0}, {48, 2}, {49, 2}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.size, 0x01);
    const tools::TestRoomSettings s = tools::ParseTestRoomSettings(bytes);
    EXPECT_EQ(s.Events.size(), c.events) << c.size;
    // A short file leaves the fields it lacks at 0.
    EXPECT_EQ(s.Fields[20], c.size >= 42 ? 0x0101 : 0) << c.size;
  }
}

TEST(TestRoomSettingsFile, WrittenWholeAndReadBackWithTheHiddenFields) {
  fixtures::TempDir dir;
  const auto file = dir.Path() / "Files" / "testroom" / "QuickPlay.ini";
  tools::TestRoomSettings s;
  for (size_t i = 0; i < s.Fields.size(); ++i) s.Fields[i] = static_cast<int16_t>(i * 3 - 20);
  s.Events = {0, 9, 0x12, -1};
  ASSERT_TRUE(tools::WriteTestRoomSettings(file, s));
  EXPECT_EQ(std::filesystem::file_size(file), 44u + 8u);
  EXPECT_EQ(tools::ReadTestRoomSettings(file), s);
  EXPECT_EQ(fixtures::ReadFileBytes(file)[42], 0);
  // The old file is replaced, never left empty: a folder in its place refuses the write and the
  // settings beside stay.
  const auto blocked = dir.Path() / "blocked";
  std::filesystem::create_directories(blocked / "QuickPlay.ini");
  EXPECT_FALSE(tools::WriteTestRoomSettings(blocked / "QuickPlay.ini", s));
}

TEST(TestRoomSettingsFile, TickingSetsOrClearsTheBitOnce) {
  EXPECT_EQ(tools::WithBit(0x0000, 0x0004, true), 0x0004);
  EXPECT_EQ(tools::WithBit(0x0004, 0x0004, true), 0x0004);  // already set: unchanged
  EXPECT_EQ(tools::WithBit(0x1004, 0x0004, false), 0x1000);
  EXPECT_EQ(tools::WithBit(0x1000, 0x0004, false), 0x1000);
}

struct SaveCase {
  tools::TestRoomSettings settings;
  tools::TestRoomState state;
  std::vector<uint8_t> srm = std::vector<uint8_t>(tools::kSaveRamSize, 0);
  tools::TestSaveResult Fill() { return tools::FillTestRoomSave(srm, settings, state); }
};

TEST(TestRoomSaveFile, AZeroTemplateGetsEnergy99AndItsChecksumsTwice) {
  SaveCase c;
  c.state.Code = "E5E6";
  ASSERT_TRUE(c.Fill().Ok);
  EXPECT_EQ(WordAt(c.srm, 0x30), 99);
  EXPECT_EQ(WordAt(c.srm, 0x00), 0x0063);
  EXPECT_EQ(WordAt(c.srm, 0x1FF0), 0x0063);
  EXPECT_EQ(WordAt(c.srm, 0x08), 0xFF9C);
  EXPECT_EQ(WordAt(c.srm, 0x1FF8), 0xFF9C);
  // Nothing but the slot and the checksums changes.
  std::vector<uint8_t> outside(c.srm.begin() + 0x66C, c.srm.begin() + 0x1FF0);
  EXPECT_TRUE(std::all_of(outside.begin(), outside.end(), [](uint8_t b) { return b == 0; }));
}

TEST(TestRoomSaveFile, FieldsGoToTheirWordsAndTheChecksumCoversThem) {
  SaveCase c;
  std::iota(c.srm.begin(), c.srm.end(), 0);  // a template with content everywhere
  const uint16_t templateReserveMode = WordAt(c.srm, 0x2E);
  for (size_t i = 0; i < 10; ++i) c.settings.Fields[i] = static_cast<int16_t>(100 + i);
  c.settings.Fields[tools::kFieldMaxReserve] = 0;
  c.settings.Fields[15] = static_cast<int16_t>(0x8004);
  c.settings.Fields[18] = 0x1000;
  c.settings.Fields[20] = 1;
  ASSERT_TRUE(c.Fill().Ok);
  EXPECT_EQ(WordAt(c.srm, 0x10), 0x8004);
  EXPECT_EQ(WordAt(c.srm, 0x16), 0x1000);
  EXPECT_EQ(WordAt(c.srm, 0x30), 100);
  EXPECT_EQ(WordAt(c.srm, 0x3E), 107);
  EXPECT_EQ(WordAt(c.srm, 0x40), 0);
  EXPECT_EQ(WordAt(c.srm, 0x42), 0);    // field 9
  EXPECT_EQ(WordAt(c.srm, 0x44), 108);  // field 8
  EXPECT_EQ(WordAt(c.srm, 0x2E), templateReserveMode);  // no reserve tank: the template's word stays
  for (size_t at : {0x48, 0x4A, 0x4C, 0x4E}) EXPECT_EQ(WordAt(c.srm, at), 0) << at;
  for (size_t at : {0x158, 0x15A, 0x15C, 0x15E}) EXPECT_EQ(WordAt(c.srm, at), 1) << at;
  uint32_t sum = 0;
  for (size_t at = 0x10; at < 0x66C; at += 2) sum += WordAt(c.srm, at);
  EXPECT_EQ(WordAt(c.srm, 0), sum & 0xFFFF);
  EXPECT_EQ(WordAt(c.srm, 0x1FF8), (sum & 0xFFFF) ^ 0xFFFF);

  c.settings.Fields[tools::kFieldMaxReserve] = 100;
  ASSERT_TRUE(c.Fill().Ok);
  EXPECT_EQ(WordAt(c.srm, 0x2E), 1);
}

TEST(TestRoomSaveFile, TheStatesConditionAndTheListedEvents) {
  {  // an event state replaces its byte; the list's events are added to what is there
    SaveCase c;
    c.srm[0x71] = 0xF0;
    c.state = {"E612", 0x0A, 0};
    c.settings.Events = {0x0000, 0x0009};
    ASSERT_TRUE(c.Fill().Ok);
    EXPECT_EQ(c.srm[0x70], 0x01);
    EXPECT_EQ(c.srm[0x71], 0x04 | 0x02);
  }
  {  // a boss state writes its area's boss byte
    SaveCase c;
    c.state = {"E629", 0x01, 2};
    ASSERT_TRUE(c.Fill().Ok);
    EXPECT_EQ(c.srm[0x7A], 0x01);
  }
}

TEST(TestRoomSaveFile, EventsAndAreasWithoutABitInTheSlotWriteNothing) {
  SaveCase c;
  std::fill(c.srm.begin(), c.srm.end(), 0x00);
  c.settings.Events = {-1, static_cast<int16_t>(0x8000), 0x7FFF, tools::kLastEventWithBit + 1,
                       tools::kLastEventWithBit};
  for (int area : {-1, 8}) {
    c.state = {"E629", 0xFF, area};
    const tools::TestSaveResult r = c.Fill();
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.SkippedEvents, (std::vector<int>{-1, -0x8000, 0x7FFF, tools::kLastEventWithBit + 1}));
    EXPECT_EQ(c.srm[0x77], 0) << area;  // the byte before the boss bits
    EXPECT_EQ(c.srm[0x80], 0) << area;  // the byte after them
    EXPECT_EQ(c.srm[0x66B], 0x80);      // the last event with a bit: the slot's last byte
    for (size_t at = 0x66C; at < 0x1FF0; ++at) ASSERT_EQ(c.srm[at], 0) << at;
  }
}

TEST(TestRoomSaveFile, AShortTemplateIsRefusedAndLeftAsItWas) {
  SaveCase c;
  c.srm.assign(0x1FFF, 0x5A);
  const tools::TestSaveResult r = c.Fill();
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Problem.find("8192"), std::string::npos) << r.Problem;
  EXPECT_EQ(c.srm, std::vector<uint8_t>(0x1FFF, 0x5A));
}

TEST(TestRoomSaveFile, OptionPatches) {
  tools::TestRoomSettings s;
  EXPECT_TRUE(tools::TestRoomOptionPatches(s).empty());
  s.Fields[19] = 1;
  s.Fields[20] = 1;
  const std::vector<tools::OptionByte> want = {{0x85DF1, 0xA9}, {0x86889, 0xA9}, {0x86AEA, 0xA9}, {0x875F3, 0xA9},
                                               {0x82AAC, 0x80}, {0x82AD3, 0x80}, {0x82B10, 0x80}, {0x11ECA, 0x00}};
  EXPECT_EQ(tools::TestRoomOptionPatches(s), want);
}

TEST(TestRoomShippedFiles, TheTemplateIsAValidSlotZeroAndTheSettingsAreDefaults) {
  const std::filesystem::path files = VANTO_BUILD_FILES;
  const std::vector<uint8_t> srm = fixtures::ReadFileBytes(files / "testroom" / "QuickPlay.srm");
  ASSERT_EQ(srm.size(), tools::kSaveRamSize);
  const uint16_t sum = tools::SlotChecksum(srm);
  EXPECT_EQ(WordAt(srm, 0x00), sum);
  EXPECT_EQ(WordAt(srm, 0x08), sum ^ 0xFFFF);
  EXPECT_EQ(WordAt(srm, 0x1FF0), sum);
  EXPECT_EQ(WordAt(srm, 0x1FF8), sum ^ 0xFFFF);
  EXPECT_EQ(WordAt(srm, 0x10 + 0x20), 99);   // energy
  EXPECT_EQ(WordAt(srm, 0x10 + 0x154), 5);   // loading game state: the main game
  EXPECT_EQ(WordAt(srm, 0x10 + 0x10), 0x0040);  // shoot on X, as a new file has it
  const tools::TestRoomSettings ini = tools::ReadTestRoomSettings(files / "testroom" / "QuickPlay.ini");
  EXPECT_EQ(ini.Fields[0], 99);
  EXPECT_EQ(ini.Events, std::vector<int16_t>{0});
}

TEST(TestRoomStart, FromTheCursorBlock) {
  struct Case {
    int64_t index;
    int width;
    std::optional<tools::TestRoomStart> want;
  } cases[] = {
      {37, 1, tools::TestRoomStart{0, 0, 80, 24}},
      {275, 1, tools::TestRoomStart{0, 1, 48, 8}},
      {3, 1, tools::TestRoomStart{0, 0, 48, -8}},           // top row of a screen
      {32 * 15 + 16, 2, tools::TestRoomStart{1, 0, 0, 232}},  // left column of the second screen
      {16 * 16 * 2, 1, std::nullopt},                       // past the room's blocks
      {-1, 1, std::nullopt},
      {0, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tools::TestRoomStartOf(c.index, c.width, 16 * 16 * 2), c.want) << c.index;
}

TEST(TestRoomPatch, FixedPatchesThenTheBlockThenItsFields) {
  std::vector<uint8_t> block(0xF0, 0xEA);
  const auto patch = tools::TestRoomRomPatch(block, {2, 1, 48, -8}, 0x91F8, 0x8A5C);
  std::vector<uint8_t> rom(0x60000, 0);
  for (const auto& p : patch) std::copy(p.Bytes.begin(), p.Bytes.end(), rom.begin() + p.Pc);
  EXPECT_EQ(patch[0], (tools::RomPatch{0x102C3, {0x80, 0x1E}}));
  EXPECT_EQ(patch[1], (tools::RomPatch{0x10366, {0x6B}}));
  EXPECT_EQ(patch[2], (tools::RomPatch{0x9154, {0xEA, 0xEA}}));
  EXPECT_EQ(patch[3].Pc, 0x59A22);
  EXPECT_EQ(WordAt(rom, 0x59A85), 48);
  EXPECT_EQ(WordAt(rom, 0x59A8B), 0xFFF8);
  EXPECT_EQ(WordAt(rom, 0x59ACB), 0x91F8);
  EXPECT_EQ(rom[0x59AD1], 2);
  EXPECT_EQ(rom[0x59AD2], 1);
  EXPECT_EQ(WordAt(rom, 0x59AD4), 0x8A5C);
  EXPECT_EQ(rom[0x59A22 + 0xEF], 0xEA);
  // A block too short for the door field gets none; the block's other fields are written all the same.
  const auto shortPatch = tools::TestRoomRomPatch(std::vector<uint8_t>(0xB1, 0), {}, 1, 2);
  EXPECT_EQ(shortPatch.size(), 8u);
}

TEST(TestRoomDoor, TheRoomIsEnteredThroughADoorThatLeadsIntoIt) {
  fixtures::TempDir dir;
  fixtures::RomBuilder b;
  auto header = [&](uint16_t at, uint16_t list) {
    room::RoomHeader h;
    h.DoorListPtr = list;
    b.WriteRecordSnes(0x8F0000u | at, h);
  };
  auto door = [&](uint16_t at, uint16_t dest) {
    room::DoorRecord d;
    d.DestRoom = dest;
    b.AddDoor(at, d);
  };
  // Room A ($91F8) leads to B ($A000); B's second door leads back to A. C ($B000) leads to A too,
  // but is not next door. D ($C000) has no door into it.
  header(0x91F8, 0xE000);
  b.AddDoorList(0xE000, {0x8800});
  door(0x8800, 0xA000);
  header(0xA000, 0xE010);
  b.AddDoorList(0xE010, {0x880C, 0x8818});
  door(0x880C, 0xB000);
  door(0x8818, 0x91F8);
  header(0xB000, 0xE020);
  b.AddDoorList(0xE020, {0x8824});
  door(0x8824, 0xC000);
  header(0xC000, 0xE030);
  b.AddDoorList(0xE030, {});
  const auto path = b.SaveIn(dir);
  auto rom = shell::RomFile::Open(path, 1);
  ASSERT_TRUE(rom);
  const int32_t a = b.SnesToPc(0x8F91F8), bb = b.SnesToPc(0x8FA000), c = b.SnesToPc(0x8FB000),
                d = b.SnesToPc(0x8FC000);
  EXPECT_EQ(tools::FindDoorInto(*rom, a, {}, false), 0x8818);
  // B is entered from A, the room its second door leads to; D only from C, found through the room list.
  const std::vector<int32_t> all = {a, bb, c, d};
  EXPECT_EQ(tools::FindDoorInto(*rom, bb, all, false), 0x8800);
  EXPECT_EQ(tools::FindDoorInto(*rom, d, all, false), 0x8824);
  EXPECT_EQ(tools::FindDoorInto(*rom, b.SnesToPc(0x8FD000), all, false), std::nullopt);
  // A header outside bank $8F is never a door's destination.
  EXPECT_EQ(tools::FindDoorInto(*rom, 0x11F8, all, false), std::nullopt);
}

// Lengths of the 65816 instructions the block may use; `m16`/`x16` decide the immediates.
std::optional<int> InstructionLength(uint8_t op, bool m16, bool x16) {
  static const std::map<uint8_t, int> fixed = {
      {0x08, 1}, {0x28, 1}, {0x8B, 1}, {0xAB, 1}, {0x4B, 1}, {0x6B, 1}, {0xEA, 1}, {0xDA, 1}, {0xFA, 1},
      {0xCA, 1}, {0xA8, 1}, {0x98, 1}, {0xEB, 1}, {0x18, 1}, {0xE2, 2}, {0xC2, 2}, {0x80, 2}, {0xD0, 2},
      {0x10, 2}, {0x82, 3}, {0x8D, 3}, {0x9C, 3}, {0x6D, 3}, {0x8C, 3}, {0xAE, 3}, {0x54, 3}, {0x22, 4},
      {0x8F, 4}, {0xBF, 4}, {0x9F, 4}};
  if (auto it = fixed.find(op); it != fixed.end()) return it->second;
  if (op == 0xA9 || op == 0x29 || op == 0x69) return m16 ? 3 : 2;  // LDA, AND, ADC immediate
  if (op == 0xA2 || op == 0xA0) return x16 ? 3 : 2;                // LDX, LDY immediate
  return std::nullopt;
}

TEST(TestRoomBlock, TheLauncherFieldsAre16BitImmediateOperands) {
  const std::vector<uint8_t> block = fixtures::ReadFileBytes(std::filesystem::path(VANTO_BUILD_FILES) / "testroom" / "QuickPlay.bin");
  ASSERT_GE(block.size(), tools::kMinBlockSize);
  // It overwrites only title-sequence code ($8B:9A22-$9B19).
  EXPECT_LE(block.size(), 0xF8u);
  // Decoded from its start, instruction by instruction (the padding is NOPs, so the walk stays on
  // instruction boundaries), with the register widths that REP and SEP set.
  bool m16 = false, x16 = false;
  std::map<size_t, std::pair<uint8_t, int>> at;  // start -> opcode, length
  for (size_t i = 0; i < block.size();) {
    const uint8_t op = block[i];
    const auto len = InstructionLength(op, m16, x16);
    ASSERT_TRUE(len) << "unknown opcode " << int(op) << " at +" << i;
    ASSERT_LE(i + static_cast<size_t>(*len), block.size());
    if (op == 0xC2 || op == 0xE2) {
      const bool set = op == 0xE2;
      if (block[i + 1] & 0x20) m16 = !set;
      if (block[i + 1] & 0x10) x16 = !set;
    }
    at[i] = {op, *len};
    i += static_cast<size_t>(*len);
  }
  for (size_t operand : {0x63u, 0x69u, 0xA9u, 0xAFu, 0xB2u}) {
    ASSERT_TRUE(at.count(operand - 1)) << "no instruction starts at +" << operand - 1;
    const auto [op, len] = at[operand - 1];
    EXPECT_TRUE(op == 0xA9 || op == 0xA2 || op == 0xA0) << "+" << operand - 1 << " is not an immediate load";
    EXPECT_EQ(len, 3) << "+" << operand << " is not a 16-bit operand";
  }
  EXPECT_TRUE(std::any_of(at.begin(), at.end(), [](const auto& e) { return e.second.first == 0x6B; }))
      << "the block returns to the main loop with RTL";
}

}  // namespace
