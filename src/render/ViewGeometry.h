#pragma once
// The level view's geometry: pixels per block on the room canvas and in the tile table, the room's
// size in blocks, the part of the canvas that holds pixels, and the scroll ranges of the level
// editor. Scroll positions and canvas pixels are 32-bit: a room 50 screens wide is 800 blocks and,
// at 48 pixels per block, 38400 pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "render/PixelBuffer.h"

namespace render {

class LevelRenderer;
struct ZoomedSheets;

// Zooms of the room canvas (mnuLevelTileSize) and of the tile table (mnuTableTileSize).
inline constexpr int kLevelZoomCount = 6;     // menu indexes 0-5, 4 is the separator
inline constexpr int kScrollEditorZoom = 8;   // index 5, the scroll editor's zoom
inline constexpr int kMode7FieldBlocks = 64;  // the Mode 7 canvas is 64 x 64 blocks
// Pixels per block of menu index 0-5 of mnuLevelTileSize; nothing for the separator (4) or others.
std::optional<int16_t> LevelZoomOfIndex(int index);

// The canvas as far as it holds pixels: the image's (0, 0) is canvas pixel (OriginX, OriginY).
// The level editor's canvas holds only the visible part of the room; a whole-room picture holds
// all of it with its origin at (0, 0).
struct CanvasSurface {
  PixelBuffer Image;
  int32_t OriginX = 0, OriginY = 0;

  int32_t Width() const { return Image.Width(); }
  int32_t Height() const { return Image.Height(); }
  // Whether the canvas rectangle (x, y, w, h) shares a pixel with the surface.
  bool Intersects(int64_t x, int64_t y, int64_t w, int64_t h) const {
    return w > 0 && h > 0 && x < int64_t{OriginX} + Image.Width() && y < int64_t{OriginY} + Image.Height() &&
           x + w > OriginX && y + h > OriginY;
  }
};

// The two 512 x 512 sheets blocks are drawn from: colours, and the mask (white where a pixel has
// colour index 0). Block b lies in both at x = 16 (b mod 32), y = 16 (b div 32).
struct TileSheets {
  const PixelBuffer* Color = nullptr;
  const PixelBuffer* Mask = nullptr;
};

// States of the menu items and check boxes the renderer reads. The windows that own those controls
// keep these in step with them.
struct LevelSwitches {
  bool mnuLayer1 = true;             // View > "Layer 1"
  bool mnuLayer2 = true;             // View > "Layer 2"
  bool mnuGrid = false;              // View > "BTS"
  bool mnuScrollAreas = true;        // View > "Scrolls": the scroll overlay
  bool mnuEnableMode7 = false;       // "Enable Mode 7"
  bool PatternPreviewCheck = false;  // "Highlight Same Tile Type"
  bool PatternHFlipCheck = false;    // "X Flip"
  bool PatternVFlipCheck = false;    // "Y Flip"
  bool PatternHVFlipCheck = false;   // "XY Flip"
  int VScroll1 = 0;                  // the main window's block-type picker, 0-15
};

// Calls into drawing that other parts of the program supply; each does nothing until assigned.
struct LevelHooks {
  // The block-type overlay of block DrawBlockIndex at canvas pixel (x, y).
  std::function<void(LevelRenderer&, int32_t x, int32_t y)> DrawTileBTSOverlay;
  // The scroll overlay of one screen (-1: every screen); the scroll-PLM marks follow ScrollPlmMode.
  std::function<void(LevelRenderer&, int16_t screen)> DrawScrollOverlay;
  // The canvas widget shows the surface again.
  std::function<void()> Refresh;
};

// The level view's program-wide state.
struct LevelView {
  int16_t LevelTileSize = 16;  // pixels per block on the room canvas: 16, 24, 32, 48, or 8
  int16_t TableTileSize = 16;  // pixels per block in the tile table picture: 16 or 32
  int32_t RoomWidthBlocks = 16, RoomHeightBlocks = 16;  // RoomWidthBlocks is the arrays' row stride
  bool ShowLayer1 = true;                               // recomputed by every DrawRoomLevel
  bool ShowLayer2 = false;                              // only when the room has a layer 2
  bool LayersUnlocked = false;
  int32_t BlockPixelX = 0, BlockPixelY = 0;  // canvas pixel of the block drawn last
  int32_t DrawBlockIndex = -1;               // the block being drawn

