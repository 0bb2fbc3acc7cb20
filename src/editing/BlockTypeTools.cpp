/*
 * Block-type tools that each change one layer-1 block of the room. They take the block from the
 * paste anchor, the cursor frame or a caller, and they share HoveredPickerCell as the picker cell
 * in use. StoreQuickBtsSlot records a picker cell into F11 or F12. SetSavedBTS later replays it
 * through ApplyQuickBTS, or writes a slope directly. The two setters draw the changed block.
 */
#include "editing/BlockTypeTools.h"

#include <algorithm>

#include "editing/RoomCanvasTool.h"
#include "editing/RoomEditing.h"
#include "editing/TileClipboard.h"
#include "render/BtsOverlay.h"
#include "room/LevelBlockWord.h"

namespace editing {

namespace {

void SetType(uint16_t& word, int type) {
  // Only the low four bits of type are used, so 17 sets type 1.
  word = room::LevelBlockWord{word}.WithType(static_cast<room::BlockType>(type & 15)).Value;
}

}  // namespace

SpecialPreset SpecialPresetOf(int cell, int r) {
  const auto bts = [](int v) { return static_cast<uint8_t>(v); };
  switch (cell) {
    case 0:
      // Cells 0 to 3 add r to their base BTS. For example, cell 0 with r 1 gives type $C and BTS
      // $0B. Cells 4 to 8 ignore r.
      return {0xC, bts(0x0A + r), false};
    case 1:
      return {0xC, bts(0x08 + r), false};
    case 2:
      return {0xB, bts(0x0E + r), false};
    case 3:
      return {0xE, bts(0x01 + r), false};
    case 4:
      return {0x3, 0x08, false};
    case 5:
      return {0x3, 0x09, false};
    case 6:
      return {0x3, 0x82, false};
    case 7:
      return {0xA, 0x0F, false};
    case 8:
      return {0xB, 0x0B, false};
    default:
      // Any other cell, including a negative one, makes the block type 0 and leaves its BTS as it
      // was.
      return {0x0, 0, true};
  }
}

int32_t BlockUnderFrame(const RoomEditing& p) {
  const int t = std::max<int>(p.levelView.LevelTileSize, 1);
  const CursorFrame& f = p.canvas.Target1;
  // The frame sits one pixel before its block. With tile size 16, Left 15 gives (15+1)/16 = column
  // 1, and Left 31 gives column 2. A tile size of 0 or less counts as 1, which prevents a division
  // by zero.
  const int64_t col = (int64_t{f.Left} + 1) / t, row = (int64_t{f.Top} + 1) / t;
  // Only the column is checked against the room width here. The row is left to the callers'
  // InLayer1 check.
  if (col < 0 || row < 0 || col >= p.levelView.RoomWidthBlocks) return -1;
  const int64_t block = row * p.levelView.RoomWidthBlocks + col;
  return block > INT32_MAX ? -1 : static_cast<int32_t>(block);
}

bool ApplyBlockType(const RoomEditing& p, int t, bool layer1View) {
  RoomCanvasState& s = p.canvas;
  // A guard of -1 marks the case where the canvas set the picker, so the picker's change event
  // must not write the value back.
  if (!layer1View || s.BlockTypeScrollGuard == -1) return false;
  const int32_t block = s.PasteAnchorIndex;
  if (!InLayer1(p, block)) return false;
  uint16_t& word = p.room.Layer1[static_cast<size_t>(block)];
  // Values outside 0 to 15 are clamped, so -3 gives type 0 and 20 gives type 15.
  SetType(word, std::clamp(t, 0, 15));
  // Only the type: the brush's first cell keeps its own flips and block number, which need not be
  // the anchor's (a flipped paste, a tile-table brush).
  SetType(p.clipboard.Clip.ClipTiles[0], std::clamp(t, 0, 15));
  DrawCanvasBlocks(p, block, 1, 1, true);
  return true;
}

bool ApplyQuickBTS(const RoomEditing& p, int32_t block, int preset, int returning, bool returningChecked) {
  RoomCanvasState& s = p.canvas;
  // When there is no preset, r is 0 if "Returning" is ticked and 1 otherwise.
  int r = returningChecked ? 0 : 1;
  int cell = s.HoveredPickerCell;
  if (preset > 0) {
    cell = preset - 1;
    // The hovered cell is updated before the block check, so it changes even if the block is then
    // rejected.
    s.HoveredPickerCell = static_cast<uint8_t>(cell);
    r = std::clamp(returning, 0, 1);  // a stored kind other than 1 or 2 reads as one of them
  }
  if (!InLayer1(p, block)) return false;
  const SpecialPreset preset_ = SpecialPresetOf(cell, r);
  const size_t i = static_cast<size_t>(block);
  // The block is not drawn here. SetSavedBTS draws it after this call returns.
  if (!preset_.KeepsBts) p.room.Bts[i] = preset_.Bts;
  SetType(p.room.Layer1[i], preset_.Type);
  return true;
}

bool SetSavedBTS(const RoomEditing& p, int slot, bool returningChecked) {
  if (slot < 0 || slot >= static_cast<int>(p.btsPickers.QuickBtsSlots.size())) return false;
  const render::QuickBtsSlot& q = p.btsPickers.QuickBtsSlots[static_cast<size_t>(slot)];
  if (q.Empty) return false;
  const int32_t block = BlockUnderFrame(p);
  if (!InLayer1(p, block)) return false;
  if (q.IsSlope()) {
    const size_t i = static_cast<size_t>(block);
    p.room.Bts[i] = q.Value;
    // A slope slot stores its full BTS with the flip bits already applied, and that BTS is written
    // unchanged as type 1.
    SetType(p.room.Layer1[i], 1);
  } else if (!ApplyQuickBTS(p, block, q.Value + 1, q.Kind - 1, returningChecked)) {
    return false;
  }
  // The block changed is the block drawn.
  DrawCanvasBlocks(p, block, 0, 0, true);
  return true;
}

bool StoreQuickBtsSlot(const RoomEditing& p, int slot, std::string_view source, bool hFlip, bool vFlip,
                       bool returningChecked) {
  render::BtsPickerState& pictures = p.btsPickers;
  if (slot < 0 || slot >= static_cast<int>(pictures.QuickBtsSlots.size())) return false;
  // The source is checked before the picture is touched, so a rejected drop leaves both the slot
  // and its picture unchanged.
  if (source != "Slopes1" && source != "Special1") return false;
  uint8_t& cell = p.canvas.HoveredPickerCell;
  render::PixelBuffer& picture = pictures.QuickBTS[static_cast<size_t>(slot)];
  if (picture.Width() != render::kQuickSlotSide || picture.Height() != render::kQuickSlotSide)
    picture.Create(render::kQuickSlotSide, render::kQuickSlotSide);
  picture.Fill(render::bts_colors::kQuickSlotBack);
  constexpr int kCell = render::kSlopePickerCell;
  if (source == "Slopes1") {
    // The highlight sits on the hovered cell; the value carries the flips the picker is drawn with.
    const int shown = cell & 0x3F;
    // The flip bits are added to HoveredPickerCell itself, not to a copy. The position is taken
    // from the unflipped value: shown 11 picks column 11 % 8 = 3 and row 11 / 8 = 1.
    cell = static_cast<uint8_t>(cell + (hFlip ? 0x40 : 0) + (vFlip ? 0x80 : 0));
    pictures.QuickBtsSlots[static_cast<size_t>(slot)] = render::QuickBtsSlot::Slope(cell);
    pictures.Slopes1.Render(picture, 1, 1, kCell, kCell, kCell * (shown % 8), kCell * (shown / 8));
  } else {
    pictures.QuickBtsSlots[static_cast<size_t>(slot)] =
        render::QuickBtsSlot::Special(cell, returningChecked ? 1 : 2);
    // The special picker is a single strip, so the cell selects only the x position.
    pictures.Special1.Render(picture, 1, 1, render::kSpecialCellSize, render::kSpecialCellSize,
                             render::kSpecialCellSize * cell, 0);
  }
  return true;
}

}  // namespace editing
