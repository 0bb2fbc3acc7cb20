/*
 * Finds a screen's top-left block in 64-bit arithmetic: W=64, n=5 gives x=80, so 16 + 1×16×64 =
 * 1040.
 */
#include "shell/Geometry.h"

#include <limits>

namespace shell {

std::optional<int32_t> ScreenToTileIndex(int32_t n, int32_t roomWidthBlocks) {
  if (roomWidthBlocks <= 0 || n < 0) return std::nullopt;
  const int64_t w = roomWidthBlocks, x = int64_t{16} * n;
  const int64_t index = x % w + (x / w) * 16 * w;
  if (index > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(index);
}

}  // namespace shell
