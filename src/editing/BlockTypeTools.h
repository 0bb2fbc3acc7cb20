#pragma once
// The block-type tools of the main window's "Tiles" and "BTS" sections acting on the room: the
// block-type picker, the special-block presets and the quick slots F11 and F12. Each takes the one
// block it changes, checks it against the room's arrays and draws that block.
#include <cstdint>
#include <string_view>

namespace editing {
struct RoomEditing;
}

namespace editing {

// A special-block preset: the block type and BTS its picker cell gives; r is 0 for the "Returning"
// form, 1 for the other. KeepsBts: a cell without a preset makes the block air and leaves its BTS.
struct SpecialPreset {
  int Type = 0;
  uint8_t Bts = 0;
  bool KeepsBts = true;
};
SpecialPreset SpecialPresetOf(int cell, int r);

// The block under the level editor's cursor frame.
int32_t BlockUnderFrame(const RoomEditing& program);

// The picker VScroll1 chose type t: the paste anchor's block takes it, and so does the first cell of
// the brush. Nothing while the "Layer 1" view is off or the canvas itself set the picker.
bool ApplyBlockType(const RoomEditing& program, int t, bool layer1View);

// Preset 0: the picker cell last hovered, in the form the "Returning" box gives; preset n > 0: cell
// n - 1 in form `returning` (0 "Returning", 1 not), which becomes the hovered cell.
bool ApplyQuickBTS(const RoomEditing& program, int32_t block, int preset, int returning, bool returningChecked);

// F11 (slot 0) and F12 (slot 1): the slot's slope or preset on the block under the cursor frame.
bool SetSavedBTS(const RoomEditing& program, int slot, bool returningChecked);

// A picker dropped on quick slot `slot` (0 F11, 1 F12), by the control the drag came from. "Slopes1":
// the hovered cell with the flip boxes' bits, and the highlighted cell of the picker as drawn (the
// flips show); "Special1": the hovered cell with kind 1 when "Returning" is ticked, else 2, and its
// cell of the special-block strip. False, and the slot untouched, for any other source.
bool StoreQuickBtsSlot(const RoomEditing& program, int slot, std::string_view source, bool hFlip, bool vFlip,
                       bool returningChecked);

}  // namespace editing
