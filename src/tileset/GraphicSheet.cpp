/*
 * Lays out the tileset editor's 8x8 sheet and draws it from two temp files.
 * `WriteTempGraphicFiles` decompresses the CRE graphics and the tileset's graphics from the image
 * into cre.gfx and ure.gfx. `DrawGraphicSheets` and `DrawTempSheetTile` then rip tiles from those
 * files, so the files must be written first. Off tileset $1A, sheet indexes 0-575 are SCE tile
 * numbers and 576-959 show CRE tiles $280-$3FF. The index and tile mappings are inverses on the
 * sheet, and the block and mouse helpers are built on them.
 */
#include "tileset/GraphicSheet.h"

#include <algorithm>

#include "platform/WholeFile.h"
#include "platform/lunar/Lunar.h"
#include "render/TilesetLoader.h"
#include "shell/FileHelpers.h"
#include "shell/RomFile.h"
#include "shell/RuntimeFolders.h"
#include "shell/ShellState.h"

namespace tileset {

namespace {

// A room pick rewrites the sheets of the tileset on screen, mostly with the bytes they hold: a file that
// holds them already, and that a write would replace, is left as it is.
bool WriteTempFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const shell::FileBytes held = shell::ReadFileBounded(path, bytes.size());
  // The write is skipped only when the file holds exactly these bytes, at the same length, and the
  // platform reports it replaceable.
  if (held.ok() && held.bytes.size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), held.bytes.begin(),
                                                                   [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }) &&
      platform::IsReplaceable(path)) {
    return true;
  }
  return shell::WriteFileWhole(path, bytes, true);
}

}  // namespace

int SheetIndexToTile(int k, bool tileset1A) {
  if (k < 0 || k >= SheetTileCount(tileset1A)) return -1;
  if (tileset1A || k < kSheetSceTiles) return k;
  // Off $1A, index 576 maps to 576 - 576 + 0x280 = 640 ($280), and index 959 maps to $3FF.
  return k - kSheetSceTiles + kSheetCreTileNumber;
}

int TileToSheetIndex(int t, bool tileset1A) {
  if (t < 0) return -1;
  if (tileset1A) return t < kSheetTiles1A ? t : -1;
  if (t < kSheetSceTiles) return t;
  // Tile 640 maps back to index 576. Tiles $240-$27F fall through to -1.
  if (t >= kSheetCreTileNumber && t < kSheetCreTileNumber + kSheetCreTiles) return t - kSheetCreTileNumber + kSheetSceTiles;
  return -1;
}

