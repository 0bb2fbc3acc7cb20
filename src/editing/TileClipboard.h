#pragma once
// The brush of the room editor: up to 16 x 16 blocks with their BTS values and a per-cell paste mask,
// its preview at 14 pixels a block, the flip boxes that mirror it and the two copy options. The window
// only shows this state and hands the user's clicks to the operations below.
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "render/PixelBuffer.h"

namespace editing {

inline constexpr int kClipSide = 16;                                // cells a row, whatever the brush's width
inline constexpr int kClipCells = kClipSide * kClipSide;            // 256
inline constexpr int kClipCellPixels = 14;                          // preview pixels a block
inline constexpr int kClipMaxPixels = kClipSide * kClipCellPixels;  // 224
inline constexpr int16_t kClipPaste = -1;                           // ClipMask: paste this cell
inline constexpr int16_t kClipSkip = 0;                             // ClipMask: leave the room's block alone
inline constexpr uint32_t kPreviewBackground = 0x00E0E0E0;          // light grey
inline constexpr uint32_t kSkipMarkColor = 0x00821E1E;              // RGB(130, 30, 30), sheet form

struct TileClipboard {
  // One level block word a cell (block number, flips, block type), cell = row x 16 + column.
  std::array<uint16_t, kClipCells> ClipTiles{};
  std::array<uint8_t, kClipCells> ClipBts{};
  // kClipPaste or kClipSkip; every cell outside the brush's rectangle is kClipSkip.
  std::array<int16_t, kClipCells> ClipMask{};
  // Columns x 14 and rows x 14; 0 while there is no brush.
  int16_t ClipWidthPx = 0;
  int16_t ClipHeightPx = 0;

  int Columns() const { return ClipWidthPx / kClipCellPixels; }
  int Rows() const { return ClipHeightPx / kClipCellPixels; }
  bool IsEmpty() const { return ClipWidthPx <= 0 || ClipHeightPx <= 0; }
  static constexpr int Cell(int row, int column) { return row * kClipSide + column; }

  bool operator==(const TileClipboard&) const = default;
};

// Sizes a brush can have: both 0 (no brush), or each a whole number of 1 to 16 cells.
bool IsValidClipSize(int widthPx, int heightPx);

// Indexes of CopyOptions.
inline constexpr int kGraphicOnly = 0;  // "Graphic Only"
inline constexpr int kBtsOnly = 1;      // "BTS Only"

struct ClipboardState {
  ClipboardState() = default;
  // A copy takes the brush and its pictures, not the listeners.
  ClipboardState(const ClipboardState& other);
  ClipboardState& operator=(const ClipboardState& other);

  TileClipboard Clip;
  // The boxes "X Flip" (HFlip) and "Y Flip" (VFlip) as the window shows them.
  bool HFlip = false;
  bool VFlip = false;
  // CopyOptions(0) "Graphic Only", CopyOptions(1) "BTS Only": never both checked.
  std::array<bool, 2> CopyOptions{};
  // True (-1) while the pattern-highlight boxes change each other; the flip boxes' clicks then do
  // nothing but change their state.
  bool FlipCheckBusy = false;
  // PreviewClip: the preview shown, ClipWidthPx x ClipHeightPx. PreviewClipBuffer: the preview as it
  // was drawn when the brush was filled, never mirrored; every mirrored view is drawn from it.
  render::PixelBuffer PreviewClip;
  render::PixelBuffer PreviewClipBuffer;

  // The windows follow every change of the brush, its preview or its switches.
  void NotifyChanged();
  int Subscribe(std::function<void()> listener);
  void Unsubscribe(int id);

 private:
  int nextId_ = 1;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
};

// What one pasted cell writes under the copy options. On layer 1 "Graphic Only" writes only bits 0-11
// of the word (block number and flips: the target keeps its type and BTS), "BTS Only" only the type
// (bits 12-15) and the BTS (the target keeps its block number and flips), neither both whole. On
// layer 2 the whole word is written unless "BTS Only" is checked, which writes nothing there.
void ApplyCopyOptions(const std::array<bool, 2>& copyOptions, bool layer1, uint16_t word, uint8_t bts,
                      uint16_t& targetWord, uint8_t& targetBts);

// The drawing steps below change the state only; the handlers (the _Click and _MouseDown operations,
// ClearFlipBoxes and the fillers) notify the listeners once when they are done.

// Draws the skip marks: a 12 x 12 dark red square inside every cell whose mask is not kClipPaste,
// clipped to the preview.
void DrawClipboardGrid(ClipboardState& s);
// Redraws PreviewClip from PreviewClipBuffer, mirrored as the two flip boxes say.
void FlipClipboardPreview(ClipboardState& s);
// Copies PreviewClip into PreviewClipBuffer. Every filler calls it right after drawing the preview.
void SaveClipboardPreview(ClipboardState& s);
// Mirrors the brush: orientation -1 left-right, 0 top-bottom. Words, BTS values and the mask move with
// their cells (never changed); the preview is redrawn for the boxes' current state.
void FlipClipboard(ClipboardState& s, int16_t orientation);

// The Click of HFlip / VFlip: the box takes the state; a change mirrors the brush once, unless
// FlipCheckBusy. Setting a box to the state it has does nothing.
void HFlip_Click(ClipboardState& s, bool checked);
void VFlip_Click(ClipboardState& s, bool checked);
// Clears both boxes; a box that was checked mirrors the brush back.
void ClearFlipBoxes(ClipboardState& s);

// MouseDown of PreviewClip at pixel (x, y): toggles that cell's mask and redraws the preview with its
// marks. Nothing without a brush, and nothing outside the brush's rectangle (an outside cell must
// stay skipped: its word is a leftover). True when a cell changed.
bool PreviewClip_MouseDown(ClipboardState& s, double x, double y);

// The Click of CopyOptions(index): the box takes the state; checking one clears the other.
void CopyOptions_Click(ClipboardState& s, int index, bool checked);

// The common start of every filler: the size of columns x rows blocks, the mask kClipPaste inside and
// kClipSkip for every other cell, PreviewClip sized to the brush and filled with the background. Words
// and BTS values are left for the filler. False, and nothing changed, for a size outside 1..16.
bool BeginBrush(ClipboardState& s, int columns, int rows);

// Draws the blocks of the brush's cells into PreviewClip at 14 pixels a block, stretched from a block
// picture holding 32 blocks a row at tileSize pixels a block (block b at (b mod 32, b div 32)), each
// mirrored as its word's flip bits say.
void DrawClipboardBlocks(ClipboardState& s, const render::PixelBuffer& blockPicture, int tileSize);

// Load Clip once the file is read: the flip boxes cleared (mirroring the old brush back), the brush
// replaced by `loaded` (its mask kClipPaste over its rectangle), its blocks drawn from the block
// picture, the preview saved and the marks drawn. `loaded` must have a valid size.
void LoadClipboard(ClipboardState& s, const TileClipboard& loaded, const render::PixelBuffer& blockPicture,
                   int tileSize);

}  // namespace editing
