/*
 * Reads and writes a room state's decompressed level data. Read takes the block count from the
 * size word and splits the bytes into layer 1, BTS and an optional layer 2. Write and Bytes
 * rebuild the data in the saver's form, sized by ByteSize.
 */
#include "room/LevelData.h"

#include "room/LittleEndian.h"

namespace room {

LevelData LevelData::Read(std::span<const uint8_t> b) {
  LevelData d;
  // The size word holds 2N, so $0100 gives 128 blocks.
  const size_t n = le::U16(b, 0) / 2;
  d.Layer1.resize(n);
  d.Bts.resize(n);
  for (size_t i = 0; i < n; ++i) d.Layer1[i] = le::U16(b, 2 + 2 * i);
  for (size_t i = 0; i < n; ++i) d.Bts[i] = le::U8(b, 2 + 2 * n + i);
  // Layer 2 is taken only when bytes remain past the 3N + 2 of size word, layer 1 and BTS.
  if (b.size() > 3 * n + 2) {
    d.Layer2.resize(n);
    for (size_t i = 0; i < n; ++i) d.Layer2[i] = le::U16(b, 2 + 3 * n + 2 * i);
  } else {
    d.Layer2.assign(1, 0);
  }
  return d;
}

size_t LevelData::ByteSize() const {
  const size_t n = Layer1.size();
  if (n > kMaxBlocks) return 0;
  return HasLayer2() ? 5 * n + 3 : 3 * n + 2;
}

bool LevelData::Write(std::span<uint8_t> b) const {
  const size_t n = Layer1.size();
  const size_t size = ByteSize();
  if (size == 0 || b.size() < size) return false;
  le::Put16(b, 0, static_cast<uint16_t>(2 * n));
  for (size_t i = 0; i < n; ++i) le::Put16(b, 2 + 2 * i, Layer1[i]);
  for (size_t i = 0; i < n; ++i) b[2 + 2 * n + i] = i < Bts.size() ? Bts[i] : 0;
  if (HasLayer2()) {
    for (size_t i = 0; i < n; ++i) le::Put16(b, 2 + 3 * n + 2 * i, i < Layer2.size() ? Layer2[i] : 0);
    b[2 + 5 * n] = 0;
  }
  return true;
}

std::vector<uint8_t> LevelData::Bytes() const {
  std::vector<uint8_t> v(ByteSize());
  if (!Write(v)) v.clear();
  return v;
}

}  // namespace room
