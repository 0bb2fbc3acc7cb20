// The encoder: exact round trips, the $FF rule, the fits check, and optimality against a slow
// reference parse that finds its matches by brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "platform/lunar/Lunar.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Walks the chunk headers of a stream and checks it is well formed: $FF appears only as the final byte
// where a header is expected, and no chunk goes past the end.
void ExpectWellFormed(const Bytes& s) {
  size_t p = 0;
  while (true) {
    ASSERT_LT(p, s.size());
    const uint8_t h = s[p++];
    if (h == 0xFF) {
      EXPECT_EQ(p, s.size()) << "end marker before the end of the stream";
      return;
    }
    unsigned cmd = h >> 5;
    size_t len = (h & 31) + 1;
    if (cmd == 7) {
      ASSERT_LT(p, s.size());
      cmd = (h >> 2) & 7;
      len = ((h & 3u) << 8 | s[p++]) + 1;
    }
    const size_t operand[] = {len, 1, 2, 1, 2, 2, 1, 1};
    p += operand[cmd];
  }
}

void ExpectRoundTrip(const Bytes& in) {
  const Bytes packed = lunar::Compress(in);
  ExpectWellFormed(packed);
  Bytes out(in.size() + 1, 0xEE);
  const auto r = lunar::Decompress(packed, 0, out);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.fullSize, in.size());
  ASSERT_EQ(r.endOffset, packed.size());
  out.resize(in.size());
  ASSERT_TRUE(out == in) << "round trip differs, size " << in.size();
}

Bytes Random(size_t n, uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  Bytes v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng() % alphabet);
  return v;
}

// Level-like data: runs, repeated rows, increasing runs, inverted rows and noise.
Bytes Patterned(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes v;
  while (v.size() < n) {
    const size_t len = 1 + rng() % 1500;
    switch (rng() % 7) {
      case 0:
        v.insert(v.end(), len, static_cast<uint8_t>(rng()));
        break;
      case 1: {
        const uint8_t a = rng(), b = rng();
        for (size_t k = 0; k < len; ++k) v.push_back(k % 2 ? b : a);
        break;
      }
      case 2: {
        const uint8_t a = rng();
        for (size_t k = 0; k < len; ++k) v.push_back(static_cast<uint8_t>(a + k));
        break;
      }
      case 3:
      case 4:
        if (!v.empty()) {
          const size_t from = rng() % v.size();
          const bool invert = rng() % 2;
          for (size_t k = 0; k < len; ++k) v.push_back(v[from + k] ^ (invert ? 0xFF : 0x00));
        }
        break;
      default:
        for (size_t k = 0; k < len % 40; ++k) v.push_back(static_cast<uint8_t>(rng()));
    }
  }
  v.resize(n);
  return v;
}

TEST(LunarCompress, RoundTripsVariedInputs) {
  ExpectRoundTrip({});
  ExpectRoundTrip({0xFF});
  ExpectRoundTrip({0x00});
  for (size_t n : {2u, 31u, 32u, 33u, 255u, 256u, 769u, 1023u, 1024u, 1025u, 4096u, 64003u, 65536u}) {
    SCOPED_TRACE(n);
    ExpectRoundTrip(Random(n, static_cast<uint32_t>(n)));
    ExpectRoundTrip(Random(n, static_cast<uint32_t>(n) + 1, 3));
    ExpectRoundTrip(Bytes(n, 0x00));
    ExpectRoundTrip(Bytes(n, 0xFF));
    Bytes inc(n), word(n), inv(n);
    for (size_t k = 0; k < n; ++k) {
      inc[k] = static_cast<uint8_t>(k);
      word[k] = k % 2 ? 0xFF : 0xE0;
      inv[k] = (k / 7) % 2 ? 0xFF : 0x00;
    }
    ExpectRoundTrip(inc);
    ExpectRoundTrip(word);
    ExpectRoundTrip(inv);
    ExpectRoundTrip(Patterned(n, static_cast<uint32_t>(n) * 3));
  }
  for (uint32_t seed = 0; seed < 40; ++seed) ExpectRoundTrip(Patterned(100 + seed * 997, seed));
}

