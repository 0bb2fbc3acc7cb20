// The graphics conversions of the compression library's layer (planar tiles to pixel maps, 8x8 tile
// drawing, SNES colours) and IPS create on arbitrary bytes. A created patch must turn the original into
// the modified image exactly.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/lunar/Lunar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint8_t* p = data;
  const uint32_t tiles = p[0];
  const uint32_t bpp = p[1] % 10;
  const size_t mapSize = size_t(p[2]) * 16;
  const int x = static_cast<int8_t>(p[3]), y = static_cast<int8_t>(p[4]);
  const uint16_t tileWord = static_cast<uint16_t>(p[5] | p[6] << 8);
  const size_t split = std::min<size_t>(p[7], size - 8);
  const std::span<const uint8_t> rest(data + 8, size - 8);

  // Exact-size copies so AddressSanitizer sees any access past them.
  const std::vector<uint8_t> source(rest.begin(), rest.end());
  std::vector<uint8_t> map(mapSize);
  const uint32_t done = lunar::LunarCreatePixelMap(source, map, tiles, bpp);
  if (done > tiles || size_t{done} * 64 > map.size()) __builtin_trap();

  std::vector<uint32_t> colours(std::min<size_t>(rest.size(), 128));
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = lunar::LunarSNEStoPCRGB(static_cast<uint16_t>(rest[i] * 0x0101));
  const int w = 1 + p[0] % 24, h = 1 + p[2] % 24;
  std::vector<uint32_t> surface(size_t(w) * h);
  lunar::LunarRender8x8(surface.data(), w, h, x, y, map, colours, tileWord);

  for (size_t i = 0; i + 1 < rest.size(); i += 2) {
    const uint16_t c = static_cast<uint16_t>(rest[i] | rest[i + 1] << 8);
    const uint32_t rgb = lunar::LunarSNEStoPCRGB(c);
    if (rgb > 0xFFFFFF) __builtin_trap();
    if (lunar::LunarPCtoSNESRGB(rgb) != (c & 0x7FFF)) __builtin_trap();
  }

  // IPS: the first part against the whole of the rest changed by it.
  const std::vector<uint8_t> original(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(split));
  const std::vector<uint8_t> modified(rest.begin() + static_cast<std::ptrdiff_t>(split), rest.end());
  const lunar::IpsCreateResult created = lunar::IpsCreate(original, modified);
  if (created.status != lunar::IpsStatus::Ok) __builtin_trap();
  std::vector<uint8_t> image = original;
  if (lunar::IpsApply(created.patch, image) != lunar::IpsStatus::Ok) __builtin_trap();
  if (image != modified) __builtin_trap();
  return 0;
}
