/*
 * Tests WalkStates, which reads a room's state entries starting 11 bytes past the header PC. Each
 * state gets its entry PC, its state-data PC and an occurrence count per code, and the walk stops
 * at the default code E5E6. A corrupt list stops the walk with a failure kind, the code being read
 * and the states read before it. The tests build images with RomBuilder and read them either in
 * memory or through a RomFile opened on the saved image.
 */
#include <gtest/gtest.h>

#include "fixtures/DataFiles.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/RecordIo.h"
#include "room/StateWalk.h"
#include "shell/RomFile.h"

namespace {

using fixtures::RomBuilder;
using fixtures::RoomSpec;
using room::StateWalkFailure;

const room::StateList& GameList() {
  // Parsed once and shared by every test that uses the game's list.
  static const auto list = room::StateList::Parse(fixtures::MdbStateTxt());
  return list;
}

// Only the tileset varies between records, so a record read back can be matched to the state that
// wrote it.
room::RoomStateData StateWithTileset(uint8_t tileset) {
  room::RoomStateData s;
  s.Tileset = tileset;
  s.LevelDataPtr = 0xC2C2BB;
  return s;
}

TEST(StateWalk, DefaultOnly) {
  RomBuilder rom;
  RoomSpec spec;
  spec.DefaultState = StateWithTileset(7);
  const auto built = rom.AddRoom(spec);
  const auto r = room::WalkStates(rom.Image(), built.HeaderPc, GameList());
  ASSERT_TRUE(r.Ok());
  ASSERT_EQ(r.States.size(), 1u);
  const auto& s = r.States[0];
  // The default entry is just its 2-byte code, so its 26-byte record starts 13 bytes past the
  // header.
  EXPECT_EQ(s.Pc, 0x791F8 + 11);
  EXPECT_TRUE(s.Entry.IsDefault());
  EXPECT_EQ(s.StateDataPc, 0x791F8 + 13);
  EXPECT_EQ(s.ItemText(), "E5E6 Default 1");
  EXPECT_EQ(s.E, (std::array<uint8_t, 4>{}));
  EXPECT_EQ(room::RoomStateData::Read(rom.ReadPc(s.StateDataPc, 26)).Tileset, 7);
}

TEST(StateWalk, SeveralStatesWithOccurrencesAndParameters) {
  RomBuilder rom(fixtures::kLoRomSize, true);
  RoomSpec spec;
  spec.HeaderAddress = 0x8F92B3;
  spec.States = {
      {.Condition = 0xE612, .Param = {0x1F}, .StateAddress = 0, .Data = StateWithTileset(1)},
      {.Condition = 0xE612, .Param = {0x20}, .StateAddress = 0xA000, .Data = StateWithTileset(2)},
      {.Condition = 0xE629, .Param = {0x01}, .StateAddress = 0, .Data = StateWithTileset(3)},
      {.Condition = 0xE5FF, .Param = {}, .StateAddress = 0, .Data = StateWithTileset(4)},
      {.Condition = 0xE5EB, .Param = {0x18, 0x8A}, .StateAddress = 0, .Data = StateWithTileset(5)},
  };
  spec.DefaultState = StateWithTileset(6);
  const auto built = rom.AddRoom(spec);

  fixtures::TempDir dir;
  // This test walks a RomFile opened on the saved image instead of the in-memory image.
  auto file = shell::RomFile::Open(rom.SaveIn(dir), rom.RomBase());
  ASSERT_TRUE(file);
  const auto r = room::WalkStates(*file, built.HeaderPc, GameList());
  ASSERT_TRUE(r.Ok());
  ASSERT_EQ(r.States.size(), 6u);

  const struct {
    uint16_t code, occurrence;
    uint8_t tileset;
  } want[] = {{0xE612, 1, 1}, {0xE612, 2, 2}, {0xE629, 1, 3}, {0xE5FF, 1, 4}, {0xE5EB, 1, 5}, {0xE5E6, 1, 6}};
  for (size_t i = 0; i < 6; ++i) {
    const auto& s = r.States[i];
    EXPECT_EQ(s.Entry.Condition, want[i].code) << i;
    EXPECT_EQ(s.Occurrence, want[i].occurrence) << i;
    EXPECT_EQ(s.Pc, built.EntryPcs[i]) << i;
    EXPECT_EQ(s.StateDataPc, built.StateDataPcs[i]) << i;
    EXPECT_EQ(room::ReadRecord<room::RoomStateData>(*file, s.StateDataPc).Tileset, want[i].tileset) << i;
  }
  // StateAddress 0xA000 in bank $8F maps to PC (0x8F-0x80)*0x8000 + (0xA000-0x8000) = 0x78000 +
  // 0x2000 = 0x7A000.
  EXPECT_EQ(r.States[1].StateDataPc, 0x7A000);
  EXPECT_EQ(r.States[1].ItemText(), "E612 Event Set 2");
  EXPECT_EQ(r.Find(0xE612, 2), &r.States[1]);
  EXPECT_EQ(r.Find(0xE612, 3), nullptr);

  // E0-E3 are the four image bytes after the code, only for entries longer than 4 bytes.
  const auto& e612 = r.States[0];
  EXPECT_EQ(e612.E[0], 0x1F);
  // E always takes four bytes, whatever the entry's own length. For E612 those are the parameter
  // 0x1F, the 2-byte state pointer, and then the low byte 0x12 of the next E612 code.
  EXPECT_EQ(e612.E[1] | e612.E[2] << 8, *e612.Entry.StatePtr);
  EXPECT_EQ(e612.E[3], 0x12);  // the low byte of the next entry's code
  EXPECT_EQ(r.States[3].E, (std::array<uint8_t, 4>{}));
  // E5EB carries two parameter bytes, 18 8A, which E exposes as the little-endian word 0x8A18.
  EXPECT_EQ(r.States[4].E[0] | r.States[4].E[1] << 8, 0x8A18);
  EXPECT_EQ(r.States[4].Entry.Param, (std::vector<uint8_t>{0x18, 0x8A}));
}

// Each case writes raw entry bytes 11 bytes past a header in an otherwise blank image, then gives
// the failure expected, how many states come before it and the code being read when it stops.
struct CorruptCase {
  const char* name;
  std::string stateList;         // empty: the game's list
  uint32_t headerAddress;        // bank $8F
  std::vector<uint8_t> entries;  // raw bytes after the header
  StateWalkFailure failure;
  size_t statesBefore;
  uint16_t failureCode;
};

TEST(StateWalk, CorruptListsStopWithAFailure) {
  // Two cases show the bank-end arithmetic. With the header at $8FFFEE, entries start at $8FFFF9:
  // the 4-byte E5FF ends at $8FFFFC, but the 5-byte E612 at $8FFFFD would run past $8FFFFF. With
  // the header at $8FFFE0, E5E6 sits at $8FFFEB and its 26-byte record at $8FFFED would end at
  // $90:0006. A list that parses to nothing makes even E5E6 unknown. Lengths 0, 1, 3 and
  // non-numbers are refused.
  const CorruptCase cases[] = {
      {"unknown code",
       "",
       0x8F91F8,
       {0x12, 0xE6, 0x05, 0x00, 0x92, 0xF0, 0xE5},
       StateWalkFailure::UnknownCode,
       1,
       0xE5F0},
      {"code below $1000 is never found",
       "'0ABC low' 04\n'E5E6 d' 02",
       0x8F91F8,
       {0xBC, 0x0A, 0, 0x92},
       StateWalkFailure::UnknownCode,
       0,
       0x0ABC},
      {"empty state list", "nothing here", 0x8F91F8, {0xE6, 0xE5}, StateWalkFailure::UnknownCode, 0, 0xE5E6},
      {"zero length",
       "'E612 x' 00\n'E5E6 d' 02",
       0x8F91F8,
       {0x12, 0xE6, 0xE6, 0xE5},
       StateWalkFailure::BadEntryLength,
       0,
       0xE612},
      {"length that is not a number",
       "'E612 x' ab\n'E5E6 d' 02",
       0x8F91F8,
       {0x12, 0xE6},
       StateWalkFailure::BadEntryLength,
       0,
       0xE612},
      {"length 1", "'E612 x' 01", 0x8F91F8, {0x12, 0xE6}, StateWalkFailure::BadEntryLength, 0, 0xE612},
      {"length 3", "'E612 x' 03", 0x8F91F8, {0x12, 0xE6}, StateWalkFailure::BadEntryLength, 0, 0xE612},
      {"entry runs past the bank end",
       "",
       0x8FFFEE,
       {0xFF, 0xE5, 0x00, 0x92, 0x12, 0xE6},
       StateWalkFailure::PastBankEnd,
       1,
       0xE612},
      {"long entry length runs past the bank end",
       "'FF77 x' 99\n'E5E6 d' 02",
       0x8FFFA0,
       {0x77, 0xFF},
       StateWalkFailure::PastBankEnd,
       0,
       0xFF77},
      {"default record would cross the bank end",
       "",
       0x8FFFE0,
       {0xE6, 0xE5},
       StateWalkFailure::PastBankEnd,
       0,
       0xE5E6},
      {"header at the bank end", "", 0x8FFFF8, {}, StateWalkFailure::PastBankEnd, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = c.stateList.empty() ? GameList() : room::StateList::Parse(c.stateList);
    RomBuilder rom;
    const int32_t headerPc = rom.SnesToPc(c.headerAddress);
    // The walk starts 11 bytes past the header PC, so the entries are written there.
    rom.WritePc(headerPc + 11, c.entries);
    const auto r = room::WalkStates(rom.Image(), headerPc, list);
    EXPECT_EQ(r.Failure, c.failure);
    EXPECT_EQ(r.States.size(), c.statesBefore);
    EXPECT_EQ(r.FailureCode, c.failureCode);
    EXPECT_FALSE(r.Ok());
  }
}

TEST(StateWalk, NoTerminatorStopsAfterABoundedCount) {
  RomBuilder rom;
  const int32_t headerPc = 0x78000;
  // There are 400 four-byte E5FF entries and no default, so only the entry cap can end the walk.
  // Since every entry has the same code, the last occurrence equals the cap.
  for (int i = 0; i < 400; ++i) rom.WritePc(headerPc + 11 + 4 * i, {0xFF, 0xE5, 0x00, 0x92});
  const auto r = room::WalkStates(rom.Image(), headerPc, GameList());
  EXPECT_EQ(r.Failure, StateWalkFailure::NoTerminator);
  EXPECT_EQ(r.States.size(), room::StateWalkResult::kMaxStateEntries);
  EXPECT_EQ(r.States.back().Occurrence, room::StateWalkResult::kMaxStateEntries);

  // A header PC outside any image is refused without reading.
  EXPECT_EQ(room::WalkStates(rom.Image(), -5, GameList()).Failure, StateWalkFailure::PastBankEnd);
}

}  // namespace
