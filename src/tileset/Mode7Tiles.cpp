/*
 * Reads and writes the 512-byte Mode 7 custom tile table as a file, and turns mouse positions in
 * the preview and table pictures into a quarter and an entry. DropMode7Tile then stores a dropped
 * tile number at the byte those two give. Every coordinate goes through Floor before integer
 * division, so no input can overflow an int.
 */
#include "tileset/Mode7Tiles.h"

#include <algorithm>
#include <cmath>

#include "shell/FileHelpers.h"

namespace tileset {

QxttRead ReadQxttFile(const std::filesystem::path& file) {
  QxttRead r;
  // Every byte starts as $FF, so the entries a short file does not reach stay empty. Only the
  // bytes actually read are copied over them.
  r.table.fill(0xFF);
  const shell::FileBytes read = shell::ReadFileBounded(file, kMode7TableBytes, /*prefix=*/true);
  if (!read.ok()) return r;
  std::copy(read.bytes.begin(), read.bytes.end(), r.table.begin());
  r.ok = true;
  return r;
}

bool WriteQxttFile(const std::filesystem::path& file, std::span<const uint8_t, kMode7TableBytes> table) {
  return shell::WriteFileWhole(file, std::span<const uint8_t>(table));
}

namespace {

int Floor(double v) {
  // NaN and huge values land on the edges instead of overflowing the int.
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<int>(std::floor(v));
}

}  // namespace

int Mode7PreviewQuarter(double x, double y) {
  // Each quarter is 48 pixels wide. For example, x = 60 gives 1 and x = 100 gives 2, which clamps
  // to 1. A negative x such as -5 divides to 0 because C++ division truncates toward zero, and the
  // clamp holds it there.
  const int qc = std::clamp(Floor(x) / 48, 0, 1);
  const int qr = std::clamp(Floor(y) / 48, 0, 1);
  return 2 * qr + qc;
}

std::optional<uint8_t> Mode7DropTile(const std::optional<shell::DragItem>& item) {
  if (!item || item->Kind != shell::kDragMode7Tile) return std::nullopt;
  if (item->Index < 0 || item->Index > 255) return std::nullopt;
  return static_cast<uint8_t>(item->Index);
}

int Mode7TableEntryAt(double x, double y) {
  const int px = std::clamp(Floor(x), 0, kMode7TableWidth - 1);
  const int py = std::clamp(Floor(y), 0, kMode7TableHeight - 1);
  // For example, (37, 20) gives px 37 and py 20, which is row 1 and column 2, so entry 1 x 16 + 2
  // = 18.
  return (py / 16) * 16 + px / 16;
}

int DropMode7Tile(std::span<uint8_t, kMode7TableBytes> table, int tag, int quarter, uint8_t tile) {
  // The clamp keeps the entry's four bytes inside the table, and / 4 * 4 snaps to the entry's
  // first byte. For example, tag 13 with quarter 2 gives start 12 and writes byte 14. Tag 600
  // clamps to 508.
  const int start = std::clamp(tag, 0, static_cast<int>(kMode7TableBytes) - 4) / 4 * 4;
  const int at = start + std::clamp(quarter, 0, 3);
  table[static_cast<size_t>(at)] = tile;
  return at;
}

}  // namespace tileset
