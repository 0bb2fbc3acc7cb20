// Enemy and PLM populations read from and written back to fixture images.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "app/Program.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/Populations.h"
#include "room/RoomWorkingSet.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace {

using fixtures::RomBuilder;
using room::EnemyPopulationEntry;
using room::PLMPopulationEntry;
using room::PopulationWrite;

constexpr uint32_t kEnemies = 0xA1A000;  // PC $10A000
// Labels hold PC offsets, so each SNES address has its PC twin beside it.
constexpr int32_t kEnemiesPc = 0x10A000;
constexpr uint32_t kPlms = 0x8F8400;  // PC $78400
constexpr int32_t kPlmsPc = 0x78400;

// Reads the whole file in binary; a file that cannot be opened yields an empty vector.
std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Builds the i-th enemy from i alone, so expected lists can be rebuilt for comparison. The species
// cycles through eight values $40 apart, from $CEBF to $D07F, so no entry is ever the $FFFF end
// mark.
EnemyPopulationEntry Enemy(uint16_t i) {
  return EnemyPopulationEntry{static_cast<uint16_t>(0xCEBF + 0x40 * (i % 8)),
                              static_cast<uint16_t>(0x30 + i),
                              static_cast<uint16_t>(0x80 + 2 * i),
                              0,
                              static_cast<uint16_t>(0x2000 + i),
                              static_cast<uint16_t>(i),
                              1,
                              static_cast<uint16_t>(0x100 + i)};
}

// Builds the i-th PLM the same way: the id is $B703 + 4i, which stays clear of $0000 and $FFFF for
// the counts used here. X is i + 1 and Y is 2i.
PLMPopulationEntry Plm(uint16_t i) {
  return PLMPopulationEntry{static_cast<uint16_t>(0xB703 + 4 * i), static_cast<uint8_t>(i + 1),
                            static_cast<uint8_t>(2 * i), static_cast<uint16_t>(0x8000 + i)};
}

std::vector<EnemyPopulationEntry> Enemies(int n) {
  std::vector<EnemyPopulationEntry> v;
  for (int i = 0; i < n; ++i) v.push_back(Enemy(static_cast<uint16_t>(i)));
  return v;
}
std::vector<PLMPopulationEntry> Plms(int n) {
  std::vector<PLMPopulationEntry> v;
  for (int i = 0; i < n; ++i) v.push_back(Plm(static_cast<uint16_t>(i)));
  return v;
}

// An image saved in its own folder, opened for reading and writing, with the labels set.
struct Image {
  fixtures::TempDir dir;
  std::filesystem::path path;
  std::optional<shell::RomFile> file;
  room::RoomWorkingSet ws;
  room::MarkerContext ctx;

  // The labels take PC offsets directly. enemyPc and plmPc let a test aim them away from the
  // default lists, or at 0 for a state without one.
  explicit Image(const RomBuilder& rom, int32_t enemyPc = kEnemiesPc, int32_t plmPc = kPlmsPc) {
    path = rom.SaveIn(dir);
    Reopen(rom.RomBase());
    ws.EnemyLabel = enemyPc;
    ws.PLMLabel = plmPc;
    ctx.EnemiesFolder = dir.Files() / "Enemies";
    ctx.PlmFolder = dir.Files() / "PLM";
  }
  // Drops the old handle before opening for writing again; with romBase 1 the offset added for a
  // header is zero.
  void Reopen(int romBase = 1) {
    file.reset();
    file = shell::RomFile::Open(path, romBase, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(file);
  }
  // Flushes first, so writes made through file are on disk before the separate stream reads it.
  std::vector<uint8_t> Bytes() {
    file->Flush();
    return FileBytes(path);
  }
};

// Runs with and without a 512-byte header. Three 16-byte entries and the two-byte end put the kill
// count at +50, and saving the unchanged list writes identical bytes.
TEST(EnemyPopulation, ReadAndWrittenBackByteExact) {
  for (bool header : {false, true}) {
    RomBuilder rom(fixtures::kLoRomSize, header);
    rom.AddEnemyPopulation(kEnemies, Enemies(3), 2);
    Image img(rom);
    // Reopened with the builder's base, so the header offset applies.
    img.Reopen(rom.RomBase());
    const auto before = img.Bytes();
    room::LoadEnemyPopulation(*img.file, img.ws, img.ctx);
    EXPECT_EQ(img.ws.EnemyPopulation, Enemies(3));
    EXPECT_EQ(img.ws.EnemyPLMScroll1[0], 3);
    EXPECT_EQ(img.ws.EnemyPLMScroll1Tag[0], 3);
    EXPECT_EQ(img.ws.EnemiesToClearPos, kEnemiesPc + 50);
    EXPECT_EQ(img.ws.EnemiesToClear, 2);
    EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, 0), PopulationWrite::Written);
    EXPECT_EQ(img.Bytes(), before);
  }
}

