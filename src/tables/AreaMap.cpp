/*
 * Reads an area's map words and reveal bits from the image, draws them through eight sheets onto a
 * two-page canvas, edits them in memory and writes them back with the room's map position.
 * LoadAreaMap records in AreaMapState where the data came from, and SaveAreaMap writes only to
 * such a recorded pair of offsets. Tiles are indexed page by page as page x 1024 + row x 32 +
 * column, with columns 32 to 63 on the second page. DrawAreaMap and DrawMapTile pick one of the
 * eight sheets by the palette bits of each word.
 */
#include "tables/AreaMap.h"

#include <algorithm>
#include <vector>

#include "render/SnesTile.h"
#include "render/TileDrawers.h"
#include "shell/Addresses.h"

namespace tables {

std::optional<MapFrame> RoomFrameOnMap(std::string_view x, std::string_view y, std::string_view width,
                                       std::string_view height) {
  // Each box is parsed as hex; e.g. X "4", Y "2", W "3", H "1" give left 32, top 24, width 25,
  // height 9.
  auto px = shell::ParseHex(x), py = shell::ParseHex(y), pw = shell::ParseHex(width),
       ph = shell::ParseHex(height);
  if (!px || !py || !pw || !ph) return std::nullopt;
  // The boxes hold at most two digits; larger values cannot come from a room header.
  if (*px > 0xFF || *py > 0xFF || *pw > 0xFF || *ph > 0xFF) return std::nullopt;
  return MapFrame{static_cast<int>(*px) * 8, static_cast<int>(*py) * 8 + 8, static_cast<int>(*pw) * 8 + 1,
                  static_cast<int>(*ph) * 8 + 1};
}

std::optional<int32_t> AreaMapPcForArea(int area) {
  if (area < 0 || area > 7) return std::nullopt;
  int32_t pc = 0x1A8000 + area * 0x1000;
  // Areas 0 and 1 swap their blocks: area 0 reads 0x1A9000, area 1 reads 0x1A8000, area 2 reads
  // 0x1AA000.
  if (pc == 0x1A8000) return 0x1A9000;
  if (pc == 0x1A9000) return 0x1A8000;
  return pc;
}

std::optional<int32_t> AreaStationBitsPcForArea(int area) {
  if (area < 0 || area > 7) return std::nullopt;
  // Each area's bits are 0x100 bytes further on: area 3 is at 0x11A27.
  return 0x11727 + area * 0x100;
}

}  // namespace tables

