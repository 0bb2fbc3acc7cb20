// Species records read and written in place, the box texts they show as, the weakness byte, the two
// weapon tables, and the bank checks that keep typed pointers out of other data.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "enemy_species_fixture.h"
#include "fixtures/TempDir.h"
#include "objects/EnemySpecies.h"
#include "objects/InfoFiles.h"
#include "fixtures/DataFiles.h"

namespace {

using namespace enemy_test;
using Bytes = std::vector<uint8_t>;

// Each test gets its own temporary image with the fixture's species planted. RomBase is taken from
// the builder, so when a copier header is added, every offset the code under test computes moves
// with it.
struct Image {
  fixtures::TempDir dir;
  shell::ShellState shell;
  explicit Image(bool extended = false, bool copierHeader = false) {
    fixtures::RomBuilder rom(fixtures::kLoRomSize, copierHeader);
    PlantSpecies(rom, extended);
    shell.RomPath = rom.SaveIn(dir);
    shell.RomBase = static_cast<int16_t>(rom.RomBase());
  }
  // Reads the whole image back, so a test can compare every byte before and after a write and show
  // that nothing but the intended bytes changed.
  Bytes File() const { return fixtures::ReadFileBytes(shell.RomPath); }
};

TEST(EnemySpeciesRecord, BoxTextsShowAndPadAsTheBoxesDo) {
  // With seed $11 the header's first bytes are $11 then $18, and the size box shows that word high
  // byte first as "1811".
  const objects::SpeciesHeaderTexts texts = objects::SpeciesHeaderToTexts(kHeaderA);
  // A word high byte first, a byte as two digits, the graphics pointer bank first.
  EXPECT_EQ(texts[objects::kBoxGfxSize], "1811");
  EXPECT_EQ(texts[objects::kBoxAiBank], "A3");
  EXPECT_EQ(texts[objects::kBoxGfxPointer], "AB8000");
  EXPECT_EQ(texts[objects::kBoxNamePointer], "F000");
  // The texts of kHeaderA parse back to exactly its bytes, so an unedited header saves unchanged.
  EXPECT_EQ(objects::SpeciesHeaderFromTexts(texts), kHeaderA);

  struct Case {
    int box;
    const char* text;
    Bytes bytes;  // at the box's offset
  } cases[] = {
      {objects::kBoxGfxSize, "1A", {0x1A, 0x00}},
      {objects::kBoxGfxSize, "", {0x00, 0x00}},
      {objects::kBoxGfxPointer, "8000", {0x00, 0x80, 0x00}},
      {objects::kBoxAiBank, "F", {0x0F}},
      {objects::kBoxDrops, "1.", {0x01, 0x00}},  // read up to the first character that is no digit
  };
  // Each case edits one box in a copy of the texts and checks only that box's bytes. A short text
  // is taken as a number and stored little-endian at the box's width, so "8000" in the three-byte
  // pointer box leaves the bank byte $00 and an empty box stores zero.
  for (const Case& c : cases) {
    objects::SpeciesHeaderTexts t = texts;
    t[static_cast<size_t>(c.box)] = c.text;
    const objects::SpeciesHeaderBytes b = objects::SpeciesHeaderFromTexts(t);
    const uint8_t at = objects::kSpeciesHeaderBoxes[static_cast<size_t>(c.box)].offset;
    EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + static_cast<long>(c.bytes.size())), c.bytes) << c.text;
  }
}

TEST(EnemySpeciesRecord, WeaknessByteShowsAndSavesAsTheBoxes) {
  struct Case {
    uint8_t read;
    objects::Weakness shown;
    uint8_t saved;
  } cases[] = {
      {0x42, {2, false, false}, 0x02},  // bits 4-6 are not kept
      {0xFF, {0, false, true}, 0xFF},
      {0x08, {8, false, false}, 0x08},
      {0x84, {4, true, false}, 0x84},
      {0x8F, {15, true, false}, 0x8F},
  };
  // The low nibble is shown as the value and bit 7 as the second field. $FF alone decodes as the
  // third field set with value 0. Encoding the shown form gives the read byte back except for bits
  // 4-6, so $42 saves as $02.
  for (const Case& c : cases) {
    EXPECT_EQ(objects::DecodeWeakness(c.read), c.shown) << int(c.read);
    EXPECT_EQ(objects::EncodeWeakness(c.shown), c.saved) << int(c.read);
  }
  EXPECT_EQ(objects::EncodeWeakness({3, true, true}), 0xFF);  // freezing wins
}

