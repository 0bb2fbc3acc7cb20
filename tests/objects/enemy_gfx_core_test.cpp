// The enemy graphics set in bank $B4, a species' palette with its files, and the graphics preview,
// on a synthetic image.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "objects/EnemyGfxSet.h"
#include "objects/EnemyPalette.h"
#include "fixtures/DataFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;
using objects::EnemyGfxRow;
using objects::EnemyGfxRows;

int32_t B4Pc(uint16_t address) { return 0x1A0000 + address - 0x8000; }

struct Image {
  fixtures::TempDir dir;
  shell::ShellState shell;
  explicit Image(const std::function<void(fixtures::RomBuilder&)>& plant = {}) {
    fixtures::RomBuilder rom(fixtures::kLoRomSize, false);
    if (plant) plant(rom);
    shell.RomPath = rom.SaveIn(dir);
    shell.RomBase = 1;
  }
  Bytes At(int32_t pc, size_t n) const {
    const Bytes f = fixtures::ReadFileBytes(shell.RomPath);
    return Bytes(f.begin() + pc, f.begin() + pc + static_cast<long>(n));
  }
};

TEST(EnemyGfxSet, ReadsUpToTheEndMarkOrFourRowsAndWritesInPlace) {
  Image img([](fixtures::RomBuilder& rom) {
    rom.WritePc(B4Pc(0x9000), {0x7F, 0xD4, 0x01, 0x00, 0x3F, 0xD6, 0x07, 0x00, 0xFF, 0xFF});
    // Four rows and no end mark: the word after them is not looked at.
    rom.WritePc(B4Pc(0x9100), {1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 4, 0, 7, 0, 9, 9});
    rom.WritePc(B4Pc(0x9200), {0xFF, 0xFF, 0x11, 0x22});
  });
  EXPECT_EQ(*objects::ReadEnemyGfxSet(img.shell, 0x9000), (EnemyGfxRows{{0xD47F, 1}, {0xD63F, 7}}));
  EXPECT_EQ(objects::ReadEnemyGfxSet(img.shell, 0x9100)->size(), 4u);
  EXPECT_TRUE(objects::ReadEnemyGfxSet(img.shell, 0x9200)->empty());
  EXPECT_FALSE(objects::ReadEnemyGfxSet(img.shell, 0x7FFE));  // below the bank's upper half

  // An emptied set is the word $FFFF alone; the bytes after it stay.
  ASSERT_EQ(objects::WriteEnemyGfxSet(img.shell, 0x9000, {}), objects::SpeciesWrite::Ok);
  EXPECT_EQ(img.At(B4Pc(0x9000), 4), (Bytes{0xFF, 0xFF, 0x01, 0x00}));
  ASSERT_EQ(objects::WriteEnemyGfxSet(img.shell, 0x9200, {{0xD3FF, 3}}), objects::SpeciesWrite::Ok);
  EXPECT_EQ(*objects::ReadEnemyGfxSet(img.shell, 0x9200), (EnemyGfxRows{{0xD3FF, 3}}));
  // A set that would run past the bank's end is refused and nothing is written.
  EXPECT_EQ(objects::WriteEnemyGfxSet(img.shell, 0xFFFC, {{1, 1}}), objects::SpeciesWrite::BadPointer);
  EXPECT_EQ(img.At(B4Pc(0xFFFC), 4), (Bytes{0, 0, 0, 0}));
}

// The set and the room's enemies-to-clear byte land together: a row of $FFFF (which would end the set
// there) or a byte past the image's end writes neither.
TEST(EnemyGfxSet, TheSetAndTheClearByteAreWrittenTogetherOrNotAtAll) {
  Image img([](fixtures::RomBuilder& rom) {
    rom.WritePc(B4Pc(0x9000), {0x7F, 0xD4, 0x01, 0x00, 0xFF, 0xFF});
  });
  const Bytes before = fixtures::ReadFileBytes(img.shell.RomPath);
  const int32_t clearPc = 0x109033, pastEnd = static_cast<int32_t>(before.size());
  EXPECT_EQ(objects::WriteEnemyGfxSet(img.shell, 0x9000, {{0xD47F, 1}, {0xFFFF, 2}}, clearPc, 5),
            objects::SpeciesWrite::BadSpecies);
  EXPECT_EQ(objects::WriteEnemyGfxSet(img.shell, 0x9000, {{0xD3FF, 1}}, pastEnd, 5),
            objects::SpeciesWrite::Failed);
  EXPECT_EQ(fixtures::ReadFileBytes(img.shell.RomPath), before);
  ASSERT_EQ(objects::WriteEnemyGfxSet(img.shell, 0x9000, {{0xD3FF, 1}}, clearPc, 5),
            objects::SpeciesWrite::Ok);
  EXPECT_EQ(img.At(B4Pc(0x9000), 6), (Bytes{0xFF, 0xD3, 0x01, 0x00, 0xFF, 0xFF}));
  EXPECT_EQ(img.At(clearPc, 1), Bytes{5});

  EnemyGfxRows rows;
  EXPECT_FALSE(objects::AddEnemyGfxRow(rows, 0xFFFF));
  EXPECT_TRUE(rows.empty());
}

