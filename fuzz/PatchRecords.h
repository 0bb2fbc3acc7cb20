// The patch records the image targets read from their input: repeated [spot][offset lo][offset hi]
// [length][bytes], the length cut to what the input still holds.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz {

struct PatchRecord {
  uint8_t spot;
  size_t offset;
  std::span<const uint8_t> bytes;
};

// Calls each(record) for every record from `start` on, until each returns false or the input ends;
// returns where reading stopped.
template <class Each>
size_t ForEachPatchRecord(const uint8_t* data, size_t size, size_t start, Each each) {
  size_t i = start;
  while (i + 4 <= size) {
    const size_t length = std::min<size_t>(data[i + 3], size - i - 4);
    const PatchRecord r{data[i], size_t(data[i + 1]) | size_t(data[i + 2]) << 8, {data + i + 4, length}};
    if (!each(r)) break;
    i += 4 + length;
  }
  return i;
}

}  // namespace fuzz
