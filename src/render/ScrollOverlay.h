#pragma once
// The scroll overlay: each screen's scroll value as coloured outline boxes over the room (red, blue,
// green for 0, 1, 2), thicker in the scroll editor's zoom, and the marks of a scroll PLM's change list
// inside them. A room without a scroll table shows the colour its scroll pointer stands for.
#include <cstdint>
#include <span>

namespace render {

class LevelRenderer;

// The first block of screen s in a room `widthBlocks` wide.
int64_t ScreenToTileIndex(int64_t s, int32_t widthBlocks);

// Every screen (screen < 0), last first, or one screen; only while the zoom is the scroll editor's or
// "Scrolls" is ticked. plmMarks: one mark a screen (1-3 = set red, blue, green); empty draws none.
void DrawScrollOverlay(LevelRenderer& r, int16_t screen, std::span<const uint8_t> plmMarks);
// One screen's boxes; nothing for a screen past the room's scroll table.
void DrawScrollBox(LevelRenderer& r, int32_t screen, std::span<const uint8_t> plmMarks);

}  // namespace render
