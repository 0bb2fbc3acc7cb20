// The decoder against hand-made streams, so that it is checked independently of our own encoder.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/lunar/Lunar.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a run of n copies of v, used where a hand-written byte list would be long.
Bytes Repeat(uint8_t v, size_t n) {
  return Bytes(n, v);
}

// One decoder case: a label for SCOPED_TRACE, a complete stream that ends in $FF, and the exact
// bytes it must decode to.
struct StreamCase {
  const char* name;
  Bytes stream;
  Bytes expected;
};

// Headers are written by hand. A short header is CCCLLLLL with length L+1. A long header is
// 111CCCLL followed by LLLLLLLL, giving a 10-bit length plus 1. For example, E7 FF is command
// (E7>>2)&7 = 1 with length (3<<8|FF)+1 = 1024. Likewise FE FF is command 7 with length
// (2<<8|FF)+1 = 768, at distance 1.
std::vector<StreamCase> HandMadeStreams() {
  std::vector<StreamCase> cases = {
      {"empty", {0xFF}, {}},
      {"direct short", {0x02, 'a', 'b', 'c', 0xFF}, {'a', 'b', 'c'}},
      {"byte fill", {0x24, 0x7A, 0xFF}, Repeat(0x7A, 5)},
      {"word fill even", {0x43, 0x12, 0x34, 0xFF}, {0x12, 0x34, 0x12, 0x34}},
      {"word fill odd ends on first byte", {0x44, 0x12, 0x34, 0xFF}, {0x12, 0x34, 0x12, 0x34, 0x12}},
      {"word fill of one", {0x40, 0x12, 0x34, 0xFF}, {0x12}},
      {"increasing fill wraps", {0x63, 0xFE, 0xFF}, {0xFE, 0xFF, 0x00, 0x01}},
      {"absolute copy overlapping", {0x01, 'a', 'b', 0x83, 0x00, 0x00, 0xFF}, {'a', 'b', 'a', 'b', 'a', 'b'}},
      {"absolute copy from the middle", {0x03, 1, 2, 3, 4, 0x81, 0x02, 0x00, 0xFF}, {1, 2, 3, 4, 3, 4}},
      {"inverted copy", {0x01, 0x0F, 0xF0, 0xA1, 0x00, 0x00, 0xFF}, {0x0F, 0xF0, 0xF0, 0x0F}},
      {"inverted copy overlapping", {0x00, 0x0F, 0xA2, 0x00, 0x00, 0xFF}, {0x0F, 0xF0, 0x0F, 0xF0}},
      {"back copy distance 1", {0x00, 0x55, 0xC3, 0x01, 0xFF}, Repeat(0x55, 5)},
      {"back copy overlapping", {0x02, 1, 2, 3, 0xC6, 0x03, 0xFF}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}},
      {"back copy not overlapping", {0x03, 1, 2, 3, 4, 0xC1, 0x03, 0xFF}, {1, 2, 3, 4, 2, 3}},
      // Command 7 exists only in the long form: 111 111LL LLLLLLLL.
      {"inverted back copy", {0x00, 0x0F, 0xFC, 0x02, 0x01, 0xFF}, {0x0F, 0xF0, 0x0F, 0xF0}},
      {"inverted back copy distance 2", {0x01, 0x00, 0x11, 0xFC, 0x01, 0x02, 0xFF}, {0x00, 0x11, 0xFF, 0xEE}},
      {"long byte fill 1024", {0xE7, 0xFF, 0xAA, 0xFF}, Repeat(0xAA, 1024)},
      {"long inverted back copy 768", {0x00, 0x01, 0xFE, 0xFF, 0x01, 0xFF}, {}},
      {"long header with a short length", {0xE4, 0x00, 0x33, 0xFF}, {0x33}},
  };
  // Long direct copy of 33 bytes.
  {
    // E0 20 is long command 0 with length 20+1 = 33, so exactly 33 literal bytes follow before the
    // $FF.
    StreamCase c{"direct long", {0xE0, 0x20}, {}};
    for (int i = 0; i < 33; ++i) {
      c.stream.push_back(static_cast<uint8_t>(i * 7));
      c.expected.push_back(static_cast<uint8_t>(i * 7));
    }
    c.stream.push_back(0xFF);
    cases.push_back(c);
  }
  // Long word fill of odd length 33, long increasing fill of 300.
  {
    // E8 20 is command 2 with length 33, so the odd count ends on AB. ED 2B below is command 3
    // with length (1<<8|2B)+1 = 300, so the fill wraps past FF.
    StreamCase c{"long word fill odd", {0xE8, 0x20, 0xAB, 0xCD, 0xFF}, {}};
    for (int i = 0; i < 33; ++i) c.expected.push_back(i % 2 ? 0xCD : 0xAB);
    cases.push_back(c);
    StreamCase d{"long increasing fill", {0xED, 0x2B, 0x10, 0xFF}, {}};
    for (int i = 0; i < 300; ++i) d.expected.push_back(static_cast<uint8_t>(0x10 + i));
    cases.push_back(d);
  }
  // Long absolute and inverted copies.
  {
    // After two direct bytes, F0 27 is command 4 with length 40 from address 0000. Because the
    // copy overlaps its own output, it repeats 9, 8.
    StreamCase c{"long absolute copy", {0x01, 9, 8, 0xF0, 0x27, 0x00, 0x00, 0xFF}, {9, 8}};
    for (int i = 0; i < 40; ++i) c.expected.push_back(i % 2 ? 8 : 9);
    cases.push_back(c);
    // The address is little-endian: 300 direct bytes, then 5 bytes copied from $0102.
    StreamCase far{"absolute copy above 255", {0xE1, 0x2B}, {}};
    for (int i = 0; i < 300; ++i) {
      far.stream.push_back(static_cast<uint8_t>(i * 13));
      far.expected.push_back(static_cast<uint8_t>(i * 13));
    }
    // 84 is command 4 with length 5, and 02 01 is the address 0102.
    for (uint8_t b : {0x84, 0x02, 0x01, 0xFF}) far.stream.push_back(b);
    // The copied bytes are the direct bytes at 0102 onward, so each expected value is the same
    // (i*13) truncation as when they were written.
    for (int i = 0; i < 5; ++i) far.expected.push_back(static_cast<uint8_t>((0x102 + i) * 13));
    cases.push_back(far);
    // F4 22 is command 5 with length 35 from address 0. Each copied byte is the inverse of a byte
    // this copy already produced, so the output alternates C3, 3C.
    StreamCase d{"long inverted copy", {0x00, 0x3C, 0xF4, 0x22, 0x00, 0x00, 0xFF}, {0x3C}};
    for (int i = 0; i < 35; ++i) d.expected.push_back(i % 2 ? 0x3C : 0xC3);
    cases.push_back(d);
  }
  // Fix the expected output of the 768-byte inverted back copy: it alternates 01, FE.
  for (auto& c : cases) {
    if (std::string(c.name) == "long inverted back copy 768") {
      // The leading 01 is the single direct byte; the 768 inverted bytes at distance 1 then flip
      // it back and forth.
      c.expected.push_back(0x01);
      for (int i = 0; i < 768; ++i) c.expected.push_back(i % 2 ? 0x01 : 0xFE);
    }
  }
  return cases;
}

