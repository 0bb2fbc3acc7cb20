/*
 * Implements the Mode 7 view's rules without a window. It maps canvas points to cells and copies a
 * four-byte custom-table entry into or out of a cell's 2 x 2 map tiles. It also draws the map onto
 * the canvas image and filters keys and captions. Map and table come as fixed-size spans. Each
 * cell is checked with CellOnCanvas and each tag goes through Mode7EntryStart before use, so the
 * computed indices stay within those spans.
 */
#include "editing/Mode7Canvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace editing {

namespace {

constexpr int kTilePicturePx = 16;  // a tile in the 256-tile picture
// PgUp and Home bound a range of key codes that Mode7KeyGoesOn passes on whole; S and Q are tested
// singly.
constexpr int kKeyS = 83, kKeyQ = 81, kPgUp = 33, kHome = 36;
constexpr int kShiftBit = 1, kCtrlBit = 2;

bool CellOnCanvas(int cell) {
  return cell >= 0 && cell < kMode7CellCount;
}

size_t MapIndex(int x, int y) {
  return static_cast<size_t>(y) * kMode7MapSide + static_cast<size_t>(x);
}

void DrawTile(QPainter& p, const QImage& tiles, int t, int x, int y, int side) {
  // Tile t sits at column t % 16 and row t / 16 of the 16-per-row picture, so t = 37 reads from
  // (80, 32).
  const QRect from(kTilePicturePx * (t % 16), kTilePicturePx * (t / 16), kTilePicturePx, kTilePicturePx);
  p.drawImage(QRect(x, y, side, side), tiles, from);
}

}  // namespace

std::optional<int> Mode7CellAt(double left, double top, int tileSize) {
  // Non-finite points and tile sizes below 1 are refused before any division.
  if (tileSize < 1 || !std::isfinite(left) || !std::isfinite(top)) return std::nullopt;
  // Rounding comes first, so -0.4 becomes 0 and still lands in cell 0.
  const double x = std::nearbyint(left), y = std::nearbyint(top);
  if (x < 0 || y < 0) return std::nullopt;
  const double col = std::floor(x / tileSize), row = std::floor(y / tileSize);
  if (col >= kMode7CanvasSide || row >= kMode7CanvasSide) return std::nullopt;
  // At tileSize 24, the point (50, 30) gives column 2 and row 1, which is cell 66.
  return static_cast<int>(row) * kMode7CanvasSide + static_cast<int>(col);
}

int Mode7EntryStart(int tag) {
  // The tag is clamped to 0..508 and then rounded down to a multiple of 4: tag 510 gives 508, 7
  // gives 4, and -3 gives 0.
  return std::clamp(tag, 0, static_cast<int>(kMode7CustomTableBytes) - 4) / 4 * 4;
}

bool PasteMode7Entry(Mode7Map map, std::span<const uint8_t, kMode7CustomTableBytes> table, int tag, int cell,
                     bool* changed) {
  // changed is cleared first, so it also reads false for a cell off the canvas.
  if (changed) *changed = false;
  if (!CellOnCanvas(cell)) return false;
  const Mode7Origin o = Mode7CellOrigin(cell);
  const int s = Mode7EntryStart(tag);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      uint8_t& at = map[MapIndex(o.X + j, o.Y + i)];
      // The entry bytes run top-left, top-right, bottom-left, bottom-right, at s + 2*row + column.
      const uint8_t t = table[static_cast<size_t>(s + 2 * i + j)];
      if (at != t && changed) *changed = true;
      at = t;
    }
  }
  return true;
}

std::optional<std::array<uint8_t, 4>> PickMode7Entry(Mode7ConstMap map, Mode7Table table, int tag, int cell) {
  if (!CellOnCanvas(cell)) return std::nullopt;
  const Mode7Origin o = Mode7CellOrigin(cell);
  const int s = Mode7EntryStart(tag);
  std::array<uint8_t, 4> tiles{};
  for (int k = 0; k < 4; ++k) {
    tiles[static_cast<size_t>(k)] = map[MapIndex(o.X + k % 2, o.Y + k / 2)];
    // The picked tiles also overwrite the selected table entry, so a right press both reads the
    // cell and replaces the entry.
    table[static_cast<size_t>(s + k)] = tiles[static_cast<size_t>(k)];
  }
  return tiles;
}

QImage NewMode7Canvas(int tileSize) {
  // A tile size below 1 counts as 1, so the image is never empty.
  const int side = kMode7CanvasSide * std::max(tileSize, 1);
  QImage canvas(side, side, QImage::Format_RGB32);
  canvas.fill(kMode7Background);
  return canvas;
}

void DrawMode7Tiles(QImage& canvas, const QImage& tiles, Mode7ConstMap map, int tileSize, int cell) {
  // Each map tile fills half a cell. A tile size of 1 gives half 0, and then nothing is drawn.
  const int half = std::max(tileSize, 1) / 2;
  if (half < 1 || canvas.isNull()) return;
  QPainter p(&canvas);
  // A tile picture smaller than 256 tiles draws what it has; the rest stays background.
  if (cell == -1) {
    // Scaled once, nearest pixel as each tile would be: the tiles are then copied, not stretched,
    // which at 24 pixels a tile is a hundred times faster.
    const QImage scaled = tiles.isNull() ? QImage()
                                         : tiles.scaled(tiles.width() * half / kTilePicturePx,
                                                        tiles.height() * half / kTilePicturePx,
                                                        Qt::IgnoreAspectRatio, Qt::FastTransformation);
    for (int r = 0; r < kMode7MapSide; ++r) {
      for (int k = 0; k < kMode7MapSide; ++k) {
        // All 128 x 128 tiles go to (k*half, r*half). Each is cut from the scaled picture with the
        // same 16-per-row layout.
        const int t = map[MapIndex(k, r)];
        p.drawImage(QPoint(k * half, r * half), scaled, QRect(half * (t % 16), half * (t / 16), half, half));
      }
    }
    return;
  }
  // A cell other than -1 or 0..4095 draws nothing.
  if (!CellOnCanvas(cell)) return;
  const Mode7Origin o = Mode7CellOrigin(cell);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      DrawTile(p, tiles, map[MapIndex(o.X + j, o.Y + i)], (o.X + j) * half, (o.Y + i) * half, half);
    }
  }
}

bool IsMode7SaveKey(int key, int shift) {
  // The shift mask must match exactly, so S with Ctrl and Alt together is not a save key.
  return key == kKeyS && shift == kCtrlBit;
}

bool IsMode7ForceSaveKey(int key, int shift) {
  return key == kKeyS && shift == (kCtrlBit | kShiftBit);
}

bool Mode7KeyGoesOn(int key) {
  return (key >= kPgUp && key <= kHome) || key == kKeyQ;
}

std::string Mode7SwitchedCaption(const std::string& caption, const std::string& oldBase,
                                 const std::string& newBase) {
  // Take caption " Level Editor: saved", old base " Level Editor" and new base " Tile Table". The
  // result is " Tile Table: saved". A caption no longer than the old base keeps nothing but the
  // new base.
  if (caption == oldBase || oldBase.empty() || caption.size() <= oldBase.size()) return newBase;
  return newBase + caption.substr(oldBase.size());
}

}  // namespace editing
