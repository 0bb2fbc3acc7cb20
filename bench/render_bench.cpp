// Level renderer: what users wait on at every scroll step and brush stroke.
#include <benchmark/benchmark.h>

#include <random>

#include "render/LevelRenderer.h"
#include "render/renderer_fixture.h"

namespace {

using namespace renderer_test;

// A room of mixed blocks on both layers, the BTS view on (so size boxes and markers are drawn).
void Fill(Scene& s) {
  std::mt19937 rng(42);
  for (size_t n = 0; n < s.room.Layer1.size(); ++n) {
    s.room.Layer1[n] = Word(rng() % 1024, rng() % 4, rng() % 16);
    s.room.Layer2[n] = Word(rng() % 1024, rng() % 4);
    s.room.Bts[n] = static_cast<uint8_t>(rng() % 8);
  }
  s.view.Switches.mnuGrid = true;
}

// The view is 1920 x 1080; the room (16 x 9 screens) covers it at every zoom, 8 included.
constexpr int kViewW = 1920, kViewH = 1080;

void BM_RepaintView(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  Scene s(256, 144, zoom);
  Fill(s);
  render::ResizeRoomLevel(s.view, s.room, kViewW, kViewH);
  render::MoveRoomLevel(s.view, s.room, 3 * zoom, 2 * zoom);
  for (auto _ : state) {
    render::DrawRoomLevel(s.view, s.room, -1, 0, 0, false);
    benchmark::DoNotOptimize(s.view.RoomLevel.Image.Pixel(5, 5));
  }
  state.counters["blocks"] = (kViewW / zoom + 1) * (kViewH / zoom + 1);
}
BENCHMARK(BM_RepaintView)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Unit(benchmark::kMillisecond);

// One scroll-bar step of one block, right then left: the view moves and draws the uncovered column.
void BM_ScrollStep(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  Scene s(256, 144, zoom);
  Fill(s);
  render::ResizeRoomLevel(s.view, s.room, kViewW, kViewH);
  int32_t x = 4 * zoom;
  int step = zoom;
  for (auto _ : state) {
    x += step;
    step = -step;
    render::MoveRoomLevel(s.view, s.room, x, zoom);
  }
}
BENCHMARK(BM_ScrollStep)->Arg(8)->Arg(16)->Arg(48)->Unit(benchmark::kMicrosecond);

// A 4 x 4 brush stroke with the neighbourhood redraw (the size boxes of every block in view).
void BM_BrushStroke(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  Scene s(256, 144, zoom);
  Fill(s);
  render::ResizeRoomLevel(s.view, s.room, kViewW, kViewH);
  const int32_t start = 5 * 256 + 10;
  for (auto _ : state) render::DrawRoomLevel(s.view, s.room, start, 3, 3, true);
}
BENCHMARK(BM_BrushStroke)->Arg(16)->Arg(48)->Unit(benchmark::kMicrosecond);

// The whole room of 48 screens at 16 pixels per block, as the bitmap tools take it.
void BM_WholeRoom(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Scene s(16 * w, 16 * h, 16);
  Fill(s);
  for (auto _ : state) {
    render::PixelBuffer pic = render::DrawWholeRoomPicture(s.view, s.room, 16);
    benchmark::DoNotOptimize(pic.Pixel(1, 1));
  }
}
BENCHMARK(BM_WholeRoom)->Args({16, 3})->Args({6, 8})->Unit(benchmark::kMillisecond);

}  // namespace
