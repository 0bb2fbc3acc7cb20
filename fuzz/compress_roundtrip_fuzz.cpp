// Encoder on arbitrary bytes: the decoder must rebuild the input exactly from a well-formed stream.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/lunar/Lunar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> in(data, size);
  const std::vector<uint8_t> packed = lunar::Compress(in);
  std::vector<uint8_t> out(size);
  const lunar::DecompressResult r = lunar::Decompress(packed, 0, out);
  if (!r.ok || r.fullSize != size || r.endOffset != packed.size()) __builtin_trap();
  if (!std::equal(out.begin(), out.end(), in.begin())) __builtin_trap();
  return 0;
}
