#pragma once
// The tile-type defaults file (.val): per block the block type and BTS for a pick with the left and
// with the right mouse button.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tileset {

inline constexpr int kTileDefaultsSize = 4096;

// File name of tileset `tilesetIndex`'s defaults: two upper-case hex digits and ".val" (0A.val).
std::string TileDefaultsFileName(int tilesetIndex);
// The defaults file of tileset `tilesetIndex` in the located Menus folder (per-ROM or Files/Menus).
std::filesystem::path TileDefaultsFile(const std::filesystem::path& menusFolder, int tilesetIndex);

// Creates a missing file and completes one shorter than 4096 bytes: its first 2048 bytes, zeros where it
// has none, are written at 2048-4095, so the right-button defaults equal the left-button ones. Returns
// false when the file cannot be made 4096 bytes long (it is then left as it was).
bool CompleteTileDefaultsFile(const std::filesystem::path& file);

struct TileDefault {
  uint8_t blockType = 0;  // as stored
  uint8_t bts = 0;
};

// The defaults of block `block` (0-1023) for mouse button 1 (left) or 2 (right), after completing the
// file. Nothing for another button, a block outside 0-1023 or a file that cannot be read.
std::optional<TileDefault> ReadTileDefault(const std::filesystem::path& file, int button, int block);

}  // namespace tileset
