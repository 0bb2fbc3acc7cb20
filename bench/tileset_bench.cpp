// Building the tile sheets of a tileset: decompressing its five parts, the pixel map, the 1024
// blocks of four 8x8 tiles into the colour and mask sheets, and the whole load.
#include <benchmark/benchmark.h>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "fixtures/TilesetFixture.h"
#include "render/TilesetLoader.h"

namespace {

struct Image {
  fixtures::TempDir dir;
  lunar::Session session;
  Image() {
    fixtures::RomBuilder rom;
    fixtures::TilesetRomWriter w(rom);
    const fixtures::TilesetModel m;
    w.AddGameCodeCre(m);
    w.AddTileset(0, m);
    session.Open(rom.SaveIn(dir));
  }
  render::TilesetRom Rom() const { return render::TilesetRom(session, 1); }
};

Image& SharedImage() {
  static Image image;
  return image;
}

void BM_DecompressTilesetParts(benchmark::State& state) {
  const render::TilesetRom rom = SharedImage().Rom();
  const auto pcs = *render::ReadTilesetPointers(rom, 1);
  const auto cre = render::FindCreParts(rom, 0, 0);
  size_t bytes = 0;
  for (auto _ : state) {
    for (int32_t pc : {cre.TileTable, cre.Graphics, pcs.TileTable, pcs.Graphics, pcs.Palette}) {
      auto part = rom.Decompress(pc);
      bytes += part ? part->size() : 0;
      benchmark::DoNotOptimize(part);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_DecompressTilesetParts)->Unit(benchmark::kMicrosecond);

void BM_CreatePixelMap(benchmark::State& state) {
  const std::vector<uint8_t> graphics = fixtures::FixtureGraphics(1, 1024);
  for (auto _ : state) {
    auto map = render::CreatePixelMap(graphics);
    benchmark::DoNotOptimize(map.data());
  }
}
BENCHMARK(BM_CreatePixelMap)->Unit(benchmark::kMicrosecond);

void BM_BuildTilesetSheets(benchmark::State& state) {
  render::TilesetState tileset;
  render::LoadTileset(tileset, SharedImage().Rom(), {});
  for (auto _ : state) {
    render::BuildTilesetSheets(tileset.Sheets, false);
    benchmark::DoNotOptimize(tileset.Sheets.ColorSheet.DIBSectionBitsPtr());
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(render::kSheetBlocks) * 2,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildTilesetSheets)->Unit(benchmark::kMicrosecond);

// Everything a tileset list click does with the image already read: pointers, parts, join,
// palette, pixel map and both sheets (temporary files left out).
void BM_LoadTileset(benchmark::State& state) {
  render::TilesetState tileset;
  const render::TilesetRom rom = SharedImage().Rom();
  for (auto _ : state) {
    auto result = render::LoadTileset(tileset, rom, {});
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_LoadTileset)->Unit(benchmark::kMicrosecond);

// The same with the image read from its file first, as the list road does.
void BM_LoadTilesetFromFile(benchmark::State& state) {
  render::TilesetState tileset;
  const std::filesystem::path path = SharedImage().dir / "test.sfc";
  for (auto _ : state) {
    lunar::Session session;
    session.Open(path);
    auto result = render::LoadTileset(tileset, render::TilesetRom(session, 1), {});
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_LoadTilesetFromFile)->Unit(benchmark::kMicrosecond);

}  // namespace
