#pragma once
// Suffix array by induced sorting (SA-IS), linear time. Used by the compressor to find, for every
// position, the longest earlier match anywhere in the data.
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace lunar::detail {

// Buffers kept between calls, so repeated compressions do not pay for fresh memory each time.
struct SuffixArrayScratch {
  struct Level {
    std::vector<uint8_t> ls;
    std::vector<int> sumL, sumS, buf, lmsMap, lms, sortedLms, recS, recSa;
  };
  std::deque<Level> levels;  // one per recursion depth; a deque keeps references stable as it grows
  std::vector<int> rank;
};

// s holds values in [0, upper]. sa receives the start positions of the suffixes of s in sorted order.
void SuffixArray(std::span<const int> s, int upper, std::vector<int>& sa, SuffixArrayScratch& scratch,
                 size_t depth = 0);
std::vector<int> SuffixArray(const std::vector<int>& s, int upper);

// lcp[k] = length of the common prefix of the suffixes sa[k - 1] and sa[k] (lcp[0] = 0), at most cap.
void LcpArray(std::span<const int> s, const std::vector<int>& sa, int cap, std::vector<uint16_t>& lcp,
              SuffixArrayScratch& scratch);

}  // namespace lunar::detail
