// Recording an undo step and undoing it on a room of 50 screens (12800 blocks, with layer 2), as a
// paint's release and Ctrl+Z do; and the snapshot a ROM-wide pass takes and puts back.
#include <benchmark/benchmark.h>

#include "app/Program.h"
#include "room/UndoRedo.h"

namespace {

void FiftyScreenRoom(room::RoomWorkingSet& w, bool layer2) {
  const size_t n = 12800;
  w.Layer1.resize(n);
  w.Bts.resize(n);
  for (size_t i = 0; i < n; ++i) {
    w.Layer1[i] = static_cast<uint16_t>(i * 7);
    w.Bts[i] = static_cast<uint8_t>(i);
  }
  w.Layer2.assign(layer2 ? n : 1, 0x00FF);
  w.UndoBuffer.Reset(w.Layer1, w.Bts, w.Layer2);
}

void BM_RecordStep(benchmark::State& state) {
  room::RoomWorkingSet w;
  FiftyScreenRoom(w, state.range(0) != 0);
  uint16_t v = 0;
  for (auto _ : state) {
    w.Layer1[100] = ++v;
    benchmark::DoNotOptimize(room::RecordUndoStep(w, 1));
  }
}
BENCHMARK(BM_RecordStep)->Arg(0)->Arg(1);

void BM_RecordAndUndo(benchmark::State& state) {
  room::RoomWorkingSet w;
  FiftyScreenRoom(w, state.range(0) != 0);
  uint16_t v = 0;
  for (auto _ : state) {
    w.Layer1[100] = ++v;
    room::RecordUndoStep(w, 1);
    benchmark::DoNotOptimize(room::UndoRedo(w, 0));
    benchmark::DoNotOptimize(w.Layer1[100]);
  }
}
BENCHMARK(BM_RecordAndUndo)->Arg(0)->Arg(1);


}  // namespace
