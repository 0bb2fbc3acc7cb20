// Tileset loading: sheets built from fixture tilesets, the pointer table, the CRE-set modes, short and
// missing parts, refused tileset numbers, ExLoROM banks, brightness and the area 6 band.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures/Format4.h"
#include "shell/Addresses.h"
#include "tileset_test_support.h"
#include "fixtures/DataFiles.h"

namespace {

using fixtures::RomBuilder;
using fixtures::TempDir;
using fixtures::TilesetModel;
using fixtures::TilesetRomWriter;
using render::TilesetLoadStatus;
using tileset_test::Load;
using tileset_test::SheetsMatch;

// An image with the model as tileset t and the game-code CRE parts.
RomBuilder ImageWith(const TilesetModel& m, int t, bool copierHeader = false) {
  RomBuilder rom(fixtures::kLoRomSize, copierHeader);
  TilesetRomWriter w(rom);
  // Both the game-code CRE parts and tileset t come from the same model, so SheetsMatch can check
  // the whole sheet against m.
  w.AddGameCodeCre(m);
  w.AddTileset(t, m);
  return rom;
}

TEST(TilesetSheets, EveryPixelOfBothSheetsFollowsTheTilesAndPalette) {
  for (bool header : {false, true}) {
    SCOPED_TRACE(header ? "copier header" : "no header");
    TempDir dir;
    const TilesetModel m;
    RomBuilder rom = ImageWith(m, 5, header);
    render::TilesetState state;
    // The version and the subscriber count show that the load published the sheets exactly once.
    const uint64_t before = state.Sheets.Version();
    int notified = 0;
    state.Sheets.Subscribe([&] { ++notified; });

    const auto result = Load(state, rom, dir, {.TilesetIndex = 5});
    ASSERT_EQ(result.Status, TilesetLoadStatus::Loaded);
    EXPECT_EQ(result.FailedParts, 0);
    EXPECT_FALSE(result.Mode7);
    EXPECT_TRUE(SheetsMatch(state.Sheets, m));
    EXPECT_EQ(notified, 1);
    EXPECT_GT(state.Sheets.Version(), before);

    // The pointer table's slot 5 led to these parts; the CRE parts came from the game's code.
    const int32_t entryPc = rom.SnesToPc(0x8F0000u | rom.WordPc(0x7E7A7 + 2 * 5));
    // Slot 5's word at PC 0x7E7A7 + 10, put in bank $8F, gives the entry's SNES address; the
    // entry's first three bytes, low byte first, are the SNES address of the tileset table.
    EXPECT_EQ(state.SceTablePc, rom.SnesToPc(rom.ReadPc(entryPc, 3)[0] | rom.ReadPc(entryPc, 3)[1] << 8 |
                                             rom.ReadPc(entryPc, 3)[2] << 16));
    // The CRE table is expected at SNES $B0:8000, converted to PC.
    EXPECT_EQ(state.CreTablePc, rom.SnesToPc(0xB08000));
    EXPECT_EQ(state.Sheets.PaletteColors, 128);
    EXPECT_EQ(state.Sheets.EditPalette[1], render::SNEStoPCColor(fixtures::FixtureSnesColor(1)));
    // The palette has 128 colours, so entry 128 onward stays black.
    EXPECT_EQ(state.Sheets.EditPalette[128], 0u);

    // The joined table: CRE entries first, the tileset's own from block $100.
    const auto& table = state.Sheets.TilesetTileTable;
    // 1024 entries of 8 bytes: the first 256 (2048 bytes) are CRE entries and the other 768 the
    // tileset's, so block $100 starts at byte $800.
    ASSERT_EQ(table.size(), 2048u + 768u * 8u);
    EXPECT_EQ(table[8 * 0x100] | table[8 * 0x100 + 1] << 8,
              fixtures::FixtureTileWord(m.SceTableSeed, 0x100, 0));
    // The load also writes the joined table to ttable.bin and the tileset graphics to var.bin in
    // the temp folder.
    EXPECT_EQ(fixtures::ReadFileBytes(dir.TempFolder() / "ttable.bin"), table);
    EXPECT_EQ(fixtures::ReadFileBytes(dir.TempFolder() / "var.bin"), fixtures::FixtureGraphics(m.SceSeed, m.SceTiles));
    // 0x8000 bytes hold 1024 4bpp tiles of 32 bytes each.
    EXPECT_EQ(state.Sheets.TilesetGraphics.size(), 0x8000u);
  }
}

TEST(TilesetSheets, PointerTableGivesEachTilesetItsOwnParts) {
  RomBuilder rom;
  TilesetRomWriter w(rom);
  const TilesetModel a{.SceSeed = 11, .SceTableSeed = 12};
  const TilesetModel b{.SceSeed = 21, .SceTableSeed = 22, .PaletteColors = 64};
  w.AddGameCodeCre(a);
  w.AddTileset(0, a);
  w.AddTileset(28, b);
  TempDir dir;
  const std::filesystem::path path = rom.SaveIn(dir);
  lunar::Session session;
  ASSERT_TRUE(session.Open(path));
  const render::TilesetRom image(session, 1);
  // ReadTilesetPointers counts from one: number 29 is table slot 28, and both 0 and 30 fall
  // outside.
  const auto table = render::ReadTilesetPointerTable(image);
  EXPECT_NE(table[0].TileTable, table[28].TileTable);
  EXPECT_EQ(render::ReadTilesetPointers(image, 29)->Palette, table[28].Palette);
  EXPECT_FALSE(render::ReadTilesetPointers(image, 30));
  EXPECT_FALSE(render::ReadTilesetPointers(image, 0));

  render::TilesetState state;
  // Loading b and then a shows that a later load replaces everything, including b's 64-colour
  // palette.
  ASSERT_EQ(Load(state, rom, dir, {.TilesetIndex = 28}).Status, TilesetLoadStatus::Loaded);
  EXPECT_TRUE(SheetsMatch(state.Sheets, b));
  ASSERT_EQ(Load(state, rom, dir, {.TilesetIndex = 0}).Status, TilesetLoadStatus::Loaded);
  EXPECT_TRUE(SheetsMatch(state.Sheets, a));
}

TEST(TilesetSheets, CreSetModesChooseTheCommonParts) {
  // Game-code CRE has seeds 30/31; CRE set s has seeds 40 + 2s / 41 + 2s.
  struct Case {
    uint8_t flags;
    int creSet;
    int creSeed;  // seed of the CRE graphics expected
  };
  // In these cases only flags whose low two bits are 1 or 2 take the CRE set table; 0x00, 0x03 and
  // 0x04 fall back to the game-code CRE, and CRE set -1, meaning no selection, reads set 0.
  const Case cases[] = {{0x00, 1, 30}, {0x03, 1, 30}, {0x04, 2, 30}, {0x01, 0, 40},
                        {0x01, 1, 42}, {0x02, 2, 44}, {0x05, 1, 42}, {0x01, -1, 40}};
  RomBuilder rom;
  TilesetRomWriter w(rom);
  const TilesetModel base;
  w.AddGameCodeCre({.CreSeed = 30, .CreTableSeed = 31});
  std::vector<std::pair<uint32_t, uint32_t>> sets;
  for (int s = 0; s < 3; ++s)
    sets.push_back(w.AddCreParts({.CreSeed = 40 + 2 * s, .CreTableSeed = 41 + 2 * s}));
  w.SetCreSetTable(0xB88000, sets);
  w.AddTileset(2, base);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int{c.flags} << " CRE set " << c.creSet);
    rom.SetFeatureFlags(c.flags);
    TempDir dir;
    render::TilesetState state;
    ASSERT_EQ(Load(state, rom, dir, {.TilesetIndex = 2, .CreSetIndex = c.creSet}).Status,
              TilesetLoadStatus::Loaded);
    TilesetModel m = base;
    m.CreSeed = c.creSeed;
    m.CreTableSeed = c.creSeed + 1;
    EXPECT_TRUE(SheetsMatch(state.Sheets, m));
  }
}