TEST(LunarDecompress, HandMadeStreamsDecodeExactly) {
  for (const StreamCase& c : HandMadeStreams()) {
    SCOPED_TRACE(c.name);
    // Eight spare bytes of EE show any write past the expected output. endOffset equal to the
    // stream size proves the $FF was consumed.
    Bytes out(c.expected.size() + 8, 0xEE);
    const lunar::DecompressResult r = lunar::Decompress(c.stream, 0, out);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.fullSize, c.expected.size());
    EXPECT_EQ(r.endOffset, c.stream.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.expected.size()), c.expected);
    for (size_t k = c.expected.size(); k < out.size(); ++k) EXPECT_EQ(out[k], 0xEE);
  }
}

// A smaller destination gets the matching prefix, nothing beyond it, and the same size and end.
TEST(LunarDecompress, EveryLimitWritesThePrefixAndReportsTheFullSize) {
  for (const StreamCase& c : HandMadeStreams()) {
    SCOPED_TRACE(c.name);
    // Every cap from 0 up to the full size is tried, stepping by 37 on long cases. Even when only
    // cap bytes are written, fullSize must still report the whole decoded length.
    for (size_t cap = 0; cap <= c.expected.size(); cap += (c.expected.size() > 64 ? 37 : 1)) {
      // Four bytes beyond the expected size stay outside the span, so any write past cap would
      // change their EE.
      Bytes out(c.expected.size() + 4, 0xEE);
      const auto r = lunar::Decompress(c.stream, 0, std::span<uint8_t>(out).first(cap));
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(r.fullSize, c.expected.size());
      EXPECT_EQ(r.endOffset, c.stream.size());
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + cap, c.expected.begin()));
      for (size_t k = cap; k < out.size(); ++k) ASSERT_EQ(out[k], 0xEE) << "written past the limit at " << k;
    }
  }
}

