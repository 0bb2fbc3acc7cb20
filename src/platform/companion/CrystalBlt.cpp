/*
 * Finds the block's square on the sheets and leaves scaling and clipping to render::StretchBlt,
 * giving it the mask sheet only for layer 2.
 */
#include "platform/companion/Companion.h"

namespace companion {

void CrystalBlt(render::PixelBuffer& dest, int x, int y, int width, int height,
                const render::PixelBuffer& maskSheet, const render::PixelBuffer& colorSheet, int blockLow,
                int blockHigh, int srcWidth, int srcHeight, bool layer2) {
  const int n = 256 * (blockHigh & 3) + (blockLow & 0xFF);
  // For example, blockLow 5 and blockHigh 1 give n = 261, so the source square starts at (80,
  // 128).
  const int sx = 16 * (n % 32), sy = 16 * (n / 32);
  render::StretchBlt(dest, x, y, width, height, colorSheet, sx, sy, srcWidth, srcHeight,
                     layer2 ? &maskSheet : nullptr);
}

}  // namespace companion
