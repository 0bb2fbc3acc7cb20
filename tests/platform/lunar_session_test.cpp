// The open-image operations: decompressing and reading at file offsets of an opened image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "platform/lunar/Lunar.h"
#include "platform/lunar_temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

using lunar_test::TempFolder;

TEST(LunarSession, DecompressesAtAFileOffsetAndReportsTheEnd) {
  TempFolder tmp;
  // fill 5 x $22 at $20, end marker at $22: compressed length 3.
  Bytes image(0x40, 0xEE);
  image[0x20] = 0x24;
  image[0x21] = 0x22;
  image[0x22] = 0xFF;
  ASSERT_TRUE(lunar::LunarOpenFile(tmp.Write("rom.sfc", image), 1));

  Bytes buffer(65537, 0);
  uint32_t last = 0;
  EXPECT_EQ(lunar::LunarDecompress(buffer, 0x20, 65536, 4, 0, &last), 5u);
  EXPECT_EQ(last, 0x23u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 6), (Bytes{0x22, 0x22, 0x22, 0x22, 0x22, 0}));

  // A maximum of 2 asks for the size: the full size, the same end, two bytes written.
  Bytes two(8, 0);
  last = 0;
  EXPECT_EQ(lunar::LunarDecompress(two, 0x20, 2, 4, 0, &last), 5u);
  EXPECT_EQ(last, 0x23u);
  EXPECT_EQ(two, (Bytes{0x22, 0x22, 0, 0, 0, 0, 0, 0}));
  lunar::LunarCloseFile();
}

TEST(LunarSession, CompressedSizeIsTheDistanceToTheEnd) {
  TempFolder tmp;
  // Data from $1000 whose last byte is at $10FF: three 1-byte fills (6 bytes), a long direct copy of
  // 245 bytes (247), a short direct copy of $FF as data (2) and the end marker (1).
  Bytes image(0x1200, 0xEE);
  Bytes stream = {0x20, 0x01, 0x20, 0x02, 0x20, 0x03, 0xE0, 0xF4};
  for (int k = 0; k < 245; ++k) stream.push_back(static_cast<uint8_t>(k));
  stream.push_back(0x00);  // direct 1
  stream.push_back(0xFF);
  stream.push_back(0xFF);
  ASSERT_EQ(stream.size(), 0x100u);
  std::copy(stream.begin(), stream.end(), image.begin() + 0x1000);
  ASSERT_TRUE(lunar::LunarOpenFile(tmp.Write("rom.sfc", image)));
  Bytes two(2);
  uint32_t last = 0;
  EXPECT_EQ(lunar::LunarDecompress(two, 0x1000, 2, 4, 0, &last), 3u + 245u + 1u);
  EXPECT_EQ(last - 0x1000, 0x100u);
  lunar::LunarCloseFile();
}

TEST(LunarSession, RefusesWithoutAnImageAFormatOrSoundData) {
  TempFolder tmp;
  Bytes buffer(16, 0xEE);
  uint32_t last = 99;
  lunar::LunarCloseFile();
  EXPECT_EQ(lunar::LunarDecompress(buffer, 0, 16, 4, 0, &last), 0u);
  EXPECT_EQ(last, 0u);

  // Corrupt stream (a copy from a byte not produced yet), a stream that runs off the end of the file,
  // an offset past the end, and another format: all give 0 and leave the end at the offset.
  Bytes image = {0x00, 0x01, 0x80, 0x05, 0x00, 0xFF, 0x24, 0x22};
  ASSERT_TRUE(lunar::LunarOpenFile(tmp.Write("bad.sfc", image)));
  for (uint32_t offset : {0u, 6u, 100u}) {
    last = 99;
    EXPECT_EQ(lunar::LunarDecompress(buffer, offset, 16, 4, 0, &last), 0u) << offset;
    EXPECT_EQ(last, offset);
  }
  EXPECT_EQ(lunar::LunarDecompress(buffer, 5, 16, 1, 0, &last), 0u);
  EXPECT_EQ(lunar::LunarDecompress(buffer, 5, 16, 4, 0, &last), 0u + 0u);  // $FF alone: size 0
  EXPECT_EQ(last, 6u);
  lunar::LunarCloseFile();

  // 65 chunks of 1024 bytes: more than 64 KB is more than the game's buffers hold.
  Bytes big;
  for (int k = 0; k < 65; ++k) big.insert(big.end(), {0xE7, 0xFF, 0x00});
  big.push_back(0xFF);
  ASSERT_TRUE(lunar::LunarOpenFile(tmp.Write("big.sfc", big)));
  EXPECT_EQ(lunar::LunarDecompress(buffer, 0, 2, 4, 0, &last), 0u);
  big.erase(big.begin(), big.begin() + 3);  // 64 chunks: exactly 64 KB is fine
  ASSERT_TRUE(lunar::LunarOpenFile(tmp.Write("big.sfc", big)));
  EXPECT_EQ(lunar::LunarDecompress(buffer, 0, 2, 4, 0, &last), 65536u);
  EXPECT_EQ(last, big.size());
  lunar::LunarCloseFile();

  EXPECT_FALSE(lunar::LunarOpenFile(tmp.Write("unused", {}).parent_path() / "missing.sfc"));
  EXPECT_FALSE(lunar::SharedSession().IsOpen());
}