TEST(LunarDecompress, StartsAtTheOffsetAndStopsAtTheFirstEnd) {
  // Junk before, a stream at offset 3, and bytes after its $FF that must not be read as part of it.
  const Bytes file = {0x12, 0x34, 0x56, 0x21, 0x99, 0xFF, 0x00, 0x05};
  Bytes out(2);
  // At offset 3, 21 is command 1 with length 2 and operand 99, and the $FF sits at index 5.
  // endOffset is therefore 6, one past the marker.
  const auto r = lunar::Decompress(file, 3, out);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.fullSize, 2u);
  EXPECT_EQ(r.endOffset, 6u);
  EXPECT_EQ(out, (Bytes{0x99, 0x99}));
}

TEST(LunarDecompress, CorruptAndTruncatedStreamsStopWithoutOk) {
  struct Bad {
    const char* name;
    Bytes stream;
    // The number of bytes decoded before the fault, which fullSize must still report. For "long
    // header cut", 00 07 yields one byte, then E0 lacks its second byte.
    size_t producedBefore;
  };
  const std::vector<Bad> cases = {
      {"no end marker", {0x02, 1, 2, 3}, 3},
      {"nothing at all", {}, 0},
      {"direct copy runs off", {0x05, 1, 2}, 0},
      {"long header cut", {0x00, 7, 0xE0}, 1},
      {"fill operand missing", {0x20}, 0},
      {"word operand cut", {0x41, 0x12}, 0},
      {"copy address cut", {0x00, 1, 0x80, 0x00}, 1},
      {"copy from a byte not produced yet", {0x00, 1, 0x80, 0x01, 0x00, 0xFF}, 1},
      {"copy before anything was produced", {0x80, 0x00, 0x00, 0xFF}, 0},
      {"inverted copy far beyond", {0x00, 1, 0xA0, 0x00, 0x80, 0xFF}, 1},
      {"back copy distance 0", {0x00, 1, 0xC0, 0x00, 0xFF}, 1},
      {"back copy before the start", {0x00, 1, 0xC0, 0x02, 0xFF}, 1},
      {"inverted back copy before the start", {0xFC, 0x00, 0x01, 0xFF}, 0},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    // Sixteen bytes is more than any bad case produces, so no failure is caused by the destination
    // size.
    Bytes out(16, 0xEE);
    const auto r = lunar::Decompress(c.stream, 0, out);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fullSize, c.producedBefore);
    EXPECT_LE(r.endOffset, c.stream.size());
  }
  // An offset at or past the end reads nothing.
  Bytes out(4);
  // An offset equal to the size leaves no header to read.
  EXPECT_FALSE(lunar::Decompress(Bytes{0xFF}, 1, out).ok);
  EXPECT_FALSE(lunar::Decompress(Bytes{0xFF}, 1000, out).ok);
}

TEST(LunarDecompress, DecompressToVectorHonoursTheLimit) {
  const Bytes stream = {0xE7, 0xFF, 0xAA, 0xFF};
  EXPECT_EQ(lunar::DecompressToVector(stream, 0), Repeat(0xAA, 1024));
  // The third argument limits the output. A 1024-byte result under a limit of 1023, or a stream
  // with no $FF, yields an empty vector.
  EXPECT_TRUE(lunar::DecompressToVector(stream, 0, 1023).empty());
  EXPECT_TRUE(lunar::DecompressToVector(Bytes{0x00, 1}, 0).empty());
}

}  // namespace