TEST(EnemyGfxSet, AddedRowsTakeTheFirstFreePaletteIndexAndMoveInOnePiece) {
  struct Case {
    EnemyGfxRows rows;
    uint16_t next;
  } cases[] = {
      {{}, 1},
      {{{0xA, 1}, {0xB, 2}, {0xC, 7}}, 3},
      {{{0xA, 2}, {0xB, 3}}, 1},
      {{{0xA, 1}, {0xB, 2}, {0xC, 3}}, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(objects::NextEnemyPaletteIndex(c.rows), c.next);

  EnemyGfxRows rows{{0xA, 1}, {0xB, 2}, {0xC, 3}};
  EXPECT_FALSE(objects::AddEnemyGfxRow(rows, 0xB));  // in the set already
  EXPECT_TRUE(objects::AddEnemyGfxRow(rows, 0xD));
  EXPECT_EQ(rows.back(), (EnemyGfxRow{0xD, 7}));
  EXPECT_FALSE(objects::AddEnemyGfxRow(rows, 0xE));  // a fifth
  EXPECT_EQ(rows.size(), 4u);

  rows = {{0xA, 1}, {0xB, 2}, {0xC, 3}};
  EXPECT_TRUE(objects::MoveEnemyGfxRow(rows, 0, 9));  // below the last row: to the end
  EXPECT_EQ(rows, (EnemyGfxRows{{0xB, 2}, {0xC, 3}, {0xA, 1}}));
  EXPECT_FALSE(objects::MoveEnemyGfxRow(rows, 3, 0));
}

TEST(EnemyPalette, LoadsAndSavesWordsAndRefusesToLeaveTheBank) {
  const int32_t pc = B4Pc(0x8000);
  Image img([pc](fixtures::RomBuilder& rom) {
    rom.WriteWordPc(pc, 0x7FFF);
    rom.WriteWordPc(pc + 2, 0x8000);
    rom.WriteWordPc(pc + 4, 0x001F | (0x10 << 5));
  });
  auto colors = objects::ReadEnemyPalette(img.shell, 0xB4, 0x8000);
  ASSERT_TRUE(colors);
  EXPECT_EQ((*colors)[0], 0xF8F8F8u);
  EXPECT_EQ((*colors)[1], 0x000000u);  // bit 15 is ignored
  EXPECT_EQ((*colors)[2], 0xF88000u);
  (*colors)[3] = 0xFF8007;  // an imported colour keeps its bytes until saved
  ASSERT_EQ(objects::WriteEnemyPalette(img.shell, 0xB4, 0x8000, *colors), objects::SpeciesWrite::Ok);
  EXPECT_EQ(img.At(pc, 8), (Bytes{0xFF, 0x7F, 0x00, 0x00, 0x1F, 0x02, 0x1F, 0x02}));
  // Red 31, green 16, blue 0.
  EXPECT_EQ(objects::EnemyPaletteWord(0xFF8007), 31 | (16 << 5));
  // A palette that would run past the bank's end, or start in its lower half, is neither read nor written.
  EXPECT_FALSE(objects::ReadEnemyPalette(img.shell, 0xB4, 0xFFF0));
  EXPECT_EQ(objects::WriteEnemyPalette(img.shell, 0x00, 0x0000, *colors), objects::SpeciesWrite::BadPointer);
  EXPECT_EQ(img.At(0, 2), (Bytes{0, 0}));
}

TEST(EnemyPalette, ExportsReplaceTheFileAndImportBackForEveryType) {
  Image img;
  objects::EnemyPaletteColors colors{};
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = static_cast<uint32_t>(0x081018 * (i + 1)) & 0xF8F8F8;
  colors[5] = 0xFF8007;
  struct Case {
    int type;
    const char* name;
    size_t size;
  } cases[] = {{0, "D07F.tpl", 772}, {1, "D07F.pal", 768}, {2, "D07F.fpl", 775}};
  for (const Case& c : cases) {
    const std::filesystem::path path = objects::EnemyPaletteExportPath(img.shell, "D07F", c.type);
    EXPECT_EQ(path, img.shell.RomPath.parent_path() / c.name);
    // A longer file of that name leaves no tail behind.
    { std::ofstream(path, std::ios::binary) << std::string(2000, 'x'); }
    ASSERT_TRUE(objects::ExportEnemyPalette(path, c.type, colors));
    const Bytes file = fixtures::ReadFileBytes(path);
    EXPECT_EQ(file.size(), c.size) << c.name;
    const size_t header = c.size - 768;
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(header + 15), file.begin() + static_cast<long>(header + 18)),
              (Bytes{0xF8, 0x80, 0x00}));
    objects::EnemyPaletteColors back{};
    ASSERT_EQ(objects::ImportEnemyPalette(path, back), objects::EnemyPaletteImport::Ok) << c.name;
    colors[5] = 0xF88000;
    EXPECT_EQ(back, colors) << c.name;
    colors[5] = 0xFF8007;
  }
  // The id must be four hex digits: pasted path characters never reach the name.
  EXPECT_TRUE(objects::EnemyPaletteExportPath(img.shell, "../x", 0).empty());
  EXPECT_TRUE(objects::EnemyPaletteExportPath(img.shell, "D07", 0).empty());
}

