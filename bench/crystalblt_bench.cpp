// Room-drawing blits: a 50-screen room's worth of 16x16 blocks from the tile sheets, per zoom.
#include <benchmark/benchmark.h>

#include "platform/companion/Companion.h"

namespace {

// Zoom in range(0), masking in range(1): ten cases in all.
void BM_CrystalBltRoom(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const bool masked = state.range(1) != 0;
  render::PixelBuffer color(512, 512), mask(512, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      color.SetPixel(x, y, static_cast<uint32_t>(x * 2654435761u ^ y));
      // The mask is set where x and y agree in their two low bits, one pixel in four.
      mask.SetPixel(x, y, ((x ^ y) & 3) == 0 ? 0x00FFFFFFu : 0u);
    }
  // 10 x 5 screens of 16 x 16 blocks.
  const int rw = 160, rh = 80;
  render::PixelBuffer canvas(rw * zoom, rh * zoom);
  for (auto _ : state) {
    for (int n = 0; n < rw * rh; ++n) {
      const auto p = companion::Figure_RoomTileXY(n, zoom, zoom * rw);
      // The low two bits of n choose the flip: bit 0 starts at the right edge with a negative
      // width, bit 1 does the same downwards, so n = 3 is mirrored both ways.
      const int f = n & 3, block = (n * 7) & 0x3FF;
      companion::CrystalBlt(canvas, p.X + (f & 1 ? zoom - 1 : 0), p.Y + (f & 2 ? zoom - 1 : 0),
                            f & 1 ? -zoom : zoom, f & 2 ? -zoom : zoom, mask, color, block & 0xFF, block >> 8,
                            16, 16, masked);
    }
    benchmark::DoNotOptimize(canvas.DIBSectionBitsPtr());
  }
  // Items are blocks: 12800 per iteration.
  state.SetItemsProcessed(state.iterations() * rw * rh);
}
BENCHMARK(BM_CrystalBltRoom)->ArgsProduct({{8, 16, 24, 32, 48}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
