#pragma once
// Bounds-checked little-endian field access for the fixed-layout records: a field beyond the end of
// the bytes reads as 0, the same rule as reads past the end of the image.
#include <cstddef>
#include <cstdint>
#include <span>

namespace room::le {

inline uint8_t U8(std::span<const uint8_t> b, size_t at) {
  return at < b.size() ? b[at] : 0;
}
inline uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(U8(b, at) | U8(b, at + 1) << 8);
}
inline uint32_t U24(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(U16(b, at)) | static_cast<uint32_t>(U8(b, at + 2)) << 16;
}

// Writers assume the caller checked the span's size once for the whole record.
inline void Put8(std::span<uint8_t> b, size_t at, uint8_t v) {
  b[at] = v;
}
inline void Put16(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put24(std::span<uint8_t> b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v));
  b[at + 2] = static_cast<uint8_t>(v >> 16);
}

}  // namespace room::le