TEST(EnemyPopulation, ThirtyTwoWithoutEndMark) {
  RomBuilder rom;
  rom.AddEnemyPopulation(kEnemies, Enemies(34), 0);
  // Loading stops after 32 entries when there is no end, and the count is then read 32 × 16 + 2 =
  // 514 bytes in, where 7 is placed.
  rom.WriteBytePc(kEnemiesPc + 32 * 16 + 2, 7);  // where the kill count is looked for
  Image img(rom);
  room::LoadEnemyPopulation(*img.file, img.ws, img.ctx);
  EXPECT_EQ(img.ws.EnemyPopulation.size(), 32u);
  EXPECT_EQ(img.ws.EnemyPLMScroll1[0], 32);
  EXPECT_EQ(img.ws.EnemiesToClearPos, kEnemiesPc + 514);
  EXPECT_EQ(img.ws.EnemiesToClear, 7);
}

TEST(EnemyPopulation, StopsAtTheEndOfItsBank) {
  // Room for four entries before $A1:FFFF; what follows in bank $A2 is not part of the list.
  RomBuilder rom;
  // $A1:FFC0 leaves 64 bytes in the bank, which is four 16-byte entries; a fifth would cross into
  // $A2.
  rom.AddEnemyPopulation(0xA1FFC0, Enemies(6), 0);
  Image img(rom, 0x10FFC0);
  room::LoadEnemyPopulation(*img.file, img.ws, img.ctx);
  EXPECT_EQ(img.ws.EnemyPopulation.size(), 4u);
  EXPECT_EQ(img.ws.EnemiesToClear, 0) << "the kill count would lie in the next bank";

  // Written back, four entries and their end do not fit either: nothing is written.
  const auto before = img.Bytes();
  // Four entries plus the end need 66 bytes, two more than the bank holds, so PastBankEnd is
  // returned before anything is written.
  EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, 0), PopulationWrite::PastBankEnd);
  EXPECT_EQ(img.Bytes(), before);
}

// An empty list loads as one blank entry with count 0. The kill count sits right after the
// two-byte end, at +2.
TEST(EnemyPopulation, EmptyAndAbsentLists) {
  RomBuilder rom;
  rom.AddEnemyPopulation(kEnemies, {}, 5);
  Image img(rom);
  const auto before = img.Bytes();
  room::LoadEnemyPopulation(*img.file, img.ws, img.ctx);
  ASSERT_EQ(img.ws.EnemyPopulation.size(), 1u);
  EXPECT_EQ(img.ws.EnemyPopulation[0], EnemyPopulationEntry{});
  EXPECT_EQ(img.ws.EnemyPLMScroll1[0], 0);
  EXPECT_EQ(img.ws.EnemiesToClearPos, kEnemiesPc + 2);
  EXPECT_EQ(img.ws.EnemiesToClear, 5);
  for (const auto& m : img.ws.Markers.EnemyBox) EXPECT_FALSE(m.Enabled);

  // Saved as loaded (one blank entry): nothing is written.
  EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, 0), PopulationWrite::NothingToWrite);
  EXPECT_EQ(img.Bytes(), before);
  // Save Room's empty list: $FFFF alone, with the cleared flag or without it.
  img.ws.EnemyPopulation.assign(1, EnemyPopulationEntry{.Species = 0xFFFF});
  EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, 0), PopulationWrite::NothingToWrite);
  img.ws.EnemyPopulation = Enemies(2);
  {
    // A two-enemy list written over with the cleared flag keeps only its first word.
    EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, -1), PopulationWrite::Written);
    auto after = img.Bytes();
    EXPECT_EQ(after[kEnemiesPc], 0xFF);
    EXPECT_EQ(after[kEnemiesPc + 1], 0xFF);
    EXPECT_EQ(after, before);
  }

  // A state without a population: nothing read, and the count does not keep the last room's value.
  img.ws.EnemyLabel = 0;
  img.ws.EnemyPLMScroll1 = {12, 3};
  // Label 0 resets the count to 0 and the list to one entry, although it held two.
  room::LoadEnemyPopulation(*img.file, img.ws, img.ctx);
  EXPECT_EQ(img.ws.EnemyPLMScroll1[0], 0);
  EXPECT_EQ(img.ws.EnemyPopulation.size(), 1u);
  img.ws.EnemyPopulation = Enemies(2);
  // With label 0 there is nowhere to write, even for two entries.
  EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, 0), PopulationWrite::NothingToWrite);
  EXPECT_EQ(img.Bytes(), before);
}