// Byte patterns that invite the encoder to write $FF headers: long inverted back copies
// (command 7 with lengths of 769 or more) and long runs of $FF.
TEST(LunarCompress, NeverWritesFFAsAHeader) {
  Bytes alternating(5000);
  for (size_t k = 0; k < alternating.size(); ++k) alternating[k] = k % 2 ? 0x5A : 0xA5;
  Bytes inverted;
  const Bytes row = Random(200, 7);
  for (int rep = 0; rep < 20; ++rep)
    for (uint8_t b : row) inverted.push_back(rep % 2 ? b ^ 0xFF : b);
  for (const Bytes& in : {alternating, inverted, Bytes(3000, 0xFF)}) ExpectRoundTrip(in);
}

TEST(LunarCompress, KnownSizes) {
  EXPECT_EQ(lunar::Compress({}), (Bytes{0xFF}));
  EXPECT_EQ(lunar::Compress(Bytes{0x42}).size(), 3u);  // fill or direct of 1, then $FF
  // 65536 zeros: 64 chunks of 1024 at 3 bytes each, plus $FF.
  EXPECT_EQ(lunar::Compress(Bytes(65536, 0)).size(), 64u * 3 + 1);
  // 32 equal bytes take a short header, 33 a long one.
  EXPECT_EQ(lunar::Compress(Bytes(32, 9)), (Bytes{0x3F, 9, 0xFF}));
  EXPECT_EQ(lunar::Compress(Bytes(33, 9)).size(), 4u);
  // Random data costs at most a 2-byte header per 1024 bytes.
  EXPECT_LE(lunar::Compress(Random(65536, 99)).size(), 65536u + 2 * 64 + 1);
}

// --- Reference: the same cheapest parse with matches found by brute force. -------------------------
size_t ReferenceSize(const Bytes& in) {
  const int n = static_cast<int>(in.size());
  std::vector<size_t> cost(n + 1, 0);
  cost[n] = 1;
  auto bestOver = [&](int i, int lo, int hi) {  // min cost[i + L] for L in [lo, hi]
    size_t b = SIZE_MAX;
    for (int L = lo; L <= hi; ++L) b = std::min(b, cost[i + L]);
    return b;
  };
  for (int i = n - 1; i >= 0; --i) {
    const int rem = std::min(n - i, 1024);
    auto matchLen = [&](auto pred) {
      int L = 0;
      while (L < rem && pred(L)) ++L;
      return L;
    };
    const int byteRun = matchLen([&](int k) { return in[i + k] == in[i]; });
    const int wordRun = matchLen([&](int k) { return k < 2 || in[i + k] == in[i + k - 2]; });
    const int incRun = matchLen([&](int k) { return in[i + k] == static_cast<uint8_t>(in[i] + k); });
    int abs = 0, inv = 0, back = 0, invBack = 0;
    for (int a = 0; a < i; ++a) {
      abs = std::max(abs, matchLen([&](int k) { return in[a + k] == in[i + k]; }));
      inv = std::max(inv, matchLen([&](int k) { return (in[a + k] ^ 0xFF) == in[i + k]; }));
      if (i - a <= 255) {
        back = std::max(back, matchLen([&](int k) { return in[a + k] == in[i + k]; }));
        invBack = std::max(invBack, matchLen([&](int k) { return (in[a + k] ^ 0xFF) == in[i + k]; }));
      }
    }
    size_t best = SIZE_MAX;
    auto cmd = [&](size_t operand, int m) {
      if (m <= 0) return;
      best = std::min(best, 1 + operand + bestOver(i, 1, std::min(m, 32)));
      if (m > 32) best = std::min(best, 2 + operand + bestOver(i, 33, m));
    };
    cmd(1, byteRun);
    cmd(2, wordRun);
    cmd(1, incRun);
    cmd(2, abs);
    cmd(2, inv);
    cmd(1, back);
    if (invBack > 0) best = std::min(best, 3 + bestOver(i, 1, std::min(invBack, 768)));
    for (int L = 1; L <= rem; ++L) best = std::min(best, (L <= 32 ? 1 : 2) + L + cost[i + L]);
    cost[i] = best;
  }
  return cost[0];
}

