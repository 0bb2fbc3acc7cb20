// The block-type overlay over a whole 50-screen room (10 x 5 screens) at 16 pixels per block.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <random>

#include "render/BtsOverlay.h"
#include "render/LevelRenderer.h"
#include "render/renderer_fixture.h"

namespace {

using namespace renderer_test;

// The BTS text needs a GUI application; it stays up for the whole run.
void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "overlay_bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) (void)new QGuiApplication(argc, argv);
}

// Every type, BTS values that reach every step of the overlay (figures, frames, pictures, boxes,
// text), the BTS view on.
struct Room {
  Scene s{160, 80, 16, false};
  render::BtsPickerState pictures;
  Room() {
    EnsureGuiApp();
    std::mt19937 rng(7);
    for (size_t n = 0; n < s.room.Layer1.size(); ++n) {
      s.room.Layer1[n] = Word(rng() % 1024, rng() % 4, rng() % 16);
      s.room.Bts[n] = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 256 : rng() % 16);
    }
    pictures.Special1.Create(16 * render::kSpecialCellCount, 16);
    pictures.Special1.Fill(0x808080);
    s.view.Switches.mnuGrid = true;
    s.view.Hooks.DrawTileBTSOverlay = [this](render::LevelRenderer& r, int32_t x, int32_t y) {
      render::DrawTileBTSOverlay(r, pictures, x, y);
    };
  }
};

// The whole room drawn with and without the overlay.
void BM_WholeRoom(benchmark::State& state) {
  Room room;
  room.s.view.Switches.mnuGrid = state.range(0) != 0;
  for (auto _ : state) {
    render::PixelBuffer pic = room.s.Picture();
    benchmark::DoNotOptimize(pic.Pixel(5, 5));
  }
  state.counters["blocks"] = 160 * 80;
}
BENCHMARK(BM_WholeRoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The overlay alone, every block of the room onto a surface that holds it all.
void BM_OverlayOnly(benchmark::State& state) {
  Room room;
  render::CanvasSurface surface;
  surface.Image.Create(160 * 16, 80 * 16);
  render::LevelRenderer r(room.s.view, room.s.room, surface);
  for (auto _ : state) {
    for (int32_t n = 0; n < 160 * 80; ++n) {
      room.s.view.DrawBlockIndex = n;
      render::DrawTileBTSOverlay(r, room.pictures, 16 * (n % 160), 16 * (n / 160));
    }
    benchmark::DoNotOptimize(surface.Image.Pixel(5, 5));
  }
  state.counters["blocks"] = 160 * 80;
}
BENCHMARK(BM_OverlayOnly)->Unit(benchmark::kMillisecond);

}  // namespace