TEST(EnemySpeciesRecord, BothWeaponTablesReadTheirRows) {
  const auto short22 = objects::WeaponRows(false), long26 = objects::WeaponRows(true);
  ASSERT_EQ(short22.size(), 22u);
  ASSERT_EQ(long26.size(), 26u);
  EXPECT_EQ(short22[12], "Missiles");
  EXPECT_EQ(short22[21], "Unused");
  EXPECT_EQ(long26[11], "Wave / Ice / Plasma");
  EXPECT_EQ(long26[12], "Spazer / Plasma");
  EXPECT_EQ(long26[15], "Wave / Ice / Spazer / Plasma");
  EXPECT_EQ(long26[16], "Speedbooster");
  EXPECT_EQ(long26[22], "Missiles");
  EXPECT_EQ(long26[25], "Power Bombs");

  // Only the image where the fixture wrote the mark word reports the 26-row table as switched on.
  Image plain(false), extended(true);
  EXPECT_FALSE(objects::ReadExtendedWeaponList(plain.shell));
  EXPECT_TRUE(objects::ReadExtendedWeaponList(extended.shell));
  // "Missiles" is row 12 of the short table and row 22 of the long one.
  EXPECT_EQ(objects::ReadWeaknessByte(plain.shell, kWeakA, 12, 22), 0xFF);
  // In the 26-row layout, species A's byte at row 22 is $84, the value planted for "Missiles"
  // there.
  EXPECT_EQ(objects::ReadWeaknessByte(extended.shell, kWeakA, 22, 26), 0x84);
  // A row equal to the row count is outside the table and reads as nothing.
  EXPECT_EQ(objects::ReadWeaknessByte(extended.shell, kWeakA, 26, 26), std::nullopt);

  const Bytes before = extended.File();
  // The write goes to the table start plus the row, and the whole-file comparison shows no other
  // byte moved.
  ASSERT_EQ(objects::WriteWeaknessByte(extended.shell, kWeakA, 22, 26, 0x03), objects::SpeciesWrite::Ok);
  Bytes want = before;
  want[static_cast<size_t>(B4Pc(kWeakA) + 22)] = 0x03;
  EXPECT_EQ(extended.File(), want);
}

TEST(EnemySpeciesRecord, ReadsAndWritesInPlaceBehindACopierHeader) {
  // The image carries a 512-byte copier header, so every record sits 512 bytes later in the file
  // than its bank address implies.
  Image img(false, true);
  ASSERT_EQ(objects::ReadSpeciesHeader(img.shell, kSpeciesA), kHeaderA);
  EXPECT_EQ(objects::ReadEnemyName(img.shell, kNameB), "WAVER     ");
  EXPECT_EQ(objects::ReadEnemyDrops(img.shell, kDropsA), (std::array<uint8_t, 6>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));

  const Bytes before = img.File();
  objects::SpeciesHeaderBytes h = kHeaderB;
  h[4] = 0x99;
  ASSERT_EQ(objects::WriteSpeciesHeader(img.shell, kSpeciesA, h), objects::SpeciesWrite::Ok);
  ASSERT_EQ(objects::WriteEnemyDrops(img.shell, kDropsB, {9, 8, 7, 6, 5, 4}), objects::SpeciesWrite::Ok);
  Bytes want = before;
  // The first species' record is replaced in place by the second's bytes, with byte 4 changed. The
  // +512 skips the copier header.
  std::copy(h.begin(), h.end(), want.begin() + 512 + HeaderPc(kSpeciesA));
  const Bytes drops = {9, 8, 7, 6, 5, 4};
  std::copy(drops.begin(), drops.end(), want.begin() + 512 + B4Pc(kDropsB));
  EXPECT_EQ(img.File(), want);
}

TEST(EnemySpeciesRecord, PointersOutsideTheirBankAreRefusedBeforeAnyWrite) {
  struct Id {
    uint16_t id;
    bool editable;
  } ids[] = {{0x7FFF, false}, {0x0000, false}, {0x8000, true}, {0xFFC0, true}, {0xFFC1, false}, {0xFFFF, false}};
  // Ids run from $8000 to $FFC0. $FFC0 is the highest start whose record still ends inside the
  // bank, and $FFC1 would cross its end.
  for (const Id& c : ids) EXPECT_EQ(objects::SpeciesHeaderPc(c.id, false).has_value(), c.editable) << c.id;
  // Id $8000 is the first byte of bank $A0, which is PC $100000 in a headerless LoRom image.
  EXPECT_EQ(objects::SpeciesHeaderPc(0x8000, false), 0x100000);

  struct Record {
    uint16_t address;
    int length;
    bool inBank;
  } records[] = {{0x7FFF, 6, false}, {0x8000, 6, true}, {0xFFFA, 6, true}, {0xFFFB, 6, false},
                 {0xFFEA, 22, true}, {0xFFEA, 26, false}, {0xFFFF, 1, true}};
  // A record must lie wholly in $8000-$FFFF. $FFFA with 6 bytes ends exactly at $10000, while
  // $FFFB does not fit. $FFEA fits a 22-row weakness table but not a 26-row one.
  for (const Record& r : records)
    EXPECT_EQ(objects::BankRecordPc(0xB4, r.address, r.length, false).has_value(), r.inBank) << r.address;

  Image img;
  const Bytes before = img.File();
  // $FFFF is past the last header start and $7FC0 lies in the bank's lower half, so both are
  // refused before anything is opened.
  EXPECT_EQ(objects::WriteSpeciesHeader(img.shell, 0xFFFF, kHeaderA), objects::SpeciesWrite::BadSpecies);
  EXPECT_EQ(objects::WriteSpeciesHeader(img.shell, 0x7FC0, kHeaderA), objects::SpeciesWrite::BadSpecies);
  // The bad drops pointer $7FFC lies below $8000, and the bad weakness pointer $FFF0 has no room
  // for 22 rows.
  EXPECT_EQ(objects::WriteEnemyDrops(img.shell, kBadDrops, {1, 1, 1, 1, 1, 1}), objects::SpeciesWrite::BadPointer);
  EXPECT_EQ(objects::WriteWeaknessByte(img.shell, kBadWeak, 0, 22, 1), objects::SpeciesWrite::BadPointer);
  EXPECT_EQ(objects::ReadEnemyDrops(img.shell, kBadDrops), std::nullopt);
  EXPECT_EQ(objects::ReadEnemyName(img.shell, 0x0000), std::nullopt);
  // None of the refused calls above changed a single byte of the image.
  EXPECT_EQ(img.File(), before);

  // An image that cannot be opened is reported, not claimed written.
  img.shell.RomPath = img.dir / "gone.sfc";
  // Writing to a path that does not exist reports Failed, and the check below shows no new file
  // was created there.
  EXPECT_EQ(objects::WriteEnemyDrops(img.shell, kDropsA, {1, 1, 1, 1, 1, 1}), objects::SpeciesWrite::Failed);
  EXPECT_FALSE(std::filesystem::exists(img.shell.RomPath));
}

