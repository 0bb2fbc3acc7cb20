// The tile-type defaults file: naming, completion on saving and reading per mouse button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "tileset/TileDefaults.h"
#include "fixtures/DataFiles.h"

namespace tileset {
namespace {

// Block `block`'s defaults for `button` as the tile table's brush reads them: the file loaded once.
std::optional<TileDefault> DefaultOf(const std::filesystem::path& file, int button, int block) {
  const std::optional<TileDefaultsBytes> bytes = LoadTileDefaults(file);
  if (!bytes) return std::nullopt;
  return TileDefaultOf(*bytes, button, block);
}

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

TEST(TileDefaults, FileName) {
  EXPECT_EQ(TileDefaultsFileName(0x0A), "0A.val");
  EXPECT_EQ(TileDefaultsFileName(0), "00.val");
  EXPECT_EQ(TileDefaultsFileName(0x1C), "1C.val");
}

TEST(TileDefaults, AMissingFileReadsAsAirEverywhereAndIsNotMade) {
  TempDir dir;
  const auto file = dir / "0A.val";
  const auto d = DefaultOf(file, 2, 1023);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->blockType, 0);
  EXPECT_EQ(d->bts, 0);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(TileDefaults, ShortFilesReadCompletedAndStayAsTheyAre) {
  // Up to 2048 bytes the file holds left-button defaults only: the right button gets the same. A
  // longer file keeps the right-button bytes it has and only its missing tail becomes zeros. Reading
  // leaves the user's file as it was; saving a block writes it completed.
  for (size_t size : {size_t{2048}, size_t{100}, size_t{0}, size_t{3000}, size_t{4095}}) {
    TempDir dir;
    const auto file = dir / "01.val";
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    fixtures::WriteFileBytes(file, bytes);
    const auto loaded = LoadTileDefaults(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(fixtures::ReadFileBytes(file), bytes) << size;
    for (size_t i = 0; i < 4096; ++i) {
      const size_t from = size <= 2048 && i >= 2048 ? i - 2048 : i;
      const uint8_t expected = from < size ? bytes[from] : 0;
      ASSERT_EQ((*loaded)[i], expected) << size << " " << i;
    }
    const TileDefault kept = *TileDefaultOf(*loaded, 1, 0);
    const TileDefault right = *TileDefaultOf(*loaded, 2, 0);
    ASSERT_TRUE(SaveTileDefaultPair(file, 0, TileDefaultPair{kept, right}));
    const auto written = fixtures::ReadFileBytes(file);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), loaded->begin(), loaded->end())) << size;
  }
}

TEST(TileDefaults, SavingABlockRoundTripsAndWritesOnlyItsFourBytes) {
  TempDir dir;
  const auto file = dir / "0A.val";
  std::vector<uint8_t> bytes(4096);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  fixtures::WriteFileBytes(file, bytes);
  const TileDefaultPair pair{TileDefault{8, 0x07}, TileDefault{0x1F, 0xFF}};  // a type above 15 as given
  ASSERT_TRUE(SaveTileDefaultPair(file, 33, pair));
  auto expected = bytes;
  expected[33] = 8;
  expected[1057] = 0x07;
  expected[2081] = 0x1F;
  expected[3105] = 0xFF;
  EXPECT_EQ(fixtures::ReadFileBytes(file), expected);
  EXPECT_EQ(ReadTileDefaultPair(file, 33), pair);
  EXPECT_EQ(DefaultOf(file, 2, 33), (TileDefault{0x1F, 0xFF}));

  // Saving completes a short file: its left half is repeated before the block's bytes go in.
  const auto shortFile = dir / "0B.val";
  fixtures::WriteFileBytes(shortFile, std::vector<uint8_t>(10, 0x33));
  ASSERT_TRUE(SaveTileDefaultPair(shortFile, 0, TileDefaultPair{TileDefault{1, 2}, TileDefault{3, 4}}));
  std::vector<uint8_t> grown(4096, 0);
  std::fill_n(grown.begin(), 10, 0x33);
  std::fill_n(grown.begin() + 2048, 10, 0x33);
  grown[0] = 1;
  grown[1024] = 2;
  grown[2048] = 3;
  grown[3072] = 4;
  EXPECT_EQ(fixtures::ReadFileBytes(shortFile), grown);

  EXPECT_FALSE(SaveTileDefaultPair(file, 1024, pair));
  EXPECT_FALSE(SaveTileDefaultPair(file, -1, pair));
  EXPECT_EQ(fixtures::ReadFileBytes(file), expected);
}

TEST(TileDefaults, LoadedOnceForABrush) {
  TempDir dir;
  const auto file = dir / "0C.val";
  std::vector<uint8_t> bytes(2048, 0);
  bytes[1023] = 0x0D;
  bytes[2047] = 0x44;
  fixtures::WriteFileBytes(file, bytes);
  const auto loaded = LoadTileDefaults(file);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(TileDefaultOf(*loaded, 1, 1023), (TileDefault{0x0D, 0x44}));
  EXPECT_EQ(TileDefaultOf(*loaded, 2, 1023), (TileDefault{0x0D, 0x44}));  // completed from the left half
  EXPECT_FALSE(TileDefaultOf(*loaded, 4, 0));
  EXPECT_FALSE(TileDefaultOf(*loaded, 1, 1024));
  EXPECT_EQ(fixtures::ReadFileBytes(file), bytes);  // read, not rewritten
}

TEST(TileDefaults, ReadsTheButtonsHalf) {
  TempDir dir;
  const auto file = dir / "02.val";
  std::vector<uint8_t> bytes(4096, 0);
  bytes[33] = 9;            // left type of block 33
  bytes[1024 + 33] = 0x41;  // left BTS
  bytes[2048 + 33] = 8;     // right type
  bytes[3072 + 33] = 0x07;
  fixtures::WriteFileBytes(file, bytes);
  auto left = DefaultOf(file, 1, 33);
  auto right = DefaultOf(file, 2, 33);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->blockType, 9);
  EXPECT_EQ(left->bts, 0x41);
  EXPECT_EQ(right->blockType, 8);
  EXPECT_EQ(right->bts, 0x07);
  EXPECT_EQ(fixtures::ReadFileBytes(file), bytes);             // a whole file is left as it was
  EXPECT_FALSE(DefaultOf(file, 4, 33));  // the middle button picks nothing
  EXPECT_FALSE(DefaultOf(file, 1, 1024));
  EXPECT_FALSE(DefaultOf(file, 1, -1));
}

TEST(TileDefaults, AFolderInPlaceOfTheFileIsRefused) {
  TempDir dir;
  std::filesystem::create_directories(dir / "03.val");
  EXPECT_FALSE(LoadTileDefaults(dir / "03.val"));
  EXPECT_FALSE(SaveTileDefaultPair(dir / "03.val", 0, TileDefaultPair{}));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "03.val"));
}

}  // namespace
}  // namespace tileset
