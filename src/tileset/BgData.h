#pragma once
// The background viewer's data without a window: the first instruction of a room state's BG data, the
// tilemap it loads (bounded by the image and by what a tilemap can hold), where a tile lies on the
// viewer's sheets (the tileset editor's graphic sheet, one per palette row) and the 32 x 32 map drawn
// from those sheets.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "render/PixelBuffer.h"
#include "shell/RomFile.h"

namespace tileset {

inline constexpr int kBgMapSide = 32;                        // cells a row and a column drawn
inline constexpr int kBgMapWords = kBgMapSide * kBgMapSide;  // words 0-1023
inline constexpr int kBgCellPixels = 16;
inline constexpr int kBgPicturePixels = kBgMapSide * kBgCellPixels;  // 512
// Most 16-bit words a raw op loads: as much as a decompression can give (64 KB).
inline constexpr int32_t kBgMaxRawWords = 0x8000;
inline constexpr int kBgSheetWidth = 128;   // 16 tiles of 8 pixels
inline constexpr int kBgSheetHeight = 1024;  // 128 tile rows
inline constexpr int kCeresTileset = 0x1A;   // its own graphics fill all 1024 tile numbers

// The first BG instruction at the state's background pointer.
struct BgInstruction {
  uint16_t Op = 0;
  uint8_t SourceLo = 0, SourceHi = 0, SourceBank = 0;
  uint16_t Size = 0;  // raw ops: a count of 16-bit words
  bool Compressed = false;
};
// The instruction at PC `pc`; nothing for an op other than $0002, $0004, $0008 and $000E.
std::optional<BgInstruction> ReadBgInstruction(shell::RomFile& rom, int32_t pc);

// The PC of the state's BG data from the " Background" box's text (up to four hex digits, bank $8F):
// nothing for text that is not hex, or for a pointer below $8000 (0 is a state without BG data).
std::optional<int32_t> BackgroundPointerPc(std::string_view text, bool largeRom);

// What the viewer loaded: the tilemap's bytes as read (Background.bin) and its little-endian words.
struct BgTilemap {
  bool Loaded = false;  // false: an unknown op, nothing drawn
  std::vector<uint8_t> Bytes;
  std::vector<uint16_t> Words;
};
// Reads the instruction at `pc` and the tilemap it names. Raw data is read only as far as the image
// goes and at most kBgMaxRawWords; compressed data only when it decompresses.
BgTilemap LoadBgTilemap(shell::RomFile& rom, int32_t pc);

// Sheet place of tile number `tile` (0-1023): (tile mod 16) x 8 and (tile div 16) x 8, the CRE tiles
// (rows 40 and on) 32 pixels higher except for tileset $1A.
struct BgSheetPoint {
  int X = 0, Y = 0;
};
BgSheetPoint BgSheetSource(int tile, bool ceres);
// Tile rows the sheet holds: 60 (SCE tiles 0-575, CRE tiles 640-1023), 64 for tileset $1A.
constexpr int BgSheetRows(bool ceres) {
  return ceres ? 64 : 60;
}

// The 512 x 512 map picture: words 0-1023, each cell's 8x8 tile stretched to 16 x 16 and mirrored by
// its flips; cells past the tilemap's end stay `background`.
render::PixelBuffer DrawBgMap(const std::vector<uint16_t>& words, const std::array<render::PixelBuffer, 8>& sheets,
                              bool ceres, uint32_t background = 0);

}  // namespace tileset