TEST(LunarSession, ReadFileCopiesNineBytesAndZeroFillsPastTheEnd) {
  TempFolder tmp;
  Bytes image(20);
  for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(0x10 + k);
  lunar::Session session;  // a handle of its own, independent of the shared one
  ASSERT_TRUE(session.Open(tmp.Write("rom.sfc", image)));
  Bytes entry(9, 0xEE);
  EXPECT_EQ(session.ReadFile(entry, 9, 3, 1), 9u);
  EXPECT_EQ(entry, (Bytes{0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B}));
  EXPECT_EQ(session.ReadFile(entry, 9, 15, 1), 5u);
  EXPECT_EQ(entry, (Bytes{0x1F, 0x20, 0x21, 0x22, 0x23, 0, 0, 0, 0}));
  EXPECT_EQ(session.ReadFile(entry, 9, 0xFFFFFFFF, 1), 0u);
  EXPECT_EQ(entry, Bytes(9, 0));
  Bytes small(4, 0xEE);  // never more than the destination holds
  EXPECT_EQ(session.ReadFile(small, 9, 0, 1), 4u);
  EXPECT_FALSE(lunar::SharedSession().IsOpen());
  EXPECT_EQ(lunar::LunarReadFile(entry, 9, 0, 1), 0u);
}

// Sessions opened one after another (the buffer of a closed one is taken again): each holds exactly
// its own file, larger or smaller than the last, and an empty file is open with no bytes.
TEST(LunarSession, EachOpenHoldsOnlyItsOwnFile) {
  TempFolder tmp;
  Bytes big(0x3000), small(0x10, 0x5A);
  for (size_t k = 0; k < big.size(); ++k) big[k] = static_cast<uint8_t>(k * 7);
  const Bytes grown(0x4000, 0xC3);
  for (const Bytes* file : std::initializer_list<const Bytes*>{&big, &small, &big, &grown, &small}) {
    lunar::Session session;
    ASSERT_TRUE(session.Open(tmp.Write("rom.sfc", *file)));
    EXPECT_EQ(Bytes(session.Bytes().begin(), session.Bytes().end()), *file);
    session.Close();
    EXPECT_TRUE(session.Bytes().empty());
  }
  lunar::Session first, second;  // two open at once hold their own bytes
  ASSERT_TRUE(first.Open(tmp.Write("a.sfc", big)));
  ASSERT_TRUE(second.Open(tmp.Write("b.sfc", small)));
  first.Close();
  EXPECT_EQ(Bytes(second.Bytes().begin(), second.Bytes().end()), small);
  ASSERT_TRUE(first.Open(tmp.Write("c.sfc", {})));
  EXPECT_TRUE(first.IsOpen());
  EXPECT_TRUE(first.Bytes().empty());
  EXPECT_FALSE(first.Open(tmp.Write("d", {}).parent_path() / "missing.sfc"));
  EXPECT_TRUE(first.Bytes().empty());
}

}  // namespace
