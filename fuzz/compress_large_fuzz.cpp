// Encoder on inputs of 32 to 72 KB, past the 64 KB that absolute copies can reach: the fuzzer's bytes
// repeated, each copy XORed with its number, so long matches, near ones and unmatched stretches mix.
// The decoder must rebuild the input exactly from a well-formed stream.
#include <cstdint>
#include <vector>

#include "CodecRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t length = 0x8000 + (size_t(data[0] | data[1] << 8) % 0xA000);
  const size_t period = size - 2;
  std::vector<uint8_t> in(length);
  for (size_t i = 0; i < length; ++i) in[i] = data[2 + i % period] ^ static_cast<uint8_t>(i / period);
  fuzz::CheckRoundTrip(in);
  return 0;
}
