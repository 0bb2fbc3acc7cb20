/*
 * Builds a synthetic image holding one room with a default state and a $E612 state, each pointing
 * at its own level data, plus a scroll table, enemy and PLM lists and, when asked, a neighbour
 * room, then writes the data files the saver reads. The constructor records the PC offsets the
 * tests check and points `program.shell` at the saved image and files. `Load` must come after
 * construction: it reads the chosen state's header, record, scrolls, arrays and populations
 * straight from the image into `program.room`. `WriteLevelEntries` can be called again at any
 * time, since it clears the saver's cached lookup.
 */
#include "roomsaver_fixture.h"

#include <gtest/gtest.h>

#include "app/RoomSaver.h"
#include "fixtures/DataFiles.h"
#include "room/LevelData.h"
#include "room/Markers.h"
#include "room/Populations.h"
#include "room/RecordIo.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"

namespace savetest {

namespace {

// Blocks with some repetition and some noise, so the codec has work but gains on the direct copies.
room::LevelData MakeLevel(int width, int height, bool layer2, uint16_t seed) {
  // Each screen is 16 x 16 blocks, so a 2 x 1 room gives 512 blocks.
  const size_t n = size_t(width) * height * 256;
  room::LevelData d;
  uint32_t x = seed;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // Blocks come in runs of 7 noisy ones and then 14 patterned ones: i = 0-6 are noisy, 7-20
    // follow the pattern, and 21-27 are noisy again.
    const bool noisy = (i / 7) % 3 == 0;
    // Noisy words come from the high bits of a linear congruential step under mask $33FF;
    // patterned words cycle $8000-$8004.
    d.Layer1.push_back(noisy ? static_cast<uint16_t>((x >> 16) & 0x33FF)
                             : static_cast<uint16_t>(0x8000 | (i % 5)));
    d.Bts.push_back(noisy ? static_cast<uint8_t>(x >> 24) : 0);
    if (layer2) d.Layer2.push_back(static_cast<uint16_t>(0x0100 + (i % 16)));
  }
  // A room without layer 2 holds a single zero word in Layer2, as the resize tests expect.
  if (!layer2) d.Layer2 = {0};
  return d;
}

}  // namespace

