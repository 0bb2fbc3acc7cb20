/*
 * Builds a suffix array by induced sorting. Each position is classified as S-type or L-type, the
 * LMS positions (S-type right after L-type) seed the bucket tails, and `induce` derives the full
 * order from them. The LMS substrings are then named, sorted recursively as a shorter string, and
 * induced again in their true order. Each recursion depth keeps its own buffers in the scratch.
 * LcpArray derives neighbour prefix lengths from the finished array.
 */
#include "platform/lunar/SuffixArray.h"

#include <algorithm>

namespace lunar::detail {

void SuffixArray(std::span<const int> s, int upper, std::vector<int>& sa, SuffixArrayScratch& scratch,
                 size_t depth) {
  const int n = static_cast<int>(s.size());
  sa.resize(n);
  if (n == 0) return;
  if (n == 1) {
    sa[0] = 0;
    return;
  }
  if (n == 2) {
    sa[0] = s[0] < s[1] ? 0 : 1;
    sa[1] = 1 - sa[0];
    return;
  }
  if (scratch.levels.size() <= depth) scratch.levels.resize(depth + 1);
  SuffixArrayScratch::Level& L = scratch.levels[depth];

  // ls[i]: suffix i is S-type (smaller than suffix i + 1).
  std::vector<uint8_t>& ls = L.ls;
  ls.assign(n, 0);
  // The last position stays L-type from the assign, and an equal neighbour passes its type
  // leftward. For s = {2,1,1,3}: ls[3]=0, ls[2]=1 (1<3), ls[1]=1 (equal), ls[0]=0 (2>1).
  for (int i = n - 2; i >= 0; --i) ls[i] = (s[i] == s[i + 1]) ? ls[i + 1] : (s[i] < s[i + 1]);

  // Bucket boundaries: sumL[c] = start of bucket c (L part), sumS[c] = start of the S part of bucket c.
  std::vector<int>& sumL = L.sumL;
  std::vector<int>& sumS = L.sumS;
  sumL.assign(upper + 2, 0);
  sumS.assign(upper + 2, 0);
  for (int i = 0; i < n; ++i) {
    // Counts are staged crosswise: L counts in sumS[c], S counts in sumL[c+1]. The prefix loop
    // then turns them into bucket starts and S-part starts.
    if (!ls[i])
      sumS[s[i]]++;
    else
      sumL[s[i] + 1]++;
  }
  for (int i = 0; i <= upper; ++i) {
    sumS[i] += sumL[i];
    if (i < upper) sumL[i + 1] += sumS[i];
  }

  std::vector<int>& buf = L.buf;
  buf.resize(upper + 2);
  auto induce = [&](const std::vector<int>& lms) {
    std::fill(sa.begin(), sa.end(), -1);
    std::copy(sumS.begin(), sumS.end(), buf.begin());
    for (int d : lms) {
      if (d == n) continue;
      sa[buf[s[d]]++] = d;
    }
    std::copy(sumL.begin(), sumL.end(), buf.begin());
    // With no sentinel, suffix n-1 (always L-type) is placed first, so the left-to-right pass can
    // induce from it.
    sa[buf[s[n - 1]]++] = n - 1;
    for (int i = 0; i < n; ++i) {
      const int v = sa[i];
      if (v >= 1 && !ls[v - 1]) sa[buf[s[v - 1]]++] = v - 1;
    }
    std::copy(sumL.begin(), sumL.end(), buf.begin());
    for (int i = n - 1; i >= 0; --i) {
      const int v = sa[i];
      // Right to left, each S-type predecessor takes the last free slot of its bucket, since
      // buf[c+1] starts at the next bucket's start. This overwrites the seeded LMS entries.
      if (v >= 1 && ls[v - 1]) sa[--buf[s[v - 1] + 1]] = v - 1;
    }
  };

  std::vector<int>& lmsMap = L.lmsMap;
  std::vector<int>& lms = L.lms;
  lmsMap.assign(n + 1, -1);
  lms.clear();
  for (int i = 1; i < n; ++i) {
    if (!ls[i - 1] && ls[i]) {
      lmsMap[i] = static_cast<int>(lms.size());
      lms.push_back(i);
    }
  }
  const int m = static_cast<int>(lms.size());
  induce(lms);

  if (m) {
    std::vector<int>& sortedLms = L.sortedLms;
    sortedLms.clear();
    for (int v : sa)
      if (lmsMap[v] != -1) sortedLms.push_back(v);
    std::vector<int>& recS = L.recS;
    recS.assign(m, 0);
    int recUpper = 0;
    recS[lmsMap[sortedLms[0]]] = 0;
    for (int i = 1; i < m; ++i) {
      int l = sortedLms[i - 1], r = sortedLms[i];
      const int endL = (lmsMap[l] + 1 < m) ? lms[lmsMap[l] + 1] : n;
      const int endR = (lmsMap[r] + 1 < m) ? lms[lmsMap[r] + 1] : n;
      bool same = true;
      if (endL - l != endR - r) {
        same = false;
      } else {
        while (l < endL) {
          if (s[l] != s[r]) break;
          ++l;
          ++r;
        }
        // A substring running to the end of s is never equal to another, because there is no
        // sentinel to end it.
        if (l == n || s[l] != s[r]) same = false;
      }
      if (!same) ++recUpper;
      recS[lmsMap[sortedLms[i]]] = recUpper;
    }
    std::vector<int>& recSa = L.recSa;
    // recS is in text order of the LMS positions, so the suffix order of the names gives the true
    // LMS order.
    SuffixArray(recS, recUpper, recSa, scratch, depth + 1);
    for (int i = 0; i < m; ++i) sortedLms[i] = lms[recSa[i]];
    induce(sortedLms);
  }
}

// Uses a fresh scratch for each call, so no buffers are reused.
std::vector<int> SuffixArray(const std::vector<int>& s, int upper) {
  SuffixArrayScratch scratch;
  std::vector<int> sa;
  SuffixArray(s, upper, sa, scratch);
  return sa;
}

void LcpArray(std::span<const int> s, const std::vector<int>& sa, int cap, std::vector<uint16_t>& lcp,
              SuffixArrayScratch& scratch) {
  const int n = static_cast<int>(s.size());
  std::vector<int>& rank = scratch.rank;
  rank.resize(n);
  for (int i = 0; i < n; ++i) rank[sa[i]] = i;
  lcp.assign(n, 0);
  int h = 0;
  // Suffixes are visited in text order. Moving from i to i+1 lowers h by at most one, so the
  // matching work is linear overall.
  for (int i = 0; i < n; ++i) {
    if (h > 0) --h;
    if (rank[i] == 0) {
      h = 0;
      continue;
    }
    const int j = sa[rank[i] - 1];
    while (i + h < n && j + h < n && s[i + h] == s[j + h]) ++h;
    // Only the stored value is clamped. h keeps its full length, so the next suffix's match count
    // stays correct.
    lcp[rank[i]] = static_cast<uint16_t>(std::min(h, cap));
  }
}

}  // namespace lunar::detail
