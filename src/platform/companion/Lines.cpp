#include <algorithm>
#include <cstdlib>

#include "platform/companion/Companion.h"

namespace companion {

void DrawLine(render::PixelBuffer& dest, int x1, int y1, int x2, int y2, uint32_t color) {
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  if ((dx == 0 && dy == 0) || dest.IsEmpty()) return;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);  // the end point (step `steps`) is left out
  const int64_t minorRun = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int64_t major0 = xMajor ? x1 : y1, minor0 = xMajor ? y1 : x1;
  const int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t majorSize = xMajor ? dest.Width() : dest.Height();
  const int64_t minorSize = xMajor ? dest.Height() : dest.Width();

  // Only the steps whose major coordinate lies on the surface; far-off lines cost nothing.
  int64_t k0, k1;
  if (majorSign > 0) {
    k0 = std::max<int64_t>(0, -major0);
    k1 = std::min<int64_t>(steps, majorSize - major0);
  } else {
    k0 = std::max<int64_t>(0, major0 - majorSize + 1);
    k1 = std::min<int64_t>(steps, major0 + 1);
  }
  for (int64_t k = k0; k < k1; ++k) {
    // The minor coordinate nearest the ideal line, halves away from the start.
    const int64_t minor = minor0 + minorSign * ((2 * k * minorRun + steps) / (2 * steps));
    if (minor < 0 || minor >= minorSize) continue;
    const int64_t major = major0 + majorSign * k;
    if (xMajor) {
      dest.Row(static_cast<int>(minor))[major] = color;
    } else {
      dest.Row(static_cast<int>(major))[minor] = color;
    }
  }
}

void DrawSquare(render::PixelBuffer& dest, int x1, int y1, int x2, int y2, uint32_t color) {
  DrawLine(dest, x1, y1, x2, y1, color);
  DrawLine(dest, x2, y1, x2, y2, color);
  DrawLine(dest, x2, y2, x1, y2, color);
  DrawLine(dest, x1, y2, x1, y1, color);
}

}  // namespace companion
