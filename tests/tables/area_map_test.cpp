// The area map: where it lies, loading, drawing, shifting, saving and the refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "tables/AreaMap.h"

namespace tables {
namespace {

TEST(AreaMap, AreasZeroAndOneAreExchanged) {
  EXPECT_EQ(AreaMapPcForArea(0), 0x1A9000);
  EXPECT_EQ(AreaMapPcForArea(1), 0x1A8000);
  EXPECT_EQ(AreaMapPcForArea(2), 0x1AA000);
  EXPECT_EQ(AreaMapPcForArea(7), 0x1AF000);
  EXPECT_EQ(AreaStationBitsPcForArea(0), 0x11727);
  EXPECT_EQ(AreaStationBitsPcForArea(1), 0x11827);
  // No selection or a list entry past the eight areas reads and writes nothing.
  EXPECT_FALSE(AreaMapPcForArea(-1));
  EXPECT_FALSE(AreaMapPcForArea(8));
  EXPECT_FALSE(AreaStationBitsPcForArea(8));
}

TEST(AreaMap, RoomFrame) {
  EXPECT_EQ(RoomFrameOnMap("05", "0A", "3", "2"), (MapFrame{40, 88, 25, 17}));
  EXPECT_EQ(RoomFrameOnMap("0", "0", "1", "1"), (MapFrame{0, 8, 9, 9}));
  EXPECT_EQ(RoomFrameOnMap("ff", "1F", "F", "F"), (MapFrame{0xFF * 8, 0x1F * 8 + 8, 121, 121}));
  // What a typed box may hold but a hex value is not.
  EXPECT_FALSE(RoomFrameOnMap(".", "0A", "3", "2"));
  EXPECT_FALSE(RoomFrameOnMap("05", "", "3", "2"));
  EXPECT_FALSE(RoomFrameOnMap("05", "0A", "3", "G"));
}

// A small image: a map for area 0 with a pattern, station bits, one graphics tile and palettes.
struct MapImage {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom;
  std::filesystem::path path;
  MapImage() {
    for (int i = 0; i < kAreaMapTileCount; ++i) rom.WriteWordPc(0x1A9000 + 2 * i, static_cast<uint16_t>(i * 7));
    rom.WriteWordPc(0x1A8000, 0x1234);  // area 1
    for (int m = 0; m < 256; ++m) rom.WriteBytePc(0x11727 + m, static_cast<uint8_t>(m * 13));
    // Tile 1: pixel (0, 0) value 4 (plane 2 set), pixel (7, 0) value 1.
    rom.WriteBytePc(kAreaMapGraphicsPc + 32 + 0, 0x01);
    rom.WriteBytePc(kAreaMapGraphicsPc + 32 + 16, 0x80);
    rom.WriteWordPc(kAreaMapPalettesPc + 0, 0x001F);  // palette 0 colour 0 red
    rom.WriteWordPc(kAreaMapPalettesPc + 2, 0x03E0);  // palette 0 colour 1 green
    path = dir.Write("map.sfc", rom.Image());
  }
  std::vector<uint8_t> Bytes() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  shell::RomFile Open(shell::RomFile::Mode mode = shell::RomFile::Mode::Read) const {
    return *shell::RomFile::Open(path, 1, mode);
  }
};

TEST(AreaMap, LoadExpandsBitsMostSignificantFirstAndSaveWritesOnlyItsBytes) {
  MapImage img;
  AreaMapState map;
  auto rom = img.Open(shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(LoadAreaMap(rom, 0, map));
  EXPECT_EQ(map.AreaMapPc, 0x1A9000);
  EXPECT_EQ(map.AreaMapTiles[5], 35);
  // Byte 1 is 13 = %00001101: tiles 12, 13 and 15 revealed.
  for (int i = 8; i < 16; ++i) EXPECT_EQ(map.MapRevealFlags[i], (13 >> (15 - i)) & 1) << i;

  const std::vector<uint8_t> before = img.Bytes();
  map.AreaMapTiles[1024] = 0xC41F;  // column 32, row 0
  map.MapRevealFlags[0] ^= 1;
  map.MapModified = true;
  ASSERT_EQ(SaveAreaMap(rom, map, 0x79000, *MapPositionWord("5", "")), MapSaveResult::Saved);
  EXPECT_FALSE(map.MapModified);
  const std::vector<uint8_t> after = img.Bytes();
  ASSERT_EQ(after.size(), before.size());
  for (size_t pc = 0; pc < after.size(); ++pc) {
    if (after[pc] == before[pc]) continue;
    const bool expected = pc == 0x1A9000 + 2048 || pc == 0x1A9000 + 2049 || pc == 0x11727 || pc == 0x79002;
    EXPECT_TRUE(expected) << std::hex << pc;
  }
  EXPECT_EQ(after[0x79002], 0x05);
  EXPECT_EQ(after[0x79003], 0x00);

  // Reloaded, the map is what was saved.
  AreaMapState again;
  ASSERT_TRUE(LoadAreaMap(rom, 0, again));
  EXPECT_EQ(again.AreaMapTiles, map.AreaMapTiles);
  EXPECT_EQ(again.MapRevealFlags, map.MapRevealFlags);
}

TEST(AreaMap, RefusalsLeaveTheImageUnchanged) {
  MapImage img;
  const std::vector<uint8_t> before = img.Bytes();
  auto rom = img.Open(shell::RomFile::Mode::ReadWrite);
  AreaMapState map;
  // Nothing loaded, or an area outside the eight: no read, no write.
  EXPECT_EQ(SaveAreaMap(rom, map, 0x79000, 0), MapSaveResult::NotLoaded);
  EXPECT_FALSE(LoadAreaMap(rom, -1, map));
  EXPECT_FALSE(LoadAreaMap(rom, 8, map));
  EXPECT_EQ(SaveAreaMap(rom, map, 0x79000, 0), MapSaveResult::NotLoaded);
  map.AreaMapPc = 0x1A7000;  // what area -1 would give
  map.AreaStationBitsPc = 0x11627;
  map.MapLoaded = true;
  EXPECT_EQ(SaveAreaMap(rom, map, 0x79000, 0), MapSaveResult::NotLoaded);
  ASSERT_TRUE(LoadAreaMap(rom, 2, map));
  EXPECT_EQ(SaveAreaMap(rom, map, -1, 0), MapSaveResult::NoRoom);
  // A room header at the image's end: the position word would fall outside.
  EXPECT_EQ(SaveAreaMap(rom, map, static_cast<int32_t>(before.size()) - 3, 0), MapSaveResult::OutsideImage);
  EXPECT_EQ(img.Bytes(), before);
  EXPECT_FALSE(MapPositionWord("G", "1"));
}

TEST(AreaMap, ShiftsRoundTripAndMoveAcrossPages) {
  AreaMapState map;
  for (int i = 0; i < kAreaMapTileCount; ++i) {
    map.AreaMapTiles[i] = static_cast<uint16_t>(i);
    map.MapRevealFlags[i] = i % 3 == 0;
  }
  const AreaMapState start = map;
  ShiftMap(map, 0);
  EXPECT_EQ(map.AreaMapTiles[AreaMapIndex(31, 5)], AreaMapIndex(32, 5));  // page 0 takes page 1
  EXPECT_EQ(map.AreaMapTiles[AreaMapIndex(63, 5)], AreaMapIndex(0, 5));
  EXPECT_EQ(map.MapRevealFlags[AreaMapIndex(63, 5)], start.MapRevealFlags[AreaMapIndex(0, 5)]);
  ShiftMap(map, 1);
  EXPECT_EQ(map.AreaMapTiles, start.AreaMapTiles);
  EXPECT_EQ(map.MapRevealFlags, start.MapRevealFlags);
  ShiftMap(map, 3);
  EXPECT_EQ(map.AreaMapTiles[AreaMapIndex(40, 0)], AreaMapIndex(40, 31));  // within the page
  ShiftMap(map, 2);
  for (int k = 0; k < 32; ++k) ShiftMap(map, 2);
  EXPECT_EQ(map.AreaMapTiles, start.AreaMapTiles);
  EXPECT_EQ(map.MapRevealFlags, start.MapRevealFlags);
}

TEST(AreaMap, IndexStaysInsideTheMap) {
  EXPECT_EQ(AreaMapIndex(32, 0), 1024);
  EXPECT_EQ(AreaMapIndex(31, 31), 1023);
  EXPECT_EQ(AreaMapIndex(-5, -1), 0);
  EXPECT_EQ(AreaMapIndex(200, 99), 2047);
}

TEST(AreaMap, DrawingHiddenTilesFlipsAndColours) {
  MapImage img;
  auto rom = img.Open();
  render::TileColorSources colors;
  LoadMapPalettes(rom, colors.MapPaletteLabel);
  EXPECT_EQ(colors.MapPaletteLabel[0], 0xF80000u);
  EXPECT_EQ(colors.MapPaletteLabel[1], 0x00F800u);
  std::array<render::PixelBuffer, 8> sheets;
  for (int p = 0; p < 8; ++p) DrawMapSheet(rom, p, colors, sheets[p]);
  // Value 4 takes palette colour 0, not black; value 1 colour 1.
  EXPECT_EQ(sheets[0].Row(0)[8], 0xF80000u);
  EXPECT_EQ(sheets[0].Row(0)[15], 0x00F800u);

  AreaMapState map;
  map.AreaMapTiles.fill(kEmptyMapTile);
  map.MapRevealFlags.fill(1);
  map.AreaMapTiles[0] = 0x4001;  // tile 1, H flip
  map.AreaMapTiles[1] = 0x0001;  // hidden
  map.MapRevealFlags[1] = 0;
  map.MapRevealFlags[2] = 0;     // hidden empty tile
  map.AreaMapTiles[3] = 0x8001;  // V flip
  map.AreaMapTiles[4] = 0xC001;  // both
  EXPECT_EQ(MapScreensCaption(map), "Map Screens  0004");
  render::PixelBuffer canvas;
  DrawAreaMap(map, sheets, true, canvas);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(canvas.Row(7 - r)[24 + c], sheets[0].Row(r)[8 + c]) << r << "," << c;
      EXPECT_EQ(canvas.Row(7 - r)[39 - c], sheets[0].Row(r)[8 + c]) << r << "," << c;
    }
  }
  EXPECT_EQ(canvas.Row(0)[7], 0xF80000u);  // mirrored
  EXPECT_EQ(canvas.Row(0)[0], 0x00F800u);
  EXPECT_EQ(canvas.Row(4)[12], 0xFF0000u);  // red mark on the hidden tile
  EXPECT_EQ(canvas.Row(0)[8], 0xF80000u);
  EXPECT_NE(canvas.Row(4)[20], 0xFF0000u);  // none on a hidden $1F
  DrawAreaMap(map, sheets, false, canvas);
  for (int x = 8; x < 24; ++x) EXPECT_EQ(canvas.Row(0)[x], 0u) << x;  // hidden cells black
  EXPECT_EQ(canvas.Row(0)[0], 0x00F800u);

