// The tile-type defaults file: naming, completion and reading per mouse button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "tileset/TileDefaults.h"

namespace tileset {
namespace {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("vanto_val_" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(TileDefaults, FileName) {
  EXPECT_EQ(TileDefaultsFileName(0x0A), "0A.val");
  EXPECT_EQ(TileDefaultsFileName(0), "00.val");
  EXPECT_EQ(TileDefaultsFileName(0x1C), "1C.val");
}

TEST(TileDefaults, MissingFileIsCreatedAsAirEverywhere) {
  TempDir dir;
  const auto file = dir / "0A.val";
  const auto d = ReadTileDefault(file, 2, 1023);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->blockType, 0);
  EXPECT_EQ(d->bts, 0);
  EXPECT_EQ(ReadAll(file), std::vector<uint8_t>(4096, 0));
}

TEST(TileDefaults, ShortFilesAreCompletedFromTheirFirstHalf) {
  for (size_t size : {size_t{2048}, size_t{100}, size_t{3000}}) {
    TempDir dir;
    const auto file = dir / "01.val";
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    WriteAll(file, bytes);
    ASSERT_TRUE(CompleteTileDefaultsFile(file));
    const auto whole = ReadAll(file);
    ASSERT_EQ(whole.size(), 4096u) << size;
    for (size_t i = 0; i < 2048; ++i) {
      const uint8_t expected = i < size ? bytes[i] : 0;
      ASSERT_EQ(whole[i], expected) << size << " " << i;
      ASSERT_EQ(whole[2048 + i], expected) << size << " " << i;
    }
  }
}

TEST(TileDefaults, ReadsTheButtonsHalf) {
  TempDir dir;
  const auto file = dir / "02.val";
  std::vector<uint8_t> bytes(4096, 0);
  bytes[33] = 9;            // left type of block 33
  bytes[1024 + 33] = 0x41;  // left BTS
  bytes[2048 + 33] = 8;     // right type
  bytes[3072 + 33] = 0x07;
  WriteAll(file, bytes);
  auto left = ReadTileDefault(file, 1, 33);
  auto right = ReadTileDefault(file, 2, 33);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->blockType, 9);
  EXPECT_EQ(left->bts, 0x41);
  EXPECT_EQ(right->blockType, 8);
  EXPECT_EQ(right->bts, 0x07);
  EXPECT_EQ(ReadAll(file), bytes);             // a whole file is left as it was
  EXPECT_FALSE(ReadTileDefault(file, 4, 33));  // the middle button picks nothing
  EXPECT_FALSE(ReadTileDefault(file, 1, 1024));
  EXPECT_FALSE(ReadTileDefault(file, 1, -1));
}

TEST(TileDefaults, AFolderInPlaceOfTheFileIsRefused) {
  TempDir dir;
  std::filesystem::create_directories(dir / "03.val");
  EXPECT_FALSE(CompleteTileDefaultsFile(dir / "03.val"));
  EXPECT_FALSE(ReadTileDefault(dir / "03.val", 1, 0));
}

}  // namespace
}  // namespace tileset
