// Encoder of the game's compression format: an exact cheapest parse.
//
// cost[i] = fewest bytes that encode in[i..n) plus the final $FF. Going backwards, each position tries
// every command in its short (1-byte header, up to 32) and long (2-byte header, up to 1024) form. For a
// command whose source allows lengths 1..m, the best length is the one whose remainder is cheapest, so
// the longest source of each kind is all we need, plus a range minimum over cost[] (a small sparse
// table kept in a ring, since ranges never reach more than 1024 ahead). Direct copies cost L + cost[i+L],
// a range minimum over cost[j] + j.
//
// Longest sources per position:
//  - absolute copies (plain and inverted, from anywhere before): a suffix array over
//    in ++ separator ++ (in XOR $FF); sweeping it in both directions with a stack of candidate sources
//    gives, for each position, the nearest earlier source in suffix order, which has the longest match;
//  - back copies (distance 1..255, plain and inverted): one match counter per distance, updated for all
//    255 distances at each position (cheap, vectorised);
//  - fills: run lengths computed backwards.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/lunar/Lunar.h"
#include "platform/lunar/SuffixArray.h"

namespace lunar {

namespace {

constexpr int kMaxLen = static_cast<int>(kMaxChunkLength);  // 1024
constexpr int kShortMax = 32;
constexpr int kInvBackMax = 768;  // command 7 with a length of 769+ would start with $FF
constexpr int kMaxBack = 255;
constexpr int kAbsLimit = 0xFFFF;  // absolute copies address the first 64 KB only

enum Cmd : uint8_t { kDirect = 0, kByteFill, kWordFill, kIncFill, kCopy, kInvCopy, kBack, kInvBack };

struct Choice {
  uint8_t cmd = 0;
  uint16_t len = 0;
};

// Candidate sources seen so far in one sweep over the suffix array. Entries have strictly increasing
// time (input position) from bottom to top: a newer source with a smaller time makes older ones useless,
// since it is nearer in suffix order and usable by every later query. The common-prefix length of each
// entry with the current suffix can only shrink as the sweep goes on, and is larger for nearer entries,
// so it is kept as a step function:
// groups of entries sharing one value, values strictly increasing towards the top.
class SourceStack {
 public:
  void Clear() {
    time_.clear();
    groupStart_.clear();
    groupValue_.clear();
  }
  // The sweep moved one suffix on; h is the common prefix of the previous suffix and the new one.
  void Advance(uint16_t h) {
    size_t start = SIZE_MAX;
    while (!groupValue_.empty() && groupValue_.back() >= h) {
      start = groupStart_.back();
      groupStart_.pop_back();
      groupValue_.pop_back();
    }
    if (start != SIZE_MAX) {
      groupStart_.push_back(start);
      groupValue_.push_back(h);
    }
  }
  void Push(int time) {
    while (!time_.empty() && time_.back() >= time) time_.pop_back();
    while (!groupStart_.empty() && groupStart_.back() >= time_.size()) {
      groupStart_.pop_back();
      groupValue_.pop_back();
    }
    time_.push_back(time);
    groupStart_.push_back(time_.size() - 1);
    groupValue_.push_back(kUnbounded);
  }
  // Longest common prefix with the current suffix among sources with time < q, and that source.
  bool Best(int q, uint16_t& length, int& source) const {
    const auto it = std::lower_bound(time_.begin(), time_.end(), q);
    if (it == time_.begin()) return false;
    const size_t k = static_cast<size_t>(it - time_.begin()) - 1;
    const auto g = std::upper_bound(groupStart_.begin(), groupStart_.end(), k);
    length = groupValue_[static_cast<size_t>(g - groupStart_.begin()) - 1];
    source = time_[k];
    return true;
  }