  ApplyPaletteToMap(map, 5);
  EXPECT_EQ(map.AreaMapTiles[0], 0x5401);
}

TEST(AreaMap, RoomFoundByItsPlaceFirstInListOrder) {
  fixtures::RomBuilder rom;
  // Header bytes +1..+5: area, map X, map Y, width, height.
  rom.WritePc(0x79000, {0, 1, 0x10, 0x08, 3, 2});
  rom.WritePc(0x79100, {0, 1, 0x11, 0x09, 1, 1});
  rom.WritePc(0x79200, {0, 2, 0x12, 0x09, 1, 1});
  fixtures::TempDir dir;
  auto path = dir.Write("r.sfc", rom.Image());
  auto file = *shell::RomFile::Open(path, 1);
  const std::vector<int32_t> list = {-1, 0x79000, 0x79100, 0x79200};
  EXPECT_EQ(FindRoomOnMap(file, list, 1, 0x11, 0x09), 1);  // both cover it; the first wins
  EXPECT_EQ(FindRoomOnMap(file, std::span(list).subspan(2), 1, 0x11, 0x09), 0);
  EXPECT_EQ(FindRoomOnMap(file, list, 1, 0x13, 0x08), std::nullopt);  // right of the room
  EXPECT_EQ(FindRoomOnMap(file, list, 2, 0x12, 0x09), 3);
  EXPECT_EQ(FindRoomOnMap(file, list, 0, 0x12, 0x09), std::nullopt);  // other area
}

}  // namespace
}  // namespace tables