// A third enemy moves the kill count from +34 (2 × 16 + 2) to +50 and keeps its value 9, which a
// fresh load finds there.
TEST(EnemyPopulation, GrowingMovesTheKillCount) {
  RomBuilder rom;
  rom.AddEnemyPopulation(kEnemies, Enemies(2), 9);
  Image img(rom);
  room::LoadEnemyPopulation(*img.file, img.ws, img.ctx);
  img.ws.EnemyPopulation.push_back(Enemy(5));
  EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, 0), PopulationWrite::Written);
  EXPECT_EQ(img.ws.EnemiesToClearPos, kEnemiesPc + 16 * 3 + 2);
  room::RoomWorkingSet again;
  again.EnemyLabel = kEnemiesPc;
  room::LoadEnemyPopulation(*img.file, again, img.ctx);
  EXPECT_EQ(again.EnemyPopulation.size(), 3u);
  EXPECT_EQ(again.EnemiesToClear, 9);
  EXPECT_EQ(again.EnemiesToClearPos, kEnemiesPc + 50);
}

TEST(EnemyPopulation, CodePatchesFollowTheGuardedEnemy) {
  // Subtracts 25 and, with the flag, divides by 1.5, rounding to nearest and giving a 16-bit
  // result. 100 gives 75 or 50, 29 gives 4 / 1.5 = 2.67 and so 3, and 0 with the flag gives
  // -16.67, that is -17 or $FFEF.
  EXPECT_EQ(room::EnemyCodePatchValue(100, false), 75);
  EXPECT_EQ(room::EnemyCodePatchValue(100, true), 50);
  EXPECT_EQ(room::EnemyCodePatchValue(27, true), 1);           // 1.33
  EXPECT_EQ(room::EnemyCodePatchValue(28, true), 2);           // 2
  EXPECT_EQ(room::EnemyCodePatchValue(29, true), 3);           // 2.67
  EXPECT_EQ(room::EnemyCodePatchValue(0, false), 0xFFE7);      // -25
  EXPECT_EQ(room::EnemyCodePatchValue(0, true), 0xFFEF);       // -16.67 gives -17
  // $FFFF is taken as -1, so the result is -26 / 1.5, rounded to -17.
  EXPECT_EQ(room::EnemyCodePatchValue(0xFFFF, true), 0xFFEF);  // -26 / 1.5 = -17.33

  RomBuilder rom;
  // Gives three PC positions a byte each. A patch goes into the word after such a byte only where
  // it matches the byte the code expects.
  rom.WriteBytePc(0x1128AD, 0xC9).WriteBytePc(0x1128B2, 0xA9).WriteBytePc(0x11280F, 0xEA);
  auto pop = Enemies(3);
  pop[0].Species = 0xD07F;
  pop[0].Y = 0x200;
  pop[2].Species = 0xD0BF;
  pop[2].Y = 0x100;  // the last one wins
  rom.AddEnemyPopulation(kEnemies, pop, 0);
  Image img(rom);
  room::LoadEnemyPopulation(*img.file, img.ws, img.ctx);
  EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, 0), PopulationWrite::Written);
  // Both patched words take the value EnemyCodePatchValue gives for Y $100 without the flag.
  EXPECT_EQ(img.file->ReadWord(0x1128AE), 0x100 - 25);
  EXPECT_EQ(img.file->ReadWord(0x1128B3), 0x100 - 25);
  EXPECT_EQ(img.file->ReadWord(0x112810), 0) << "its opcode is not the expected one";
}

// Three PLMs are read back with their count in the second slot of EnemyPLMScroll1, then saved
// identically.
TEST(PlmPopulation, ReadAndWrittenBackByteExact) {
  RomBuilder rom;
  rom.AddPlmPopulation(kPlms, Plms(3));
  Image img(rom);
  const auto before = img.Bytes();
  room::LoadPLMPopulation(*img.file, img.ws, img.ctx);
  EXPECT_EQ(img.ws.PlmPopulation, Plms(3));
  EXPECT_EQ(img.ws.EnemyPLMScroll1[1], 3);
  EXPECT_EQ(img.ws.EnemyPLMScroll1Tag[1], 3);
  EXPECT_EQ(room::SavePLMPopulation(*img.file, img.ws), PopulationWrite::Written);
  EXPECT_EQ(img.Bytes(), before);
}

