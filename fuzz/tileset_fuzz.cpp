// Tileset loading over an image whose tileset pointer table, entries, CRE pointers and compressed parts
// come from the fuzzer's bytes, with both 512 x 512 sheets drawn as the room load draws them.
//
// Input: [tileset index][CRE set index][feature byte][flags], then repeated [spot][offset lo]
// [offset hi][length][bytes] patches. The sound image has one small tileset behind every entry.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PatchRecords.h"
#include "platform/lunar/Lunar.h"
#include "render/TilesetLoader.h"
#include "render/TilesetState.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kImageSize = 0x100000;
constexpr int32_t kEntryPc = 0x7E900;  // $8F:E900, after the pointer table
constexpr int32_t kPartsPc = 0x7F000;  // $8F:F000

constexpr int64_t kSpots[] = {
    render::kTilesetPointerTablePc,
    kEntryPc,
    kPartsPc,
    kPartsPc + 0x400,
    render::kCreGraphicsBankPc,  // the CRE pointers, all within $40 bytes
    render::kCreSetPointerPc,
    0,  // anywhere: the offset x 16
};

void Put(std::vector<uint8_t>& image, int64_t pc, std::span<const uint8_t> bytes) {
  if (pc < 0 || static_cast<size_t>(pc) >= image.size()) return;
  const size_t n = std::min(bytes.size(), image.size() - static_cast<size_t>(pc));
  std::copy_n(bytes.begin(), n, image.begin() + pc);
}

std::vector<uint8_t> SoundImage() {
  std::vector<uint8_t> image(kImageSize, 0);
  std::vector<uint8_t> tiles(0x800);
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint8_t>(i * 7);
  Put(image, kPartsPc, lunar::Compress(tiles));
  const uint8_t lo = kPartsPc & 0xFF, hi = static_cast<uint8_t>((kPartsPc >> 8) | 0x80);
  const render::TilesetEntry entry{.TileTable = {lo, hi, 0x8F}, .Graphics = {lo, hi, 0x8F}, .Palette = {lo, hi, 0x8F}};
  Put(image, kEntryPc, entry.Bytes());
  for (int t = 0; t < render::kTilesetCount; ++t) {
    const uint8_t address[] = {kEntryPc & 0xFF, static_cast<uint8_t>((kEntryPc >> 8) | 0x80)};
    Put(image, render::kTilesetPointerTablePc + 2 * t, address);
  }
  const uint8_t creAddress[] = {lo, hi};
  Put(image, render::kCreTableAddressPc, creAddress);
  Put(image, render::kCreGraphicsAddressPc, creAddress);
  image[render::kCreTableBankPc] = image[render::kCreGraphicsBankPc] = 0x8F;
  return image;
}

const fs::path& ImagePath() {
  static const fs::path path = [] {
    const fs::path d = fs::temp_directory_path() / ("vanto-fuzz-tileset-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d / "image.sfc";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static const std::vector<uint8_t> sound = SoundImage();
  std::vector<uint8_t> image = sound;
  image[0] = data[2];  // the feature byte: CRE-set mode and scrambling
  fuzz::ForEachPatchRecord(data, size, 4, [&](const fuzz::PatchRecord& r) {
    const int64_t base = kSpots[r.spot % std::size(kSpots)];
    Put(image, base == 0 ? int64_t(r.offset) * 16 : base + int64_t(r.offset % 0x800), r.bytes);
    return true;
  });
  {
    std::ofstream out(ImagePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }

  lunar::Session session;
  if (!session.Open(ImagePath(), 1)) return 0;
  const render::TilesetRom rom(session, 1);
  render::TilesetState tileset;
  render::TilesetLoadRequest request;
  request.TilesetIndex = data[0] % 32;  // some past the last tileset, which must be refused
  request.CreSetIndex = data[1];
  request.Area6 = data[3] & 1;
  request.ShiftHeld = data[3] & 2;
  (void)render::LoadTileset(tileset, rom, request);
  return 0;
}
