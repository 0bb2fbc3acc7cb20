// IPS apply on arbitrary patches: a refused patch leaves the image exactly as it was, an accepted one
// never makes it larger than the limit.
#include <cstdint>
#include <vector>

#include "platform/lunar/Lunar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(4096);
  for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 31 + 7);
  const std::vector<uint8_t> before = image;
  const lunar::IpsStatus s = lunar::IpsApply(std::span<const uint8_t>(data, size), image);
  if (s != lunar::IpsStatus::Ok && image != before) __builtin_trap();
  if (image.size() > lunar::kIpsMaxFileSize) __builtin_trap();
  return 0;
}
