#pragma once
// The current tileset rendered once: its 1024 blocks in a colour sheet and a mask sheet (512 x 512
// each), with the joined tile table, graphics, pixel map and palettes they were drawn from. The
// level renderer copies every block it draws from these sheets; the tile table window shows them.
// Windows follow changes through Version() or Subscribe(); nothing here uses widgets.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "render/PixelBuffer.h"

namespace render {

inline constexpr int kSheetSize = 512;     // pixels, both ways
inline constexpr int kSheetBlocks = 1024;  // 32 a row, 32 rows
inline constexpr int kSheetBlocksPerRow = 32;
inline constexpr int kBlockPixels = 16;                   // a block is 2 x 2 tiles of 8 x 8
inline constexpr int kCreBlocks = 256;                    // blocks $000-$0FF come from the common (CRE) table
inline constexpr int kCreTableBytes = 8 * kCreBlocks;     // where the tileset's own (SCE) table starts
inline constexpr int kPaletteColors = 128;                // eight rows of 16
inline constexpr int kPixelMapBytes = 64 * kSheetBlocks;  // 1024 tiles, a byte a pixel
inline constexpr int kArea6ShiftPixels = 128;             // one band of 256 blocks

// Sheet colours of the mask: black where a block has a pixel of a non-zero colour index, white where
// its pixel has colour index 0 (and where nothing was drawn).
inline constexpr uint32_t kMaskOpaque = 0x000000;
inline constexpr uint32_t kMaskClear = 0xFFFFFF;

// Picture place of block n: x = 16 * (n mod 32), y = 16 * (n div 32).
constexpr int SheetBlockX(int block) {
  return kBlockPixels * (block % kSheetBlocksPerRow);
}
constexpr int SheetBlockY(int block) {
  return kBlockPixels * (block / kSheetBlocksPerRow);
}

// The 128-colour palette and its spare index 128, which stays 0.
using TilesetPalette = std::array<uint32_t, kPaletteColors + 1>;

class TilesetSheets {
 public:
  TilesetSheets();
  // A copy takes the pictures and data, not the listeners.
  TilesetSheets(const TilesetSheets& other);
  TilesetSheets& operator=(const TilesetSheets& other);

  // MenuPicture2 and MenuPictureMask1: what the level renderer and the tile table copy from. Block n
  // of a room is copied from the picture place of block n. On area 6 (Area6Shift) both pictures are
  // drawn 128 pixels higher, so the place of block n holds block n + 256 and the bottom band of 128
  // rows is empty (colour black, mask white).
  PixelBuffer ColorSheet;
  PixelBuffer MaskSheet;
  bool Area6Shift = false;

  // CreTileTable (its first 2048 bytes) padded with zeros to 2048 bytes, then SceTileTable: block n's
  // entry is at 8n, the tileset's own blocks start at $100 whatever the CRE table's size.
  std::vector<uint8_t> TilesetTileTable;
  std::vector<uint8_t> CreTileTable;  // as decompressed (empty when it did not decompress)
  std::vector<uint8_t> SceTileTable;
  // The tileset's graphics at 0 and the common graphics from $5000 ($8000 for tileset $1A), at least
  // 32768 bytes (zeros where nothing was loaded).
  std::vector<uint8_t> TilesetGraphics;
  // The first 1024 tiles of TilesetGraphics, 64 bytes a tile, one byte a pixel (0-15).
  std::vector<uint8_t> PixelMap;
  // DisplayPalette: the colours as drawn (brightened); EditPalette: the true colours. Sheet colours.
  TilesetPalette DisplayPalette{};
  TilesetPalette EditPalette{};
  // Colours the tileset's palette really holds (0-128); pixels of a higher index are not drawn.
  int PaletteColors = 0;
  // Entries of the CRE and SCE tables really loaded: blocks without one are left empty.
  int CreBlockCount() const {
    return static_cast<int>(std::min<size_t>(CreTileTable.size(), kCreTableBytes) / 8);
  }
  int SceBlockCount() const { return static_cast<int>(SceTileTable.size() / 8); }
  // True when block n (0-1023) has a tile-table entry of its own.
  bool HasBlockEntry(int block) const {
    return block >= 0 &&
           (block < kCreBlocks ? block < CreBlockCount() : block - kCreBlocks < SceBlockCount());
  }

  // Bumped by every NotifyChanged; a window compares it with the one it drew.
  uint64_t Version() const { return version_; }
  // Runs the listeners (in the order they subscribed) after the sheets changed.
  void NotifyChanged();
  // Returns an id for Unsubscribe. A listener must not subscribe or unsubscribe while it is run.
  int Subscribe(std::function<void()> listener);
  void Unsubscribe(int id);

 private:
  uint64_t version_ = 0;
  int nextId_ = 1;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
};

}  // namespace render
