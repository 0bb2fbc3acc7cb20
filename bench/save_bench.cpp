// Saving a 50-screen room (10 x 5), with and without layer 2. The recompression of the level data is
// most of the work; the records and the file write are small beside it, also with the save's journal
// written and synced and the image synced (on a disk, the syncs are what it adds). The last benchmark
// measures what making a save all or nothing costs: the same writes plain and inside a write batch, and
// beside stale journals of other images.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "app/RoomSaver.h"
#include "fixtures/DataFiles.h"
#include "fixtures/TempDir.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"
#include "shell/SaveJournal.h"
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

// A room save's writes into a 3 MB image: header, state entry, state record, scroll table, the level data
// of a 50-screen room and both populations, each through its own open of the image as the editors do.
// Arg 1 puts them in a batch, which keeps them, locks the image, reads the bytes they replace and sums
// the image outside them, writes and syncs its journal (and the journal's folder), writes the ranges,
// syncs the image, removes the journal and syncs its folder again.
void BM_RoomSaveWritesAllOrNothing(benchmark::State& state) {
  fixtures::TempDir dir;
  const std::filesystem::path image = dir / "image.sfc";
  fixtures::WriteFileBytes(image, std::vector<uint8_t>(0x300000, 0x5A));
  std::vector<std::pair<int64_t, std::vector<uint8_t>>> writes = {
      {0x791F8, std::vector<uint8_t>(11, 1)},       {0x79203, std::vector<uint8_t>(4, 2)},
      {0x79207, std::vector<uint8_t>(26, 3)},       {0x7B000, std::vector<uint8_t>(50, 4)},
      {0x1C8000, std::vector<uint8_t>(0x6000, 5)},  {0x108000, std::vector<uint8_t>(32 * 16 + 3, 6)},
      {0x78000, std::vector<uint8_t>(40 * 6 + 2, 7)},
  };
  const bool batched = state.range(0) != 0;
  for (auto _ : state) {
    // Each round changes every byte it writes: a save that changes none writes nothing.
    for (auto& w : writes)
      for (uint8_t& b : w.second) b ^= 0x80;
    std::optional<shell::ImageWriteBatch> batch;
    if (batched) batch.emplace(image);
    bool ok = true;
    for (const auto& [pc, bytes] : writes) {
      auto rom = shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite);
      ok = rom && rom->Write(pc, bytes) && rom->Flush() && ok;
    }
    if (batch) ok = batch->Finish() && ok;
    if (!ok) {
      state.SkipWithError("write failed");
      return;
    }
  }
  int64_t bytes = 0;
  for (const auto& w : writes) bytes += static_cast<int64_t>(w.second.size());
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RoomSaveWritesAllOrNothing)->Arg(0)->Arg(1)->ArgName("batch")->Unit(benchmark::kMicrosecond);

// The batched save above with 20 journals of gone images lying in Files/temp (6 MB each, as a save of
// a large room in a 6 MB image leaves): each save's look for a journal of its image in the folder.
void BM_RoomSaveBesideStaleJournals(benchmark::State& state) {
  fixtures::TempDir dir;
  const std::filesystem::path image = dir / "image.sfc";
  fixtures::WriteFileBytes(image, std::vector<uint8_t>(0x300000, 0x5A));
  std::filesystem::create_directories(dir.TempFolder());
  const std::vector<uint8_t> range(3 * 1024 * 1024, 0x33);
  for (int i = 0; i < 20; ++i) {
    shell::journal::Contents c;
    c.path = (dir / ("gone" + std::to_string(i)) / "image.sfc").string();
    c.device = 1;
    c.inode = uint64_t(1000 + i);
    c.size = 0x600000;
    c.identity = true;
    c.outside = 0;
    c.ranges.push_back({0x100, range, range});
    fixtures::WriteFileBytes(shell::journal::PathForCanonical(c.path, dir.TempFolder()), shell::journal::Encode(c));
  }
  std::vector<uint8_t> bytes(0x6000, 5);
  for (auto _ : state) {
    for (uint8_t& b : bytes) b ^= 0x80;
    bool ok = false;
    {
      shell::ImageWriteBatch batch(image);
      auto rom = shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite);
      ok = rom && rom->Write(0x1C8000, bytes) && rom->Flush();
      rom.reset();
      ok = batch.Finish() && ok;
    }
    if (!ok) {
      state.SkipWithError("save refused");
      return;
    }
  }
}
BENCHMARK(BM_RoomSaveBesideStaleJournals)->Unit(benchmark::kMillisecond);

// The journal's checksum of a 3 MB image outside a room save's ranges, which every save reads whole.
void BM_JournalOutsideSum3MB(benchmark::State& state) {
  fixtures::TempDir dir;
  const std::filesystem::path image = dir / "image.sfc";
  fixtures::WriteFileBytes(image, std::vector<uint8_t>(0x300000, 0x5A));
  const std::vector<uint8_t> bytes(0x6000, 5);
  const std::vector<shell::journal::Range> ranges = {{0x1C8000, bytes, bytes}, {0x79203, std::span(bytes).first(4), std::span(bytes).first(4)}};
  const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
  for (auto _ : state) benchmark::DoNotOptimize(shell::journal::OutsideSum(fd, 0x300000, ranges));
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * 0x300000);
}
BENCHMARK(BM_JournalOutsideSum3MB)->Unit(benchmark::kMicrosecond);

}  // namespace
