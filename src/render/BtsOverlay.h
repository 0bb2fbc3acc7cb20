#pragma once
// The block-type overlay: what the level view draws over a block when the view "BTS" is on (slope
// figures, door frames, special-block pictures, size boxes, the BTS value as text), and the pictures
// of the main window's slope picker and quick BTS slots.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/LevelRenderer.h"
#include "render/PixelBuffer.h"


namespace render {

namespace bts_colors {
inline constexpr uint32_t kDoor = 0xB4FFFF;        // 180, 255, 255
inline constexpr uint32_t kText = 0xFF0000;        // the BTS digits
inline constexpr uint32_t kTextShadow = 0x000000;  // one pixel down and right of them
inline constexpr uint32_t kPickerBack = 0x404040;  // 64, 64, 64
inline constexpr uint32_t kQuickSlotBack = kPickerBack;
}  // namespace bts_colors

inline constexpr int kSpecialCellSize = 16;  // cells of the special-block strip, side by side
inline constexpr int kSpecialCellCount = 9;
inline constexpr int kSlopePickerSide = 128;  // Slopes1: 8 x 8 cells of 16 pixels
inline constexpr int kSlopePickerCell = 16;
inline constexpr int kQuickSlotSide = 22;  // QuickBTS(0), QuickBTS(1)

// Block types the overlay tells apart (the top four bits of a layer-1 word).
namespace bts_types {
inline constexpr int kSlope = 1;
inline constexpr int kTreadmill = 3;
inline constexpr int kDoor = 9;
inline constexpr int kSpike = 10;
inline constexpr int kCrumble = 11;
inline constexpr int kShot = 12;
inline constexpr int kGrapple = 14;
inline constexpr int kBomb = 15;
}  // namespace bts_types

// What the overlay draws over a block of a special type and BTS: a cell of the special-block strip
// and/or a size box. A block with a picture gets no BTS text.
struct BtsSpecialMark {
  int Cell = -1;  // -1: no picture
  std::optional<SizeBox> Box;
  bool HasPicture() const { return Cell >= 0; }
};
BtsSpecialMark BtsSpecialMarkOf(int blockType, uint8_t bts);

// A quick BTS slot's content, the typed form of its picture's Tag. The Tag text ("No", "4A  03",
// "07  01") is what the settings file and the drop handler speak; the stored word is the settings
// file's QuickBtsSlotWord.
struct QuickBtsSlot {
  static constexpr uint8_t kSlopeKind = 3;
  bool Empty = true;
  uint8_t Value = 0;  // a slope's BTS (flip bits included), or a special preset's strip cell
  uint8_t Kind = 0;   // 3 for a slope; for a special block 1 ("Returning" ticked) or 2

  bool IsSlope() const { return !Empty && Kind == kSlopeKind; }
  bool IsSpecial() const { return !Empty && Kind != kSlopeKind; }
  static QuickBtsSlot Slope(uint8_t bts) { return {false, bts, kSlopeKind}; }
  static QuickBtsSlot Special(uint8_t cell, uint8_t kind) { return {false, cell, kind}; }
  // 0 is an empty slot; otherwise the low byte is Value and the high byte Kind.
  static QuickBtsSlot FromWord(int16_t word);
  int16_t Word() const;
  // A Tag that ends in "No" or does not read as two hex numbers is an empty slot.
  static QuickBtsSlot FromTag(std::string_view tag);
  std::string Tag() const;
  bool operator==(const QuickBtsSlot&) const = default;
};

// The BTS digits as the canvas font draws them at one block size, kept once drawn: a red "HH" over a
// black copy one pixel down and right, on a transparent ground. Drawing text needs a running
// QGuiApplication; without one there are no stamps and no text is drawn.
class BtsTextStamps {
 public:
  // The stamp (premultiplied ARGB: the top byte is the coverage) for bts at block size z, placed
  // with its top-left corner at the block's (x + 2, y + 1); nullptr when no text can be drawn.
  const PixelBuffer* Stamp(int z, uint8_t bts);
  // The point size of the text at block size z: z/2 - 1 (3 at 8, 7 at 16, 23 at 48).
  static int PointSize(int z) { return z / 2 - 1; }

 private:
  struct ForZoom {
    std::array<PixelBuffer, 256> Stamps;
    std::array<bool, 256> Made{};
  };
  std::unordered_map<int, std::unique_ptr<ForZoom>> zooms_;
};

// The pictures the overlay and the main window's BTS section draw from and into.
struct BtsPickerState {
  // The special-block strip Special1 (Files/images/bts_special.gif): cell k at x = 16 k.
  PixelBuffer Special1;
  // The slope picker Slopes1 (128 x 128) and its Tag, the flip base ($00, $40, $80, $C0) of its
  // cells, which the flip boxes set.
  PixelBuffer Slopes1;
  uint8_t Slopes1Base = 0;
  // The quick slots QuickBTS(0) and QuickBTS(1): their content and their 22 x 22 pictures.
  std::array<QuickBtsSlot, 2> QuickBtsSlots{};
  std::array<PixelBuffer, 2> QuickBTS;
  BtsTextStamps TextStamps;
};

// Reads the special-block strip into pictures.Special1; false (and an empty strip) when the file is
// missing, not a picture, or of an unlikely size.
bool LoadSpecialStrip(BtsPickerState& pictures, const std::filesystem::path& file);

// The overlay of block view.DrawBlockIndex at canvas pixel (x, y), drawn through the renderer onto
// its surface. Nothing for an index outside Layer1 or Bts.
void DrawTileBTSOverlay(LevelRenderer& renderer, BtsPickerState& pictures, int32_t x, int32_t y);
// The BTS of a block as two hex digits at canvas pixel (x, y) (the block's corner).
void DrawBtsText(LevelRenderer& renderer, BtsTextStamps& stamps, int32_t x, int32_t y, uint8_t bts);

// Redraws the slope picker for base (cell i shows base + i) and, when refreshSlots, both quick-slot
// pictures.
void DrawSlopePalette(BtsPickerState& pictures, uint8_t base, bool refreshSlots);
// Redraws quick slot i's picture from its content: cleared when empty; a special block's strip cell
// at (1, 1); a slope's picker cell, as drawn without flips, mirrored by the slope's own flip bits.
void DrawQuickBtsSlot(BtsPickerState& pictures, int slot);

// The level view draws its overlay from these pictures.
void InstallBtsOverlay(LevelView& view, BtsPickerState& pictures);

}  // namespace render