TEST(LunarCompress, MatchesTheBruteForceCheapestParse) {
  std::vector<Bytes> inputs;
  for (uint32_t seed = 0; seed < 12; ++seed) {
    inputs.push_back(Random(150 + seed * 20, seed, 2 + seed % 5));
    inputs.push_back(Patterned(300 + seed * 40, seed + 100));
  }
  inputs.push_back(Bytes(2100, 0x11));
  Bytes mixed = Random(60, 5);
  for (int rep = 0; rep < 12; ++rep)
    for (int k = 0; k < 60; ++k) mixed.push_back(rep % 3 ? mixed[k] ^ 0xFF : mixed[k]);
  inputs.push_back(mixed);
  for (const Bytes& in : inputs) {
    SCOPED_TRACE(in.size());
    EXPECT_EQ(lunar::Compress(in).size(), ReferenceSize(in));
  }
}

TEST(LunarCompress, CompressIntoChecksTheDestination) {
  const Bytes in = Random(500, 3);
  const Bytes packed = lunar::Compress(in);
  Bytes small(packed.size() - 1, 0xEE);
  EXPECT_EQ(lunar::CompressInto(in, small), 0u);
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0xEE; }));
  Bytes exact(packed.size(), 0xEE);
  EXPECT_EQ(lunar::CompressInto(in, exact), packed.size());
  EXPECT_EQ(exact, packed);
}

TEST(LunarRecompress, ChecksLengthFormatAndMaximum) {
  const Bytes in = Random(300, 4);
  const size_t packedSize = lunar::Compress(in).size();
  Bytes dst(65537, 0xEE);
  EXPECT_EQ(lunar::LunarRecompress(in, dst, 300, 65536, 4, 0), packedSize);
  // Only the given source length counts.
  EXPECT_EQ(lunar::LunarRecompress(in, dst, 9, 65536, 4, 0), lunar::Compress(std::span(in).first(9)).size());
  Bytes fresh(65537, 0xEE);
  EXPECT_EQ(lunar::LunarRecompress(in, fresh, 301, 65536, 4, 0), 0u);
  EXPECT_EQ(lunar::LunarRecompress(in, fresh, 300, 65536, 3, 0), 0u);
  // The maximum limits the destination even when the buffer is larger.
  EXPECT_EQ(lunar::LunarRecompress(in, fresh, 300, static_cast<uint32_t>(packedSize - 1), 4, 0), 0u);
  Bytes tiny(packedSize - 1, 0xEE);
  EXPECT_EQ(lunar::LunarRecompress(in, tiny, 300, 65536, 4, 0), 0u);
  EXPECT_TRUE(std::all_of(fresh.begin(), fresh.end(), [](uint8_t b) { return b == 0xEE; }));
  EXPECT_TRUE(std::all_of(tiny.begin(), tiny.end(), [](uint8_t b) { return b == 0xEE; }));
}

}  // namespace

#include "platform/lunar/SuffixArray.h"

namespace {

// The match finder rests on the suffix array; check it against plain sorting on small alphabets,
// where the recursion of the induced sort goes deepest.
TEST(LunarSuffixArray, MatchesSortedSuffixes) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(rng() % (round < 200 ? 40 : 3000));
    const int alphabet = 1 + static_cast<int>(rng() % 4);
    std::vector<int> s(n);
    for (int& v : s) v = static_cast<int>(rng() % alphabet);
    std::vector<int> expected(n);
    std::iota(expected.begin(), expected.end(), 0);
    std::sort(expected.begin(), expected.end(), [&](int a, int b) {
      return std::lexicographical_compare(s.begin() + a, s.end(), s.begin() + b, s.end());
    });
    ASSERT_EQ(lunar::detail::SuffixArray(s, alphabet - 1), expected) << "n " << n;
  }
}

}  // namespace
