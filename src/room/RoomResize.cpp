/*
 * Re-lays and checks a room's level arrays when its size in screens changes. Relaid copies the
 * rectangle two sizes share, row by row, into a fresh array of new blocks. ResizeRoomLevel applies
 * it to layer 1, BTS and a layer 2 that has more than one element. FitLevelArrays only trims or
 * pads to a block count. BlocksCutOff reads the old arrays and sizes, so it must run before they
 * are re-laid.
 */
#include "room/RoomResize.h"

#include <algorithm>
#include <cstddef>

#include "room/LevelBlockWord.h"
#include "room/RoomWorkingSet.h"

namespace room {

namespace {

// Copies the shared rows and columns of `from` (oldCols wide) into a new array (newCols x newRows),
// every other element being `fill`.
template <class T>
std::vector<T> Relaid(const std::vector<T>& from, size_t oldCols, size_t oldRows, size_t newCols,
                      size_t newRows, T fill) {
  // Every block outside the shared rows and columns keeps `fill`.
  std::vector<T> to(newCols * newRows, fill);
  const size_t rows = std::min(oldRows, newRows);
  const size_t cols = std::min(oldCols, newCols);
  for (size_t r = 0; r < rows; ++r) {
    // A source shorter than its size stops the copy at its last element, and a row it covers only
    // in part copies that part. Example: 16 x 16 to 32 x 16, row 3 copies source 48-63 to 96-111.
    const size_t src = r * oldCols;
    if (src >= from.size()) break;
    const size_t n = std::min(cols, from.size() - src);
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(src), n,
                to.begin() + static_cast<std::ptrdiff_t>(r * newCols));
  }
  return to;
}

}  // namespace

bool ResizeRoomLevel(std::vector<uint16_t>& layer1, std::vector<uint8_t>& bts, std::vector<uint16_t>& layer2,
                     int oldWidth, int oldHeight, int newWidth, int newHeight) {
  // Either early return leaves all three arrays as they were.
  if (oldWidth == newWidth && oldHeight == newHeight) return false;
  if (oldWidth < 1 || oldHeight < 1 || newWidth < 1 || newHeight < 1) return false;
  // Example: 2 x 1 screens to 1 x 2 is 32 x 16 blocks to 16 x 32; 16 rows of 16 columns are kept.
  const auto side = static_cast<size_t>(kBlocksPerScreenSide);
  const size_t oldCols = side * static_cast<size_t>(oldWidth),
               oldRows = side * static_cast<size_t>(oldHeight);
  const size_t newCols = side * static_cast<size_t>(newWidth),
               newRows = side * static_cast<size_t>(newHeight);
  layer1 = Relaid<uint16_t>(layer1, oldCols, oldRows, newCols, newRows, kNewBlockWord);
  bts = Relaid<uint8_t>(bts, oldCols, oldRows, newCols, newRows, kNewBlockBts);
  // A room without layer 2 keeps its single element.
  if (layer2.size() > 1) layer2 = Relaid<uint16_t>(layer2, oldCols, oldRows, newCols, newRows, kNewBlockWord);
  return true;
}

bool FitLevelArrays(std::vector<uint16_t>& layer1, std::vector<uint8_t>& bts, std::vector<uint16_t>& layer2,
                    size_t blocks) {
  // Taken before the resizes, which would hide a size difference.
  const bool changed =
      layer1.size() != blocks || bts.size() != blocks || (layer2.size() > 1 && layer2.size() != blocks);
  layer1.resize(blocks, kNewBlockWord);
  bts.resize(blocks, kNewBlockBts);
  if (layer2.size() > 1) layer2.resize(blocks, kNewBlockWord);
  return changed;
}

CutOffBlocks BlocksCutOff(const std::vector<uint16_t>& layer1, const std::vector<uint8_t>& bts,
                          const std::vector<uint16_t>& layer2, int oldWidth, int oldHeight, int newWidth,
                          int newHeight) {
  CutOffBlocks cut;
  if (oldWidth < 1 || oldHeight < 1 || newWidth < 1 || newHeight < 1) return cut;
  const auto side = static_cast<size_t>(kBlocksPerScreenSide);
  const size_t oldCols = side * static_cast<size_t>(oldWidth), oldRows = side * static_cast<size_t>(oldHeight);
  const size_t keptCols = side * static_cast<size_t>(newWidth), keptRows = side * static_cast<size_t>(newHeight);
  const bool hasLayer2 = layer2.size() > 1;
  for (size_t r = 0; r < oldRows; ++r) {
    // Rows inside the new height lose only columns from keptCols on; rows below it lose every
    // column. Example: 2 x 1 to 1 x 1 checks columns 16-31 of 16 rows, 256 blocks.
    for (size_t c = r < keptRows ? keptCols : 0; c < oldCols; ++c) {
      const size_t i = r * oldCols + c;
      // Later indexes are larger, so a short layer 1 ends the count.
      if (i >= layer1.size()) return cut;
      // Only a block that is the new-block value in every layer is skipped; a missing BTS or
      // layer-2 element counts as new.
      const bool empty = layer1[i] == kNewBlockWord && (i >= bts.size() || bts[i] == kNewBlockBts) &&
                         (!hasLayer2 || i >= layer2.size() || layer2[i] == kNewBlockWord);
      if (empty) continue;
      ++cut.Blocks;
      // Doors are read from layer 1's block type alone.
      if (LevelBlockWord{layer1[i]}.Type() == BlockType::Door) ++cut.Doors;
    }
  }
  return cut;
}

bool ResizeRoomLevel(RoomWorkingSet& room, int oldWidth, int oldHeight, int newWidth, int newHeight) {
  return ResizeRoomLevel(room.Layer1, room.Bts, room.Layer2, oldWidth, oldHeight, newWidth, newHeight);
}

}  // namespace room