// At most 40 entries are read, and reading stops at a $FFFF entry or at the end of the bank. The
// list always holds at least one entry, and markers are enabled only for entries actually read.
TEST(PlmPopulation, ListEnds) {
  const struct {
    const char* what;
    std::vector<PLMPopulationEntry> entries;  // followed by the $0000 end
    uint32_t at;
    size_t read;
  } cases[] = {
      {"forty without an end inside them", Plms(45), kPlms, 40},
      {"exactly forty", Plms(40), kPlms, 40},
      {"an entry of $FFFF", {Plm(0), Plm(1), {0xFFFF, 1, 1, 0}, Plm(3)}, kPlms, 2},
      {"empty", {}, kPlms, 0},
      {"the end of the bank", Plms(10), 0x8FFFF0, 2},  // 16 bytes: two entries
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RomBuilder rom(fixtures::kLoRomSize);
    // Fills the 16 bytes before $8F:FFFF with $11 and the next bank's start with $22, so no end
    // word appears. Sixteen bytes hold two 6-byte entries, and a third would cross the bank.
    if (c.at == 0x8FFFF0) {
      rom.WritePc(0x7FFF0, std::vector<uint8_t>(16, 0x11));
      rom.WritePc(0x80000, std::vector<uint8_t>(16, 0x22));
    } else {
      rom.AddPlmPopulation(c.at, c.entries);
    }
    Image img(rom, kEnemiesPc, rom.SnesToPc(c.at));
    room::LoadPLMPopulation(*img.file, img.ws, img.ctx);
    EXPECT_EQ(img.ws.EnemyPLMScroll1[1], static_cast<int16_t>(c.read));
    EXPECT_EQ(img.ws.PlmPopulation.size(), std::max<size_t>(c.read, 1));
    for (size_t i = 0; i < room::MarkerSet::kPlmMarkers; ++i)
      EXPECT_EQ(img.ws.Markers.PLMBox[i].Enabled, i < c.read) << i;
  }
}

TEST(PlmPopulation, EmptyListsWriteTheEndWordAlone) {
  // A lone entry with id $0000 or $FFFF is an empty list. Only the $0000 end word is written, so
  // the old first entry's X still shows after it.
  for (uint16_t lone : {0x0000, 0xFFFF}) {
    RomBuilder rom;
    rom.AddPlmPopulation(kPlms, Plms(2));
    Image img(rom);
    img.ws.PlmPopulation.assign(1, PLMPopulationEntry{.Plm = lone, .X = 5});
    EXPECT_EQ(room::SavePLMPopulation(*img.file, img.ws), PopulationWrite::Written);
    const auto after = img.Bytes();
    EXPECT_EQ(after[kPlmsPc], 0);
    EXPECT_EQ(after[kPlmsPc + 1], 0);
    EXPECT_EQ(after[kPlmsPc + 2], Plm(0).X) << "only the end word is written";
  }
  // A state without PLMs: nothing read, count 0, nothing written.
  RomBuilder rom;
  // PLM label 0 stands for a state without PLMs.
  Image img(rom, kEnemiesPc, 0);
  img.ws.EnemyPLMScroll1[1] = 7;
  room::LoadPLMPopulation(*img.file, img.ws, img.ctx);
  EXPECT_EQ(img.ws.EnemyPLMScroll1[1], 0);
  EXPECT_EQ(room::SavePLMPopulation(*img.file, img.ws), PopulationWrite::NothingToWrite);
}

// An end mark anywhere but as a lone entry would cut the list on the next load: nothing is written.
TEST(Populations, AnEndMarkInsideAListWritesNothing) {
  RomBuilder rom;
  rom.AddEnemyPopulation(kEnemies, Enemies(3), 0);
  rom.AddPlmPopulation(kPlms, Plms(3));
  Image img(rom);
  const auto before = img.Bytes();
  // Both $0000 and $FFFF count as end marks mid-list. EndMarkInside is returned before writing, so
  // the file is compared once at the end.
  for (uint16_t end : {0x0000, 0xFFFF}) {
    img.ws.PlmPopulation = Plms(3);
    img.ws.PlmPopulation[1].Plm = end;
    EXPECT_EQ(room::SavePLMPopulation(*img.file, img.ws), PopulationWrite::EndMarkInside) << end;
  }
  img.ws.EnemyPopulation = Enemies(3);
  img.ws.EnemyPopulation[2].Species = 0xFFFF;
  EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, 0), PopulationWrite::EndMarkInside);
  EXPECT_EQ(img.Bytes(), before);
}

