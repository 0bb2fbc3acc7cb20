// Checks of the synthetic images and data files that every other test builds on.
#include <gtest/gtest.h>

#include "fixtures/DataFiles.h"
#include "fixtures/Format4.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/RecordIo.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"

namespace {

using fixtures::RomBuilder;

// A decoder of direct-copy chunks only, enough to check the stream by hand.
std::vector<uint8_t> DecodeDirectCopy(const std::vector<uint8_t>& s) {
  // Each chunk header has its top three bits zero and its low five bits hold the length minus one,
  // so $1F copies 32 bytes; $FF ends the stream.
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < s.size() && s[i] != 0xFF) {
    EXPECT_EQ(s[i] >> 5, 0) << "not a direct-copy chunk";
    const size_t n = (s[i] & 31) + 1;
    out.insert(out.end(), s.begin() + static_cast<long>(i) + 1, s.begin() + static_cast<long>(i + 1 + n));
    i += 1 + n;
  }
  // The loop must stop on the last byte: exactly one $FF, with nothing after it.
  EXPECT_EQ(i, s.size() - 1) << "the stream ends with its only $FF";
  return out;
}

TEST(RomBuilder, SizesHeadersAndMapping) {
  const struct {
    size_t size;
    bool header;
    int romBase;
    bool large;
  } cases[] = {
      {fixtures::kLoRomSize, false, 1, false},
      {fixtures::kLoRomSize, true, 513, false},
      {0x400000, false, 1, false},
      {fixtures::kExLoRomSize, false, 1, true},
      {fixtures::kExLoRomSize, true, 513, true},
  };
  for (const auto& c : cases) {
    RomBuilder rom(c.size, c.header);
    const auto file = rom.FileBytes();
    EXPECT_EQ(file.size(), c.size + (c.header ? 512 : 0));
    // A headered image is size + 512 bytes, and & 0xFFF leaves 512, so the base is 513; unheadered
    // sizes here are multiples of 0x1000 and give 1.
    EXPECT_EQ(static_cast<int>(file.size() & 0xFFF) + 1, c.romBase);  // the rule used when opening
    EXPECT_EQ(rom.RomBase(), c.romBase);
    EXPECT_EQ(rom.IsLarge(), c.large);
  }
  // LoROM bank $8F is 0x0F * 0x8000 = 0x78000, plus 0x11F8 for $91F8, giving 0x791F8.
  EXPECT_EQ(RomBuilder().SnesToPc(0x8F91F8), 0x791F8);
  EXPECT_EQ(RomBuilder::ExLoRom().SnesToPc(0x408000), 0x600000);
  EXPECT_EQ(RomBuilder::ExLoRom().SnesToPc(0xC08000), 0x200000);
}

TEST(RomBuilder, OpeningBytesAndSavedFile) {
  RomBuilder rom(fixtures::kLoRomSize, true);
  EXPECT_EQ(rom.BytePc(0x7FD9), 0);
  EXPECT_EQ(rom.BytePc(0x204AC), 0x8F);
  EXPECT_EQ(rom.BytePc(0x20B60), 0x8F);
  EXPECT_EQ(rom.BytePc(0x1687B), 0xB9);
  rom.SetRegion(2).SetFeatureFlags(5).SetScrollBankCode(0x20, 0xA3).WriteSnes(0x8F91F8, {1, 2, 3});
  EXPECT_EQ(rom.BytePc(0x12006), 0xA3);

  fixtures::TempDir dir;
  const auto path = rom.SaveIn(dir, "hack.smc");
  // Opened with the builder's base, reads use offsets without the header, so offset 0x7FD9 returns
  // the region 2 set above although the file has a 512-byte header.
  auto file = shell::RomFile::Open(path, rom.RomBase());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->ReadByte(0x7FD9), 2);
  EXPECT_EQ(file->ReadByte(0), 5);
  EXPECT_EQ(file->Read(0x791F8, 3), (std::vector<uint8_t>{1, 2, 3}));
  // The saved file equals FileBytes, header included.
  EXPECT_EQ(fixtures::ReadFileBytes(path), rom.FileBytes());
}

