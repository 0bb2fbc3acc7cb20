#pragma once
// Suffix array by induced sorting (SA-IS), linear time. Used by the compressor to find, for every
// position, the longest earlier match anywhere in the data.
#include <cstdint>
#include <vector>

namespace lunar::detail {

// s holds values in [0, upper]. Returns the start positions of the suffixes of s in sorted order.
std::vector<int> SuffixArray(const std::vector<int>& s, int upper);

// lcp[k] = length of the common prefix of the suffixes sa[k - 1] and sa[k] (lcp[0] = 0), at most cap.
std::vector<uint16_t> LcpArray(const std::vector<int>& s, const std::vector<int>& sa, int cap);

}  // namespace lunar::detail