TEST(TilesetSheets, ShortPartsArePaddedAndBlocksWithoutEntriesStayEmpty) {
  struct Case {
    const char* name;
    TilesetModel model;
  };
  const Case cases[] = {
      {"palette of 20 colours", {.PaletteColors = 20}},
      {"tileset table of 3 blocks", {.SceBlocks = 3}},
      {"tileset table longer than the sheet", {.SceBlocks = 900}},
      {"CRE table of 10 blocks", {.CreBlocks = 10}},
      {"tileset graphics of 64 tiles", {.SceTiles = 0x40}},
      {"tileset graphics past the CRE offset", {.SceTiles = 0x300}},
      {"CRE graphics of 16 tiles", {.CreTiles = 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RomBuilder rom = ImageWith(c.model, 7);
    render::TilesetState state;
    const auto result = Load(state, rom, dir, {.TilesetIndex = 7});
    ASSERT_EQ(result.Status, TilesetLoadStatus::Loaded);
    EXPECT_EQ(result.FailedParts, 0);
    // However short the graphics, the sheet buffer stays at least 0x8000 bytes.
    EXPECT_GE(state.Sheets.TilesetGraphics.size(), 0x8000u);
    EXPECT_TRUE(SheetsMatch(state.Sheets, c.model));
  }
}

TEST(TilesetSheets, PartsThatDoNotDecompressAreEmptiedNotKept) {
  // Tileset 0 loads whole; tileset 1 (and CRE set 1) point at data that does not decompress.
  RomBuilder rom;
  TilesetRomWriter w(rom);
  const TilesetModel good;
  const auto cre = w.AddCreParts(good);
  const std::vector<uint8_t> broken = {0x05, 0x01, 0x02};  // a chunk cut off before its end, no $FF
  const uint32_t bad = w.AddStream(broken);
  // Set 0 is whole, set 1 has a broken table and set 2 broken graphics; each pair gives the table
  // first and the graphics second.
  w.SetCreSetTable(0xB88000, {cre, {bad, cre.second}, {cre.first, bad}});
  rom.SetFeatureFlags(1);
  w.AddTileset(0, good);
  const uint32_t table = w.AddPart(fixtures::FixtureTileTable(good.SceTableSeed, 256, good.SceBlocks));
  const uint32_t graphics = w.AddPart(fixtures::FixtureGraphics(good.SceSeed, good.SceTiles));
  const uint32_t palette = w.AddPart(fixtures::FixturePalette(128));
  // Tilesets 1 to 4 each break one part: the table, the graphics, a palette at the image's last
  // byte, and a palette past its end.
  w.SetEntry(1, bad, graphics, palette);
  w.SetEntry(2, table, bad, palette);
  w.SetEntry(3, table, graphics, 0xDFFFFF);  // the image's last byte: nothing to decompress
  w.SetEntry(4, table, graphics, 0xE08000);  // past the image's end

  struct Case {
    const char* name;
    int tileset, creSet;
    uint8_t failed;
    TilesetModel model;
  };
  // Each case expects only that part's flag in FailedParts, and a sheet in which that part counts
  // as empty.
  const Case cases[] = {
      {"CRE table", 0, 1, render::kPartCreTable, {.CreBlocks = 0}},
      {"CRE graphics", 0, 2, render::kPartCreGraphics, {.CreTiles = 0}},
      {"tileset table", 1, 0, render::kPartSceTable, {.SceBlocks = 0}},
      {"tileset graphics", 2, 0, render::kPartSceGraphics, {.SceTiles = 0}},
      {"palette", 3, 0, render::kPartPalette, {.PaletteColors = 0}},
      {"palette past the end", 4, 0, render::kPartPalette, {.PaletteColors = 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    render::TilesetState state;
    // Loading tileset 0 first fills every part, so an emptied part shows that the earlier data was
    // not kept.
    ASSERT_EQ(Load(state, rom, dir, {.TilesetIndex = 0}).Status, TilesetLoadStatus::Loaded);
    ASSERT_TRUE(SheetsMatch(state.Sheets, good));
    const auto result = Load(state, rom, dir, {.TilesetIndex = c.tileset, .CreSetIndex = c.creSet});
    ASSERT_EQ(result.Status, TilesetLoadStatus::Loaded);
    EXPECT_EQ(result.FailedParts, c.failed);
    // The tileset's own blocks stay at $100 whatever became of the CRE table.
    EXPECT_TRUE(SheetsMatch(state.Sheets, c.model));
  }
}

TEST(TilesetSheets, TilesetNumbersPastTheTableAreRefusedAndChangeNothing) {
  TempDir dir;
  const TilesetModel m;
  RomBuilder rom = ImageWith(m, 28);
  render::TilesetState state;
  ASSERT_EQ(Load(state, rom, dir, {.TilesetIndex = 28}).Status, TilesetLoadStatus::Loaded);
  // A copy of the loaded state, used to show that a refused number leaves pointers and sheets
  // untouched.
  const render::TilesetState loaded = state;
  // Load numbers count from zero, 0 to 28, so 29 is the first number past the table.
  for (int index : {29, 30, 255, -1}) {
    SCOPED_TRACE(index);
    const auto result = Load(state, rom, dir, {.TilesetIndex = index});
    EXPECT_EQ(result.Status, TilesetLoadStatus::BadTilesetNumber);
    EXPECT_EQ(state.SceTablePc, loaded.SceTablePc);
    EXPECT_EQ(state.SceGraphicsPc, loaded.SceGraphicsPc);
    EXPECT_EQ(state.TilesetPalettePc, loaded.TilesetPalettePc);
    EXPECT_EQ(state.Sheets.TilesetTileTable, loaded.Sheets.TilesetTileTable);
    EXPECT_TRUE(SheetsMatch(state.Sheets, m));
  }
}

TEST(TilesetSheets, ExLoRomPartsInBanks40To7FAreReadWhereThePointersSay) {
  // An 8 MB image: bank $40 lies at PC $600000, where a LoROM-only conversion would read $200000.
  RomBuilder rom = RomBuilder::ExLoRom(8 * 1024 * 1024);
  ASSERT_TRUE(rom.IsLarge());
  // Parts are written from $40:8000, which the ExLoROM mapping places at PC $600000.
  TilesetRomWriter w(rom, 0x408000);
  const TilesetModel m{.SceSeed = 7, .CreSeed = 8};
  const auto cre = w.AddCreParts(m);
  w.SetCreSetTable(0x7E8000, {cre});
  rom.SetFeatureFlags(2);
  w.AddTileset(9, m);
  // Decoys at the LoROM-only places.
  TilesetRomWriter decoy(rom, 0xC08000);
  // A table with a different seed, placed where a LoROM-only mapping of bank $40 would land;
  // reading it would make SheetsMatch fail.
  decoy.AddPart(fixtures::FixtureTileTable(99, 256, 768));

  TempDir dir;
  render::TilesetState state;
  ASSERT_EQ(Load(state, rom, dir, {.TilesetIndex = 9}).Status, TilesetLoadStatus::Loaded);
  EXPECT_EQ(state.CreTablePc, 0x600000);
  EXPECT_EQ(state.CreTablePc, shell::PointerToPc(0x00, 0x80, 0x40, true));
  EXPECT_GE(state.SceTablePc, 0x600000);
  // The palette still lies inside the 8 MB image.
  EXPECT_LT(state.TilesetPalettePc, 0x800000);
  EXPECT_TRUE(SheetsMatch(state.Sheets, m));
}

TEST(TilesetSheets, HandMadeStreamsDecodeIntoThePalette) {
  // Byte fill of 32 bytes of $84: 16 colours of $8484 (red 4, green 4, blue 1).
  RomBuilder rom;
  TilesetRomWriter w(rom);
  const TilesetModel m{.PaletteColors = 16};
  w.AddGameCodeCre(m);
  const uint32_t table =
      w.AddStream(fixtures::DirectCopyFormat4(fixtures::FixtureTileTable(m.SceTableSeed, 256, 768)));
  const uint32_t graphics =
      w.AddStream(fixtures::DirectCopyFormat4(fixtures::FixtureGraphics(m.SceSeed, m.SceTiles)));
  const std::vector<uint8_t> fill = {0x3F, 0x84, 0xFF};
  const uint32_t palette = w.AddStream(fill);
  w.SetEntry(0, table, graphics, palette);
  TempDir dir;
  render::TilesetState state;
  ASSERT_EQ(Load(state, rom, dir, {}).Status, TilesetLoadStatus::Loaded);
  EXPECT_EQ(state.Sheets.PaletteColors, 16);
  // $8484 gives red 4, green 4 and blue 1 once bit 15 is dropped, each times 8.
  EXPECT_EQ(state.Sheets.EditPalette[0], render::SheetRgb(32, 32, 8));
  EXPECT_EQ(state.Sheets.EditPalette[15], render::SheetRgb(32, 32, 8));
  EXPECT_EQ(state.Sheets.EditPalette[16], 0u);
  // Rows 1-7 have no colours: only row-0 pixels are drawn.
  const uint32_t x = 0, y = 0;
  const auto ci = m.ColorIndex(x, y);
  // Pixel (0, 0) is in row 0, so it takes the filled colour unless its index is 0.
  EXPECT_EQ(state.Sheets.ColorSheet.Pixel(x, y), ci ? render::SheetRgb(32, 32, 8) : 0u);
}

TEST(TilesetSheets, BrightnessBrightensTheDrawnColoursOnly) {
  struct Case {
    int16_t level;
    uint8_t in, out;
  };
  for (const Case& c :
       {Case{1, 0, 0}, Case{1, 240, 240}, Case{2, 0, 21}, Case{2, 240, 241}, Case{2, 255, 255},
        Case{3, 0, 42}, Case{3, 248, 249}, Case{3, 255, 255}, Case{0, 10, 10}}) {
    // Levels 0 and 1 leave the value unchanged; levels 2 and 3 lift it toward 255, and these cases
    // fit in + (255 - in) * (level - 1) / 12 rounded down, e.g. level 3 on 248 gives 248 + 14/12 =
    // 249.
    EXPECT_EQ(render::BrightenChannel(c.in, c.level), c.out) << "level " << c.level << " value " << int{c.in};
  }

  TempDir dir;
  const TilesetModel m;
  RomBuilder rom = ImageWith(m, 1);
  render::TilesetState state;
  state.BrightnessLevel = 3;
  ASSERT_EQ(Load(state, rom, dir, {.TilesetIndex = 1}).Status, TilesetLoadStatus::Loaded);
  EXPECT_TRUE(SheetsMatch(state.Sheets, m, false, 3));
  // Brightness changes only the drawn sheet; the edit palette keeps the plain converted colour.
  EXPECT_EQ(state.Sheets.EditPalette[5], render::SNEStoPCColor(fixtures::FixtureSnesColor(5)));

  const render::PixelBuffer mask = state.Sheets.MaskSheet;
  const uint64_t version = state.Sheets.Version();
  // RebuildColorSheet stores the new level, publishes a new version and redraws only the colour
  // sheet; the mask sheet checked below is unchanged pixel for pixel.
  render::RebuildColorSheet(state, 2, false);
  EXPECT_EQ(state.BrightnessLevel, 2);
  EXPECT_GT(state.Sheets.Version(), version);
  EXPECT_TRUE(SheetsMatch(state.Sheets, m, false, 2));
  EXPECT_TRUE(std::ranges::equal(state.Sheets.MaskSheet.Pixels(), mask.Pixels()));
}

TEST(TilesetSheets, AreaSixDrawsBothSheetsOneBandHigher) {
  TempDir dir;
  const TilesetModel m;
  RomBuilder rom = ImageWith(m, 4);
  render::TilesetState state;
  ASSERT_EQ(Load(state, rom, dir, {.TilesetIndex = 4, .Area6 = true}).Status, TilesetLoadStatus::Loaded);
  // Area6Shift records the shift, so SheetsMatch is told to expect both sheets one band up.
  EXPECT_TRUE(state.Sheets.Area6Shift);
  EXPECT_TRUE(SheetsMatch(state.Sheets, m, true));
  // Back to another area: the bands are where they belong again, also after a brightness change.
  render::RebuildColorSheet(state, 1, false);
  EXPECT_FALSE(state.Sheets.Area6Shift);
  EXPECT_TRUE(SheetsMatch(state.Sheets, m));
}

}  // namespace