SavedRoomFixture::SavedRoomFixture(const RoomImageSpec& spec) : rom(fixtures::kLoRomSize, spec.copierHeader) {
  program.shell.alerts.Presenter = &alerts;
  const uint32_t level1 = 0xC38000, level2 = 0xC68000, scroll = 0x8FA000;
  room::RoomStateData def{.LevelDataPtr = level1,
                          .Tileset = 3,
                          .MusicData = 0x09,
                          .MusicTrack = 0x05,
                          .FxPtr = 0x8000,
                          .EnemyPopulationPtr = 0x9000,
                          .EnemyGfxPtr = 0x8100,
                          .Layer2Scroll = 0xC1D1,
                          .ScrollPtr = static_cast<uint16_t>(scroll),
                          .SpecialPtr = 0x0002,
                          .MainAsmPtr = 0,
                          .PlmSetPtr = 0x8800,
                          .BackgroundPtr = 0xB000,
                          .SetupAsmPtr = 0x9100};
  // The event state differs from the default only in level pointer and tileset, so a test can tell
  // which record was written.
  room::RoomStateData event = def;
  event.LevelDataPtr = level2;
  event.Tileset = 4;
  fixtures::RoomSpec room;
  room.Header = {.Index = 0x12,
                 .Area = 2,
                 .MapX = 0x20,
                 .MapY = 0x0B,
                 .Width = static_cast<uint8_t>(spec.width),
                 .Height = static_cast<uint8_t>(spec.height),
                 .UpScroller = 0x70,
                 .DownScroller = 0xA0,
                 .SpecialGfx = 0,
                 .DoorListPtr = 0x9300};
  room.States.push_back({.Condition = 0xE612, .Param = {0x0C}, .StateAddress = 0, .Data = event});
  room.DefaultState = def;
  const fixtures::BuiltRoom built = rom.AddRoom(room);
  headerPc = built.HeaderPc;
  entryPcs = built.EntryPcs;
  stateDataPcs = built.StateDataPcs;
  levelPc = rom.SnesToPc(level1);
  levelPc2 = rom.SnesToPc(level2);
  scrollPc = rom.SnesToPc(scroll);
  // The size AddLevelData returns for the default state's data is the old length the save tests
  // compare against.
  oldCompressedSize =
      static_cast<int32_t>(rom.AddLevelData(level1, MakeLevel(spec.width, spec.height, spec.layer2, 7)));
  rom.AddLevelData(level2, MakeLevel(spec.width, spec.height, spec.layer2, 99));
  std::vector<uint8_t> scrolls;
  // One scroll byte per screen, cycling 0, 1, 2.
  for (int i = 0; i < spec.width * spec.height; ++i) scrolls.push_back(static_cast<uint8_t>(i % 3));
  rom.AddScrollData(scroll, scrolls);
  if (spec.neighbourScrollTable) {
    fixtures::RoomSpec next;
    next.HeaderAddress = 0x8F9500;
    next.Header = {.Index = 0x13, .Area = 2, .Width = 1, .Height = 2, .DoorListPtr = 0x9380};
    next.DefaultState = def;
    next.DefaultState.LevelDataPtr = 0xC78000;
    // The neighbour's scroll table starts right after this room's, so a scroll table written any
    // longer for this room would run into it.
    next.DefaultState.ScrollPtr = static_cast<uint16_t>(scroll + scrolls.size());
    neighbourHeaderPc = rom.AddRoom(next).HeaderPc;
    rom.AddLevelData(0xC78000, MakeLevel(1, 2, false, 5));
    neighbourScrollPc = rom.SnesToPc(scroll + static_cast<uint32_t>(scrolls.size()));
    rom.AddScrollData(scroll + static_cast<uint32_t>(scrolls.size()), std::vector<uint8_t>{2, 1});
    // Both headers are listed by their 5-digit hex PC offsets.
    program.romInfo.RoomList = {fixtures::Hex(static_cast<uint32_t>(headerPc), 5),
                                fixtures::Hex(static_cast<uint32_t>(neighbourHeaderPc), 5)};
  }
  // Five enemies and three PLMs.
  std::vector<room::EnemyPopulationEntry> enemies;
  for (uint16_t i = 0; i < 5; ++i) {
    // The enemies stand at X $40, $60, $80, $A0 and $C0.
    enemies.push_back(
        {.Species = 0xCEBF, .X = static_cast<uint16_t>(0x40 + 0x20 * i), .Y = 0x80, .Special = 0x2000});
  }
  // The 2 is the byte the tests read back after the list's $FFFF terminator.
  rom.AddEnemyPopulation(0xA19000, enemies, 2);
  rom.AddPlmPopulation(0x8F8800, {{.Plm = 0xEED7, .X = 3, .Y = 4},
                                  {.Plm = 0xEF2B, .X = 9, .Y = 10, .Variable = 0x8001},
                                  {.Plm = 0xC842, .X = 20, .Y = 2}});
  enemyPc = rom.SnesToPc(0xA19000);
  plmPc = rom.SnesToPc(0x8F8800);
  // Bytes right after both level blocks, to see a write run over them.
  rom.FillPc(levelPc + oldCompressedSize, 64, 0xA5);

  // The image is written only after every record is added; the shell state below points at this
  // file.
  romPath = rom.SaveIn(dir);
  shell::ShellState& s = program.shell;
  s.ProgramFolder = dir.Path();
  s.RomPath = romPath;
  // Tests turn a PC offset into a file position as RomBase - 1 + pc, so a copier header moves
  // every position.
  s.RomBase = static_cast<int16_t>(rom.RomBase());
  s.CheckLevelSize = true;
  s.Located.MdbStatePath = dir.Write("Files/Data/mdb_state.txt", fixtures::MdbStateTxt());
  s.Located.LevelEntriesPath = dir.DataFolder() / "level_entries.txt";
  WriteLevelEntries(0x8000);
}

void SavedRoomFixture::WriteLevelEntries(int32_t space) {
  // The space for the default state's data is the gap to the next listed address: with space
  // 0x1000, levelPc and levelPc + 0x1000 are listed and the lookup gives 4096.
  WriteLevelEntriesText(fixtures::LevelEntriesTxt({levelPc, levelPc + space, levelPc2, levelPc2 + 0x8000}));
}

