#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/lunar/Lunar.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "fixtures/DataFiles.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A folder of its own for each test, removed afterwards.
struct TempFolder {
  fs::path path;
  TempFolder() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path = fs::temp_directory_path() /
           ("vanto_bridge_" + std::to_string(rd()) + "_" + std::to_string(counter++));
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void Put(Bytes& image, size_t offset, const Bytes& data) {
  std::copy(data.begin(), data.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Hand-made streams, so a codec fault cannot hide behind itself.
// Direct copy "ABCD", byte fill of ten $55, end: 8 bytes giving 14.
const Bytes kStream = {0x03, 'A', 'B', 'C', 'D', 0x29, 0x55, 0xFF};
const Bytes kPlain = {'A', 'B', 'C', 'D', 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
// Another stream, planted where a position that forgot the header or the "- 1" would land.
const Bytes kDecoy = {0x21, 0xEE, 0xFF};

TEST(CompressionBridge, PositionsWithAndWithoutCopierHeader) {
  const int64_t pc = 0x0791F8;
  for (int romBase : {1, 513}) {
    TempFolder dir;
    shell::ShellState shell;
    shell.RomPath = dir.path / "game.sfc";
    shell.RomBase = static_cast<int16_t>(romBase);
    const size_t at = static_cast<size_t>(romBase - 1 + pc);  // library offset: $0791F8 or $0793F8
    Bytes image(at + 0x400, 0x00);
    Put(image, at, kStream);
    Put(image, at - 1, {0x00});  // direct copy of 1 byte: position instead of position - 1 differs
    fixtures::WriteFileBytes(shell.RomPath, image);
    if (romBase == 513) {
      EXPECT_EQ(at, 0x0793F8u);
      Put(image, static_cast<size_t>(pc), kDecoy);  // the place a header-blind offset would read
      fixtures::WriteFileBytes(shell.RomPath, image);
    }

    {
      shell::LunarFileScope scope(shell.RomPath);
      ASSERT_TRUE(scope.IsOpen());
      const int64_t position = romBase + pc;
      Bytes out = {1, 2, 3};
      int32_t size = -1;
      shell::DecompressToArray(position, out, size);
      EXPECT_EQ(size, 14) << romBase;
      EXPECT_EQ(out, kPlain) << romBase;
      EXPECT_EQ(shell::GetDecompressedSize(position), 14) << romBase;
      EXPECT_EQ(shell::GetCompressedSize(position), 8) << romBase;

      // The temporary file: RomPath + suffix, exactly the decompressed bytes, replacing an older one.
      const fs::path bin = dir.path / "game.sfc.bin";
      fixtures::WriteFileBytes(bin, Bytes(5000, 0xAB));
      EXPECT_TRUE(shell::DecompressToFile(shell, pc, ".bin")) << romBase;
      EXPECT_EQ(shell::DecompressedFilePath(shell.RomPath, ".bin"), bin);
      EXPECT_EQ(fs::file_size(bin), kPlain.size()) << romBase;
      EXPECT_EQ(fixtures::ReadFileBytes(bin), kPlain) << romBase;

      // The caller's open image is still open afterwards.
      EXPECT_EQ(shell::GetDecompressedSize(position), 14) << romBase;
    }
  }
}

TEST(CompressionBridge, CompressedSizeIsEndMinusStart) {
  TempFolder dir;
  const fs::path rom = dir.path / "rom.sfc";
  // Long direct copy of 253 bytes: 2-byte header + 253 + $FF = $100 bytes at $1000..$10FF.
  Bytes stream = {0xE0, 0xFC};
  for (int i = 0; i < 253; ++i) stream.push_back(static_cast<uint8_t>(i));
  stream.push_back(0xFF);
  ASSERT_EQ(stream.size(), 0x100u);
  Bytes image(0x2000, 0x00);
  Put(image, 0x1000, stream);
  fixtures::WriteFileBytes(rom, image);

  shell::LunarFileScope scope(rom);
  EXPECT_EQ(shell::GetCompressedSize(0x1001), 0x100);
  EXPECT_EQ(shell::GetDecompressedSize(0x1001), 253);  // full size, though only 2 bytes are asked for
}

TEST(CompressionBridge, NothingDecompressedLeavesEverythingAsItWas) {
  TempFolder dir;
  shell::ShellState shell;
  shell.RomPath = dir.path / "bad.sfc";
  Bytes image(0x800, 0x00);  // a run of 1-byte copies with no end marker: corrupt
  // 65 long byte fills of 1024: more than 64 KB, not game data.
  for (int i = 0; i < 65; ++i) Put(image, 0x100 + 3 * static_cast<size_t>(i), {0xE7, 0xFF, 0x11});
  image[0x100 + 3 * 65] = 0xFF;
  fixtures::WriteFileBytes(shell.RomPath, image);
  const fs::path bin = dir.path / "bad.sfc.bin";
  fixtures::WriteFileBytes(bin, {9, 9, 9});

  shell::LunarFileScope scope(shell.RomPath);
  for (int64_t position : {int64_t{0x401}, int64_t{0x101}, int64_t{0}, int64_t{-7}, int64_t{0x7FFFFFFF}}) {
    Bytes out = {1, 2, 3};
    int32_t size = -1;
    shell::DecompressToArray(position, out, size);
    EXPECT_EQ(size, 0) << position;
    EXPECT_EQ(out, (Bytes{1, 2, 3})) << position;
    EXPECT_FALSE(shell::DecompressToFile(shell, position - 1, ".bin")) << position;
    EXPECT_EQ(fixtures::ReadFileBytes(bin), (Bytes{9, 9, 9})) << position;
  }
  EXPECT_EQ(shell::GetDecompressedSize(0x401), 0);
  EXPECT_EQ(shell::GetCompressedSize(0x401), 0);
  EXPECT_EQ(shell::GetCompressedSize(0), 0);
}

TEST(CompressionBridge, DecompressToFileRefusesSuffixesThatLeaveTheImage) {
  TempFolder dir;
  shell::ShellState shell;
  shell.RomPath = dir.path / "game.sfc";
  Bytes image(0x100, 0x00);
  Put(image, 0x10, kStream);
  fixtures::WriteFileBytes(shell.RomPath, image);
  EXPECT_FALSE(shell::DecompressToFile(shell, 0x10, ""));  // would overwrite the image itself
  EXPECT_FALSE(shell::DecompressToFile(shell, 0x10, "/../x.bin"));
  EXPECT_EQ(fixtures::ReadFileBytes(shell.RomPath), image);
  EXPECT_TRUE(shell::DecompressToFile(shell, 0x10, ".bin"));
  shell.RomPath = dir.path / "missing.sfc";
  EXPECT_FALSE(shell::DecompressToFile(shell, 0x10, ".bin"));
  EXPECT_FALSE(fs::exists(dir.path / "missing.sfc.bin"));
}

// The room load decompresses from the image it has open: the same bytes the temporary file gets, also
// for the longest stream 64 KB can come from (4 bytes a byte) and where the image ends in a stream.
TEST(CompressionBridge, DecompressFromImageGivesTheTemporaryFilesBytes) {
  Bytes longest;
  for (int i = 0; i < 0x10000; ++i) longest.insert(longest.end(), {0xE8, 0x00, 0xAA, 0xBB});  // word fill of 1
  Bytes tooLong = longest;
  longest.push_back(0xFF);
  tooLong.insert(tooLong.end(), {0xE8, 0x00, 0xAA, 0xBB, 0xFF});
  const Bytes cut(kStream.begin(), kStream.end() - 1);  // no end marker before the image ends
  struct Case {
    const char* name;
    int romBase;
    Bytes stream;
    bool atEnd;  // the image ends with the stream
    size_t size;  // decompressed bytes, 0: none
  } cases[] = {
      {"short", 1, kStream, false, 14},        {"copier header", 513, kStream, true, 14},
      {"longest", 1, longest, false, 0x10000}, {"longest at the end", 513, longest, true, 0x10000},
      {"over 64 KB", 1, tooLong, false, 0},    {"cut off by the end", 1, cut, true, 0},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    shell::ShellState shell;
    shell.RomPath = dir.path / "game.sfc";
    shell.RomBase = static_cast<int16_t>(c.romBase);
    constexpr size_t at = 0x1000;  // file offset of the stream
    Bytes image(at + c.stream.size(), 0x00);
    std::copy(c.stream.begin(), c.stream.end(), image.begin() + at);
    if (!c.atEnd) image.resize(image.size() + 0x800, 0x00);
    fixtures::WriteFileBytes(shell.RomPath, image);
    const int64_t pc = static_cast<int64_t>(at) - (c.romBase - 1);

    const bool written = shell::DecompressToFile(shell, pc, ".bin");
    const Bytes expected = written ? fixtures::ReadFileBytes(dir.path / "game.sfc.bin") : Bytes{};
    EXPECT_EQ(expected.size(), c.size) << c.name;
    auto rom = shell::RomFile::Open(shell.RomPath, c.romBase);
    ASSERT_TRUE(rom) << c.name;
    EXPECT_EQ(shell::DecompressFromImage(*rom, pc), expected) << c.name;
    for (int64_t outside : {int64_t{-1}, static_cast<int64_t>(image.size())}) {
      EXPECT_TRUE(shell::DecompressFromImage(*rom, outside - (c.romBase - 1)).empty()) << c.name;
    }
  }
}

TEST(CompressionBridge, CompressDataCutsTheDestinationOrFailsWhole) {
  const Bytes nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  Bytes dst(0x10001, 0xCC);
  const int32_t n = shell::CompressData(nine, dst);
  ASSERT_GT(n, 0);
  EXPECT_EQ(dst.size(), static_cast<size_t>(n));
  EXPECT_EQ(lunar::DecompressToVector(dst, 0), nine);

  // Exactly fitting works; one byte short fails and the destination is untouched.
  Bytes exact(static_cast<size_t>(n), 0);
  EXPECT_EQ(shell::CompressData(nine, exact), n);
  Bytes shortBy1(static_cast<size_t>(n) - 1, 0xCC);
  EXPECT_EQ(shell::CompressData(nine, shortBy1), 0);
  EXPECT_EQ(shortBy1, Bytes(static_cast<size_t>(n) - 1, 0xCC));

  // Incompressible 8 KB into a tile-table destination of 8193: does not fit, nothing truncated.
  std::mt19937 rng(42);
  Bytes noise(8192);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  Bytes table(8193, 0xCC);
  EXPECT_EQ(shell::CompressData(noise, table), 0);
  EXPECT_EQ(table, Bytes(8193, 0xCC));
  Bytes roomy(0x10001);
  const int32_t m = shell::CompressData(noise, roomy);
  ASSERT_GT(m, 8193);
  EXPECT_EQ(lunar::DecompressToVector(roomy, 0), noise);
}

}  // namespace
