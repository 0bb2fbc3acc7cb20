// Speed and size of the game-format codec on room-like level data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/lunar/Lunar.h"

namespace {

// A 50-screen room (5 x 10 screens of 16 x 16 blocks): the size word, layer 1
// tile words, BTS bytes and layer 2 tile words, 64002 bytes in all. Mostly air, with floors, walls,
// platforms, repeated decoration rows, slopes marked in BTS and a tiled background.
std::vector<uint8_t> RoomLikeLevelData(uint32_t seed) {
  std::mt19937 rng(seed);
  const int w = 5 * 16, h = 10 * 16, blocks = w * h;
  std::vector<uint16_t> l1(blocks, 0x00FF), l2(blocks);
  std::vector<uint8_t> bts(blocks, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint16_t& t = l1[y * w + x];
      const bool wall = x < 2 || x >= w - 2 || y < 2 || y >= h - 2 || (y % 16 == 15 && x % 16 != 7);
      if (wall) t = 0x8000 | static_cast<uint16_t>(0x100 + (x + y) % 4);
      l2[y * w + x] = static_cast<uint16_t>(0x0400 | (0x40 + (x % 8) + 8 * (y % 4)));
    }
  }
  for (int p = 0; p < 120; ++p) {  // platforms and decoration rows
    const int y = 2 + rng() % (h - 4), x = 2 + rng() % (w - 20), len = 3 + rng() % 14;
    const uint16_t base = static_cast<uint16_t>(0x8000 | (0x120 + rng() % 32));
    for (int k = 0; k < len; ++k) {
      l1[y * w + x + k] = static_cast<uint16_t>(base + (k % 3) + ((k == len - 1) ? 0x0400 : 0));
      if (rng() % 5 == 0) bts[y * w + x + k] = static_cast<uint8_t>(rng() % 0x20);
    }
  }
  for (int b = 0; b < 220; ++b) {  // rock blobs drawn from 2x2 blocks of a small tile set, some flipped
    const int bx = 2 + rng() % (w - 12), by = 2 + rng() % (h - 12), bw = 2 + rng() % 8, bh = 2 + rng() % 8;
    const uint16_t set = static_cast<uint16_t>(0x200 + 16 * (rng() % 6));
    for (int y = by; y < by + bh; ++y)
      for (int x = bx; x < bx + bw; ++x) {
        const uint16_t tile = static_cast<uint16_t>(set + (x % 2) + 2 * (y % 2) + 4 * (rng() % 3));
        const uint16_t flip = (rng() % 4 == 0) ? 0x0400 : 0;
        l1[y * w + x] = static_cast<uint16_t>(0x8000 | flip | tile);
      }
  }
  for (int d = 0; d < 900; ++d) {  // scattered scenery in the air
    const int x = 2 + rng() % (w - 4), y = 2 + rng() % (h - 4);
    if (l1[y * w + x] == 0x00FF) l1[y * w + x] = static_cast<uint16_t>(0x0300 + rng() % 48);
  }
  for (int k = 0; k < 600; ++k) {  // shot and bomb blocks, crumble blocks: BTS values
    const int x = 2 + rng() % (w - 4), y = 2 + rng() % (h - 4);
    l1[y * w + x] = static_cast<uint16_t>(0xC000 | (0x150 + rng() % 8));
    bts[y * w + x] = static_cast<uint8_t>(rng() % 16);
  }
  for (int s = 0; s < 40; ++s) {  // slopes
    const int y = 2 + rng() % (h - 4), x = 2 + rng() % (w - 6);
    for (int k = 0; k < 4; ++k) {
      l1[y * w + x + k] = static_cast<uint16_t>(0x1000 | (0x180 + k));
      bts[y * w + x + k] = static_cast<uint8_t>(0x40 | k);
    }
  }
  std::vector<uint8_t> data;
  const uint16_t size = static_cast<uint16_t>(blocks * 2);
  data.push_back(size & 0xFF);
  data.push_back(size >> 8);
  for (uint16_t t : l1) {
    data.push_back(t & 0xFF);
    data.push_back(t >> 8);
  }
  data.insert(data.end(), bts.begin(), bts.end());
  for (uint16_t t : l2) {
    data.push_back(t & 0xFF);
    data.push_back(t >> 8);
  }
  return data;
}

void BM_CompressRoom(benchmark::State& state) {
  const std::vector<uint8_t> room = RoomLikeLevelData(static_cast<uint32_t>(state.range(0)));
  size_t packed = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out = lunar::Compress(room);
    packed = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(room.size()));
  state.counters["raw"] = static_cast<double>(room.size());
  state.counters["compressed"] = static_cast<double>(packed);
}
BENCHMARK(BM_CompressRoom)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_DecompressRoom(benchmark::State& state) {
  const std::vector<uint8_t> room = RoomLikeLevelData(static_cast<uint32_t>(state.range(0)));
  const std::vector<uint8_t> packed = lunar::Compress(room);
  std::vector<uint8_t> out(65537);
  for (auto _ : state) {
    const lunar::DecompressResult r = lunar::Decompress(packed, 0, out);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(room.size()));
  state.counters["compressed"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_DecompressRoom)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Worst case for the match finder and the literal path: incompressible bytes.
void BM_CompressRandom(benchmark::State& state) {
  std::mt19937 rng(7);
  std::vector<uint8_t> data(65536);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  size_t packed = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out = lunar::Compress(data);
    packed = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 65536);
  state.counters["compressed"] = static_cast<double>(packed);
}
BENCHMARK(BM_CompressRandom)->Unit(benchmark::kMillisecond);

// Long runs: the deepest suffix comparisons and the longest back-copy counters.
void BM_CompressZeros(benchmark::State& state) {
  const std::vector<uint8_t> data(65536, 0);
  for (auto _ : state) benchmark::DoNotOptimize(lunar::Compress(data).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 65536);
}
BENCHMARK(BM_CompressZeros)->Unit(benchmark::kMillisecond);

}  // namespace