 private:
  static constexpr uint16_t kUnbounded = 0xFFFF;
  std::vector<int> time_;
  std::vector<size_t> groupStart_;
  std::vector<uint16_t> groupValue_;
};

// Every buffer the encoder needs, kept per thread so that compressing room after room reuses memory.
struct Workspace {
  std::vector<int> t, sa;
  std::vector<uint16_t> lcp;
  detail::SuffixArrayScratch saScratch;
  SourceStack plain, inv;
  // Longest earlier match for every position: absolute plain and inverted, with a source of each.
  std::vector<uint16_t> len, invLen;
  std::vector<int32_t> src, invSrc;
  std::vector<uint32_t> cost;
  std::vector<Choice> choice;
  std::vector<uint16_t> padded;
};

void FindAbsoluteMatches(std::span<const uint8_t> in, Workspace& w) {
  const int n = static_cast<int>(in.size());
  const int total = 2 * n + 1;
  std::vector<int>& t = w.t;
  t.resize(total);
  for (int i = 0; i < n; ++i) {
    t[i] = in[i];
    t[n + 1 + i] = in[i] ^ 0xFF;
  }
  t[n] = 256;  // separator, unique
  detail::SuffixArray(t, 256, w.sa, w.saScratch);
  detail::LcpArray(t, w.sa, kMaxLen, w.lcp, w.saScratch);
  const std::vector<int>& sa = w.sa;
  const std::vector<uint16_t>& lcp = w.lcp;

  w.len.assign(n, 0);
  w.invLen.assign(n, 0);
  w.src.assign(n, -1);
  w.invSrc.assign(n, -1);

  auto consider = [&](const SourceStack& st, int i, bool inverted) {
    uint16_t l;
    int source;
    if (!st.Best(i, l, source)) return;
    uint16_t& best = inverted ? w.invLen[i] : w.len[i];
    if (l > best) {
      best = l;
      (inverted ? w.invSrc[i] : w.src[i]) = source;
    }
  };

  // Both directions: the longest match with an earlier source is with the nearest one in suffix order,
  // on one side or the other.
  for (int dir = 0; dir < 2; ++dir) {
    w.plain.Clear();
    w.inv.Clear();
    for (int k = 0; k < total; ++k) {
      const int p = dir == 0 ? k : total - 1 - k;
      if (k > 0) {
        const uint16_t h = dir == 0 ? lcp[p] : lcp[p + 1];
        w.plain.Advance(h);
        w.inv.Advance(h);
      }
      const int s = sa[p];
      if (s < n) {
        consider(w.plain, s, false);
        consider(w.inv, s, true);
        if (s <= kAbsLimit) w.plain.Push(s);
      } else if (s > n) {
        const int a = s - n - 1;
        if (a <= kAbsLimit) w.inv.Push(a);
      }
    }
  }
}

// Range-minimum over cost keys for positions ahead of the current one, kept in a ring buffer.
class AheadMin {
 public:
  static constexpr int kLevels = 11;  // 2^10 = 1024
  static constexpr int kRing = 2048;
  static constexpr int kMask = kRing - 1;

  // key(j) must be valid for j in [i, last]; call with i decreasing by one each time.
  template <class Key>
  void Add(int i, int last, const Key& key) {
    idx_[0][i & kMask] = i;
    for (int k = 1; k < kLevels; ++k) {
      const int half = 1 << (k - 1);
      const int a = idx_[k - 1][i & kMask];
      if (i + half > last) {
        idx_[k][i & kMask] = a;
      } else {
        const int b = idx_[k - 1][(i + half) & kMask];
        idx_[k][i & kMask] = key(b) < key(a) ? b : a;
      }
    }
  }
  // Index of the smallest key in [lo, hi].
  template <class Key>
  int Argmin(int lo, int hi, const Key& key) const {
    const int k = 31 - __builtin_clz(static_cast<unsigned>(hi - lo + 1));
    const int a = idx_[k][lo & kMask];
    const int b = idx_[k][(hi - (1 << k) + 1) & kMask];
    return key(b) < key(a) ? b : a;
  }

