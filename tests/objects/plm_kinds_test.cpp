/*
 * Tests for finding a PLM type's kind from its instruction list, and for patching that kind's
 * argument in the image. Each test builds an image with RomBuilder, with a header word at
 * $84:type+2 pointing at a list in bank $84. It saves the image to a temporary folder and opens it
 * as a RomFile. The objects functions then detect the kind, write an argument, fill the dialog
 * frames or parse a typed box. Tests that write compare the whole file before and after, so a
 * stray or partial write shows up.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "objects/PlmKinds.h"

namespace {

using objects::PLMKind;
using objects::PLMPatchStatus;

constexpr size_t kImageSize = 0x30000;  // banks $80-$85

// Returns the file's bytes whole, for exact comparisons after writes; a file that cannot be opened
// gives an empty vector.
std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A PLM type at $84:type whose header points at an instruction list at $84:list.
void AddType(fixtures::RomBuilder& rom, uint16_t type, uint16_t list, std::initializer_list<uint8_t> bytes) {
  // Only the header's second word, at type + 2, is set; detection follows it to the list, so the
  // header's first word plays no part here.
  rom.WriteWordSnes(0x840000u + type + 2, list);
  rom.WriteSnes(0x840000u + list, bytes);
}

std::optional<shell::RomFile> Open(const std::filesystem::path& p, int romBase,
                                   shell::RomFile::Mode mode = shell::RomFile::Mode::Read) {
  // Opens read-only unless asked; PatchRefusalsWriteNothing relies on that default to get
  // WriteFailed.
  return shell::RomFile::Open(p, romBase, mode);
}

struct KindCase {
  const char* name;
  std::vector<uint8_t> list;
  PLMKind kind;
  // The instruction word found, read little-endian; 0 whenever the kind comes out Standard.
  uint16_t word;
  std::string argumentText;
  int argumentOffset;  // from the list's start; -1 without an argument
  std::string upgradeLabel, upgradeInfo;
};

TEST(PlmKinds, EachKindFromItsInstructionWord) {
  // Worked case "beam": bytes 2-3 (B0 88) give word $88B0, and the argument at offset 4 (04 10)
  // shows as "1004". A door's argument is one byte, so "03". A $86BC word ahead of a door word
  // ends the search as Standard.
  const std::vector<KindCase> cases = {
      {"beam", {0x11, 0x22, 0xB0, 0x88, 0x04, 0x10}, PLMKind::Upgrade, 0x88B0, "1004", 4,
       "Item Bitflag    Beam", "Bitflag Sets $09A6 - $09A8"},
      {"suit", {0xF3, 0x88, 0x20, 0x00}, PLMKind::Upgrade, 0x88F3, "0020", 2, "Item Bitflag    Suit",
       "Bitflag Sets $09A2 - $09A4"},
      {"hud", {0x41, 0x89, 0x00, 0x80}, PLMKind::Upgrade, 0x8941, "8000", 2, "Item Bitflag    HUD",
       "Bitflag Sets $09A2 - $09A4"},
      {"expansion", {0x00, 0xD2, 0x89, 0x05, 0x00}, PLMKind::Expansion, 0x89D2, "0005", 3, "", ""},
      {"door", {0x91, 0x8A, 0x03}, PLMKind::Door, 0x8A91, "03", 2, "", ""},
      {"scroll", {0x55, 0x8B, 0x12, 0x34}, PLMKind::Scroll, 0x8B55, "", -1, "", ""},
      {"save station", {0xF1, 0x8C, 0x00}, PLMKind::SaveStation, 0x8CF1, "", -1, "", ""},
      {"standard word before a door word", {0xBC, 0x86, 0x91, 0x8A, 0x03}, PLMKind::Standard, 0, "", -1, "", ""},
      {"no known word", {0x01, 0x02, 0x03}, PLMKind::Standard, 0, "", -1, "", ""},
      // The byte after $86C1 starts no word ($8986 here); the one after that does.
      {"skip hides a misaligned word", {0xC1, 0x86, 0x89, 0x00, 0x91, 0x8A, 0x07}, PLMKind::Door, 0x8A91, "07", 6, "", ""},
      {"word two bytes after the skip", {0xC1, 0x86, 0x91, 0x8A, 0x05}, PLMKind::Door, 0x8A91, "05", 4, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder and image for each case, so no bytes of an earlier case's list remain.
    fixtures::TempDir dir;
    fixtures::RomBuilder rom(kImageSize);
    rom.WriteWordSnes(0x84EED0 + 2, 0xC000);
    rom.WriteSnes(0x84C000, c.list);
    auto file = Open(rom.SaveIn(dir), rom.RomBase());
    ASSERT_TRUE(file);
    const auto found = objects::DetectPLMKind(*file, 0xEED0);
    EXPECT_EQ(found.Kind, c.kind);
    EXPECT_EQ(found.Word, c.word);
    EXPECT_EQ(found.ListAddress, 0xC000);
    EXPECT_EQ(found.ArgumentText, c.argumentText);
    // ArgumentPc is a file position: the list's PC plus the argument's offset, or -1 when the kind
    // has no argument.
    EXPECT_EQ(found.ArgumentPc, c.argumentOffset < 0 ? -1 : rom.SnesToPc(0x84C000) + c.argumentOffset);
    EXPECT_EQ(found.UpgradeLabel, c.upgradeLabel);
    EXPECT_EQ(found.UpgradeInfoLabel, c.upgradeInfo);
  }
}

TEST(PlmKinds, ScanLooksAt256PositionsOnly) {
  // A door word starting at offset 255 is still found, though its hit byte lies at 257; one
  // starting at 256 lies outside the scan.
  for (const auto& [at, kind] : {std::pair{255, PLMKind::Door}, std::pair{256, PLMKind::Standard}}) {
    fixtures::TempDir dir;
    fixtures::RomBuilder rom(kImageSize);
    rom.WriteWordSnes(0x84EED0 + 2, 0xC000);
    rom.WriteSnes(0x84C000u + static_cast<uint32_t>(at), {0x91, 0x8A, 0x02});
    auto file = Open(rom.SaveIn(dir), rom.RomBase());
    ASSERT_TRUE(file);
    EXPECT_EQ(objects::DetectPLMKind(*file, 0xEED0).Kind, kind) << at;
  }
}

// Headers and lists that run into the end of bank $84 or of the image, and addresses with no ROM.
TEST(PlmKinds, ReadsStopAtTheEndOfTheBankAndTheImage) {
  struct EndCase {
    const char* name;
    uint16_t type, list;
    std::vector<uint8_t> bytes;
    PLMKind kind;
  };
  const std::vector<EndCase> cases = {
      {"argument ends on the bank's last byte", 0xEE00, 0xFFFC, {0x41, 0x89, 0x34, 0x12}, PLMKind::Upgrade},
      {"hit count would lie in bank $85", 0xEE00, 0xFFFE, {0x91, 0x8A}, PLMKind::Standard},
      {"upgrade argument across the bank's end", 0xEE00, 0xFFFD, {0x41, 0x89, 0x00}, PLMKind::Standard},
      {"list address with no ROM behind it", 0xEE00, 0x7000, {}, PLMKind::Standard},
      {"header word would lie in bank $85", 0xFFFE, 0x0000, {}, PLMKind::Standard},
      {"type with no ROM behind it", 0x7000, 0x0000, {}, PLMKind::Standard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir dir;
    fixtures::RomBuilder rom(kImageSize);
    // Types from $FFF0 up or below $8000 get no header: $FFFE would put the header word at type +
    // 2 in bank $85, and $7000 has no ROM.
    if (c.type >= 0x8000 && c.type < 0xFFF0) AddType(rom, c.type, c.list, {});
    // With no bytes, the list address is left pointing at whatever the image holds there.
    if (!c.bytes.empty()) rom.WriteSnes(0x840000u + c.list, c.bytes);
    // What a reader that ran on would find: a door word in bank $85 and behind the unmapped addresses.
    rom.WriteSnes(0x858000, {0x00, 0xC0, 0x05});
    rom.WriteSnes(0x84C000, {0x91, 0x8A, 0x03});
    rom.WriteSnes(0x84F000, {0x91, 0x8A, 0x00, 0xC0});
    auto file = Open(rom.SaveIn(dir), rom.RomBase());
    ASSERT_TRUE(file);
    const auto found = objects::DetectPLMKind(*file, c.type);
    EXPECT_EQ(found.Kind, c.kind);
    // "argument ends on the bank's last byte" is the only Upgrade case: word at $FFFC-$FFFD,
    // argument 34 12 at $FFFE-$FFFF shown as "1234".
    if (c.kind == PLMKind::Upgrade) {
      EXPECT_EQ(found.ArgumentText, "1234");
    }
  }

  fixtures::TempDir dir;
  // An image that ends inside bank $84, just after a door word.
  fixtures::RomBuilder shortRom(kImageSize);
  AddType(shortRom, 0x8100, 0x8200, {0x00, 0x91, 0x8A});
  std::vector<uint8_t> bytes = shortRom.FileBytes();
  // Cutting the file at the PC of $84:8203 drops the door's hit byte, so the word at $8201-$8202
  // cannot be read whole.
  bytes.resize(static_cast<size_t>(shortRom.SnesToPc(0x848203)));
  const auto shortPath = dir.Write("short.sfc", bytes);
  auto shortFile = Open(shortPath, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(shortFile);
  EXPECT_EQ(objects::DetectPLMKind(*shortFile, 0x8100).Kind, PLMKind::Standard);
  // Detection no longer finds a door, so the save is refused as KindChanged rather than written.
  EXPECT_EQ(objects::SavePLMInstructions(*shortFile, 0x8100, PLMKind::Door, 3), PLMPatchStatus::KindChanged);
  // Closes the file before reading it back from disk.
  shortFile.reset();
  EXPECT_EQ(FileBytes(shortPath), bytes);
}

// Every byte of the file but the argument's stays as it was.
TEST(PlmKinds, PatchChangesExactlyTheArgumentBytes) {
  struct PatchCase {
    const char* name;
    std::vector<uint8_t> list;
    PLMKind kind;
    uint16_t value;
    std::vector<std::pair<int, uint8_t>> changed;  // list offset, new byte
  };
  // "door hits" asks for $0103, but only the byte 03 lands at offset 2, and the second door word
  // at offset 3 keeps its 01. For "expansion" the value's high byte 00 equals the byte already at
  // offset 3, so only offset 2 differs.
  const std::vector<PatchCase> cases = {
      {"door hits $01 to $03", {0x91, 0x8A, 0x01, 0x91, 0x8A, 0x01}, PLMKind::Door, 0x0103, {{2, 0x03}}},
      {"upgrade word little-endian", {0x00, 0xF3, 0x88, 0x20, 0x00}, PLMKind::Upgrade, 0xA1B2, {{3, 0xB2}, {4, 0xA1}}},
      {"expansion", {0x86, 0x89, 0x05, 0x00}, PLMKind::Expansion, 0x0064, {{2, 0x64}}},
      // A patch that looked at every byte would first hit the $8986 formed after $86C1.
      {"door after a skipped misaligned word", {0xC1, 0x86, 0x89, 0x00, 0x91, 0x8A, 0x01}, PLMKind::Door, 0x03,
       {{6, 0x03}}},
  };
  // Every case runs twice, the second time with a 512-byte copier header in front of the image.
  for (bool header : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (header ? " (copier header)" : ""));
      fixtures::TempDir dir;
      fixtures::RomBuilder rom(kImageSize, header);
      rom.WriteWordSnes(0x84EED0 + 2, 0xC000);
      rom.WriteSnes(0x84C000, c.list);
      const auto path = rom.SaveIn(dir);
      std::vector<uint8_t> expected = rom.FileBytes();
      // SnesToPc counts no header, so the list's place in a headered file is 512 further on.
      const size_t listAt = static_cast<size_t>(rom.SnesToPc(0x84C000)) + (header ? 512 : 0);
      for (const auto& [offset, v] : c.changed) expected[listAt + static_cast<size_t>(offset)] = v;
      {
        auto file = Open(path, rom.RomBase(), shell::RomFile::Mode::ReadWrite);
        ASSERT_TRUE(file);
        EXPECT_EQ(objects::SavePLMInstructions(*file, 0xEED0, c.kind, c.value), PLMPatchStatus::Written);
      }
      EXPECT_EQ(FileBytes(path), expected);
    }
  }
}

TEST(PlmKinds, PatchRefusalsWriteNothing) {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom(kImageSize);
  AddType(rom, 0xEE00, 0xC000, {0x91, 0x8A, 0x01});        // door
  AddType(rom, 0xEE10, 0xC100, {0x55, 0x8B, 0x00, 0x01});  // scroll
  AddType(rom, 0xEE20, 0xC200, {0xBC, 0x86, 0x91, 0x8A, 0x01});
  const auto path = rom.SaveIn(dir);
  const auto before = FileBytes(path);
  {
    auto file = Open(path, rom.RomBase(), shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(file);
    // $6E00 lies below $8000, so the type itself is refused before any list is read.
    EXPECT_EQ(objects::SavePLMInstructions(*file, 0x6E00, PLMKind::Door, 3), PLMPatchStatus::TypeRefused);
    EXPECT_EQ(objects::SavePLMInstructions(*file, 0xEE00, PLMKind::Standard, 3), PLMPatchStatus::NoArgument);
    EXPECT_EQ(objects::SavePLMInstructions(*file, 0xEE10, PLMKind::Scroll, 3), PLMPatchStatus::NoArgument);
    // The list at $C200 starts with $86BC, so it is detected as Standard and a Door save no longer
    // matches.
    EXPECT_EQ(objects::SavePLMInstructions(*file, 0xEE20, PLMKind::Door, 3), PLMPatchStatus::KindChanged);
    // The dialog showed an upgrade, but the image now holds a door word there.
    EXPECT_EQ(objects::SavePLMInstructions(*file, 0xEE00, PLMKind::Upgrade, 3), PLMPatchStatus::KindChanged);
  }
  {
    auto readOnly = Open(path, rom.RomBase());
    ASSERT_TRUE(readOnly);
    // Opened read-only, so the patch of a real door argument fails on the write.
    EXPECT_EQ(objects::SavePLMInstructions(*readOnly, 0xEE00, PLMKind::Door, 3), PLMPatchStatus::WriteFailed);
  }
  // None of the refusals above changed a byte.
  EXPECT_EQ(FileBytes(path), before);
}

TEST(PlmKinds, FramesKeepTheBoxesOfKindsNotFound) {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom(kImageSize);
  AddType(rom, 0xEE00, 0xC000, {0x91, 0x8A, 0x04});
  AddType(rom, 0xEE10, 0xC100, {0xB0, 0x88, 0x00, 0x10});
  AddType(rom, 0xEE20, 0xC200, {0x01});
  auto file = Open(rom.SaveIn(dir), rom.RomBase());
  ASSERT_TRUE(file);
  objects::PLMKindFrameState frames;
  // Each ShowPLMKind call sets the tag and the boxes of the kind it finds. Boxes of other kinds
  // keep their earlier text: the door hits stay "04" after the upgrade, and the upgrade flag stays
  // "1000" after the standard type.
  objects::ShowPLMKind(frames, *file, 0xEE00);
  EXPECT_EQ(frames.PLMKindTag, "Door");
  EXPECT_EQ(frames.PLMDoorHits, "04");
  objects::ShowPLMKind(frames, *file, 0xEE10);
  EXPECT_EQ(frames.PLMKindTag, "Upgd");
  EXPECT_EQ(frames.VisibleFrame(), PLMKind::Upgrade);
  // The list B0 88 00 10 gives word $88B0 and argument bytes 00 10, shown as "1000".
  EXPECT_EQ(frames.PLMUpgFlag, "1000");
  EXPECT_EQ(frames.PLMUpgradeLabel, "Item Bitflag    Beam");
  EXPECT_EQ(frames.PLMUpgradeInfoLabel, "Bitflag Sets $09A6 - $09A8");
  EXPECT_EQ(frames.PLMDoorHits, "04");
  objects::ShowPLMKind(frames, *file, 0xEE20);
  EXPECT_EQ(frames.PLMKindTag, "Stnd");
  EXPECT_EQ(frames.PLMUpgFlag, "1000");
  EXPECT_EQ(frames.VisibleFrame(), PLMKind::Standard);
}

TEST(PlmKinds, ArgumentBoxText) {
  // A door takes at most two hex digits and an upgrade four, in either case of letter. An empty
  // box reads as 0, and a kind without an argument parses nothing.
  EXPECT_EQ(objects::PLMArgumentFromText(PLMKind::Door, "0A"), 0x0A);
  EXPECT_EQ(objects::PLMArgumentFromText(PLMKind::Door, "100"), std::nullopt);
  EXPECT_EQ(objects::PLMArgumentFromText(PLMKind::Upgrade, "ffff"), 0xFFFF);
  EXPECT_EQ(objects::PLMArgumentFromText(PLMKind::Expansion, ""), 0);
  EXPECT_EQ(objects::PLMArgumentFromText(PLMKind::Door, ""), 0);
  EXPECT_EQ(objects::PLMArgumentFromText(PLMKind::Expansion, "1."), std::nullopt);
  EXPECT_EQ(objects::PLMArgumentFromText(PLMKind::Scroll, "01"), std::nullopt);
}

}  // namespace
