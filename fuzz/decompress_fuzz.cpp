// Decoder on arbitrary bytes: it must stay inside its input and output, and its answer (size, end,
// ok) must not depend on how much room the destination has.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/lunar/Lunar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // First byte picks a start offset, so streams that begin mid-file are covered too.
  const size_t offset = data[0] % 8;
  const std::span<const uint8_t> src(data + 1, size - 1);

  // Exact-size buffers so AddressSanitizer sees any write past the limit.
  std::vector<uint8_t> two(2);
  const lunar::DecompressResult small = lunar::Decompress(src, offset, two);
  if (small.endOffset > src.size()) __builtin_trap();

  const size_t cap = small.fullSize < 65536 ? small.fullSize : 65536;
  std::vector<uint8_t> full(cap);
  const lunar::DecompressResult big = lunar::Decompress(src, offset, full);
  if (big.fullSize != small.fullSize || big.endOffset != small.endOffset || big.ok != small.ok)
    __builtin_trap();
  if (cap > 0 && std::memcmp(two.data(), full.data(), cap < 2 ? cap : 2) != 0) __builtin_trap();
  return 0;
}
