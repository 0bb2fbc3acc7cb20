#pragma once
// A state's scroll table: one byte per screen, row-major (screen row x Width + screen column), each
// 0, 1 or 2 (red, blue, green in the scroll overlay).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace room {

struct ScrollData {
  std::vector<uint8_t> Screens;
  // Screens the table in the image holds: a room grown past its table has more screens than its table
  // has bytes; those read as 0 and are not written back.
  size_t TableScreens = 0;

  // Sized by the full Width x Height (never cut to 8 bits); missing bytes read as 0.
  static constexpr size_t SizeFor(uint8_t width, uint8_t height) { return size_t{width} * height; }
  // TableScreens is the smaller of the screen count and the bytes given.
  static ScrollData Read(std::span<const uint8_t> bytes, uint8_t width, uint8_t height);
  bool Write(std::span<uint8_t> out) const;  // false when `out` is shorter than Screens
  std::vector<uint8_t> Bytes() const { return Screens; }

  bool operator==(const ScrollData&) const = default;
};

}  // namespace room