std::array<int, 4> SheetBlockTiles(int t, bool tileset1A) {
  constexpr std::array<int, 4> steps = {0, 1, kSheetTilesPerRow, kSheetTilesPerRow + 1};
  std::array<int, 4> tiles{};
  const int k = TileToSheetIndex(t, tileset1A);
  for (size_t i = 0; i < 4; ++i) {
    // The steps are {0, 1, 16, 17}. For tile 575, the last SCE index, the block is 575, 640, 655
    // and 656, taking the CRE tiles below it. An index past the sheet falls back to t plus the
    // step.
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
  // The picture is shown at 2x, so 16 pixels make one tile. There are 60 rows off $1A and 64 on
  // it, and the 2x2 option drops the last row as a top-left.
  int row = std::clamp(y / 16 + scroll, 0, rows - 1 - (copy16x16 ? 1 : 0));
  int col = std::clamp(x / 16, 0, kSheetTilesPerRow - 1 - (copy16x16 ? 1 : 0));
  SheetPoint p;
  p.Tile = SheetIndexToTile(row * kSheetTilesPerRow + col, tileset1A);
  p.TargetX = (x / 16) * 16;
  p.TargetY = (y / 16) * 16;
  p.TargetSize = copy16x16 ? 32 : 16;
  return p;
}

std::vector<SheetPass> GraphicSheetPasses(bool tileset1A) {
  std::vector<SheetPass> passes = {{kUreTempFile, 0, 512, 0},
                                   {kUreTempFile, 0x4000, tileset1A ? 512 : 64, 512}};
  if (!tileset1A) passes.push_back({kCreTempFile, 0, kSheetCreTiles, kSheetSceTiles});
  return passes;
}

GraphicSheetDrawing DrawGraphicSheets(const std::filesystem::path& tempFolder,
                                      std::span<const uint32_t> displayPalette, std::span<const int> rows,
                                      bool tileset1A) {
  GraphicSheetDrawing drawing;
  for (size_t i = 0; i < rows.size(); ++i) drawing.Sheets.emplace_back(kSheetBufferWidth, kSheetBufferHeight);
  for (const SheetPass& pass : GraphicSheetPasses(tileset1A)) {
    render::cDIBSection ripper;
    const render::PixelBuffer::MetaTableResult ripped =
        ripper.CreateMetaTable(tempFolder / pass.File, pass.Offset, pass.Tiles);
    // A refused pass draws nothing, and the other passes are still drawn.
    if (!ripped.Ok) {
      drawing.Refusals.push_back(ripped.Message);
      continue;
    }
    // A short file draws only the tiles it holds, and the rest of the buffer stays as created.
    const int drawn = std::min(pass.Tiles, ripped.TilesInFile);
    for (size_t i = 0; i < rows.size(); ++i) {
      ripper.CreatePalette(rows[i], displayPalette);
      for (int t = 0; t < drawn; ++t) {
        const int k = pass.FirstIndex + t;
        // Index k goes to column k % 16 and row k / 16, 8 pixels each: k = 576 lands at (0, 288).
        ripper.RenderToDC(drawing.Sheets[i], t, 0, (k % kSheetTilesPerRow) * 8, (k / kSheetTilesPerRow) * 8);
      }
    }
  }
  return drawing;
}

TempTileSource TempSheetTileSource(int t, bool tileset1A) {
  // 0x5000 is 640 * 32, so tile 640 reads cre from byte 0. Tiles 576-639 still read ure.
  if (t >= 640 && !tileset1A) return {kCreTempFile, int64_t{t} * 32 - 0x5000};
  return {kUreTempFile, int64_t{t} * 32};
}

TempTile DrawTempSheetTile(const std::filesystem::path& tempFolder, int t, bool tileset1A, int row,
                           std::span<const uint32_t> displayPalette) {
  TempTile tile;
  const TempTileSource from = TempSheetTileSource(t, tileset1A);
  render::cDIBSection ripper;
  const render::PixelBuffer::MetaTableResult ripped = ripper.CreateMetaTable(tempFolder / from.File, from.Offset, 1);
  if (!ripped.Ok) {
    tile.Refusal = ripped.Message;
    return tile;
  }
  ripper.CreatePalette(row, displayPalette);
  ripper.RenderToDC(tile.Pixels, 0, 0, 0, 0);
  return tile;
}

std::optional<int32_t> TilesetGraphicsPc(const shell::ShellState& s, int tilesetIndex) {
  if (s.RomPath.empty() || tilesetIndex < 0 || tilesetIndex >= render::kTilesetCount) return std::nullopt;
  lunar::Session image;
  if (!image.Open(s.RomPath, 1)) return std::nullopt;
  const render::TilesetRom rom(image, s.RomBase);
  // The pointer table is read with `tilesetIndex + 1`, the same as in `WriteTempGraphicFiles`.
  const auto pcs = render::ReadTilesetPointers(rom, tilesetIndex + 1);
  if (!pcs) return std::nullopt;
  return pcs->Graphics;
}

TempSheets WriteTempGraphicFiles(const shell::ShellState& s, int tilesetIndex, int32_t creGraphicsPc,
                                 const std::filesystem::path& tempFolder) {
  TempSheets sheets;
  if (s.RomPath.empty() || tempFolder.empty() || tilesetIndex < 0 || tilesetIndex >= render::kTilesetCount)
    return sheets;
  // Only the pointers and the two streams are read, not the whole image; an image the library would
  // not open is not read either.
  std::optional<shell::RomFile> image = shell::RomFile::Open(s.RomPath, s.RomBase);
  // Images larger than the library can open are skipped here too.
  if (!image || image->Length() > static_cast<int64_t>(lunar::Session::kMaxOpenFileSize)) return sheets;
  const render::TilesetRom rom(*image);
  const auto pcs = render::ReadTilesetPointers(rom, tilesetIndex + 1);
  if (!pcs) return sheets;
  // A stream that does not decompress becomes an empty vector, and the file is still written,
  // empty.
  sheets.Cre = rom.Decompress(creGraphicsPc).value_or(std::vector<uint8_t>{});
  sheets.Ure = rom.Decompress(pcs->Graphics).value_or(std::vector<uint8_t>{});
  // The image is closed before the temp files are written.
  image.reset();
  sheets.Attempted = true;
  // `&&` short-circuits: when cre.gfx fails, ure.gfx is not written, and `Written` is false.
  sheets.Written = WriteTempFile(tempFolder / kCreTempFile, sheets.Cre) && WriteTempFile(tempFolder / kUreTempFile, sheets.Ure);
  return sheets;
}

TempSheets RefreshTempGraphics(const shell::ShellState& s, int tilesetIndex, int32_t creGraphicsPc) {
  // Without a program folder, or when the temp folder cannot be made, `Attempted` stays false.
  if (s.ProgramFolder.empty() || !shell::MakeRuntimeFolder(s.ProgramFolder, shell::RuntimeFolder::Temp)) return {};
  return WriteTempGraphicFiles(s, tilesetIndex, creGraphicsPc, shell::RuntimeFolderPath(s, shell::RuntimeFolder::Temp));
}

std::string TempSheetsUnwrittenMessage(const std::filesystem::path& tempFolder) {
  return std::string("The graphics could not be written to ") + kCreTempFile + " and " + kUreTempFile + " in " +
         tempFolder.string() + ", so the sheet cannot show the current graphics: it stays empty until they can.";
}

void TellTempSheetsUnwritten(shell::ShellState& s, const std::string& caption) {
  const std::string text = TempSheetsUnwrittenMessage(shell::RuntimeFolderPath(s, shell::RuntimeFolder::Temp));
  // The same text goes to the task log and to the message box.
  s.log.LogLine(text);
  s.alerts.ShowNotice(caption, text);
}

}  // namespace tileset