TEST(EnemySpeciesFiles, ListsFourDigitSpeciesPicturesOnly) {
  fixtures::TempDir dir;
  const auto folder = dir.Files() / "Enemies";
  for (const char* name : {"D63F.gif", "d47f.GIF", "unknown.gif", "1234.gif", "8000x.gif", "CEBFF.gif", "D3FF.txt"})
    dir.Write(std::filesystem::path("Files/Enemies") / name, "GIF89a");
  // Only names of exactly four hex digits with a .gif extension, in any case, count. "1234.gif" is
  // also left out. The ids come back in ascending order.
  EXPECT_EQ(objects::FolderPictureIds(folder), (std::vector<uint16_t>{0xD47F, 0xD63F}));
  // The lookup ignores case in both the name and the extension and returns the file as it is named
  // on disk.
  EXPECT_EQ(objects::FolderPicturePath(folder, 0xD47F).filename(), "d47f.GIF");
  EXPECT_EQ(objects::FolderPicturePath(folder, 0xD3FF).filename(), "unknown.gif");
  dir.Write("Files/Enemies/D000.gif", "");  // an empty picture counts as none
  EXPECT_EQ(objects::FolderPicturePath(folder, 0xD000).filename(), "unknown.gif");
  EXPECT_TRUE(objects::FolderPictureIds(dir / "nowhere").empty());
}

TEST(EnemySpeciesFiles, InfoTextLoadSaveAndMissingFile) {
  fixtures::TempDir dir;
  const auto folder = dir.Files() / "Enemies";
  const auto path = objects::InfoTextPath(folder, 0xD47F);
  EXPECT_EQ(path.filename(), "D47F.txt");
  // Loading a missing file gives the placeholder text and does not create the file.
  EXPECT_EQ(objects::LoadInfoText(path), objects::kNoInfoFileText);
  EXPECT_FALSE(std::filesystem::exists(path));
  dir.Write("Files/Enemies/D47F.txt", "");
  EXPECT_EQ(objects::LoadInfoText(path), objects::kNoInfoFileText);
  EXPECT_TRUE(std::filesystem::exists(path));  // an empty one stays for the text editor

  // Each save adds a line break, so a load and save cycle grows the file by CR LF.
  ASSERT_TRUE(objects::SaveInfoText(path, "Ripper\r\nflies").Saved);
  EXPECT_EQ(fixtures::ReadFileBytes(path), (Bytes{'R', 'i', 'p', 'p', 'e', 'r', '\r', '\n', 'f', 'l', 'i', 'e', 's', '\r', '\n'}));
  // The loaded text already ends in CR LF, and saving adds another, so 15 bytes become 17.
  ASSERT_TRUE(objects::SaveInfoText(path, objects::LoadInfoText(path)).Saved);
  EXPECT_EQ(fixtures::ReadFileBytes(path).size(), 17u);
  // A text of another case's file, and one that is not UTF-8, read as Latin-1.
  dir.Write("Files/Enemies/d63f.TXT", std::string("Caf\xE9"));
  // The lookup also finds a lowercase name with an uppercase extension. The byte $E9 is not valid
  // UTF-8, so the text falls back to Latin-1.
  EXPECT_EQ(objects::LoadInfoText(objects::InfoTextPath(folder, 0xD63F)), QString::fromUtf8("Caf\u00E9"));

  const auto fresh = objects::InfoTextPath(folder, 0xD3FF);
  // EnsureInfoFile creates a missing file with no content.
  EXPECT_TRUE(objects::EnsureInfoFile(fresh));
  EXPECT_EQ(std::filesystem::file_size(fresh), 0u);
}

}  // namespace