TEST(Populations, WritesOutsideTheImageAreRefused) {
  RomBuilder rom(0x100000);  // 1 MB: bank $A1 lies past its end
  // Both labels lie past the end of the 1 MB image, so both writes are Refused rather than
  // extending the file.
  Image img(rom, 0x10A000, 0x10B000);
  img.ws.EnemyPopulation = Enemies(1);
  img.ws.PlmPopulation = Plms(1);
  EXPECT_EQ(room::SaveEnemyPopulation(*img.file, img.ws, 0), PopulationWrite::Refused);
  EXPECT_EQ(room::SavePLMPopulation(*img.file, img.ws), PopulationWrite::Refused);
  EXPECT_EQ(std::filesystem::file_size(img.path), 0x100000u) << "the image did not grow";
}

// Each pointer and its bank become a PC label as LoROM maps them: $A2:A000 is 0x22 × 0x8000 +
// 0x2000 = $112000, and $8F:8400 is $78400. A zero pointer gives label 0.
TEST(Populations, LabelsFromTheStateData) {
  room::RoomWorkingSet ws;
  ws.CurrentStateData.EnemyPopulationPtr = 0xA000;
  ws.CurrentStateData.PlmSetPtr = 0x8400;
  ws.EnemyPopulationBank = 0xA2;
  room::SetPopulationLabels(ws, false, 0x8F);
  EXPECT_EQ(ws.EnemyLabel, 0x112000);
  EXPECT_EQ(ws.PLMLabel, 0x78400);
  // The text is hex without "$". $78400 prints with five digits, while label 0 prints as "000000".
  EXPECT_EQ(room::PopulationLabelText(ws.EnemyLabel), "112000");
  EXPECT_EQ(room::PopulationLabelText(ws.PLMLabel), "78400");
  ws.CurrentStateData.EnemyPopulationPtr = 0;
  ws.CurrentStateData.PlmSetPtr = 0;
  room::SetPopulationLabels(ws, false, 0x8F);
  EXPECT_EQ(ws.EnemyLabel, 0);
  EXPECT_EQ(room::PopulationLabelText(ws.PLMLabel), "000000");

  // From the program: the PLM bank read when the image was opened.
  app::Program program;
  program.romInfo.PlmSetBank = 0x8E;
  program.room.CurrentStateData.PlmSetPtr = 0x8400;
  room::SetPopulationLabels(program.room, shell::IsLargeRom(program.shell), program.romInfo.PlmSetBank);
  EXPECT_EQ(program.room.PLMLabel, 0x70400);
  EXPECT_EQ(program.room.EnemyLabel, 0);
}

// Two enemies and four PLMs in a headered image on disk, loaded through its path.
struct PopulationsOnDisk {
  RomBuilder rom{fixtures::kLoRomSize, true};
  fixtures::TempDir dir;
  shell::ShellState s;
  std::vector<uint8_t> before;
  room::RoomWorkingSet ws;
  const room::MarkerContext ctx;

  PopulationsOnDisk() {
    rom.AddEnemyPopulation(kEnemies, Enemies(2), 1).AddPlmPopulation(kPlms, Plms(4));
    s.RomPath = rom.SaveIn(dir);
    // RomBase 513 skips the 512-byte header.
    s.RomBase = 513;
    before = FileBytes(s.RomPath);
    ws.EnemyLabel = kEnemiesPc;
    ws.PLMLabel = kPlmsPc;
    // These overloads open the image from s.RomPath and report with their result whether it was
    // read.
    EXPECT_TRUE(room::LoadEnemyPopulation(s, ws, ctx));
    EXPECT_TRUE(room::LoadPLMPopulation(s, ws, ctx));
  }
};

// Read through the image's path; Save Room writes them back (its own tests).
TEST(Populations, ThroughTheImagePath) {
  PopulationsOnDisk d;
  // A failed load in the constructor ends the test early.
  if (HasFailure()) return;
  auto& [rom, dir, s, before, ws, ctx] = d;
  EXPECT_EQ(ws.EnemyPopulation, Enemies(2));
  EXPECT_EQ(ws.PlmPopulation, Plms(4));
  EXPECT_EQ(FileBytes(s.RomPath), before);
  // A path to no file makes both loads return false and leaves the lists as they were.
  s.RomPath = dir / "missing.sfc";
  EXPECT_FALSE(room::LoadEnemyPopulation(s, ws, ctx));
  EXPECT_FALSE(room::LoadPLMPopulation(s, ws, ctx));
  EXPECT_EQ(ws.EnemyPopulation, Enemies(2)) << "a failed read changes nothing";
}

}  // namespace
