#pragma once
// A room state's level data as it stands decompressed: a size word (2N), N layer-1 words, N BTS
// bytes and, when the data is longer than 3N + 2 bytes, N layer-2 words.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace room {

struct LevelData {
  std::vector<uint16_t> Layer1;  // LevelBlockWord values, row-major, Width x 16 blocks a row
  std::vector<uint8_t> Bts;      // one block-type parameter a layer-1 block
  std::vector<uint16_t> Layer2;  // a single 0 element when the state has no layer 2

  // The largest N whose size word (2N) fits 16 bits.
  static constexpr size_t kMaxBlocks = 0xFFFF / 2;

  // N comes from the size word; words and bytes beyond the end of `bytes` read as 0.
  static LevelData Read(std::span<const uint8_t> bytes);

  // The saver's form: N = Layer1's element count; BTS and layer 2 are written for exactly N blocks
  // (padded with 0 or cut), and a present layer 2 is followed by one byte of 0:
  // 3N + 2 bytes without layer 2, 5N + 3 with it. 0 when N is too large for the size word.
  size_t ByteSize() const;
  // False, and nothing written, when `out` is shorter than ByteSize() or N is too large.
  bool Write(std::span<uint8_t> out) const;
  std::vector<uint8_t> Bytes() const;  // empty when N is too large

  bool HasLayer2() const { return Layer2.size() > 1; }

  bool operator==(const LevelData&) const = default;
};

}  // namespace room
