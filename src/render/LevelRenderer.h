#pragma once
// The level renderer: draws the loaded room from the tile sheets onto a canvas surface. Layer 2
// first, then layer 1 block by block, each block followed by its block-type overlay, highlights and
// markers, and last the scroll overlay. Only blocks that reach the surface are drawn, so the level
// editor's canvas costs what its window shows, whatever the room's size; a whole-room picture is the
// same drawing onto a surface that holds the whole room.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/PixelBuffer.h"
#include "render/ViewGeometry.h"
#include "room/RoomWorkingSet.h"


namespace render {

// Colours of the marks (0x00RRGGBB).
namespace level_colors {
inline constexpr uint32_t kCanvasBack = 0x000000;
inline constexpr uint32_t kSameTypeOuter = 0xB42850;  // 180, 40, 80
inline constexpr uint32_t kSameTypeInner = 0xB42828;  // 180, 40, 40
inline constexpr uint32_t kFlip = 0xDCDC28;           // 220, 220, 40
inline constexpr uint32_t kType2Bts = 0xA000C8;       // 160, 0, 200
inline constexpr uint32_t kExtensionBar = 0x1E1E8C;   // 30, 30, 140
inline constexpr uint32_t kExtensionBox = 0x3232C8;   // 50, 50, 200
inline constexpr uint32_t kSelectionRed = 0xFF0000;
inline constexpr uint32_t kSelectionYellow = 0xFFFF00;
inline constexpr uint32_t kSelectionCyan = 0x00FFFF;
}  // namespace level_colors

// Block types the markers look at (the top four bits of a layer-1 word).
inline constexpr int kBlockTypeType2 = 2;
inline constexpr int kBlockTypeHCopy = 5;
inline constexpr int kBlockTypeVCopy = 13;

// The size box of a crumble, shot or bomb block by its BTS ($00-$07): blocks wide and high, and
// whether the inner yellow outline is drawn. Nothing for other values.
struct SizeBox {
  int W = 1, H = 1;
  bool Yellow = true;
};
std::optional<SizeBox> BtsSizeBox(uint8_t bts);
// Types whose blocks carry a size box: crumble (11), shot (12), bomb (15).
bool HasSizeBox(int blockType);

// The sheets scaled to one zoom (32 z x 32 z pixels each), so that a block's rows are plain copies.
// Keyed on the sheets' addresses and checksums: any change to the sheets' pixels rebuilds it.
struct ZoomedSheets {
  int Zoom = 0;
  const PixelBuffer* ColorSource = nullptr;
  const PixelBuffer* MaskSource = nullptr;
  uint64_t ColorSum = 0, MaskSum = 0;
  PixelBuffer Color;
  std::vector<uint32_t> Keep;  // all ones where the mask is white (the destination shows through)
};
// A checksum of every pixel (two running sums, so moved pixels change it too).
uint64_t SheetChecksum(const PixelBuffer& sheet);

// One drawing pass onto one surface. Positions are canvas pixels (the room's top-left is (0, 0));
// the surface maps them to its image and clips.
class LevelRenderer {
 public:
  LevelRenderer(LevelView& view, const room::RoomWorkingSet& room, CanvasSurface& surface);

  LevelView& View() { return view_; }
  const room::RoomWorkingSet& Room() const { return room_; }
  CanvasSurface& Surface() { return surface_; }
  int Zoom() const { return view_.LevelTileSize; }

  // The room (start < 0) or the blocks start + c + r * RoomWidthBlocks, c = 0..w, r = 0..h. With the
  // neighbourhood flag (and the BTS view on) also the 2 x 2 blocks at start and every size box.
  void DrawRoomLevel(int32_t start, int w, int h, bool neighbourhood);
  // One layer-1 block with its overlay, highlights and markers; skipped outside Layer1.
  void DrawLevelBlock(int32_t n);
  // Layer-2 blocks: the room (start < 0) or the rows r = 0..h, columns c = 0..w from start.
  void DrawLayer2Region(int32_t start, int w, int h);
  // One layer-2 block, opaque; skipped outside Layer2.
  void DrawLayer2Block(int32_t n);

