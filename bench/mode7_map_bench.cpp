// The Mode 7 canvas picture: the whole 128 x 128 map drawn at each zoom (a tileset load or a zoom
// change), and one cell's paste (once per mouse move while painting).
#include <benchmark/benchmark.h>

#include <QPainter>
#include <array>

#include "editing/Mode7Canvas.h"

namespace {

QImage TilePicture() {
  QImage tiles(256, 256, QImage::Format_RGB32);
  QPainter p(&tiles);
  for (int t = 0; t < 256; ++t) p.fillRect(16 * (t % 16), 16 * (t / 16), 16, 16, QColor::fromRgb(0xFF000000u | (t * 0x010305)));
  return tiles;
}

std::array<uint8_t, editing::kMode7MapBytes> Map() {
  std::array<uint8_t, editing::kMode7MapBytes> map{};
  for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i * 7 + i / 128);
  return map;
}

void BM_Mode7WholeMap(benchmark::State& state) {
  const QImage tiles = TilePicture();
  const auto map = Map();
  const int zoom = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QImage canvas = editing::NewMode7Canvas(zoom);
    editing::DrawMode7Tiles(canvas, tiles, map, zoom, -1);
    benchmark::DoNotOptimize(canvas.constBits());
  }
}
BENCHMARK(BM_Mode7WholeMap)->Arg(8)->Arg(16)->Arg(48)->Unit(benchmark::kMillisecond);

void BM_Mode7PasteCell(benchmark::State& state) {
  const QImage tiles = TilePicture();
  auto map = Map();
  std::array<uint8_t, editing::kMode7CustomTableBytes> table{};
  QImage canvas = editing::NewMode7Canvas(48);
  int cell = 0;
  for (auto _ : state) {
    editing::PasteMode7Entry(map, table, 0, cell);
    editing::DrawMode7Tiles(canvas, tiles, map, 48, cell);
    cell = (cell + 65) % editing::kMode7CellCount;
  }
}
BENCHMARK(BM_Mode7PasteCell);

}  // namespace
