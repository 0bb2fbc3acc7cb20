// Encoder on arbitrary bytes: the decoder must rebuild the input exactly from a well-formed stream.
#include <cstdint>

#include "CodecRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckRoundTrip({data, size});
  return 0;
}
