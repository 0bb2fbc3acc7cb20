#pragma once
// Re-laying a room's level arrays to a new size in screens of 16 x 16 blocks. The blocks both sizes
// share keep their row and column; blocks outside the new size are dropped; new blocks are empty.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace room {

struct RoomWorkingSet;

// A new block: block 255 of the tileset sheet, no flip, type 0, with BTS 0 (and $00FF in layer 2).
inline constexpr uint16_t kNewBlockWord = 0x00FF;
inline constexpr uint8_t kNewBlockBts = 0;
inline constexpr int kBlocksPerScreenSide = 16;
// Most screens a room may have (12800 blocks).
inline constexpr int kMaxRoomScreens = 50;

// Re-lays `layer1`, `bts` and (when it has more than one element) `layer2` from oldWidth x oldHeight to
// newWidth x newHeight screens, row-major with 16 x width blocks a row. Arrays shorter than the old
// size (damaged data) give new blocks where they have no element. Returns false, and touches nothing,
// when neither dimension changed or a dimension is not positive.
bool ResizeRoomLevel(std::vector<uint16_t>& layer1, std::vector<uint8_t>& bts, std::vector<uint16_t>& layer2,
                     int oldWidth, int oldHeight, int newWidth, int newHeight);

// Gives `layer1`, `bts` and (when it has more than one element) `layer2` exactly `blocks` elements:
// blocks past that are dropped, missing ones are new blocks. Returns true when an array changed.
bool FitLevelArrays(std::vector<uint16_t>& layer1, std::vector<uint8_t>& bts, std::vector<uint16_t>& layer2,
                    size_t blocks);

// What a shrink drops: the blocks of the old size that fall outside the new one and are not new, empty
// blocks, and how many of those are doors (block type 9 in layer 1).
struct CutOffBlocks {
  size_t Blocks = 0;
  size_t Doors = 0;
};
CutOffBlocks BlocksCutOff(const std::vector<uint16_t>& layer1, const std::vector<uint8_t>& bts,
                          const std::vector<uint16_t>& layer2, int oldWidth, int oldHeight, int newWidth,
                          int newHeight);

// The same on the working set's Layer1, Bts and Layer2.
bool ResizeRoomLevel(RoomWorkingSet& room, int oldWidth, int oldHeight, int newWidth, int newHeight);

}  // namespace room