  // True while a room load fills the controls (set by the room loader): nothing is drawn meanwhile.
  bool RoomLoading = false;

  LevelSwitches Switches;
  LevelHooks Hooks;
  // Where blocks come from: the current tileset's sheets.
  TileSheets Sheets;
  // The sheets scaled to the zoom, kept by the renderer for drawing many blocks at once.
  std::shared_ptr<ZoomedSheets> ZoomCache;
  // The room canvas RoomLevel.
  CanvasSurface RoomLevel;
};

// Scroll ranges of MapHScroll1 / MapVScroll1 in blocks, for bars whose lengths in pixels equal the
// visible canvas. The Mode 7 field (mode7 true) is 64 x 64 blocks. A negative maximum becomes 0; a
// zoom of 0 or less gives 0.
struct ScrollRange {
  int32_t HMax = 0, VMax = 0;
};
ScrollRange RoomScrollRange(int32_t widthBlocks, int32_t heightBlocks, int zoom, int hBarLength,
                            int vBarLength, bool mode7);

// The canvas pixel shown at the view's left (or top) edge for a bar value: value x zoom, but never
// further than the canvas's end allows (its far edge stays at the view's far edge) and never below 0.
int32_t CanvasOffsetForScroll(int32_t value, int zoom, int64_t canvasLength, int viewLength);

// The result of SetRoomViewSize for the window to apply.
struct RoomViewSize {
  int64_t CanvasWidth = 0, CanvasHeight = 0;  // RoomLevel: the room at the zoom
  int32_t Mode7Side = 0;                      // Mode7Level: 64 x zoom square
  ScrollRange Range;
  int32_t ScrollX = 0, ScrollY = 0;  // ViewScrollX/Y after lowering to the maxima
};

// Sets the room size in blocks (16 per screen) and the zoom, computes the canvas sizes and the scroll
// ranges (of the Mode 7 field when the tileset is Mode 7 data, mode7Active, and "Enable Mode 7" is
// checked), and lowers viewScrollX/Y to the new maxima when larger. The caller writes the values into
// the bars and runs their Change handlers.
RoomViewSize SetRoomViewSize(LevelView& view, int zoom, int widthScreens, int heightScreens, int hBarLength,
                             int vBarLength, bool mode7Active, int32_t& viewScrollX, int32_t& viewScrollY);

// A zoom change of SetLevelTileSize: the zoom before it (for rescaling the cursor frames) and after.
struct ZoomChange {
  int16_t OldZoom = 16, NewZoom = 16;
};
// Steps of SetLevelTileSize that need no window: a LevelTileSize of 0 becomes 16; the menu index
// gives the new zoom; nothing when the index has none, or when the zoom is the current one outside
// start-up (a set flag still enters the scroll-PLM mode then). Otherwise sets scrollPlmMode to the flag
// and returns both zooms; the caller then checks
// the menu item, sets the caption, runs SetRoomViewSize with NewZoom and redraws, and scales the
// cursor frames by NewZoom / OldZoom.
std::optional<ZoomChange> SetLevelTileSize(LevelView& view, int index, bool scrollPlmFlag, bool isLoadingForm,
                                           bool& scrollPlmMode);

// The tile table's layout for a mnuTableTileSize index (0: 16, 1: 32).
struct TableTileLayout {
  int16_t Size = 16;                    // pixels per block
  int32_t PictureSide = 512;            // MenuPicture1 is side x side pixels
  int32_t VScrollMax = 16;              // PictureVScroll maximum, in block rows
  std::optional<int32_t> WindowHeight;  // pixels; none when the window keeps its height
  bool ResetScroll = false;             // both bars return to 0 (the size changed)
};
// TableTileSize of 0 becomes 16. Area 6 (RegionCombo1 index 6) scrolls less. Index 1 leaves the
// window's height alone while the Mode 7 frame is shown. Nothing for any other index. Sets
// TableTileSize.
std::optional<TableTileLayout> SetTableTileSize(LevelView& view, int index, int areaIndex,
                                                bool mode7FrameVisible);

}  // namespace render
