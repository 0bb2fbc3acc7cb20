#include "tileset/GraphicSheet.h"

#include <algorithm>

#include "platform/lunar/Lunar.h"
#include "render/SnesTile.h"
#include "render/TilesetLoader.h"
#include "shell/FileHelpers.h"
#include "shell/RuntimeFolders.h"
#include "shell/ShellState.h"

namespace tileset {

int SheetIndexToTile(int k, bool tileset1A) {
  if (k < 0 || k >= SheetTileCount(tileset1A)) return -1;
  if (tileset1A || k < kSheetSceTiles) return k;
  return k - kSheetSceTiles + kSheetCreTileNumber;
}

int TileToSheetIndex(int t, bool tileset1A) {
  if (t < 0) return -1;
  if (tileset1A) return t < kSheetTiles1A ? t : -1;
  if (t < kSheetSceTiles) return t;
  if (t >= kSheetCreTileNumber && t < kSheetCreTileNumber + kSheetCreTiles) return t - kSheetCreTileNumber + kSheetSceTiles;
  return -1;
}

std::array<int, 4> SheetBlockTiles(int t, bool tileset1A) {
  constexpr std::array<int, 4> steps = {0, 1, kSheetTilesPerRow, kSheetTilesPerRow + 1};
  std::array<int, 4> tiles{};
  const int k = TileToSheetIndex(t, tileset1A);
  for (size_t i = 0; i < 4; ++i) {
    const int mapped = k < 0 ? -1 : SheetIndexToTile(k + steps[i], tileset1A);
    tiles[i] = mapped >= 0 ? mapped : t + steps[i];
  }
  return tiles;
}

SheetPoint SheetPointAt(int x, int y, int width, int height, int scroll, bool copy16x16, bool tileset1A) {
  x = std::clamp(x, 0, std::max(width - 1, 0));
  y = std::clamp(y, 0, std::max(height - 1, 0));
  if (copy16x16) {
    // The 2 x 2 block stays on the picture: its top-left is never in the last column or row.
    x = std::min(x, std::max(width - 17, 0));
    y = std::min(y, std::max(height - 17, 0));
  }
  const int rows = SheetTileCount(tileset1A) / kSheetTilesPerRow;
  int row = std::clamp(y / 16 + scroll, 0, rows - 1 - (copy16x16 ? 1 : 0));
  int col = std::clamp(x / 16, 0, kSheetTilesPerRow - 1 - (copy16x16 ? 1 : 0));
  SheetPoint p;
  p.Tile = SheetIndexToTile(row * kSheetTilesPerRow + col, tileset1A);
  p.TargetX = (x / 16) * 16;
  p.TargetY = (y / 16) * 16;
  p.TargetSize = copy16x16 ? 32 : 16;
  return p;
}

namespace {

std::array<uint8_t, 32> TileBytes(std::span<const uint8_t> data, size_t at) {
  std::array<uint8_t, 32> bytes{};
  if (at < data.size()) std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), std::min<size_t>(32, data.size() - at), bytes.begin());
  return bytes;
}

}  // namespace

render::PixelBuffer BuildGraphicSheet(std::span<const uint8_t> ure, std::span<const uint8_t> cre,
                                      std::span<const uint32_t> rowColours, bool tileset1A) {
  render::PixelBuffer sheet(kSheetBufferWidth, kSheetBufferHeight);
  const int count = SheetTileCount(tileset1A);
  for (int k = 0; k < count; ++k) {
    const bool fromCre = !tileset1A && k >= kSheetSceTiles;
    const std::span<const uint8_t> data = fromCre ? cre : ure;
    const size_t at = size_t(fromCre ? k - kSheetSceTiles : k) * 32;
    if (at + 32 > data.size()) continue;  // no such tile: the cell stays black
    const render::TilePixels pixels = render::Decode4bppTile(std::span<const uint8_t, 32>(data.subspan(at, 32)));
    const int x0 = (k % kSheetTilesPerRow) * 8, y0 = (k / kSheetTilesPerRow) * 8;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        const uint8_t v = pixels[static_cast<size_t>(8 * r + c)];
        sheet.SetPixel(x0 + c, y0 + r, v < rowColours.size() ? rowColours[v] & 0xFFFFFF : 0);
      }
  }
  return sheet;
}

std::array<uint8_t, 32> TempSheetTile(std::span<const uint8_t> ure, std::span<const uint8_t> cre, int t,
                                      bool tileset1A) {
  if (t < 0) return {};
  if (t >= 640 && !tileset1A) return TileBytes(cre, size_t(t) * 32 - 0x5000);
  return TileBytes(ure, size_t(t) * 32);
}

std::optional<int32_t> TilesetGraphicsPc(const shell::ShellState& s, int tilesetIndex) {
  if (s.RomPath.empty() || tilesetIndex < 0 || tilesetIndex >= render::kTilesetCount) return std::nullopt;
  lunar::Session image;
  if (!image.Open(s.RomPath, 1)) return std::nullopt;
  const render::TilesetRom rom(image, s.RomBase);
  const auto pcs = render::ReadTilesetPointers(rom, tilesetIndex + 1);
  if (!pcs) return std::nullopt;
  return pcs->Graphics;
}

TempSheets WriteTempGraphicFiles(const shell::ShellState& s, int tilesetIndex, int32_t creGraphicsPc,
                                 const std::filesystem::path& tempFolder) {
  TempSheets sheets;
  if (s.RomPath.empty() || tempFolder.empty() || tilesetIndex < 0 || tilesetIndex >= render::kTilesetCount)
    return sheets;
  lunar::Session image;
  if (!image.Open(s.RomPath, 1)) return sheets;
  const render::TilesetRom rom(image, s.RomBase);
  const auto pcs = render::ReadTilesetPointers(rom, tilesetIndex + 1);
  if (!pcs) return sheets;
  sheets.Cre = rom.Decompress(creGraphicsPc).value_or(std::vector<uint8_t>{});
  sheets.Ure = rom.Decompress(pcs->Graphics).value_or(std::vector<uint8_t>{});
  image.Close();
  sheets.Written = shell::WriteFileWhole(tempFolder / kCreTempFile, std::span<const uint8_t>(sheets.Cre), true) &&
                   shell::WriteFileWhole(tempFolder / kUreTempFile, std::span<const uint8_t>(sheets.Ure), true);
  return sheets;
}

TempSheets RefreshTempGraphics(const shell::ShellState& s, int tilesetIndex, int32_t creGraphicsPc) {
  if (s.ProgramFolder.empty() || !shell::MakeRuntimeFolder(s.ProgramFolder, shell::RuntimeFolder::Temp)) return {};
  return WriteTempGraphicFiles(s, tilesetIndex, creGraphicsPc, shell::RuntimeFolderPath(s, shell::RuntimeFolder::Temp));
}

}  // namespace tileset