void SavedRoomFixture::WriteLevelEntriesText(const std::string& text) {
  dir.Write("Files/Data/level_entries.txt", text);
  // Without this the saver would keep using the level entries it looked up before the file was
  // rewritten.
  program.roomSave.LevelEntryCacheValid = false;
}

bool SavedRoomFixture::Load(const std::string& item) {
  room::RoomWorkingSet& ws = program.room;
  ws.MDBStates = room::LoadStateList(program.shell.Located.MdbStatePath);
  auto file = shell::RomFile::Open(romPath, program.shell.RomBase);
  if (!file) return false;
  const room::StateWalkResult walk = room::WalkStates(*file, headerPc, ws.MDBStates);
  const room::WalkedState* state = nullptr;
  // When two walked states share the same item text, the later one wins.
  for (const auto& st : walk.States) {
    if (st.ItemText() == item) state = &st;
  }
  if (!state) return false;
  ws.CurrentRoomHeader = room::ReadRecord<room::RoomHeader>(*file, headerPc);
  ws.CurrentStateData = room::ReadRecord<room::RoomStateData>(*file, state->StateDataPc);
  ws.StateDataPos = state->StateDataPc;
  const room::RoomStateData& d = ws.CurrentStateData;
  // -1 marks a record without a scroll table.
  ws.NoScrollTable = d.HasScrollTable() ? 0 : -1;
  ws.ScrollDataPc = shell::PointerToPc(program.shell, static_cast<uint8_t>(d.ScrollPtr),
                                       static_cast<uint8_t>(d.ScrollPtr >> 8), 0x8F);
  const size_t screens = room::ScrollData::SizeFor(ws.CurrentRoomHeader.Width, ws.CurrentRoomHeader.Height);
  ws.ScrollData = room::ScrollData::Read(file->Read(ws.ScrollDataPc, screens), ws.CurrentRoomHeader.Width,
                                         ws.CurrentRoomHeader.Height);
  // The level data pointer is split into its low, high and bank bytes before being turned into a
  // PC offset.
  const auto bytes =
      DecompressedAt(shell::PointerToPc(program.shell, d.LevelDataLo(), d.LevelDataHi(), d.LevelDataBank()));
  const room::LevelData level = room::LevelData::Read(bytes);
  ws.Layer1 = level.Layer1;
  ws.Bts = level.Bts;
  ws.Layer2 = level.Layer2;
  ws.EnemyPopulationBank = room::EnemyPopulationBankFor(ws.CurrentRoomHeader.Index);
  room::SetPopulationLabels(program.room, shell::IsLargeRom(program.shell), program.romInfo.PlmSetBank);
  const room::MarkerContext ctx = room::MarkerContextFor(program.shell, 16, true, true);
  room::LoadEnemyPopulation(*file, ws, ctx);
  room::LoadPLMPopulation(*file, ws, ctx);
  // Freshly loaded from the image, the room starts out unchanged.
  ws.RoomChanged = false;
  program.mainForm.NewMDBText1 = fixtures::Hex(static_cast<uint32_t>(headerPc), 5);
  program.mainForm.NewStateText1 = item;
  return true;
}

std::vector<uint8_t> SavedRoomFixture::FileBytes() const {
  return fixtures::ReadFileBytes(romPath);
}

int32_t SavedRoomFixture::CompressedSizeNow() const {
  const room::RoomWorkingSet& ws = program.room;
  // The working set's arrays are packed and compressed in the same way a save does, and the
  // resulting compressed length is returned.
  const auto data = room::BuildLevelDataBytes(ws.Layer1, ws.Bts, ws.Layer2);
  std::vector<uint8_t> buffer(shell::kDecompressBufferSize);
  return shell::CompressData(data, buffer);
}

std::vector<uint8_t> SavedRoomFixture::DecompressedAt(int32_t pc) const {
  shell::LunarFileScope scope(romPath);
  std::vector<uint8_t> out;
  int32_t size = 0;
  // RomBase + pc is the file position; a size of 0 or less yields an empty vector.
  shell::DecompressToArray(int64_t{program.shell.RomBase} + pc, out, size);
  return size > 0 ? out : std::vector<uint8_t>{};
}

}  // namespace savetest