 private:
  std::array<std::array<int32_t, kRing>, kLevels> idx_{};
};

// One step of the back-copy counters: s[e] = in[i - (255 - e)]. Kept apart, with restrict pointers,
// so the compiler vectorises it.
__attribute__((target_clones("avx2", "default"))) void UpdateBackMatches(const uint16_t* __restrict s,
                                                                         uint8_t c, uint16_t* __restrict back,
                                                                         uint16_t* __restrict invBack,
                                                                         uint16_t& backMax,
                                                                         uint16_t& invBackMax) {
  const uint16_t cv = c, ci = c ^ 0xFF;
  uint16_t bm = 0, im = 0;
  for (int e = 0; e < kMaxBack; ++e) {
    // Written with masks rather than branches so it vectorises.
    const uint16_t mb = static_cast<uint16_t>(-static_cast<uint16_t>(s[e] == cv));
    const uint16_t mi = static_cast<uint16_t>(-static_cast<uint16_t>(s[e] == ci));
    uint16_t b = static_cast<uint16_t>(back[e] + 1);
    b = static_cast<uint16_t>((b < kMaxLen ? b : kMaxLen) & mb);
    uint16_t v = static_cast<uint16_t>(invBack[e] + 1);
    v = static_cast<uint16_t>((v < kMaxLen ? v : kMaxLen) & mi);
    back[e] = b;
    invBack[e] = v;
    bm = bm > b ? bm : b;
    im = im > v ? im : v;
  }
  backMax = bm;
  invBackMax = im;
}

inline void EmitHeader(std::vector<uint8_t>& out, unsigned cmd, unsigned len) {
  if (cmd < 7 && len <= kShortMax) {
    out.push_back(static_cast<uint8_t>((cmd << 5) | (len - 1)));
  } else {
    const unsigned v = len - 1;
    out.push_back(static_cast<uint8_t>(0xE0 | (cmd << 2) | (v >> 8)));  // never $FF: see kInvBackMax
    out.push_back(static_cast<uint8_t>(v & 0xFF));
  }
}

}  // namespace

std::vector<uint8_t> Compress(std::span<const uint8_t> in) {
  const int n = static_cast<int>(in.size());
  std::vector<uint8_t> out;
  if (n == 0) {
    out.push_back(0xFF);
    return out;
  }

  // Large one-off inputs get their own buffers so a thread does not keep hundreds of MB afterwards.
  thread_local Workspace shared;
  std::unique_ptr<Workspace> local;
  if (n > (1 << 18)) local = std::make_unique<Workspace>();
  Workspace& w = local ? *local : shared;

  FindAbsoluteMatches(in, w);

  std::vector<uint32_t>& cost = w.cost;
  std::vector<Choice>& choice = w.choice;
  cost.resize(n + 1);
  choice.resize(n);
  cost[n] = 1;  // the $FF
  auto costKey = [&](int j) { return cost[j]; };
  auto directKey = [&](int j) { return cost[j] + static_cast<uint32_t>(j); };
  AheadMin byCost, byDirect;
  byCost.Add(n, n, costKey);
  byDirect.Add(n, n, directKey);

  // Back-copy match counters, one per distance. padded[k + 256] = in[k]; the pad (0x100) matches nothing.
  std::vector<uint16_t>& padded = w.padded;
  padded.assign(n + 256, 0x100);
  for (int k = 0; k < n; ++k) padded[k + 256] = in[k];
  // e = 255 - d indexes distance d so the source bytes are read in ascending order.
  alignas(32) std::array<uint16_t, 256> back{}, invBack{};

  int byteRun = 0, wordRun = 0, incRun = 0;

  for (int i = n - 1; i >= 0; --i) {
    const int rem = n - i;
    const uint8_t c = in[i];
    // Fill runs starting at i.
    byteRun = (i + 1 < n && in[i + 1] == c) ? std::min(byteRun + 1, kMaxLen) : 1;
    wordRun = (i + 2 < n && in[i + 2] == c) ? std::min(wordRun + 1, kMaxLen) : std::min(2, rem);
    incRun = (i + 1 < n && in[i + 1] == static_cast<uint8_t>(c + 1)) ? std::min(incRun + 1, kMaxLen) : 1;

    // Back copies: back[e] = match length at distance 255 - e.
    uint16_t backMax = 0, invBackMax = 0;
    UpdateBackMatches(padded.data() + i + 1, c, back.data(), invBack.data(), backMax, invBackMax);

    uint32_t best = UINT32_MAX;
    Choice bestChoice;
    auto tryRange = [&](uint8_t cmd, uint32_t headerAndOperand, int lo, int hi) {
      const int j = byCost.Argmin(i + lo, i + hi, costKey);
      const uint32_t v = headerAndOperand + cost[j];
      if (v < best) {
        best = v;
        bestChoice = {cmd, static_cast<uint16_t>(j - i)};
      }
    };
    auto tryCommand = [&](uint8_t cmd, uint32_t operand, int m) {
      if (m <= 0) return;
      tryRange(cmd, 1 + operand, 1, std::min(m, kShortMax));
      if (m > kShortMax) tryRange(cmd, 2 + operand, kShortMax + 1, m);
    };

    tryCommand(kByteFill, 1, byteRun);
    if (wordRun > byteRun) tryCommand(kWordFill, 2, wordRun);
    if (incRun > 1) tryCommand(kIncFill, 1, incRun);
    tryCommand(kBack, 1, backMax);
    if (w.len[i] > backMax) tryCommand(kCopy, 2, w.len[i]);
    tryCommand(kInvCopy, 2, w.invLen[i]);
    if (invBackMax > 0) tryRange(kInvBack, 3, 1, std::min<int>(invBackMax, kInvBackMax));
    {
      const int m = std::min(rem, kMaxLen);
      const uint32_t base = static_cast<uint32_t>(i);
      int j = byDirect.Argmin(i + 1, i + std::min(m, kShortMax), directKey);
      uint32_t v = 1 + directKey(j) - base;
      if (v < best) {
        best = v;
        bestChoice = {kDirect, static_cast<uint16_t>(j - i)};
      }
      if (m > kShortMax) {
        j = byDirect.Argmin(i + kShortMax + 1, i + m, directKey);
        v = 2 + directKey(j) - base;
        if (v < best) {
          best = v;
          bestChoice = {kDirect, static_cast<uint16_t>(j - i)};
        }
      }
    }

    cost[i] = best;
    choice[i] = bestChoice;
    byCost.Add(i, n, costKey);
    byDirect.Add(i, n, directKey);
  }

  out.reserve(cost[0]);
  for (int i = 0; i < n;) {
    const Choice ch = choice[i];
    const int len = ch.len;
    EmitHeader(out, ch.cmd, len);
    switch (ch.cmd) {
      case kDirect:
        out.insert(out.end(), in.begin() + i, in.begin() + i + len);
        break;
      case kByteFill:
      case kIncFill:
        out.push_back(in[i]);
        break;
      case kWordFill:
        out.push_back(in[i]);
        out.push_back(i + 1 < n ? in[i + 1] : 0);
        break;
      case kCopy:
      case kInvCopy: {
        const int a = ch.cmd == kCopy ? w.src[i] : w.invSrc[i];
        out.push_back(static_cast<uint8_t>(a & 0xFF));
        out.push_back(static_cast<uint8_t>(a >> 8));
        break;
      }
      default: {  // back copies: find a distance that matches for the chosen length
        const uint8_t x = ch.cmd == kBack ? 0x00 : 0xFF;
        int dist = 1;
        for (int d = 1; d <= std::min(kMaxBack, i); ++d) {
          int k = 0;
          while (k < len && in[i + k] == (in[i - d + k] ^ x)) ++k;
          if (k == len) {
            dist = d;
            break;
          }
        }
        out.push_back(static_cast<uint8_t>(dist));
        break;
      }
    }
    i += len;
  }
  out.push_back(0xFF);
  return out;
}

size_t CompressInto(std::span<const uint8_t> in, std::span<uint8_t> dst) {
  const std::vector<uint8_t> packed = Compress(in);
  if (packed.size() > dst.size()) return 0;
  std::memcpy(dst.data(), packed.data(), packed.size());
  return packed.size();
}

}  // namespace lunar