namespace tables {

namespace {

// The four colours each map palette uses, as sheet colours: every 5-bit field times 8.
uint32_t MapColor(uint16_t snes) {
  // e.g. 0x7FFF gives 248 in each channel, 0xF8F8F8; bits 0-4 of the word become the top byte of
  // the result.
  const uint32_t r = (snes & 31) * 8, g = ((snes >> 5) & 31) * 8, b = ((snes >> 10) & 31) * 8;
  return (r << 16) | (g << 8) | b;
}

bool RangeInside(const shell::RomFile& rom, int64_t pc, int64_t count) {
  // PC p is file byte RomBase - 1 + p; the whole range must lie inside the file.
  const int64_t first = rom.RomBase() - 1 + pc;
  // Both pc and its file byte must be non-negative, and the range's end may equal the file length
  // exactly.
  return pc >= 0 && first >= 0 && first + count <= rom.Length();
}

}  // namespace

int AreaMapIndex(int c, int r) {
  // e.g. column 40, row 3 is on the second page: 1024 + 3 x 32 + 8 = 1128; column 70 is clamped to
  // 63 first.
  c = std::clamp(c, 0, 63);
  r = std::clamp(r, 0, 31);
  return (c > 31 ? 1024 : 0) + r * 32 + (c % 32);
}

void LoadMapPalettes(shell::RomFile& rom, std::array<uint32_t, 32>& labels) {
  for (int p = 0; p < 8; ++p) {
    // Only the first four words of each palette are read: palette 2, colour 3 comes from
    // kAreaMapPalettesPc + 70.
    for (int c = 0; c < 4; ++c) labels[4 * p + c] = MapColor(rom.ReadWord(kAreaMapPalettesPc + 32 * p + 2 * c));
  }
}

void DrawMapSheet(shell::RomFile& rom, int palette, const render::TileColorSources& colors,
                  render::PixelBuffer& sheet) {
  // The sheet is recreated only when its size is wrong; a sheet of the right size is painted over
  // in place.
  if (sheet.Width() != 128 || sheet.Height() != 128) sheet.Create(128, 128);
  // One read of the whole graphics block instead of one per tile.
  const std::vector<uint8_t> bytes = rom.Read(kAreaMapGraphicsPc, 256 * 32);
  // A palette outside 0-7 is clamped rather than refused.
  palette = std::clamp(palette, 0, 7);
  for (int t = 0; t < 256; ++t) {
    const auto px = render::Decode4bppTile(std::span<const uint8_t, 32>(bytes.data() + 32 * t, 32));
    // Tile t lands at column t % 16, row t / 16 in 8-pixel cells: tile 17 at (8, 8).
    render::PaintTile(sheet, (t % 16) * 8, (t / 16) * 8, px, palette, colors, render::TileDepth::Bpp4);
  }
}

bool LoadAreaMap(shell::RomFile& rom, int area, AreaMapState& map) {
  const auto mapPc = AreaMapPcForArea(area);
  const auto bitsPc = AreaStationBitsPcForArea(area);
  // Both offsets are checked before anything is read, so a refused area leaves the map and its
  // recorded offsets as they were.
  if (!mapPc || !bitsPc) return false;
  const std::vector<uint8_t> words = rom.Read(*mapPc, 2 * kAreaMapTileCount);
  const std::vector<uint8_t> bits = rom.Read(*bitsPc, kAreaMapTileCount / 8);
  for (int i = 0; i < kAreaMapTileCount; ++i) {
    // Words are little-endian; reveal bits run from the top bit down: tile 9 is bit 6 of byte 1.
    map.AreaMapTiles[i] = static_cast<uint16_t>(words[2 * i] | (words[2 * i + 1] << 8));
    map.MapRevealFlags[i] = (bits[i / 8] >> (7 - i % 8)) & 1;
  }
  // These offsets are what SaveAreaMap compares with the eight areas' offsets before it writes.
  map.AreaMapPc = *mapPc;
  map.AreaStationBitsPc = *bitsPc;
  map.MapLoaded = true;
  return true;
}

void DrawMapTile(const AreaMapState& map, int index, int x, int y, int sheetX, int sheetY,
                 const std::array<render::PixelBuffer, 8>& sheets, bool fullMap, render::PixelBuffer& canvas) {
  // An index or canvas cell out of range draws nothing; a sheet too small for the source cell
  // gives a black cell instead.
  if (index < 0 || index >= kAreaMapTileCount) return;
  if (x < 0 || y < 0 || x + 8 > canvas.Width() || y + 8 > canvas.Height()) return;
  const uint16_t word = map.AreaMapTiles[index];
  const uint8_t high = word >> 8;
  // High-byte bits 2-4 pick the sheet, bit 6 mirrors columns and bit 7 mirrors rows: high 0xC8
  // uses sheet 2, flipped both ways.
  const render::PixelBuffer& sheet = sheets[(high >> 2) & 7];
  const bool hFlip = high & 0x40, vFlip = high & 0x80;
  const bool sheetOk = sheet.Width() >= sheetX + 8 && sheet.Height() >= sheetY + 8 && sheetX >= 0 && sheetY >= 0;
  for (int r = 0; r < 8; ++r) {
    uint32_t* row = canvas.Row(y + r) + x;
    if (!sheetOk) {
      std::fill_n(row, 8, 0u);
      continue;
    }
    const uint32_t* from = sheet.Row(sheetY + (vFlip ? 7 - r : r)) + sheetX;
    if (hFlip) {
      std::reverse_copy(from, from + 8, row);
    } else {
      std::copy_n(from, 8, row);
    }
  }
  // Revealed tiles stay as drawn; a hidden one gets a red pixel at (4, 4) under Full Map unless it
  // is the empty tile, and otherwise is blacked out.
  if (map.MapRevealFlags[index] != 0) return;
  if (fullMap) {
    if ((word & 0xFF) != kEmptyMapTile) canvas.Row(y + 4)[x + 4] = 0xFF0000;
  } else {
    for (int r = 0; r < 8; ++r) std::fill_n(canvas.Row(y + r) + x, 8, 0u);
  }
}

void DrawAreaMap(const AreaMapState& map, const std::array<render::PixelBuffer, 8>& sheets, bool fullMap,
                 render::PixelBuffer& canvas) {
  // The canvas is recreated only when its size is wrong.
  if (canvas.Width() != kAreaMapWidth || canvas.Height() != kAreaMapHeight) canvas.Create(kAreaMapWidth, kAreaMapHeight);
  for (int i = 0; i < kAreaMapTileCount; ++i) {
    // e.g. i = 1100 is page 1, row 2, column 12, drawn at (352, 16); a low byte of 0x23 takes its
    // source from (24, 16) of the sheet.
    const int page = i / 1024, row = (i / 32) % 32, column = i % 32;
    const int tile = map.AreaMapTiles[i] & 0xFF;
    DrawMapTile(map, i, page * 256 + column * 8, row * 8, (tile % 16) * 8, (tile / 16) * 8, sheets, fullMap,
                canvas);
  }
}

void ShiftMap(AreaMapState& map, int direction) {
  // Copies are taken first so every source is read before anything is overwritten.
  const auto tiles = map.AreaMapTiles;
  const auto flags = map.MapRevealFlags;
  for (int i = 0; i < kAreaMapTileCount; ++i) {
    // c runs across both pages (0-63), so left and right shifts carry tiles from one page to the
    // other.
    const int page = i / 1024, r = (i / 32) % 32, c = page * 32 + i % 32;
    int from = i;
    switch (direction) {
      // Each cell takes its neighbour's tile: left takes column c + 1, so column 63 takes column
      // 0; right does the reverse.
      case 0: from = AreaMapIndex((c + 1) % 64, r); break;
      case 1: from = AreaMapIndex((c + 63) % 64, r); break;
      // Up and down wrap inside each page: up gives row 31 the page's row 0, down gives row 0 the
      // page's row 31.
      case 2: from = ((i + 32) % 1024) + page * 1024; break;
      case 3: from = ((i % 1024 + 1024 - 32) % 1024) + page * 1024; break;
      // Any other direction returns on the first tile, before anything has changed.
      default: return;
    }
    map.AreaMapTiles[i] = tiles[from];
    map.MapRevealFlags[i] = flags[from];
  }
}

int MapScreensCount(const AreaMapState& map) {
  // Both pages are counted, so the result is at most 2048.
  return static_cast<int>(std::count_if(map.AreaMapTiles.begin(), map.AreaMapTiles.end(),
                                        [](uint16_t w) { return (w & 0xFF) != kEmptyMapTile; }));
}

std::string MapScreensCaption(const AreaMapState& map) {
  // e.g. 37 screens give "Map Screens  0037"; the count never exceeds 2048, so four digits always
  // hold it.
  std::string digits = "0000" + std::to_string(MapScreensCount(map));
  return "Map Screens  " + digits.substr(digits.size() - 4);
}

void ApplyPaletteToMap(AreaMapState& map, int palette) {
  palette = std::clamp(palette, 0, 7);
  for (uint16_t& w : map.AreaMapTiles) {
    // Bits 5-7 are kept and palette x 4 fills bits 2-4: word 0x4523 with palette 3 becomes 0x4C23.
    const uint8_t high = static_cast<uint8_t>((w >> 8) & 0xE0) + palette * 4;
    w = static_cast<uint16_t>((high << 8) | (w & 0xFF));
  }
}

std::optional<uint16_t> MapPositionWord(std::string_view x, std::string_view y) {
  auto lastTwo = [](std::string_view t) {
    // Short text is zero-padded and longer text keeps only its last two characters: X "5" reads as
    // 05, X "1A3" as A3.
    std::string s = "00" + std::string(t);
    return s.substr(s.size() - 2);
  };
  const auto px = shell::ParseHex(lastTwo(x)), py = shell::ParseHex(lastTwo(y));
  if (!px || !py) return std::nullopt;
  // e.g. X "12" and Y "3" give 0x0312.
  return static_cast<uint16_t>((*py << 8) | *px);
}

MapSaveResult SaveAreaMap(shell::RomFile& rom, AreaMapState& map, int32_t roomHeaderPc, uint16_t positionWord) {
  // Only offsets a load of one of the eight areas produced are written.
  bool known = false;
  for (int a = 0; a < 8; ++a) {
    if (map.AreaMapPc == AreaMapPcForArea(a) && map.AreaStationBitsPc == AreaStationBitsPcForArea(a)) known = true;
  }
  // Checks run in this order, so an unloaded map reports NotLoaded even without a room.
  if (!map.MapLoaded || !known) return MapSaveResult::NotLoaded;
  if (roomHeaderPc < 0) return MapSaveResult::NoRoom;
  // The room header's word at + 2 is checked as well, so nothing is written unless all three
  // ranges fit.
  if (!RangeInside(rom, map.AreaMapPc, 2 * kAreaMapTileCount) ||
      !RangeInside(rom, map.AreaStationBitsPc, kAreaMapTileCount / 8) || !RangeInside(rom, roomHeaderPc + 2, 2)) {
    return MapSaveResult::OutsideImage;
  }
  std::vector<uint8_t> words(2 * kAreaMapTileCount);
  for (int i = 0; i < kAreaMapTileCount; ++i) {
    words[2 * i] = map.AreaMapTiles[i] & 0xFF;
    words[2 * i + 1] = map.AreaMapTiles[i] >> 8;
  }
  std::vector<uint8_t> bits(kAreaMapTileCount / 8, 0);
  for (int i = 0; i < kAreaMapTileCount; ++i) {
    // Bits are packed the way LoadAreaMap unpacks them, top bit first.
    if (map.MapRevealFlags[i] != 0) bits[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  // The writes run in this order and stop at the first failure; only a full run ending in a
  // successful Flush clears MapModified.
  if (!rom.Write(map.AreaMapPc, words) || !rom.Write(map.AreaStationBitsPc, bits) ||
      !rom.WriteWord(roomHeaderPc + 2, positionWord) || !rom.Flush()) {
    return MapSaveResult::WriteFailed;
  }
  map.MapModified = false;
  return MapSaveResult::Saved;
}

std::optional<int> FindRoomOnMap(shell::RomFile& rom, std::span<const int32_t> headerPcs, int area, int c, int y) {
  // List order decides: the first room whose rectangle covers the cell is returned.
  for (size_t k = 0; k < headerPcs.size(); ++k) {
    const int32_t pc = headerPcs[k];
    if (pc < 0) continue;
    // The five bytes after the header's first are area, map X, map Y, width and height.
    const std::vector<uint8_t> h = rom.Read(pc + 1, 5);
    if (h[0] != area) continue;
    const int mapX = h[1], mapY = h[2];
    // Right and bottom are inclusive: X 4 and width 3 cover columns 4 to 6. The sum wraps in 8
    // bits first, so X 0xF0 with width 0x20 gives right 15, below X, and covers no column.
    const int right = static_cast<uint8_t>(mapX + h[3]) - 1, bottom = static_cast<uint8_t>(mapY + h[4]) - 1;
    if (mapX <= c && c <= right && mapY <= y && y <= bottom) return static_cast<int>(k);
  }
  return std::nullopt;
}

}  // namespace tables
