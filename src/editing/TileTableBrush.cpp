/*
 * Turns a press and release in the 32-block tile table into a rectangle of at most 16 x 16 and
 * fills the brush from it. Each cell gets the block number with the type nibble and BTS the lookup
 * gives for that mouse button. The preview is one stretch of that part of the block picture, then
 * saved as the unmirrored buffer.
 */
#include "editing/TileTableBrush.h"

#include <algorithm>
#include <utility>

#include "room/LevelBlockWord.h"

namespace editing {

TileTableSelection SelectTileTableRect(int pressCol, int pressRow, int releaseCol, int releaseRow) {
  auto order = [](int a, int b) {
    // A release before the press reaches at most 15 blocks back.
    if (b < a) {
      // Press 20, release 2: b becomes 5, giving 5..20, which is 16 blocks.
      b = std::max(b, a - (kClipSide - 1));
      std::swap(a, b);
    }
    return std::pair{a, b};
  };
  const auto [c0, c1] = order(pressCol, releaseCol);
  const auto [r0, r1] = order(pressRow, releaseRow);
  TileTableSelection sel;
  sel.Column = c0;
  sel.Row = r0;
  // Forward drags are capped at 16 too; PressCellX/Y hold the far corner, not the press.
  sel.Columns = std::min(c1 - c0, kClipSide - 1) + 1;
  sel.Rows = std::min(r1 - r0, kClipSide - 1) + 1;
  sel.PressCellX = c1;
  sel.PressCellY = r1;
  return sel;
}

void FillClipboardFromTileTable(ClipboardState& s, const TileTableSelection& sel, int button,
                                const TileDefaultLookup& defaults, const render::PixelBuffer& blockPicture,
                                int tileSize) {
  const int cols = std::clamp(sel.Columns, 1, kClipSide), rows = std::clamp(sel.Rows, 1, kClipSide);
  // Slides the rectangle back inside the table.
  const int col0 = std::clamp(sel.Column, 0, kTileTableSide - cols);
  const int row0 = std::clamp(sel.Row, 0, kTileTableSide - rows);
  // A box left checked would mirror, when cleared, an arrangement that was never mirrored.
  ClearFlipBoxes(s);
  BeginBrush(s, cols, rows);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      const int block = (row0 + i) * kTileTableSide + col0 + j;
      // No lookup, or no default for that block, gives type 0 and BTS 0.
      const std::optional<tileset::TileDefault> d = defaults ? defaults(button, block) : std::nullopt;
      const int type = d ? d->blockType & 0x0F : 0;
      const int cell = TileClipboard::Cell(i, j);
      s.Clip.ClipTiles[cell] = static_cast<uint16_t>(type << room::LevelBlockWord::kTypeShift | block);
      s.Clip.ClipBts[cell] = d ? d->bts : 0;
    }
  }
  if (tileSize > 0) {
    // The words carry no flips, so one stretch matches the per-cell drawing; no skip marks are
    // needed, since every cell is pasted.
    render::StretchBlt(s.PreviewClip, 0, 0, s.Clip.ClipWidthPx, s.Clip.ClipHeightPx, blockPicture,
                       col0 * tileSize, row0 * tileSize, cols * tileSize, rows * tileSize);
  }
  SaveClipboardPreview(s);
  s.NotifyChanged();
}

}  // namespace editing
