#pragma once
// The tile-type defaults file (.val): per block the block type and BTS for a pick with the left and
// with the right mouse button.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tileset {

inline constexpr int kTileDefaultsSize = 4096;
inline constexpr int kTileDefaultsHalf = 2048;  // the left-button half; the right-button half follows
inline constexpr int kTileDefaultsBlocks = 1024;

// File name of tileset `tilesetIndex`'s defaults: two upper-case hex digits and ".val" (0A.val).
std::string TileDefaultsFileName(int tilesetIndex);
// The defaults file of tileset `tilesetIndex` in the located Menus folder (per-ROM or Files/Menus).
std::filesystem::path TileDefaultsFile(const std::filesystem::path& menusFolder, int tilesetIndex);

// Completes the bytes of a file shorter than 4096 bytes, in memory. A file of at most 2048 bytes holds
// the left-button defaults only: they are repeated at 2048-4095 (zeros where the file has none), so the
// right-button defaults equal them. A longer file already holds right-button bytes of its own; they
// are kept and only the missing tail becomes zeros. Reading never writes the file: a short or missing
// file reads as completed and is written completed only when a block's defaults are saved.
void CompleteTileDefaults(std::string& bytes);

struct TileDefault {
  uint8_t blockType = 0;  // as stored
  uint8_t bts = 0;
  bool operator==(const TileDefault&) const = default;
};

// The whole file, completed, read once: what a brush of many blocks takes its defaults from (a
// missing file reads as zeros). Nothing for a folder, an oversized or an unreadable file.
using TileDefaultsBytes = std::array<uint8_t, kTileDefaultsSize>;
std::optional<TileDefaultsBytes> LoadTileDefaults(const std::filesystem::path& file);
// Block `block`'s defaults for mouse button 1 (left) or 2 (right) out of the loaded bytes; nothing for
// another button or a block outside 0-1023.
std::optional<TileDefault> TileDefaultOf(const TileDefaultsBytes& bytes, int button, int block);

// Both halves of one block (index 0 left button, 1 right button), the file completed.
using TileDefaultPair = std::array<TileDefault, 2>;
std::optional<TileDefaultPair> ReadTileDefaultPair(const std::filesystem::path& file, int block);
// Writes block `block`'s four bytes (t, 1024 + t, 2048 + t, 3072 + t) into the file completed as
// CompleteTileDefaults says (a missing file is made), so it is 4096 bytes afterwards. The file is
// written whole through a temporary file, so a failed write leaves it as it was. False when nothing
// was written (block outside 0-1023, a folder or an oversized file in its place, a refused write).
bool SaveTileDefaultPair(const std::filesystem::path& file, int block, const TileDefaultPair& pair);

}  // namespace tileset
