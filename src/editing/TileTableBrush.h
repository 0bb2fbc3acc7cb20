#pragma once
// Filling the brush from a selection in the tile table window: a rectangle of at most 16 x 16 of the
// tileset's 1024 blocks (32 a row), each block with the default block type and BTS its tile-type
// defaults give for the mouse button used.
#include <cstdint>
#include <functional>

#include "editing/TileClipboard.h"
#include "tileset/TileDefaults.h"

namespace editing {

inline constexpr int kTileTableSide = 32;  // blocks a row and rows of the tile table picture

// The selection between the press cell and the release cell (block columns and rows of the tile
// table), corners put in order and each side cut to 16 blocks: counted from the press cell when the
// release lies right of or below it, ending at the press cell when it lies left of or above it.
struct TileTableSelection {
  int Column = 0, Row = 0;    // first block column and row
  int Columns = 1, Rows = 1;  // 1..16 each
  int PressCellX = 0,
      PressCellY = 0;  // the larger column and row of the corners, as the press cell keeps them
};
TileTableSelection SelectTileTableRect(int pressCol, int pressRow, int releaseCol, int releaseRow);

// The defaults of one block (0-1023) for the mouse button; nothing when they cannot be read, which
// counts as type 0 and BTS 0.
using TileDefaultLookup = std::function<std::optional<tileset::TileDefault>(int button, int block)>;

// The release: clears the flip boxes (so the preview and the brush agree), starts the new brush,
// gives every cell of the rectangle its block (block number, no flips, the default type's low four
// bits) and default BTS, leaves the words of cells outside it as they were, stretches the selected
// blocks of the tile table picture (tileSize pixels a block) into the preview, saves the preview and
// notifies. Columns and rows are clamped into the 32 x 32 blocks.
void FillClipboardFromTileTable(ClipboardState& s, const TileTableSelection& sel, int button,
                                const TileDefaultLookup& defaults, const render::PixelBuffer& blockPicture,
                                int tileSize);

}  // namespace editing
