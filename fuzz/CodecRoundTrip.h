// The encoder's promise, checked: the decoder rebuilds the input exactly from a well-formed stream.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/lunar/Lunar.h"

namespace fuzz {

inline void CheckRoundTrip(std::span<const uint8_t> in) {
  const std::vector<uint8_t> packed = lunar::Compress(in);
  std::vector<uint8_t> out(in.size());
  const lunar::DecompressResult r = lunar::Decompress(packed, 0, out);
  if (!r.ok || r.fullSize != in.size() || r.endOffset != packed.size()) __builtin_trap();
  if (!std::equal(out.begin(), out.end(), in.begin())) __builtin_trap();
}

}  // namespace fuzz
