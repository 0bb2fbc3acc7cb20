// Saving a 50-screen room (10 x 5), with and without layer 2. The recompression of the level data is
// most of the work; the records and the file write are small beside it.
#include <benchmark/benchmark.h>

#include "app/RoomSaver.h"
#include "room/roomsaver_fixture.cpp"  // the save tests' synthetic image and loader

namespace {

void BM_SaveRoom50Screens(benchmark::State& state) {
  savetest::SavedRoomFixture f({.width = 10, .height = 5, .layer2 = state.range(0) != 0});
  f.WriteLevelEntries(0x18000);
  if (!f.Load()) {
    state.SkipWithError("room did not load");
    return;
  }
  const room::SaveRoomForm form = room::FormFromWorkingSet(f.program);
  const room::SaveRoomHooks hooks;
  int32_t compressed = 0;
  for (auto _ : state) {
    const auto r = room::SaveRoomCommand(f.program, form, hooks);
    if (!r.Ok()) {
      state.SkipWithError("save refused");
      return;
    }
    compressed = r.NewCompressedSize;
  }
  state.counters["compressed_bytes"] = compressed;
  state.counters["level_bytes"] = static_cast<double>(
      room::BuildLevelDataBytes(f.program.room.Layer1, f.program.room.Bts, f.program.room.Layer2).size());
}
BENCHMARK(BM_SaveRoom50Screens)->Arg(0)->Arg(1)->ArgName("layer2")->Unit(benchmark::kMillisecond);

// The level editor's size text compresses the same data without writing anything.
void BM_LevelDataSizeText50Screens(benchmark::State& state) {
  savetest::SavedRoomFixture f({.width = 10, .height = 5, .layer2 = state.range(0) != 0});
  f.WriteLevelEntries(0x18000);
  if (!f.Load()) {
    state.SkipWithError("room did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(room::GetLevelDataSizeText(f.program, 0));
}
BENCHMARK(BM_LevelDataSizeText50Screens)->Arg(0)->Arg(1)->ArgName("layer2")->Unit(benchmark::kMillisecond);

}  // namespace