  // Highlights and markers of block DrawBlockIndex at canvas pixel (x, y).
  void HighlightSameType(int32_t x, int32_t y);
  void HighlightXFlip(int32_t x, int32_t y);
  void HighlightYFlip(int32_t x, int32_t y);
  void HighlightXYFlip(int32_t x, int32_t y);
  void MarkType2BTS(int32_t x, int32_t y);
  void MarkExtensionBlock(int32_t x, int32_t y, bool horizontal);
  // Outline of w x h blocks at (x, y): red, then the inner outline in yellow and/or cyan.
  void DrawSelectionBox(int32_t x, int32_t y, int w, int h, bool yellow, bool cyan);
  // The size boxes of every multi-block crumble, shot and bomb block that reaches the surface, last
  // block first; DrawBlockIndex is -1 afterwards.
  void DrawAllBTSBoxes();

  // Primitives in canvas pixels, clipped to the surface.
  // Outline of the box with corners (x1, y1) and (x2, y2), both included.
  void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
  // The companion library's line (end point left out) and outline.
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
  void Square(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
  // The flip value (0-3) the flip highlights use for block n.
  int FlipValueOf(int32_t n) const;

 private:
  struct BlockRange {
    int32_t C0 = 0, C1 = -1, R0 = 0, R1 = -1;  // inclusive; empty when C1 < C0
  };
  // Blocks whose cells meet the surface, widened by `margin` blocks to the left and top (marks drawn
  // from a block may reach one block right and down).
  BlockRange VisibleBlocks(int margin) const;
  bool CellReaches(int32_t n, int cells) const;
  void BlitBlock(uint16_t word, int32_t x, int32_t y, bool layer1);
  // The same copy as the library's, in one pass over the visible part of the cell; false when the
  // sheets cannot hold the block (the library call then clips).
  bool BlitCell(uint16_t word, int32_t x, int32_t y, bool masked);
  bool BlitZoomedCell(uint16_t word, int32_t x, int32_t y, bool masked);
  // Uses (building when needed) the view's scaled sheets for this pass.
  void UseZoomedSheets();
  void ClearOutsideRoom();
  bool MarksShown() const { return view_.ShowLayer1 || view_.LayersUnlocked; }

  static constexpr int kMaxMappedZoom = 64;

  LevelView& view_;
  const room::RoomWorkingSet& room_;
  CanvasSurface& surface_;
  // Source column (or row) 0-15 of each destination column of a cell, plain and mirrored.
  std::array<uint8_t, kMaxMappedZoom> sourceOf_{}, mirroredSourceOf_{};
  const ZoomedSheets* zoomed_ = nullptr;
};

// The program's calls, drawing onto the level editor's canvas view.RoomLevel and refreshing it.
void DrawRoomLevel(LevelView& view, const room::RoomWorkingSet& room, int32_t start, int w, int h,
                   bool neighbourhood);
// Gives the canvas a new size in pixels (the visible view) and draws it.
void ResizeRoomLevel(LevelView& view, const room::RoomWorkingSet& room, int width, int height);
// Scrolls the canvas so its image starts at canvas pixel (originX, originY): pixels still in view are
// moved, only the uncovered strips are drawn.
void MoveRoomLevel(LevelView& view, const room::RoomWorkingSet& room, int32_t originX, int32_t originY);

// The whole room drawn as the canvas draws it, at `zoom` pixels per block, into one image
// (RoomWidthBlocks x zoom by RoomHeightBlocks x zoom). The view's zoom is left as it was. Empty when
// the room has no size or the image would be too large.
PixelBuffer DrawWholeRoomPicture(LevelView& view, const room::RoomWorkingSet& room, int zoom = 16);

}  // namespace render
