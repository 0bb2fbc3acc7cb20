/*
 * Exercises the room FX list in bank $83 and the helpers around it. It checks the 16-byte entry
 * layout and reloading a room's list, with the row of the entry door selected or the last row when
 * none matches. It also covers reading the FX text file of type and blend names in blocks and the
 * rules mapping an FX type or blend to a list row and back. The remaining checks cover when liquid
 * speed and delay apply, where the liquid bars go, and the population tag, storable id and door
 * helpers.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "objects/DoorSelect.h"
#include "objects/Fx1List.h"
#include "objects/PopulationEdit.h"

namespace {

using objects::FX1Entry;

// Writes the bytes unchanged in binary mode into the temporary folder, truncating any file already
// there, and returns its path.
std::filesystem::path WriteFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const std::filesystem::path p = dir.filePath(name).toStdString();
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// An image of `size` zero bytes with FX entries planted at $83:ptr.
struct FxImage {
  std::vector<uint8_t> bytes;
  explicit FxImage(size_t size = 0x20000) : bytes(size, 0) {}
  void Put(uint16_t ptr, const std::vector<FX1Entry>& list) {
    // $83:8000 sits at $18000 in a headerless LoRom image, so pointer $9000 lands at $19000, and
    // each entry follows 16 bytes after the last.
    size_t at = 0x18000 + (ptr - 0x8000);
    for (const auto& e : list) {
      e.Write(std::span<uint8_t, 16>(bytes.data() + at, 16));
      at += 16;
    }
  }
  std::filesystem::path Save(const QTemporaryDir& dir) const {
    return WriteFile(dir, "fx.sfc", std::string(bytes.begin(), bytes.end()));
  }
};

// Fixes the FX type and blend so that entries differ only by door and base height.
FX1Entry Entry(uint16_t door, uint16_t baseY = 0) {
  FX1Entry e;
  e.Door = door;
  e.LiquidBaseY = baseY;
  e.FxType = 0x06;
  e.PaletteBlend = 0x0C;
  return e;
}

TEST(FX1Entry, BytesRoundTripAtTheirOffsets) {
  const std::array<uint8_t, 16> raw{0x3C, 0x8A, 0x10, 0x02, 0xFF, 0xFF, 0x40, 0x00,
                                    0x05, 0x06, 0x02, 0x04, 0x81, 0x03, 0x02, 0x0C};
  // Words are little-endian: the door is bytes 0-1, the base Y bytes 2-3, the target 4-5, the
  // speed 6-7, the delay byte 8, the type byte 9, the flags byte 12 and the blend byte 15.
  const FX1Entry e = FX1Entry::Read(raw);
  EXPECT_EQ(e.Door, 0x8A3C);
  EXPECT_EQ(e.LiquidBaseY, 0x0210);
  EXPECT_EQ(e.LiquidTargetY, 0xFFFF);
  EXPECT_EQ(e.LiquidSpeed, 0x0040);
  EXPECT_EQ(e.LiquidDelay, 5);
  EXPECT_EQ(e.FxType, 6);
  EXPECT_EQ(e.LiquidFlags, 0x81);
  EXPECT_EQ(e.PaletteBlend, 0x0C);
  // back starts zeroed, so matching raw shows that Write sets all 16 bytes, including bytes 10,
  // 11, 13 and 14 that are not checked above.
  std::array<uint8_t, 16> back{};
  e.Write(back);
  EXPECT_EQ(back, raw);
}

TEST(ReloadFX1Data, SelectsTheEntryDoorElseTheLastRow) {
  QTemporaryDir dir;
  FxImage img;
  img.Put(0x9000, {Entry(0x8A3C, 0x100), Entry(0x8B00, 0x200), Entry(0x0000, 0x300)});
  auto rom = shell::RomFile::Open(img.Save(dir), 1);
  ASSERT_TRUE(rom);
  objects::Fx1State fx;
  // The three-entry list ends at the $0000 door, which is kept as its last row. The entry door
  // 0x18B00 selects the $8B00 row, and 0x1234 matches none, so the last row is chosen.
  objects::ReloadFX1Data(fx, *rom, 0x9000, 0x18B00);
  EXPECT_EQ(fx.FX1Present, -1);
  EXPECT_EQ(fx.DoorRows, (std::vector<std::string>{"$8A3C", "$8B00", "$0000"}));
  EXPECT_EQ(fx.SelectedRow, 1);
  EXPECT_EQ(fx.CurrentFX1BaseY(), 0x200);
  EXPECT_EQ(fx.FXDoorSelect, "8B00");
  objects::ReloadFX1Data(fx, *rom, 0x9000, 0x1234);
  EXPECT_EQ(fx.SelectedRow, 2);
  EXPECT_EQ(fx.CurrentFX1.Door, 0x0000);
  EXPECT_EQ(fx.CurrentFX1BaseY(), 0x300);
}

TEST(ReloadFX1Data, NoPointerAndUnterminatedLists) {
  QTemporaryDir dir;
  FxImage img;
  // A list with no closing door runs to the end of bank $83 and stops there.
  for (uint16_t p = 0xFF00; p != 0; p = static_cast<uint16_t>(p + 16)) img.Put(p, {Entry(0x8A3C)});
  auto rom = shell::RomFile::Open(img.Save(dir), 1);
  ASSERT_TRUE(rom);
  objects::Fx1State fx;
  objects::ReloadFX1Data(fx, *rom, 0xFF00, 0);
  EXPECT_EQ(fx.FX1Entries.size(), 16u);
  // A zero pointer or one below $8000 means no FX list: one "$FFFF" placeholder row, with the
  // pointer still recorded.
  for (uint16_t ptr : {0x0000, 0x1234}) {
    objects::ReloadFX1Data(fx, *rom, ptr, 0);
    EXPECT_EQ(fx.FX1Present, 0);
    EXPECT_EQ(fx.DoorRows, std::vector<std::string>{"$FFFF"});
    EXPECT_EQ(fx.SelectedRow, 0);
    EXPECT_EQ(fx.StateFxPtr, ptr);
  }
  // An image that ends inside the list stops at its end.
  FxImage small;
  small.Put(0x9000, {Entry(0x8A3C), Entry(0x8B00), Entry(0x8C00)});
  // The file keeps only 40 bytes of the list: two whole entries and 8 bytes of the third, which is
  // dropped.
  small.bytes.resize(0x18000 + 0x1000 + 40);
  auto rom2 = shell::RomFile::Open(small.Save(dir), 1);
  objects::ReloadFX1Data(fx, *rom2, 0x9000, 0);
  EXPECT_EQ(fx.FX1Entries.size(), 2u);
}

TEST(ReadFx1Types, BlocksWithEitherLineEnd) {
  QTemporaryDir dir;
  for (const char* eol : {"\r\n", "\n"}) {
    const std::string e = eol;
    // Blank lines split the file into three blocks: type names, then blend A, then blend B.
    const auto p = WriteFile(dir, "fx1.txt", "None" + e + "Lava" + e + e + "A0" + e + "A2" + e + e + "B0");
    const auto t = objects::ReadFx1Types(p);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Types, (std::vector<std::string>{"None", "Lava"}));
    EXPECT_EQ(t->BlendA, (std::vector<std::string>{"A0", "A2"}));
    EXPECT_EQ(t->BlendB, std::vector<std::string>{"B0"});
  }
  // An empty first line makes its block empty; a short file fills what it reaches.
  const auto t = objects::ReadFx1Types(WriteFile(dir, "fx2.txt", "\r\nA0\r\n"));
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->Types.empty());
  EXPECT_EQ(t->BlendA, std::vector<std::string>{"A0"});
  EXPECT_TRUE(t->BlendB.empty());
  EXPECT_FALSE(objects::ReadFx1Types(dir.filePath("missing.txt").toStdString()));
}

TEST(FxRows, TypeAndBlendRules) {
  objects::Fx1Types t;
  auto& types = t.Types;
  // Rows without a hex prefix stand for twice their index. Row 20 is named so that it only looks
  // like type $CE.
  for (int r = 0; r < 23; ++r) types.push_back(r == 20 ? "CE named row" : "row" + std::to_string(r));
  types.push_back("30 - Fireflea");
  EXPECT_EQ(objects::FxTypeRow(t, 0x2C), 22);
  EXPECT_EQ(objects::FxTypeRow(t, 0x03), 2);  // 1.5 goes to the even row
  // Row 23's "30 - " prefix claims type $30, which half of $30 would otherwise place at row 24.
  EXPECT_EQ(objects::FxTypeRow(t, 0x30), 23);
  // A named row that happens to start with hex digits does not stand for that type.
  EXPECT_EQ(objects::FxTypeRow(t, 0xCE), 24);
  EXPECT_EQ(types.back(), "CE - Unknown");
  EXPECT_EQ(objects::FxTypeRow(t, 0xCE), 24);
  EXPECT_EQ(objects::FxTypeOfRow(t, 20), 0x28);
  EXPECT_EQ(objects::FxTypeOfRow(t, 23), 0x30);
  EXPECT_EQ(objects::FxTypeOfRow(t, 24), 0xCE);
  // A short file: a type it has no row for gets an added row, which reads back as that type.
  objects::Fx1Types shortList{{"a", "b"}, {}, {}};
  EXPECT_EQ(objects::FxTypeRow(shortList, 0x10), 2);
  EXPECT_EQ(shortList.Types.back(), "10 - Unknown");
  EXPECT_EQ(objects::FxTypeOfRow(shortList, 1), 0x02);
  EXPECT_EQ(objects::FxTypeOfRow(shortList, 2), 0x10);
  EXPECT_FALSE(objects::FxTypeOfRow(shortList, 3));
  // With a 10-row list, blends 4 and 5 both give row 2, $40 would be row 32 and is held at the
  // last row 9, and an empty list gives -1.
  EXPECT_EQ(objects::FxBlendRow(10, 4), 2);
  EXPECT_EQ(objects::FxBlendRow(10, 5), 2);
  EXPECT_EQ(objects::FxBlendRow(10, 0x40), 9);
  EXPECT_EQ(objects::FxBlendRow(0, 2), -1);
}

TEST(LiquidRule, SpeedAndDelayOnlyForAMovingLiquid) {
  // Speed and delay apply only when the target differs from the base and is not $FFFF, in either
  // letter case.
  EXPECT_TRUE(objects::LiquidSpeedDelayEnabled("0100", "0200"));
  EXPECT_FALSE(objects::LiquidSpeedDelayEnabled("0100", "0100"));
  EXPECT_FALSE(objects::LiquidSpeedDelayEnabled("0100", "FFFF"));
  EXPECT_FALSE(objects::LiquidSpeedDelayEnabled("0100", "ffff"));
}

TEST(LiquidBars, PlacedAtTheBaseHeight) {
  // The top is the base scaled by the second argument over 16: $100 × 32 / 16 = $200. The bars are
  // as tall as the third argument. With the flag clear, the right bar starts 8 pixels before that
  // width, 1024 − 8 = 1016, and with it set 8 before the last argument, 700 − 8 = 692.
  auto b = objects::PlaceLiquidBars(0x100, 32, 1024, 512, false, 700);
  EXPECT_EQ(b.Layer3Picture1.top, 0x200);
  EXPECT_EQ(b.Layer3Picture1.width, 8);
  EXPECT_EQ(b.Layer3Picture1.height, 1024);
  EXPECT_EQ(b.Layer3Picture2.left, 1016);
  EXPECT_EQ(b.Layer3Picture2.width, 9);
  b = objects::PlaceLiquidBars(0x100, 16, 4096, 512, true, 700);
  EXPECT_EQ(b.Layer3Picture1.top, 0x100);
  EXPECT_EQ(b.Layer3Picture2.left, 692);
}

TEST(ObjectEditors, TagsDoorsAndStorableEntries) {
  EXPECT_EQ(objects::PopulationIndexFromTag("3", 4), 3);
  // A tag must be plain decimal digits naming an index below the count. Signs, spaces, letters and
  // out-of-range numbers are refused.
  for (const char* bad : {"", "4", "-1", "1a", " 1", "999999"})
    EXPECT_FALSE(objects::PopulationIndexFromTag(bad, 4)) << bad;
  // Species $FFFF and ids below $8000 cannot be stored, nor can PLM type $0000.
  EXPECT_FALSE(objects::IsStorableSpecies(0xFFFF));
  EXPECT_FALSE(objects::IsStorableSpecies(0x7FFF));
  EXPECT_TRUE(objects::IsStorableSpecies(0xCEBF));
  EXPECT_FALSE(objects::IsStorablePlmType(0x0000));
  EXPECT_TRUE(objects::IsStorablePlmType(0xC842));

  const uint16_t doors[] = {0x8A3C, 0x8B00};
  // Each door is listed with its two-digit index and word. An empty room still shows one $0000
  // row.
  EXPECT_EQ(objects::DoorListRows(doors), (std::vector<std::string>{"Door $00 - $8A3C", "Door $01 - $8B00"}));
  EXPECT_EQ(objects::DoorListRows({}), std::vector<std::string>{"Door $00 - $0000"});
  const std::vector<uint16_t> layer1{0x9000, 0x1000, 0x9000};
  const std::vector<uint8_t> bts{1, 1, 7};
  // A block whose layer-1 word has top nibble 9 is a door, and its BTS byte picks the door: block
  // 0's BTS 1 is below the door count 2, so door 1 is shown.
  EXPECT_EQ(objects::DoorToShow(layer1, bts, 0, 2), 1);
  EXPECT_EQ(objects::DoorToShow(layer1, bts, 1, 2), 0);  // not a door block
  EXPECT_EQ(objects::DoorToShow(layer1, bts, 2, 2), 0);  // names no door of the room
  EXPECT_EQ(objects::DoorToShow(layer1, bts, 5, 2), 0);  // outside the level
  // Without BTS bytes no block can name a door, so the first door is shown.
  EXPECT_EQ(objects::DoorToShow(layer1, {}, 0, 2), 0);
}

}  // namespace
