// Decoder of the game's compression format. Bounded on both sides: it reads only inside src and
// writes only inside dst, but keeps counting past dst so a small dst still yields the full size.
#include <algorithm>
#include <cstring>

#include "platform/lunar/Lunar.h"

namespace lunar {

namespace {

// Writes `len` bytes of a copy from out[src] to out[pos], byte-by-byte semantics (the source may
// overlap the bytes being written), clipped to `cap`. src < pos always holds here.
inline void CopyWithin(uint8_t* out, size_t cap, size_t src, size_t pos, size_t len) {
  if (pos >= cap) return;
  len = std::min(len, cap - pos);
  const size_t dist = pos - src;
  if (dist >= len) {
    std::memcpy(out + pos, out + src, len);
  } else if (dist == 1) {
    std::memset(out + pos, out[src], len);
  } else {
    // The output from src on repeats with period dist, so each round may copy from a whole number of
    // periods back: the block doubles each round and long overlapping copies stay block copies.
    size_t done = 0;
    while (done < len) {
      const size_t total = dist + done;
      const size_t period = total - total % dist;
      const size_t n = std::min(period, len - done);
      std::memcpy(out + pos + done, out + pos + done - period, n);
      done += n;
    }
  }
}

inline void InvertedCopyWithin(uint8_t* out, size_t cap, size_t src, size_t pos, size_t len) {
  if (pos >= cap) return;
  len = std::min(len, cap - pos);
  const size_t dist = pos - src;
  if (dist >= len) {
    const uint8_t* s = out + src;
    uint8_t* d = out + pos;
    for (size_t k = 0; k < len; ++k) d[k] = static_cast<uint8_t>(s[k] ^ 0xFF);
  } else {
    for (size_t k = 0; k < len; ++k) out[pos + k] = static_cast<uint8_t>(out[src + k] ^ 0xFF);
  }
}

}  // namespace

DecompressResult Decompress(std::span<const uint8_t> src, size_t offset, std::span<uint8_t> dst) {
  DecompressResult r;
  const uint8_t* in = src.data();
  const size_t n = src.size();
  uint8_t* out = dst.data();
  const size_t cap = dst.size();
  size_t p = offset;
  size_t pos = 0;  // bytes produced so far (also those beyond cap)

  auto stop = [&](size_t at, bool ok) {
    r.fullSize = pos;
    r.endOffset = std::min(at, n);
    r.ok = ok;
    return r;
  };

  while (true) {
    if (p >= n) return stop(n, false);  // no $FF before the end
    const size_t chunkStart = p;
    const uint8_t h = in[p++];
    if (h == 0xFF) return stop(p, true);
    unsigned cmd = h >> 5;
    size_t len;
    if (cmd == 7) {
      if (p >= n) return stop(n, false);
      cmd = (h >> 2) & 7;
      len = ((static_cast<size_t>(h & 3) << 8) | in[p++]) + 1;
    } else {
      len = (h & 31u) + 1;
    }
    const size_t room = pos < cap ? std::min(len, cap - pos) : 0;
    switch (cmd) {
      case 0: {
        if (n - p < len) return stop(n, false);
        if (room) std::memcpy(out + pos, in + p, room);
        p += len;
        break;
      }
      case 1: {
        if (p >= n) return stop(n, false);
        if (room) std::memset(out + pos, in[p], room);
        p += 1;
        break;
      }
      case 2: {
        if (n - p < 2) return stop(n, false);
        const uint8_t b0 = in[p], b1 = in[p + 1];
        for (size_t k = 0; k + 1 < room; k += 2) {
          out[pos + k] = b0;
          out[pos + k + 1] = b1;
        }
        if (room & 1) out[pos + room - 1] = b0;
        p += 2;
        break;
      }
      case 3: {
        if (p >= n) return stop(n, false);
        const uint8_t b = in[p];
        for (size_t k = 0; k < room; ++k) out[pos + k] = static_cast<uint8_t>(b + k);
        p += 1;
        break;
      }
      case 4:
      case 5: {
        if (n - p < 2) return stop(n, false);
        const size_t a = in[p] | (static_cast<size_t>(in[p + 1]) << 8);
        if (a >= pos) return stop(chunkStart, false);  // copy from bytes not produced yet
        if (cmd == 4)
          CopyWithin(out, cap, a, pos, len);
        else
          InvertedCopyWithin(out, cap, a, pos, len);
        p += 2;
        break;
      }
      default: {  // 6, 7: back copies
        if (p >= n) return stop(n, false);
        const size_t d = in[p];
        if (d == 0 || d > pos) return stop(chunkStart, false);  // before the start, or not produced yet
        if (cmd == 6)
          CopyWithin(out, cap, pos - d, pos, len);
        else
          InvertedCopyWithin(out, cap, pos - d, pos, len);
        p += 1;
        break;
      }
    }
    pos += len;
  }
}

std::vector<uint8_t> DecompressToVector(std::span<const uint8_t> src, size_t offset, size_t limit) {
  const DecompressResult probe = Decompress(src, offset, {});
  if (!probe.ok || probe.fullSize > limit) return {};
  std::vector<uint8_t> out(probe.fullSize);
  Decompress(src, offset, out);
  return out;
}

}  // namespace lunar
