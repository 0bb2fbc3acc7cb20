/*
 * Checks the room record types against raw bytes: each field is read from its own offset, short
 * input reads as zeros, and a write into a too-small buffer is refused and leaves it untouched.
 * Each fixed record must also survive a read and a write-back through an image file, with or
 * without a copier header. RoundTripOnImage serves all five fixed records through their kSize,
 * Read and Bytes, and compares the whole file against a builder given the same change. The
 * variable-sized data follows: state entries laid out by their length, level data sized by its
 * leading word with an optional layer 2, block-word bit fields, scroll tables sized by width times
 * height, and the layer 2 scroll bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/DataFiles.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/DoorRecord.h"
#include "room/EnemyPopulationEntry.h"
#include "room/LevelBlockWord.h"
#include "room/LevelData.h"
#include "room/PLMPopulationEntry.h"
#include "room/RecordIo.h"
#include "room/RoomHeader.h"
#include "room/RoomStateData.h"
#include "room/RoomStateEntry.h"
#include "room/ScrollData.h"
#include "shell/RomFile.h"

namespace {

using fixtures::RomBuilder;

// Distinct bytes, so a swapped or shifted field shows.
std::vector<uint8_t> Pattern(size_t n, uint8_t start) {
  // 17 is odd, so up to 256 bytes are all distinct even as the sum wraps past 255; Pattern(3, 1)
  // is 1, 18, 35.
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(start + 17 * i);
  return v;
}

TEST(RoomRecords, FieldsSitAtTheirOffsets) {
  // Index at byte 0, area 1, width 4, height 5, special graphics 8, and the door list pointer
  // little-endian in bytes 9-10, so 0x7B, 0x92 reads 0x927B.
  const auto h = room::RoomHeader::Read(std::vector<uint8_t>{0x81, 2, 3, 4, 5, 6, 7, 8, 9, 0x7B, 0x92});
  EXPECT_EQ(h.Index, 0x81);
  EXPECT_EQ(h.Area, 2);
  EXPECT_EQ(h.Width, 5);
  EXPECT_EQ(h.Height, 6);
  EXPECT_EQ(h.SpecialGfx, 9);
  EXPECT_EQ(h.DoorListPtr, 0x927B);
  // Indexes 0x81 and 0x7F sit on either side of 0x80 and give different enemy population banks.
  EXPECT_EQ(room::EnemyPopulationBankFor(h.Index), 0xA2);
  EXPECT_EQ(room::EnemyPopulationBankFor(0x7F), 0xA1);

  // State data is 26 bytes; the level data pointer takes three bytes and the other pointers two,
  // each little-endian.
  const auto s = room::RoomStateData::Read(Pattern(26, 1));
  const auto raw = Pattern(26, 1);
  EXPECT_EQ(s.LevelDataPtr, raw[0] | raw[1] << 8 | raw[2] << 16);
  EXPECT_EQ(s.Tileset, raw[3]);
  EXPECT_EQ(s.MusicTrack, raw[5]);
  EXPECT_EQ(s.FxPtr, raw[6] | raw[7] << 8);
  EXPECT_EQ(s.Layer2Scroll, raw[12] | raw[13] << 8);
  EXPECT_EQ(s.PlmSetPtr, raw[20] | raw[21] << 8);
  EXPECT_EQ(s.SetupAsmPtr, raw[24] | raw[25] << 8);

  // The destination room is read little-endian from bytes 0-1, the direction from byte 3, the
  // screen Y from byte 7 and the spawn distance from bytes 8-9.
  const auto d =
      room::DoorRecord::Read(std::vector<uint8_t>{0xF8, 0x91, 0x40, 0x05, 1, 2, 3, 4, 0x00, 0x80, 0, 0});
  EXPECT_EQ(d.DestRoom, 0x91F8);
  EXPECT_EQ(d.Direction, 5);
  EXPECT_TRUE(d.HasDoorCap());
  EXPECT_EQ(d.ScreenY, 4);
  EXPECT_EQ(d.SpawnDistance, 0x8000);

  // Six bytes: the id, X, Y and a two-byte variable. Coordinates 250 and 248 read as blocks -6 and
  // -8, 256 less, while 247 stays as it is.
  const auto p = room::PLMPopulationEntry::Read(std::vector<uint8_t>{0x6F, 0xB7, 250, 248, 0x34, 0x12});
  EXPECT_EQ(p.Plm, 0xB76F);
  EXPECT_EQ(room::PlmBlockCoordinate(p.X), -6);
  EXPECT_EQ(room::PlmBlockCoordinate(p.Y), -8);
  EXPECT_EQ(room::PlmBlockCoordinate(247), 247);
  EXPECT_EQ(p.Variable, 0x1234);
}

TEST(RoomRecords, ShortInputReadsZerosAndShortOutputIsRefused) {
  // Two bytes fill only the index and the area; the door list pointer lies past the end and reads
  // 0.
  const auto h = room::RoomHeader::Read(std::vector<uint8_t>{1, 2});
  EXPECT_EQ(h.Area, 2);
  EXPECT_EQ(h.DoorListPtr, 0);
  std::vector<uint8_t> small(25, 0xAA);
  // 25 bytes is one short of the record; the refused write leaves every one of them as it was.
  EXPECT_FALSE(room::RoomStateData{}.Write(small));
  EXPECT_EQ(small, std::vector<uint8_t>(25, 0xAA));
  std::vector<uint8_t> five(5);
  // A PLM entry needs six bytes.
  EXPECT_FALSE(room::PLMPopulationEntry{}.Write(five));
}

// Every fixed record read from an image file and written back gives the same bytes, with and
// without a copier header; a changed record lands on its own bytes only.
template <class Record>
void RoundTripOnImage(bool header, int32_t pc, uint8_t seed) {
  SCOPED_TRACE(::testing::Message() << "header " << header << " size " << Record::kSize);
  fixtures::TempDir dir;
  // With a header the file holds 512 more bytes; opening with rom.RomBase() lets the same pc reach
  // the pattern either way.
  RomBuilder rom(fixtures::kLoRomSize, header);
  const auto bytes = Pattern(Record::kSize, seed);
  rom.WritePc(pc, bytes);
  const auto path = rom.SaveIn(dir);

  auto file = shell::RomFile::Open(path, rom.RomBase(), shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(file);
  const auto rec = room::ReadRecord<Record>(*file, pc);
  const auto back = rec.Bytes();
  // Bytes must reproduce the pattern exactly, so no byte is lost or moved between Read and Bytes.
  EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
  ASSERT_TRUE(room::WriteRecord(*file, pc, rec));
  ASSERT_TRUE(file->Flush());
  // Writing the unchanged record back leaves the whole file identical to the builder's image.
  EXPECT_EQ(fixtures::ReadFileBytes(path), rom.FileBytes());

  const auto changed = Record::Read(Pattern(Record::kSize, static_cast<uint8_t>(seed + 1)));
  ASSERT_TRUE(room::WriteRecord(*file, pc, changed));
  file->Flush();
  // A copy of the builder given the same change is the expectation, so any changed byte outside
  // the record fails the test.
  auto expected = rom;
  expected.WriteRecordPc(pc, changed);
  EXPECT_EQ(fixtures::ReadFileBytes(path), expected.FileBytes());
  // A record that would end past the file is refused.
  EXPECT_FALSE(room::WriteRecord(*file, static_cast<int64_t>(rom.Size()) - 1, changed));
}

// Each type is tried at its own offset with its own seed, once without and once with a header.
TEST(RoomRecords, ByteExactRoundTripOnImages) {
  for (bool header : {false, true}) {
    RoundTripOnImage<room::RoomHeader>(header, 0x791F8, 3);
    RoundTripOnImage<room::RoomStateData>(header, 0x79213, 40);
    RoundTripOnImage<room::DoorRecord>(header, 0x18916, 90);
    RoundTripOnImage<room::EnemyPopulationEntry>(header, 0x108000, 120);
    RoundTripOnImage<room::PLMPopulationEntry>(header, 0x78000, 200);
  }
}

// The layout follows the length: 2 bytes are the condition alone, 4 add a state pointer, and 5, 6
// and 8 hold one, two or four parameters before it; the condition is little-endian. Lengths 0, 1
// and 3 are refused.
TEST(RoomStateEntry, LayoutsByLength) {
  struct Case {
    std::vector<uint8_t> bytes;
    size_t params;
    std::optional<uint16_t> ptr;
  } cases[] = {
      {{0xE6, 0xE5}, 0, std::nullopt},
      {{0xFF, 0xE5, 0x34, 0x92}, 0, 0x9234},
      {{0x12, 0xE6, 0x1F, 0x00, 0xA0}, 1, 0xA000},
      {{0xEB, 0xE5, 0x18, 0x8A, 0x56, 0x98}, 2, 0x9856},
      {{0x77, 0xFF, 1, 2, 3, 4, 0x00, 0x81}, 4, 0x8100},
  };
  for (const auto& c : cases) {
    const auto e = room::RoomStateEntry::Read(c.bytes);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Param.size(), c.params);
    EXPECT_EQ(e->StatePtr, c.ptr);
    EXPECT_EQ(e->Length(), c.bytes.size());
    EXPECT_EQ(e->Bytes(), c.bytes);
  }
  for (size_t bad : {0u, 1u, 3u}) EXPECT_FALSE(room::RoomStateEntry::Read(std::vector<uint8_t>(bad)));

  // The default entry's record follows it; others are in bank $8F (an address below $8000 as well).
  room::RoomStateEntry def;
  // The default entry is just its two-byte condition, so its record starts two bytes later:
  // 0x79203 becomes 0x79205.
  EXPECT_EQ(def.StateDataPc(0x79203), 0x79205);
  room::RoomStateEntry e{.Condition = 0xE612, .Param = {1}, .StatePtr = 0x9234};
  // Bank $8F begins at 0x78000 in the file, so 0x9234 maps to 0x78000 + 0x1234. A pointer below
  // $8000 with the same low bits lands on the same place.
  EXPECT_EQ(e.StateDataPc(0), 0x79234);
  e.StatePtr = 0x1234;
  EXPECT_EQ(e.StateDataPc(0), 0x79234);
}

TEST(LevelData, ReadTakesNFromTheSizeWordAndLayer2WhenLonger) {
  // N = 2: size word 4, two words, two BTS bytes (3N + 2 = 8 bytes); more bytes mean a layer 2.
  const std::vector<uint8_t> noL2 = {4, 0, 0x01, 0x80, 0xFF, 0x13, 7, 8};
  auto d = room::LevelData::Read(noL2);
  EXPECT_EQ(d.Layer1, (std::vector<uint16_t>{0x8001, 0x13FF}));
  EXPECT_EQ(d.Bts, (std::vector<uint8_t>{7, 8}));
  // Without a layer 2 the layer holds a single 0, which HasLayer2 treats as none.
  EXPECT_EQ(d.Layer2, std::vector<uint16_t>{0});
  EXPECT_FALSE(d.HasLayer2());
  EXPECT_EQ(d.Bytes(), noL2);

  auto withL2 = noL2;
  // Two more words and a closing 0 make 13 bytes, 5N + 3 for N = 2.
  withL2.insert(withL2.end(), {0x22, 0x01, 0x33, 0x02, 0x00});
  d = room::LevelData::Read(withL2);
  EXPECT_EQ(d.Layer2, (std::vector<uint16_t>{0x0122, 0x0233}));
  EXPECT_EQ(d.Bytes(), withL2);  // 5N + 3 with its closing 0

  // One byte beyond 3N + 2 already counts as a layer 2; its missing bytes read as 0.
  auto oneMore = noL2;
  oneMore.push_back(0x44);
  d = room::LevelData::Read(oneMore);
  // The single extra byte becomes the low byte of the first word.
  EXPECT_EQ(d.Layer2, (std::vector<uint16_t>{0x0044, 0}));

  // A size word larger than the data: the blocks beyond it read as 0, never past the buffer.
  d = room::LevelData::Read(std::vector<uint8_t>{0x00, 0x02, 5});
  EXPECT_EQ(d.Layer1.size(), 256u);
  EXPECT_EQ(d.Layer1[0], 5);
  EXPECT_EQ(d.Bts[255], 0);
  // An odd size word rounds down.
  EXPECT_EQ(room::LevelData::Read(std::vector<uint8_t>{5, 0, 1, 2, 3, 4, 5, 6, 7}).Layer1.size(), 2u);
  // Empty input gives no blocks rather than failing.
  EXPECT_TRUE(room::LevelData::Read({}).Layer1.empty());
}

// The saver writes the size word from the Layer1 count, then BTS and layer 2 fitted to that count:
// 2 + 512 + 256 + 512 + 1 = 1283 bytes for 256 blocks.
TEST(LevelData, SaverFormUsesLayer1Count) {
  room::LevelData d;
  d.Layer1.assign(256, 0x8123);
  d.Bts.assign(10, 3);         // short: padded with 0
  d.Layer2.assign(300, 0x44);  // long: cut to N
  const auto b = d.Bytes();
  ASSERT_EQ(b.size(), 5u * 256 + 3);
  EXPECT_EQ(b[0] | b[1] << 8, 512);
  // b[2 + 512 + 9] is the tenth and last BTS byte set; the next is padding.
  EXPECT_EQ(b[2 + 512 + 9], 3);
  EXPECT_EQ(b[2 + 512 + 10], 0);
  EXPECT_EQ(b.back(), 0);
  const auto again = room::LevelData::Read(b);
  EXPECT_EQ(again.Layer1, d.Layer1);
  // Reading back gives a 256-word layer 2, the length it was cut to.
  EXPECT_EQ(again.Layer2.size(), 256u);

  // A single 0 as layer 2 drops it from the output: 3N + 2 = 770 bytes.
  d.Layer2 = {0};
  EXPECT_EQ(d.ByteSize(), 3u * 256 + 2);
  // More than kMaxBlocks makes the data unwritable: ByteSize 0 and no bytes at all.
  d.Layer1.assign(room::LevelData::kMaxBlocks + 1, 0);
  EXPECT_EQ(d.ByteSize(), 0u);
  EXPECT_TRUE(d.Bytes().empty());
}

TEST(LevelBlockWord, BitsAndBlockTypeNames) {
  // The top four bits are the type, bit 11 the Y flip, bit 10 the X flip and the low ten bits the
  // block number: 0x9C05 splits as 9, both flips, 5.
  const room::LevelBlockWord w{0x9C05};  // type 9, Y flip, X flip, block 5
  EXPECT_EQ(w.BlockNumber(), 5);
  EXPECT_TRUE(w.XFlip());
  EXPECT_TRUE(w.YFlip());
  EXPECT_EQ(w.Type(), room::BlockType::Door);
  // Solid (8) in the top bits gives 0x8C05, clearing the X flip 0x8805, and block 0x3FF 0x8BFF.
  EXPECT_EQ(w.WithType(room::BlockType::Solid).WithXFlip(false).WithBlockNumber(0x3FF).Value, 0x8BFF);
  EXPECT_EQ(room::LevelBlockWord{}.WithYFlip(true).Value, 0x0800);

  const char* names[] = {"Air",    "Slope",      "Air (X-Ray)", "Treadmill", "Air (Shot)", "H-Copy",
                         "Unused", "Air (Bomb)", "Solid",       "Door",      "Spike",      "Crumble",
                         "Shot",   "V-Copy",     "Grapple",     "Bomb"};
  // The names table is indexed by each type's numeric value, 0 to 15.
  for (int t = 0; t < 16; ++t) EXPECT_EQ(room::BlockTypeName(static_cast<room::BlockType>(t)), names[t]);
}

TEST(ScrollData, SizedByTheFullProduct) {
  // 16 x 16 screens is 256 bytes, not the low eight bits of the product.
  std::vector<uint8_t> src(300, 2);
  // 300 bytes are offered; only the 256 needed are taken.
  const auto s = room::ScrollData::Read(src, 16, 16);
  EXPECT_EQ(s.Screens.size(), 256u);
  // A source shorter than width times height is padded with 0.
  EXPECT_EQ(room::ScrollData::Read(std::vector<uint8_t>{1, 2}, 2, 2).Screens,
            (std::vector<uint8_t>{1, 2, 0, 0}));
  std::vector<uint8_t> out(255);
  // A 255-byte buffer is one short of the table, so the write is refused.
  EXPECT_FALSE(s.Write(out));
}

TEST(ScrollData, RoundTripOnImage) {
  fixtures::TempDir dir;
  RomBuilder rom;
  const std::vector<uint8_t> screens = {0, 1, 2, 1, 0, 2};
  // Bank $8F at $A000 is file offset 0x7A000 in a headerless image opened with RomBase 1.
  rom.AddScrollData(0x8FA000, screens);
  const auto path = rom.SaveIn(dir);
  auto file = shell::RomFile::Open(path, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(file);
  // Six bytes read as a table three screens wide and two high.
  const auto s = room::ScrollData::Read(file->Read(0x7A000, 6), 3, 2);
  EXPECT_EQ(s.Screens, screens);
  ASSERT_TRUE(file->Write(0x7A000, s.Bytes()));
  file->Flush();
  // Writing the table back leaves the file unchanged.
  EXPECT_EQ(fixtures::ReadFileBytes(path), rom.FileBytes());
}

TEST(RoomStateData, Layer2ScrollNibbles) {
  room::RoomStateData s;
  // The low byte holds X and the high byte Y; in each byte the high nibble is the bar value, with
  // 0 shown as 16, and the low nibble the kind, so 0x01 gives 16 and kind 1.
  s.Layer2Scroll = 0x0101;
  EXPECT_EQ(room::Layer2ScrollBarValue(s.Layer2ScrollX()), 16);
  EXPECT_EQ(room::Layer2ScrollBarValue(s.Layer2ScrollY()), 16);
  EXPECT_EQ(room::Layer2Kind(s.Layer2ScrollX()), 1);
  // Layer2ScrollByte reverses it: a bar value of 16 is stored as nibble 0.
  EXPECT_EQ(room::Layer2ScrollByte(16, 1), 0x01);
  s.Layer2Scroll = 0xC0D1;
  // 0xC0D1 splits as X 0xD1, bar 13, and Y 0xC0, bar 12.
  EXPECT_EQ(room::Layer2ScrollBarValue(s.Layer2ScrollX()), 13);
  EXPECT_EQ(room::Layer2ScrollBarValue(s.Layer2ScrollY()), 12);
  EXPECT_EQ(room::Layer2ScrollByte(13, 1), 0xD1);
  // A default state has no scroll table; a ScrollPtr of 0x8000 counts as one.
  EXPECT_FALSE(s.HasScrollTable());
  s.ScrollPtr = 0x8000;
  EXPECT_TRUE(s.HasScrollTable());
}

}  // namespace
