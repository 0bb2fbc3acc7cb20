#include "platform/lunar/SuffixArray.h"

#include <algorithm>

namespace lunar::detail {

std::vector<int> SuffixArray(const std::vector<int>& s, int upper) {
  const int n = static_cast<int>(s.size());
  if (n == 0) return {};
  if (n == 1) return {0};
  if (n == 2) return s[0] < s[1] ? std::vector<int>{0, 1} : std::vector<int>{1, 0};

  std::vector<int> sa(n);
  // ls[i]: suffix i is S-type (smaller than suffix i + 1).
  std::vector<uint8_t> ls(n, 0);
  for (int i = n - 2; i >= 0; --i) ls[i] = (s[i] == s[i + 1]) ? ls[i + 1] : (s[i] < s[i + 1]);

  // Bucket boundaries: sumL[c] = start of bucket c (L part), sumS[c] = start of the S part of bucket c.
  std::vector<int> sumL(upper + 2, 0), sumS(upper + 2, 0);
  for (int i = 0; i < n; ++i) {
    if (!ls[i])
      sumS[s[i]]++;
    else
      sumL[s[i] + 1]++;
  }
  for (int i = 0; i <= upper; ++i) {
    sumS[i] += sumL[i];
    if (i < upper) sumL[i + 1] += sumS[i];
  }

  std::vector<int> buf(upper + 2);
  auto induce = [&](const std::vector<int>& lms) {
    std::fill(sa.begin(), sa.end(), -1);
    std::copy(sumS.begin(), sumS.end(), buf.begin());
    for (int d : lms) {
      if (d == n) continue;
      sa[buf[s[d]]++] = d;
    }
    std::copy(sumL.begin(), sumL.end(), buf.begin());
    sa[buf[s[n - 1]]++] = n - 1;
    for (int i = 0; i < n; ++i) {
      const int v = sa[i];
      if (v >= 1 && !ls[v - 1]) sa[buf[s[v - 1]]++] = v - 1;
    }
    std::copy(sumL.begin(), sumL.end(), buf.begin());
    for (int i = n - 1; i >= 0; --i) {
      const int v = sa[i];
      if (v >= 1 && ls[v - 1]) sa[--buf[s[v - 1] + 1]] = v - 1;
    }
  };

  std::vector<int> lmsMap(n + 1, -1);
  std::vector<int> lms;
  for (int i = 1; i < n; ++i) {
    if (!ls[i - 1] && ls[i]) {
      lmsMap[i] = static_cast<int>(lms.size());
      lms.push_back(i);
    }
  }
  const int m = static_cast<int>(lms.size());
  induce(lms);

  if (m) {
    std::vector<int> sortedLms;
    sortedLms.reserve(m);
    for (int v : sa)
      if (lmsMap[v] != -1) sortedLms.push_back(v);
    std::vector<int> recS(m);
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
        if (l == n || s[l] != s[r]) same = false;
      }
      if (!same) ++recUpper;
      recS[lmsMap[sortedLms[i]]] = recUpper;
    }
    const std::vector<int> recSa = SuffixArray(recS, recUpper);
    for (int i = 0; i < m; ++i) sortedLms[i] = lms[recSa[i]];
    induce(sortedLms);
  }
  return sa;
}

std::vector<uint16_t> LcpArray(const std::vector<int>& s, const std::vector<int>& sa, int cap) {
  const int n = static_cast<int>(s.size());
  std::vector<int> rank(n);
  for (int i = 0; i < n; ++i) rank[sa[i]] = i;
  std::vector<uint16_t> lcp(n, 0);
  int h = 0;
  for (int i = 0; i < n; ++i) {
    if (h > 0) --h;
    if (rank[i] == 0) {
      h = 0;
      continue;
    }
    const int j = sa[rank[i] - 1];
    while (i + h < n && j + h < n && s[i + h] == s[j + h]) ++h;
    lcp[rank[i]] = static_cast<uint16_t>(std::min(h, cap));
  }
  return lcp;
}

}  // namespace lunar::detail
