#pragma once
// The Mode 7 custom tile table without a window: its .QXTT file, the drop of a Mode 7 tile on a quarter
// of the selected entry, the entry under the mouse in the table picture, and what a drag must carry to
// count as a Mode 7 tile.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "shell/DragSource.h"

namespace tileset {

inline constexpr size_t kMode7TableBytes = 512;  // 128 entries of four tile numbers
inline constexpr int kMode7Entries = 128;
inline constexpr int kMode7PreviewSide = 96;  // the selected entry, 48 pixels a quarter
inline constexpr int kMode7TableWidth = 256;  // 16 entries a row at 16 pixels
inline constexpr int kMode7TableHeight = 128;  // 8 rows

using Mode7TableBytes = std::array<uint8_t, kMode7TableBytes>;

// What a .QXTT file gives: its first 512 bytes; a shorter file leaves the entries past its end $FF
// (no tile), so a cut file never shows tiles it does not hold.
struct QxttRead {
  bool ok = false;
  Mode7TableBytes table{};
};
QxttRead ReadQxttFile(const std::filesystem::path& file);
// Writes the table as the whole file (a longer old file does not keep its tail). False on failure.
bool WriteQxttFile(const std::filesystem::path& file, std::span<const uint8_t, kMode7TableBytes> table);

// The quarter (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of the preview under (x, y); the
// right and lower edges and beyond count as the right and lower quarters.
int Mode7PreviewQuarter(double x, double y);

// The tile number a drop carries: only a Mode 7 tile drag with a number 0-255.
std::optional<uint8_t> Mode7DropTile(const std::optional<shell::DragItem>& item);

// The entry of the table picture cell under (x, y), clamped into the picture.
int Mode7TableEntryAt(double x, double y);

// Drops tile t on quarter q of the entry whose first byte is `tag` (4 x entry, kept inside the table).
// Returns the byte written.
int DropMode7Tile(std::span<uint8_t, kMode7TableBytes> table, int tag, int quarter, uint8_t tile);

}  // namespace tileset
