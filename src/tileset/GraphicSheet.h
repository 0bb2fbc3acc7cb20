#pragma once
// The tileset editor's 8x8 graphic sheet: the tileset's own (SCE) tiles followed by the common (CRE)
// ones, 16 a row, drawn in one palette row from the temp sheet files cre.gfx and ure.gfx; where a sheet
// index lands in the tile words; and what a drag from the sheet carries.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/PixelBuffer.h"

namespace shell {
struct ShellState;
}

namespace tileset {

inline constexpr int kSheetTilesPerRow = 16;
inline constexpr int kSheetSceTiles = 576;        // SCE tiles 0-575 lead the sheet
inline constexpr int kSheetCreTiles = 384;        // then CRE tiles, tile numbers $280-$3FF
inline constexpr int kSheetCreTileNumber = 0x280;  // the first CRE tile's number in tile words
inline constexpr int kSheetTiles = kSheetSceTiles + kSheetCreTiles;  // 960
inline constexpr int kSheetTiles1A = 1024;        // tileset $1A: all SCE tiles, no CRE
inline constexpr int kTileset1AIndex = 0x1A;
inline constexpr int kSheetVisibleRows = 30;      // rows shown at once (2x, 480 pixels)
inline constexpr int kSheetBufferWidth = 128, kSheetBufferHeight = 1024;

inline constexpr const char* kCreTempFile = "cre.gfx";
inline constexpr const char* kUreTempFile = "ure.gfx";

constexpr int SheetTileCount(bool tileset1A) {
  return tileset1A ? kSheetTiles1A : kSheetTiles;
}
// The scroll bar's maximum: rows drawn less the 30 shown (30, or 34 on tileset $1A).
constexpr int SheetScrollMax(bool tileset1A) {
  return SheetTileCount(tileset1A) / kSheetTilesPerRow - kSheetVisibleRows;
}

// Tile number of sheet index k: k for SCE tiles, k + 64 for CRE ones (the identity on tileset $1A).
// Nothing (-1) outside the sheet.
int SheetIndexToTile(int k, bool tileset1A);
// The sheet index showing tile number t; -1 for a tile the sheet does not show ($240-$27F off $1A).
int TileToSheetIndex(int t, bool tileset1A);
// The four tile numbers of the 2 x 2 block whose top-left is tile t on the sheet (top-left, top-right,
// bottom-left, bottom-right): each of the four sheet indexes is mapped on its own, so a block that
// straddles the last SCE row takes the CRE tiles shown below it. A tile that is not on the sheet gives
// t, t + 1, t + 16, t + 17.
std::array<int, 4> SheetBlockTiles(int t, bool tileset1A);

// What the mouse at (x, y) of the visible sheet picture (width x height pixels, 2x) points at, the
// first visible row being `scroll`. The point is clamped to the picture first, so the index is always
// on the sheet; with the 2 x 2 option the block is kept on the picture.
struct SheetPoint {
  int Tile = 0;             // tile number the drag carries
  int TargetX = 0, TargetY = 0;  // the cursor's place on the picture
  int TargetSize = 16;
};
SheetPoint SheetPointAt(int x, int y, int width, int height, int scroll, bool copy16x16, bool tileset1A);

// One drawing pass of the sheet: `Tiles` tiles of the temp sheet file `File` from byte `Offset`,
// laid from sheet index `FirstIndex` on.
struct SheetPass {
  const char* File;
  int64_t Offset;
  int Tiles;
  int FirstIndex;
};
// 512 tiles of ure from 0, then 64 from byte $4000 (512 on tileset $1A), then, unless $1A, 384 of cre.
std::vector<SheetPass> GraphicSheetPasses(bool tileset1A);

// Sheet buffers (128 x 1024 pixels, 8 x 8 a tile) read from the temp sheet files in `tempFolder`
// through the 4bpp ripper, one for each palette row of `rows` in the colours of `displayPalette`.
// Each pass is ripped once for every row. Tiles past the end of a file are left black, as is
// everything outside the drawn tiles; a pass the ripper refuses draws nothing, and its message box
// text is kept, in pass order.
struct GraphicSheetDrawing {
  std::vector<render::PixelBuffer> Sheets;
  std::vector<std::string> Refusals;
};
GraphicSheetDrawing DrawGraphicSheets(const std::filesystem::path& tempFolder,
                                      std::span<const uint32_t> displayPalette, std::span<const int> rows,
                                      bool tileset1A);

// Where the quarter pictures read tile number t: cre at t * 32 - $5000 for t >= 640 off tileset $1A,
// else ure at t * 32.
struct TempTileSource {
  const char* File;
  int64_t Offset;
};
TempTileSource TempSheetTileSource(int t, bool tileset1A);
// Tile t ripped from the temp sheet files and painted 8 x 8 in palette row `row` (zeros past a file's
// end paint colour 0 of the row). When the ripper refuses, the picture is black and the refusal holds
// its message box text.
struct TempTile {
  render::PixelBuffer Pixels{8, 8};
  std::string Refusal;
};
TempTile DrawTempSheetTile(const std::filesystem::path& tempFolder, int t, bool tileset1A, int row,
                           std::span<const uint32_t> displayPalette);

// PC offset of the graphics of tileset index 0-28, through the image's pointer table.
std::optional<int32_t> TilesetGraphicsPc(const shell::ShellState& s, int tilesetIndex);

// The two temp sheets as last written.
struct TempSheets {
  std::vector<uint8_t> Cre;
  std::vector<uint8_t> Ure;
  bool Attempted = false;  // the image was read and the files written, or tried
  bool Written = false;    // both files were written
};
// Decompresses the CRE graphics at creGraphicsPc and the graphics of tileset index `tilesetIndex`
// (0-28, through the pointer table) from the open image and writes them whole to cre.gfx and ure.gfx
// in `tempFolder`. A part that does not decompress is written empty. Nothing is written without an
// image or a tileset index outside the table.
TempSheets WriteTempGraphicFiles(const shell::ShellState& s, int tilesetIndex, int32_t creGraphicsPc,
                                 const std::filesystem::path& tempFolder);
// WriteTempGraphicFiles into the program's temp folder, made when missing: what the tileset editor's
// sheet and the background viewer draw from.
TempSheets RefreshTempGraphics(const shell::ShellState& s, int tilesetIndex, int32_t creGraphicsPc);
// True when the sheets can be drawn from the files: both were written just now. Files an attempt could
// not write hold an older image's or tileset's graphics and are not drawn.
constexpr bool TempSheetsCurrent(const TempSheets& t) {
  return t.Attempted && t.Written;
}
// What the tileset editor and the background viewer say when the files could not be written: a message
// box under `caption`, the same text in the task log.
std::string TempSheetsUnwrittenMessage(const std::filesystem::path& tempFolder);
void TellTempSheetsUnwritten(shell::ShellState& s, const std::string& caption);

}  // namespace tileset