TEST(EnemyPalette, AShortFileImportsOnlyItsWholeColours) {
  fixtures::TempDir dir;
  const std::filesystem::path path = dir.Path() / "short.PAL";
  { std::ofstream(path, std::ios::binary) << std::string("\x10\x20\x30\x40\x50\x60\x70", 7); }
  objects::EnemyPaletteColors colors{};
  colors.fill(0x123456);
  ASSERT_EQ(objects::ImportEnemyPalette(path, colors), objects::EnemyPaletteImport::Ok);
  EXPECT_EQ(colors[0], 0x102030u);
  EXPECT_EQ(colors[1], 0x405060u);
  EXPECT_EQ(colors[2], 0x123456u);
  EXPECT_EQ(objects::ImportEnemyPalette(dir.Path() / "none.tpl", colors), objects::EnemyPaletteImport::Unreadable);
}

TEST(EnemyGraphicsPreview, DrawsTheSizesTilesInThePaletteAndStopsAtTheImagesEnd) {
  EXPECT_EQ(objects::EnemyGraphicsTileCount(0x0400), 32);
  EXPECT_EQ(objects::EnemyGraphicsTileCount(0x001F), 0);
  EXPECT_EQ(objects::EnemyGraphicsTileCount(0x8020), 1);
  // Tile 0: every pixel value 1 (plane 0 set); tile 17 (second row): value 3.
  const int32_t gfx = 0x50000;
  Image img([gfx](fixtures::RomBuilder& rom) {
    for (int r = 0; r < 8; ++r) rom.WriteBytePc(gfx + 2 * r, 0xFF);
    for (int r = 0; r < 8; ++r) rom.WritePc(gfx + 17 * 32 + 2 * r, {0xFF, 0xFF});
  });
  objects::EnemyPaletteColors colors{};
  colors[1] = 0x102030;
  colors[3] = 0xF80000;
  const render::PixelBuffer px = objects::DrawEnemyGraphics(img.shell, gfx, 0x0400, colors);
  ASSERT_EQ(px.Width(), 132);
  EXPECT_EQ(px.Row(0)[0], 0x102030u);
  EXPECT_EQ(px.Row(9)[8 + 1], 0xF80000u);
  EXPECT_EQ(px.Row(0)[8], 0u);  // value 0 is black
  // $8020 draws one tile; a size below 32 none.
  EXPECT_EQ(objects::DrawEnemyGraphics(img.shell, gfx + 17 * 32, 0x8020, colors).Row(0)[0], 0xF80000u);
  EXPECT_EQ(objects::DrawEnemyGraphics(img.shell, gfx, 0x001F, colors).Row(0)[0], 0u);
  // Tiles past the image's end are not read.
  const render::PixelBuffer end = objects::DrawEnemyGraphics(img.shell, static_cast<int32_t>(fixtures::kLoRomSize) - 32, 0x7FE0, colors);
  EXPECT_EQ(end.Width(), 132);
}

}  // namespace
