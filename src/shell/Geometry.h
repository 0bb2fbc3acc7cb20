#pragma once
// Screens and blocks of the room arrays (row-major, RoomWidthBlocks blocks a row, 16 blocks a screen).
#include <cstdint>
#include <optional>

namespace shell {

// Index of screen n's top-left block: (16n mod W) + (16n div W) x 16 x W, screens numbered row by row.
// 32-bit arithmetic, so wide rooms do not wrap; no value for W <= 0, a negative n or an index past 32 bits.
std::optional<int32_t> ScreenToTileIndex(int32_t n, int32_t roomWidthBlocks);

}  // namespace shell
