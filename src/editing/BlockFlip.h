#pragma once
// The arrow-key flip of one block, which the brush's paste also applies to every pasted block while a
// flip box is checked: the block's flip bit toggles and, on layer 1, a slope's BTS is mirrored too.
#include <array>
#include <cstdint>

namespace room {
struct RoomWorkingSet;
}

namespace editing {

// A slope BTS mirrored: horizontal toggles bit $40, vertical bit $80; the shape bits stay.
uint8_t FlipSlopeBTS(uint8_t bts, bool horizontal);

// Flips block `index` of layer 1 (layer1 true) or layer 2. On layer 1 "BTS Only" (copyOptions[1])
// keeps the word and "Graphic Only" (copyOptions[0]) keeps a slope's BTS; on layer 2 "BTS Only" keeps
// the word. False, and nothing changed, for an index outside that layer's arrays.
bool FlipBlock(room::RoomWorkingSet& room, int32_t index, bool horizontal, bool layer1,
               const std::array<bool, 2>& copyOptions);

}  // namespace editing
