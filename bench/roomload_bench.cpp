// Loading a room as picking it in the room list does: the walk, the records, the level data through
// the temporary file and the undo slot (no windows).
#include <benchmark/benchmark.h>

#include "app/RomOpen.h"
#include "app/RoomLoader.h"
#include "fixtures/DemoImage.h"
#include "fixtures/TempDir.h"

namespace {

void BM_LoadDemoHall(benchmark::State& state) {
  fixtures::TempDir dir;
  const fixtures::DemoImage demo = fixtures::BuildDemoImage();
  const auto image = dir.Path() / "demo.sfc";
  fixtures::WriteDemo(demo, dir.Path(), image);
  const auto opened = room::PrepareRomOpen(dir.Path(), image);
  app::Program program;
  program.shell.ProgramFolder = dir.Path();
  program.shell.RomPath = opened->RomPath;
  program.shell.RomBase = opened->RomBase;
  program.shell.RomBaseName = opened->RomBaseName;
  program.shell.Located = opened->Located;
  program.romInfo = opened->info;
  for (auto _ : state) {
    std::string code;
    program.mainForm.TestCodeList1Tag = 1;
    benchmark::DoNotOptimize(room::LoadRoom(program, demo.Rooms[0].HeaderPc, code, 1));
  }
  state.counters["blocks"] = static_cast<double>(program.room.Layer1.size());
}
BENCHMARK(BM_LoadDemoHall)->Unit(benchmark::kMicrosecond);

}  // namespace
