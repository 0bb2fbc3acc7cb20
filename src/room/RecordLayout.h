#pragma once
// Fixed-layout records: each record's .cpp lists its fields once as (member, byte offset[, width]),
// and Read/Write are generated from that list, so an offset never appears twice.
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "room/LittleEndian.h"

namespace room::rec {

template <auto Member, size_t Offset, size_t Width = 0>
struct Field {
  template <class R>
  using ValueOf = std::remove_cvref_t<decltype(std::declval<R&>().*Member)>;

  template <class R>
  static constexpr size_t WidthOf() {
    return Width ? Width : sizeof(ValueOf<R>);
  }

  template <class R>
  static void Read(R& r, std::span<const uint8_t> b) {
    uint32_t v = 0;
    for (size_t i = 0; i < WidthOf<R>(); ++i) v |= static_cast<uint32_t>(le::U8(b, Offset + i)) << (8 * i);
    r.*Member = static_cast<ValueOf<R>>(v);
  }

  template <class R>
  static void Write(const R& r, std::span<uint8_t> b) {
    const auto v = static_cast<uint32_t>(r.*Member);
    for (size_t i = 0; i < WidthOf<R>(); ++i) b[Offset + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  template <class R>
  static constexpr size_t End() {
    return Offset + WidthOf<R>();
  }
};

template <class R, class... Fields>
struct Layout {
  static constexpr size_t kEnd = [] {
    size_t e = 0;
    ((e = Fields::template End<R>() > e ? Fields::template End<R>() : e), ...);
    return e;
  }();

  // Missing bytes of a short span read as 0.
  static R Read(std::span<const uint8_t> b) {
    R r{};
    (Fields::Read(r, b), ...);
    return r;
  }
  // False, and nothing written, when the span is too short.
  static bool Write(const R& r, std::span<uint8_t> b) {
    if (b.size() < kEnd) return false;
    (Fields::Write(r, b), ...);
    return true;
  }
};

}  // namespace room::rec