TEST(RomBuilder, DirectCopyStreams) {
  // The sizes cover an empty stream, one byte, exactly one full chunk, one byte over, and several
  // chunks; 100 bytes give 100 + 4 headers + 1 end byte = 105.
  for (size_t n : {0u, 1u, 32u, 33u, 100u}) {
    std::vector<uint8_t> raw(n);
    for (size_t i = 0; i < n; ++i) raw[i] = static_cast<uint8_t>(i * 7 + 0xF0);  // $FF inside the data too
    const auto stream = fixtures::DirectCopyFormat4(raw);
    EXPECT_EQ(stream.size(), n + (n + 31) / 32 + 1) << n;
    EXPECT_EQ(DecodeDirectCopy(stream), raw) << n;
  }
  RomBuilder rom;
  room::LevelData level;
  level.Layer1.assign(256, 0x8001);
  level.Bts.assign(256, 0);
  level.Layer2 = {0};
  // $C2:C2BB maps to 0x42 * 0x8000 + 0x42BB = 0x2142BB, where the stream of the returned length is
  // read back.
  const size_t length = rom.AddLevelData(0xC2C2BB, level);
  EXPECT_EQ(DecodeDirectCopy(rom.ReadPc(0x2142BB, length)), level.Bytes());
}

TEST(RomBuilder, DoorsAndPopulations) {
  RomBuilder rom;
  room::DoorRecord door{.DestRoom = 0x92FD, .Direction = 5, .SpawnDistance = 0x8000};
  // The list at $8F:927B sits at 0x7927B; two words take 4 bytes, so the end word follows at
  // 0x7927F. The door at $83:8916 is at 0x18916 and fills 12 bytes.
  rom.AddDoorList(0x927B, {0x8916, 0x8922}).AddDoor(0x8916, door);
  EXPECT_EQ(rom.WordPc(0x7927B), 0x8916);
  EXPECT_EQ(rom.WordPc(0x7927F), 0x0000);
  EXPECT_EQ(room::DoorRecord::Read(rom.ReadPc(0x18916, 12)), door);

  room::EnemyPopulationEntry enemy{.Species = 0xD07F, .X = 100, .Y = 40};
  // Enemy entries are 16 bytes each, so after two of them the $FFFF end word is at +32 and the
  // count byte 3 follows at +34.
  rom.AddEnemyPopulation(0xA1883D, {enemy, enemy}, 3);
  const int32_t p = rom.SnesToPc(0xA1883D);
  EXPECT_EQ(room::EnemyPopulationEntry::Read(rom.ReadPc(p + 16, 16)), enemy);
  EXPECT_EQ(rom.WordPc(p + 32), 0xFFFF);
  EXPECT_EQ(rom.BytePc(p + 34), 3);

  room::PLMPopulationEntry plm{.Plm = 0xB76F, .X = 250, .Y = 3};
  // One 6-byte PLM entry is followed by a zero end word.
  rom.AddPlmPopulation(0x8F8000, {plm});
  EXPECT_EQ(room::PLMPopulationEntry::Read(rom.ReadPc(0x78000, 6)), plm);
  EXPECT_EQ(rom.WordPc(0x78006), 0x0000);
}

TEST(TempDir, LayoutFilesAndCleanUp) {
  std::filesystem::path kept;
  {
    fixtures::TempDir a, b;
    EXPECT_NE(a.Path(), b.Path());
    for (const char* sub : {"Data", "temp", "Enemies", "PLM", "Menus", "images", "testroom", "clipboard"}) {
      EXPECT_TRUE(std::filesystem::is_directory(a.Files() / sub)) << sub;
    }
    // The Custom folder appears only once CustomFolder is asked for a name.
    EXPECT_FALSE(std::filesystem::exists(a.Files() / "Custom"));
    const auto custom = a.CustomFolder("my");
    EXPECT_TRUE(std::filesystem::is_directory(custom / "Data"));
    const auto f = a.Write("Files/Custom/my/Enemies/D07F.txt", "text");
    EXPECT_EQ(fixtures::ReadFileBytes(f).size(), 4u);
    kept = a.Path();
  }
  // Each TempDir removes its whole tree when it leaves scope.
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(DataFiles, LineFormats) {
  // Room header lines end in CRLF after a leading comment line, while level entries with false end
  // in LF only.
  EXPECT_EQ(fixtures::MdbTxt({0x791F8, 0x792B3}), "' room headers\r\n791F8 Room 0\r\n792B3 Room 1\r\n");
  EXPECT_EQ(fixtures::LevelEntriesTxt({0x2142BB}, false), "' level data starts\n2142BB level data\n");
  const auto states = fixtures::MdbStateTxt({{0xE612, "Event Set", 5}});
  // A state line carries its code, name and value, the value written as two hex digits, so 5
  // becomes 05.
  EXPECT_NE(states.find("'E612 Event Set' 05\r\n"), std::string::npos);
}

}  // namespace
