/*
 * Draws the room's two block layers from the tile sheets onto a canvas surface whose image starts
 * at canvas pixel (OriginX, OriginY). The free functions at the end each build one LevelRenderer
 * per pass, over the canvas, a scrolled strip or a whole-room image. A pass picks the blocks whose
 * cells meet the surface, and may build or reuse a scaled copy of the sheets kept in the view. It
 * draws layer 2, then layer 1 last block first with each block's marks, then the scroll overlay,
 * and clears what lies past the room. A block is copied by the scaled sheets, else by this file's
 * per-cell copy through the sourceOf_ tables, else by the companion library. While drawing,
 * DrawBlockIndex and BlockPixelX/Y in the view hold the current block for the highlights and hooks
 * to read.
 */
#include "render/LevelRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/companion/Companion.h"

namespace render {

namespace {
// The part of a z x z cell at canvas pixel (x, y) that lies on the surface, in cell coordinates.
struct CellClip {
  // Left and Top are the cell's top-left in image pixels and may be negative; I0..I1 and J0..J1
  // are the half-open columns and rows of the cell that fall inside the image.
  int64_t Left, Top;
  int I0, I1, J0, J1;
};

// With z = 16 and x - OriginX = -5, Left = -5, I0 = 5 and I1 = min(16, Width + 5), so only the
// cell's last 11 columns are drawn. I0 >= I1 or J0 >= J1 means nothing of the cell shows.
CellClip ClipCell(const PixelBuffer& img, const CanvasSurface& surface, int32_t x, int32_t y, int z) {
  const int64_t left = int64_t{x} - surface.OriginX, top = int64_t{y} - surface.OriginY;
  return {left, top, static_cast<int>(std::max<int64_t>(0, -left)),
          static_cast<int>(std::min<int64_t>(z, img.Width() - left)), static_cast<int>(std::max<int64_t>(0, -top)),
          static_cast<int>(std::min<int64_t>(z, img.Height() - top))};
}


// Blocks in one pass from which the scaled sheets are used.
constexpr int64_t kZoomedSheetsFrom = 256;

// Whole rows of a cell (z a multiple of 4) from scaled sheet rows: copied or mirrored, and where keep
// is all ones the destination stays. rows: destination row pointers' stride and the source rows.
template <bool kMirror, bool kMasked>
void CopyCellRows(uint32_t* d, int64_t dStride, const uint32_t* s, const uint32_t* keep, int64_t sStep, int z,
                  int rows) {
  // The keep pointer advances only in the masked copy. A negative sStep walks the source rows
  // upward for a vertical flip.
  for (int j = 0; j < rows; ++j, d += dStride, s += sStep, keep += kMasked ? sStep : 0) {
#if defined(__SSE2__)
    // Takes four pixels per step, which is why the caller needs z to be a multiple of 4.
    for (int i = 0; i < z; i += 4) {
      // A mirrored step fills destination i..i+3 from source z-4-i..z-1-i, reversed by the
      // shuffle. For example, with z = 8 and i = 0, source pixels 4..7 land as 7, 6, 5, 4.
      const int c = kMirror ? z - 4 - i : i;
      __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + c));
      if (kMirror) sv = _mm_shuffle_epi32(sv, 0x1B);
      __m128i* dp = reinterpret_cast<__m128i*>(d + i);
      if (kMasked) {
        __m128i kv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + c));
        if (kMirror) kv = _mm_shuffle_epi32(kv, 0x1B);
        // Takes the destination bits where keep is all ones and the source bits elsewhere.
        sv = _mm_or_si128(_mm_andnot_si128(kv, sv), _mm_and_si128(kv, _mm_loadu_si128(dp)));
      }
      _mm_storeu_si128(dp, sv);
    }
#else
    // Same mapping and blend as above, one pixel at a time.
    for (int i = 0; i < z; ++i) {
      const int c = kMirror ? z - 1 - i : i;
      d[i] = kMasked ? (s[c] & ~keep[c]) | (d[i] & keep[c]) : s[c];
    }
#endif
  }
}

// Rounds toward minus infinity for positive b. For example, FloorDiv(-1, 16) = -1, where plain
// division gives 0, so an origin left of the room maps to column -1 before clamping.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

// Bit 0 doubles the width, bit 1 doubles the height, and values 0-3 get the yellow outline. For
// example, 3 gives 2 x 2 with yellow, and 6 gives 1 wide by 2 high without it.
std::optional<SizeBox> BtsSizeBox(uint8_t bts) {
  if (bts > 7) return std::nullopt;
  return SizeBox{(bts & 1) ? 2 : 1, (bts & 2) ? 2 : 1, bts < 4};
}

bool HasSizeBox(int blockType) {
  return blockType == 11 || blockType == 12 || blockType == 15;
}

LevelRenderer::LevelRenderer(LevelView& view, const room::RoomWorkingSet& room, CanvasSurface& surface)
    : view_(view), room_(room), surface_(surface) {
  // Zooms outside 1..64 leave both tables zero; BlitCell then declines for zooms above 64, and a
  // non-positive zoom clips every cell to nothing.
  const int z = Zoom();
  if (z > 0 && z <= kMaxMappedZoom) {
    for (int i = 0; i < z; ++i) {
      // Destination column i takes source column i * 16 / z, and the mirrored table counts from
      // the far end. At z = 24, column 23 maps to 15, and mirrored column 0 also maps to 15.
      sourceOf_[i] = static_cast<uint8_t>(i * 16 / z);
      mirroredSourceOf_[i] = static_cast<uint8_t>((z - 1 - i) * 16 / z);
    }
  }
}

// Returns the empty default range when the zoom, image or room has no size. With z = 16, OriginX =
// -20 and width 100, C0 = max(0, -2 - margin) = 0 and C1 = FloorDiv(79, 16) = 4, clamped to the
// room's last column.
LevelRenderer::BlockRange LevelRenderer::VisibleBlocks(int margin) const {
  BlockRange r;
  const int64_t z = Zoom();
  if (z <= 0 || surface_.Image.IsEmpty() || view_.RoomWidthBlocks <= 0 || view_.RoomHeightBlocks <= 0)
    return r;
  const int64_t ox = surface_.OriginX, oy = surface_.OriginY;
  r.C0 = static_cast<int32_t>(std::max<int64_t>(0, FloorDiv(ox, z) - margin));
  r.R0 = static_cast<int32_t>(std::max<int64_t>(0, FloorDiv(oy, z) - margin));
  r.C1 = static_cast<int32_t>(
      std::min<int64_t>(view_.RoomWidthBlocks - 1, FloorDiv(ox + surface_.Width() - 1, z)));
  r.R1 = static_cast<int32_t>(
      std::min<int64_t>(view_.RoomHeightBlocks - 1, FloorDiv(oy + surface_.Height() - 1, z)));
  return r;
}

// Tests whether the square of `cells` x `cells` blocks starting at block n's pixel position meets
// the surface. Two cells cover marks that spill one block right or down.
bool LevelRenderer::CellReaches(int32_t n, int cells) const {
  const int z = Zoom();
  const companion::TileXY p = companion::Figure_RoomTileXY(n, z, z * view_.RoomWidthBlocks);
  return surface_.Intersects(p.X, p.Y, int64_t{cells} * z, int64_t{cells} * z);
}

// Reads bits 10-11 of layer 1 when it is shown and holds n, else of layer 2 under the same test,
// else 0.
int LevelRenderer::FlipValueOf(int32_t n) const {
  if (n < 0) return 0;
  const size_t i = static_cast<size_t>(n);
  if (view_.ShowLayer1 && i < room_.Layer1.size()) return (room_.Layer1[i] >> 10) & 3;
  if (view_.ShowLayer2 && i < room_.Layer2.size()) return (room_.Layer2[i] >> 10) & 3;
  return 0;
}

// The scaled sheets are tried first, then BlitCell, and the library blit runs only when both
// decline.
void LevelRenderer::BlitBlock(uint16_t word, int32_t x, int32_t y, bool layer1) {
  const TileSheets& sheets = view_.Sheets;
  // Nothing is drawn without a colour sheet, and layer 1 also needs the mask.
  if (!sheets.Color || (layer1 && !sheets.Mask)) return;
  // The mask is applied only while layer 2 is shown, so with layer 2 hidden layer-1 blocks are
  // drawn opaque.
  if (zoomed_ && BlitZoomedCell(word, x, y, layer1 && view_.ShowLayer2)) return;
  if (BlitCell(word, x, y, layer1 && view_.ShowLayer2)) return;
  const int z = Zoom();
  const int flips = (word >> 10) & 3;
  const bool fx = flips & 1, fy = flips & 2;
  // A negative extent mirrors the block within its own cell, anchored at its far column or row.
  const int dx = x + (fx ? z - 1 : 0) - surface_.OriginX;
  const int dy = y + (fy ? z - 1 : 0) - surface_.OriginY;
  const int dw = fx ? -z : z, dh = fy ? -z : z;
  // The tile number is the low byte plus bits 8-9.
  const int low = word & 0xFF, high = (word >> 8) & 3;
  if (layer1) {
    companion::CrystalBlt(surface_.Image, dx, dy, dw, dh, *sheets.Mask, *sheets.Color, low, high, 16, 16,
                          view_.ShowLayer2);
  } else {
    // For example, n = 300 reads the 16 x 16 tile at (192, 144), column 12 and row 9 of a
    // 32-tile-wide sheet.
    const int n = 256 * high + low;
    StretchBlt(surface_.Image, dx, dy, dw, dh, *sheets.Color, 16 * (n % 32), 16 * (n / 32), 16, 16);
  }
}

uint64_t SheetChecksum(const PixelBuffer& sheet) {
  // Four lanes of two sums each, combined at the end.
  uint64_t a[4] = {1, 2, 3, 4}, b[4] = {0, 0, 0, 0};
  const std::span<const uint32_t> p = sheet.Pixels();
  size_t i = 0;
  // Pixels i..i+3 feed lanes 0..3. Because each b sums the running a, a pixel's position changes
  // the result, not just its value.
  for (; i + 4 <= p.size(); i += 4) {
    for (int k = 0; k < 4; ++k) {
      a[k] += p[i + k];
      b[k] += a[k];
    }
  }
  // The last one to three pixels all go to lane 0.
  for (; i < p.size(); ++i) {
    a[0] += p[i];
    b[0] += a[0];
  }
  // The seed holds width and height, so same pixels in another shape differ.
  uint64_t h = static_cast<uint64_t>(sheet.Width()) << 32 | static_cast<uint32_t>(sheet.Height());
  for (int k = 0; k < 4; ++k) h = (h ^ a[k]) * 0x100000001B3ull ^ (b[k] * 0x9E3779B97F4A7C15ull);
  return h;
}

void LevelRenderer::UseZoomedSheets() {
  // Cleared first so every early return leaves this pass on the unscaled path.
  zoomed_ = nullptr;
  const TileSheets& sheets = view_.Sheets;
  const int z = Zoom();
  if (!sheets.Color || !sheets.Mask || z <= 0 || z > kMaxMappedZoom) return;
  const PixelBuffer& color = *sheets.Color;
  const PixelBuffer& mask = *sheets.Mask;
  // A 512 x 512 sheet holds 32 x 32 tiles of 16 pixels, matching the 32 z side built below.
  if (color.Width() != 512 || color.Height() != 512 || mask.Width() != 512 || mask.Height() != 512) return;
  // Both sheets are summed in full on every call, which is why the caller does this only for
  // passes of at least kZoomedSheetsFrom blocks.
  const uint64_t colorSum = SheetChecksum(color), maskSum = SheetChecksum(mask);
  std::shared_ptr<ZoomedSheets>& cache = view_.ZoomCache;
  // The cache lives in the view and is kept across passes until zoom, sheet address or pixels
  // change.
  if (!cache || cache->Zoom != z || cache->ColorSource != &color || cache->MaskSource != &mask ||
      cache->ColorSum != colorSum || cache->MaskSum != maskSum) {
    auto fresh = std::make_shared<ZoomedSheets>();
    const int side = 32 * z;
    // On failure the old cache stays in the view, and zoomed_ stays null.
    if (!fresh->Color.Create(side, side)) return;
    fresh->Keep.assign(static_cast<size_t>(side) * side, 0);
    // Cell by cell with the same source mapping as a single block's copy.
    for (int y = 0; y < side; ++y) {
      // With z = 24 and y = 50, tile row 2 and row 2 within it give sourceOf_[2] = 1, so sy = 33.
      const int sy = 16 * (y / z) + sourceOf_[y % z];
      const uint32_t* cs = color.Row(sy);
      const uint32_t* ms = mask.Row(sy);
      uint32_t* cd = fresh->Color.Row(y);
      uint32_t* kd = fresh->Keep.data() + static_cast<size_t>(y) * side;
      for (int x = 0; x < side; ++x) {
        const int sx = 16 * (x / z) + sourceOf_[x % z];
        cd[x] = cs[sx];
        // Keep is all ones where the mask's RGB is non-zero.
        kd[x] = (ms[sx] & 0x00FFFFFFu) ? ~0u : 0u;
      }
    }
    fresh->Zoom = z;
    fresh->ColorSource = &color;
    fresh->MaskSource = &mask;
    fresh->ColorSum = colorSum;
    fresh->MaskSum = maskSum;
    // The view's cache is replaced only once the new one is complete.
    cache = std::move(fresh);
  }
  zoomed_ = cache.get();
}

// Always returns true, so BlitBlock never goes past this path while the scaled sheets are in use.
bool LevelRenderer::BlitZoomedCell(uint16_t word, int32_t x, int32_t y, bool masked) {
  const ZoomedSheets& zs = *zoomed_;
  const int z = zs.Zoom;
  const int side = zs.Color.Width();
  const int n = word & 0x3FF;
  // The scaled tile grid has 32 columns of z pixels; n is the low 10 bits of the word.
  const int sx = z * (n % 32), sy = z * (n / 32);
  PixelBuffer& img = surface_.Image;
  const CellClip clip = ClipCell(img, surface_, x, y, z);
  const int64_t left = clip.Left, top = clip.Top;
  const int i0 = clip.I0, i1 = clip.I1, j0 = clip.J0, j1 = clip.J1;
  if (i0 >= i1 || j0 >= j1) return true;
  const int flips = (word >> 10) & 3;
  const bool fx = flips & 1, fy = flips & 2;
  // This branch needs every column of the cell in view and z divisible by 4, while rows may still
  // be clipped.
  if (i0 == 0 && i1 == z && z % 4 == 0) {
    // The usual case: every column of the cell is in view.
    const int rows = j1 - j0;
    // A vertical flip starts at mirrored row z-1-j0 and steps upward. With z = 16 and j0 = 3, it
    // reads rows sy+12, sy+11 and so on.
    const int firstRow = sy + (fy ? z - 1 - j0 : j0);
    const int64_t step = fy ? -int64_t{side} : side;
    // Left is at least 0 here because I0 == 0.
    uint32_t* d = img.Row(static_cast<int>(top + j0)) + left;
    const uint32_t* s = zs.Color.Row(firstRow) + sx;
    const uint32_t* k = zs.Keep.data() + static_cast<size_t>(firstRow) * side + sx;
    const int64_t stride = img.Width();
    if (masked) {
      fx ? CopyCellRows<true, true>(d, stride, s, k, step, z, rows)
         : CopyCellRows<false, true>(d, stride, s, k, step, z, rows);
    } else {
      fx ? CopyCellRows<true, false>(d, stride, s, k, step, z, rows)
         : CopyCellRows<false, false>(d, stride, s, k, step, z, rows);
    }
    return true;
  }
  // The general case works per pixel, mirroring columns and rows by index.
  for (int j = j0; j < j1; ++j) {
    const int r = sy + (fy ? z - 1 - j : j);
    const uint32_t* s = zs.Color.Row(r) + sx;
    uint32_t* d = img.Row(static_cast<int>(top + j)) + left;
    if (masked) {
      const uint32_t* k = zs.Keep.data() + static_cast<size_t>(r) * side + sx;
      for (int i = i0; i < i1; ++i) {
        const int c = fx ? z - 1 - i : i;
        d[i] = (s[c] & ~k[c]) | (d[i] & k[c]);
      }
    } else {
      for (int i = i0; i < i1; ++i) d[i] = s[fx ? z - 1 - i : i];
    }
  }
  return true;
}

// Returns false when the zoom exceeds the tables or the tile lies beyond either sheet; true covers
// a fully clipped cell too.
bool LevelRenderer::BlitCell(uint16_t word, int32_t x, int32_t y, bool masked) {
  const int z = Zoom();
  const PixelBuffer& color = *view_.Sheets.Color;
  const PixelBuffer* mask = masked ? view_.Sheets.Mask : nullptr;
  const int n = word & 0x3FF;
  const int sx = 16 * (n % 32), sy = 16 * (n / 32);
  if (z > kMaxMappedZoom || sx + 16 > color.Width() || sy + 16 > color.Height()) return false;
  if (mask && (sx + 16 > mask->Width() || sy + 16 > mask->Height())) return false;

  PixelBuffer& img = surface_.Image;
  const CellClip clip = ClipCell(img, surface_, x, y, z);
  const int64_t left = clip.Left, top = clip.Top;
  const int i0 = clip.I0, i1 = clip.I1, j0 = clip.J0, j1 = clip.J1;
  if (i0 >= i1 || j0 >= j1) return true;
  const int flips = (word >> 10) & 3;
  // Both flips reuse the column tables, since a cell is z x z.
  const uint8_t* cols = (flips & 1) ? mirroredSourceOf_.data() : sourceOf_.data();
  const uint8_t* rows = (flips & 2) ? mirroredSourceOf_.data() : sourceOf_.data();
  // At z = 16 sourceOf_[i] is i, so unflipped columns index the source directly. Rows still go
  // through the table, so vertical flips work here too.
  const bool straight = z == 16 && !(flips & 1);
  for (int j = j0; j < j1; ++j) {
    const int r = sy + rows[j];
    const uint32_t* s = color.Row(r) + sx;
    uint32_t* d = img.Row(static_cast<int>(top + j)) + left;
    if (mask && straight) {
      // Pixels white in the mask (colour index 0) keep what lies below.
      const uint32_t* m = mask->Row(r) + sx;
      for (int i = i0; i < i1; ++i) {
        const uint32_t keep = (m[i] & 0x00FFFFFFu) ? ~0u : 0u;
        d[i] = (s[i] & ~keep) | (d[i] & keep);
      }
    } else if (mask) {
      const uint32_t* m = mask->Row(r) + sx;
      for (int i = i0; i < i1; ++i) {
        const int c = cols[i];
        const uint32_t keep = (m[c] & 0x00FFFFFFu) ? ~0u : 0u;
        d[i] = (s[c] & ~keep) | (d[i] & keep);
      }
    } else if (straight) {
      // Four bytes per pixel.
      std::memcpy(d + i0, s + i0, static_cast<size_t>(i1 - i0) * 4);
    } else {
      for (int i = i0; i < i1; ++i) d[i] = s[cols[i]];
    }
  }
  return true;
}

void LevelRenderer::DrawRoomLevel(int32_t start, int w, int h, bool neighbourhood) {
  // Nothing is drawn while a room is loading.
  if (view_.RoomLoading) return;
  view_.ShowLayer1 = view_.Switches.mnuLayer1;
  // Layer 2 counts as shown only when it has more than one element.
  view_.ShowLayer2 = view_.Switches.mnuLayer2 && room_.Layer2.size() > 1;
  if (!view_.ShowLayer1 && !view_.ShowLayer2) surface_.Image.Fill(level_colors::kCanvasBack);
  const int32_t rw = view_.RoomWidthBlocks;
  // Without a zoom or room size the canvas is only cleared, and no hooks run.
  if (Zoom() <= 0 || rw <= 0 || view_.RoomHeightBlocks <= 0) {
    surface_.Image.Fill(level_colors::kCanvasBack);
    return;
  }

  // Drawing many blocks pays for checking (or scaling) the sheets once; a stroke draws few.
  if (start < 0) {
    const BlockRange b = VisibleBlocks(0);
    if (int64_t{b.C1 - b.C0 + 1} * (b.R1 - b.R0 + 1) >= kZoomedSheetsFrom) UseZoomedSheets();
  }
  // Layer 2 goes first so the masked layer-1 copies let it show through.
  if (view_.ShowLayer2) DrawLayer2Region(start, w, h);

  if (start < 0) {
    // Last block first, as a walk over the whole room would go, over the blocks in reach only.
    const BlockRange b = VisibleBlocks(1);
    for (int32_t r = b.R1; r >= b.R0; --r) {
      for (int32_t c = b.C1; c >= b.C0; --c) DrawLevelBlock(r * rw + c);
    }
  } else {
    const int64_t count = static_cast<int64_t>(room_.Layer1.size());
    const int64_t cols = std::min<int64_t>(w, count);
    const int64_t rows = std::min<int64_t>(h, count / rw + 1);
    // Both loops run inclusively, covering h+1 rows and w+1 columns, last first. Indices past
    // Layer1 are skipped.
    for (int64_t r = rows; r >= 0; --r) {
      const int64_t rowStart = int64_t{start} + r * rw;
      if (rowStart >= count) continue;
      for (int64_t c = cols; c >= 0; --c) {
        if (rowStart + c < count) DrawLevelBlock(static_cast<int32_t>(rowStart + c));
      }
    }
  }

  // Redraws the 2 x 2 blocks at start, layer 2 before layer 1 for each, then every size box so the
  // boxes lie on top.
  if (neighbourhood && view_.Switches.mnuGrid && MarksShown()) {
    const int64_t around[] = {start, int64_t{start} + 1, int64_t{start} + rw, int64_t{start} + rw + 1};
    for (int64_t n : around) {
      // Negative indices and those beyond int32 are skipped; the block draws also reject indices
      // past their layer.
      if (n < 0 || n > INT32_MAX) continue;
      if (view_.ShowLayer2) DrawLayer2Block(static_cast<int32_t>(n));
      if (view_.ShowLayer1) DrawLevelBlock(static_cast<int32_t>(n));
    }
    DrawAllBTSBoxes();
  }

  // The hook gets -1.
  if (view_.Hooks.DrawScrollOverlay) view_.Hooks.DrawScrollOverlay(*this, -1);
  // Runs last so marks spilling past the room's right or bottom edge are erased.
  ClearOutsideRoom();
}

void LevelRenderer::DrawLayer2Region(int32_t start, int w, int h) {
  const int32_t rw = view_.RoomWidthBlocks;
  if (rw <= 0) return;
  if (start < 0) {
    // Whole view in forward order, no margin, since layer-2 blocks get no marks.
    const BlockRange b = VisibleBlocks(0);
    for (int32_t r = b.R0; r <= b.R1; ++r) {
      for (int32_t c = b.C0; c <= b.C1; ++c) DrawLayer2Block(r * rw + c);
    }
    return;
  }
  const int64_t count = static_cast<int64_t>(room_.Layer2.size());
  const int64_t cols = std::min<int64_t>(w, count);
  // Rows 0..h and columns 0..cols inclusive; the walk stops at the first row starting past Layer2.
  for (int64_t r = 0; r <= h; ++r) {
    const int64_t rowStart = int64_t{start} + r * rw;
    if (rowStart >= count) break;
    for (int64_t c = 0; c <= cols && rowStart + c < count; ++c)
      DrawLayer2Block(static_cast<int32_t>(rowStart + c));
  }
}

void LevelRenderer::DrawLayer2Block(int32_t n) {
  // Layer 2 can be shorter than layer 1 (one element when the room has none): check its own length.
  if (n < 0 || static_cast<size_t>(n) >= room_.Layer2.size()) return;
  const int z = Zoom();
  const companion::TileXY p = companion::Figure_RoomTileXY(n, z, z * view_.RoomWidthBlocks);
  // The pixel position is stored even when the cell is off the surface.
  view_.BlockPixelX = p.X;
  view_.BlockPixelY = p.Y;
  if (!CellReaches(n, 1)) return;
  BlitBlock(room_.Layer2[static_cast<size_t>(n)], p.X, p.Y, false);
}

void LevelRenderer::DrawLevelBlock(int32_t n) {
  if (n < 0 || static_cast<size_t>(n) >= room_.Layer1.size()) return;
  // The highlights, markers and overlay hook read these view fields for the current block.
  view_.DrawBlockIndex = n;
  const int z = Zoom();
  const companion::TileXY p = companion::Figure_RoomTileXY(n, z, z * view_.RoomWidthBlocks);
  view_.BlockPixelX = p.X;
  view_.BlockPixelY = p.Y;
  // Marks drawn from a block reach at most one block right and down.
  if (!CellReaches(n, 2)) return;
  const uint16_t word = room_.Layer1[static_cast<size_t>(n)];
  if (view_.ShowLayer1) BlitBlock(word, p.X, p.Y, true);
  // The overlay receives the view's stored pixel position of this block.
  if (view_.Switches.mnuGrid && MarksShown() && view_.Hooks.DrawTileBTSOverlay) {
    view_.Hooks.DrawTileBTSOverlay(*this, view_.BlockPixelX, view_.BlockPixelY);
  }
  const LevelSwitches& s = view_.Switches;
  if (s.PatternPreviewCheck) HighlightSameType(p.X, p.Y);
  if (s.PatternHFlipCheck) HighlightXFlip(p.X, p.Y);
  if (s.PatternVFlipCheck) HighlightYFlip(p.X, p.Y);
  if (s.PatternHVFlipCheck) HighlightXYFlip(p.X, p.Y);
  // The top four bits are the block type.
  switch (word >> 12) {
    case kBlockTypeType2:
      MarkType2BTS(p.X, p.Y);
      break;
    case kBlockTypeHCopy:
      MarkExtensionBlock(p.X, p.Y, true);
      break;
    case kBlockTypeVCopy:
      MarkExtensionBlock(p.X, p.Y, false);
      break;
    default:
      break;
  }
}

void LevelRenderer::HighlightSameType(int32_t x, int32_t y) {
  const int32_t n = view_.DrawBlockIndex;
  if (!MarksShown() || n < 0 || static_cast<size_t>(n) >= room_.Layer1.size()) return;
  // Highlights only blocks whose type equals the VScroll1 switch.
  if ((room_.Layer1[static_cast<size_t>(n)] >> 12) != view_.Switches.VScroll1) return;
  const int z = Zoom();
  Box(x, y, x + z - 1, y + z - 1, level_colors::kSameTypeOuter);
  // The inner outline is inset by z/8 and drawn only above zoom 8. At z = 32, e = 4, giving
  // x+4..x+27.
  if (z > 8) {
    const int e = z / 8;
    Box(x + e, y + e, x + z - 1 - e, y + z - 1 - e, level_colors::kSameTypeInner);
  }
}

void LevelRenderer::HighlightXFlip(int32_t x, int32_t y) {
  const int f = FlipValueOf(view_.DrawBlockIndex);
  // Bit 0 of the flip value marks a horizontal flip; the box is inset one pixel.
  if (f == 1 || f == 3) Box(x + 1, y + 1, x + Zoom() - 2, y + Zoom() - 2, level_colors::kFlip);
}

void LevelRenderer::HighlightYFlip(int32_t x, int32_t y) {
  const int f = FlipValueOf(view_.DrawBlockIndex);
  // Bit 1 marks a vertical flip.
  if (f == 2 || f == 3) Box(x + 1, y + 1, x + Zoom() - 2, y + Zoom() - 2, level_colors::kFlip);
}

void LevelRenderer::HighlightXYFlip(int32_t x, int32_t y) {
  // Both bits set marks a block flipped both ways.
  if (FlipValueOf(view_.DrawBlockIndex) == 3) {
    Box(x + 1, y + 1, x + Zoom() - 2, y + Zoom() - 2, level_colors::kFlip);
  }
}

void LevelRenderer::MarkType2BTS(int32_t x, int32_t y) {
  const int32_t n = view_.DrawBlockIndex;
  if (!MarksShown() || !view_.Switches.mnuGrid) return;
  // Bts can be shorter than Layer1.
  if (n < 0 || static_cast<size_t>(n) >= room_.Bts.size() || room_.Bts[static_cast<size_t>(n)] == 0) return;
  Box(x + 1, y + 1, x + Zoom() - 2, y + Zoom() - 2, level_colors::kType2Bts);
}

void LevelRenderer::MarkExtensionBlock(int32_t x, int32_t y, bool horizontal) {
  if (!MarksShown() || !view_.Switches.mnuGrid) return;
  // The bars are 3 pixels thick, inset from the cell's other sides by 1 + z/4. At z = 16 a
  // horizontal bar spans y+5..y+10.
  const int z = Zoom(), b = z / 4;
  if (horizontal) {
    Box(x, y + 1 + b, x + 2, y + z - 2 - b, level_colors::kExtensionBar);
    Box(x + z - 3, y + 1 + b, x + z - 1, y + z - 2 - b, level_colors::kExtensionBar);
  } else {
    Box(x + 1 + b, y, x + z - 2 - b, y + 2, level_colors::kExtensionBar);
    Box(x + 1 + b, y + z - 3, x + z - 2 - b, y + z - 1, level_colors::kExtensionBar);
  }
  // The inner box is drawn after the bars, one pixel in from the cell's edge.
  Box(x + 1, y + 1, x + z - 2, y + z - 2, level_colors::kExtensionBox);
}

void LevelRenderer::DrawSelectionBox(int32_t x, int32_t y, int w, int h, bool yellow, bool cyan) {
  // The sizes are the caller's block counts; they are scaled here without touching the caller's values.
  const int32_t pw = w * Zoom(), ph = h * Zoom();
  // Cyan is drawn after yellow, so it covers yellow when both are asked for.
  Box(x, y, x + pw - 1, y + ph - 1, level_colors::kSelectionRed);
  if (yellow) Box(x + 1, y + 1, x + pw - 2, y + ph - 2, level_colors::kSelectionYellow);
  if (cyan) Box(x + 1, y + 1, x + pw - 2, y + ph - 2, level_colors::kSelectionCyan);
}

void LevelRenderer::DrawAllBTSBoxes() {
  const int32_t rw = view_.RoomWidthBlocks;
  const int z = Zoom();
  const BlockRange b = VisibleBlocks(1);
  for (int32_t r = b.R1; r >= b.R0; --r) {
    for (int32_t c = b.C1; c >= b.C0; --c) {
      const int32_t n = r * rw + c;
      // r and c are never negative, so only the upper bound needs checking.
      if (static_cast<size_t>(n) >= room_.Layer1.size()) continue;
      view_.DrawBlockIndex = n;
      const companion::TileXY p = companion::Figure_RoomTileXY(n, z, z * rw);
      // The position is stored for every block in range, including those without a box.
      view_.BlockPixelX = p.X;
      view_.BlockPixelY = p.Y;
      if (!HasSizeBox(room_.Layer1[static_cast<size_t>(n)] >> 12)) continue;
      if (static_cast<size_t>(n) >= room_.Bts.size()) continue;
      const uint8_t bts = room_.Bts[static_cast<size_t>(n)];
      // One-block boxes ($00, $04) belong to the per-block overlay.
      if (bts == 0 || bts == 4) continue;
      if (const std::optional<SizeBox> box = BtsSizeBox(bts)) {
        DrawSelectionBox(p.X, p.Y, box->W, box->H, box->Yellow, false);
      }
    }
  }
  // Reset so later marks do not read a stale block index.
  view_.DrawBlockIndex = -1;
}

void LevelRenderer::Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  PixelBuffer& img = surface_.Image;
  if (img.IsEmpty()) return;
  // The corners are ordered, then shifted into image coordinates.
  int64_t l = std::min(x1, x2) - int64_t{surface_.OriginX}, r = std::max(x1, x2) - int64_t{surface_.OriginX};
  int64_t t = std::min(y1, y2) - int64_t{surface_.OriginY}, b = std::max(y1, y2) - int64_t{surface_.OriginY};
  const int64_t w = img.Width(), h = img.Height();
  // A box lying wholly outside the image draws nothing. Otherwise each edge is drawn only if its
  // own line is inside: with t = -3, the top edge is skipped and the side edges start at row 0.
  if (r < 0 || b < 0 || l >= w || t >= h) return;
  const int64_t cl = std::max<int64_t>(l, 0), cr = std::min<int64_t>(r, w - 1);
  const int64_t ct = std::max<int64_t>(t, 0), cb = std::min<int64_t>(b, h - 1);
  auto row = [&](int64_t y) {
    if (y < 0 || y >= h) return;
    std::fill(img.Row(static_cast<int>(y)) + cl, img.Row(static_cast<int>(y)) + cr + 1, color);
  };
  auto column = [&](int64_t x) {
    if (x < 0 || x >= w) return;
    for (int64_t y = ct; y <= cb; ++y) img.Row(static_cast<int>(y))[x] = color;
  };
  row(t);
  row(b);
  column(l);
  column(r);
}

void LevelRenderer::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  const int32_t ox = surface_.OriginX, oy = surface_.OriginY;
  // Shifts the canvas points into image coordinates before the library call.
  companion::DrawLine(surface_.Image, x1 - ox, y1 - oy, x2 - ox, y2 - oy, color);
}

void LevelRenderer::Square(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  const int32_t ox = surface_.OriginX, oy = surface_.OriginY;
  // Same shift as Line.
  companion::DrawSquare(surface_.Image, x1 - ox, y1 - oy, x2 - ox, y2 - oy, color);
}

void LevelRenderer::ClearOutsideRoom() {
  PixelBuffer& img = surface_.Image;
  if (img.IsEmpty()) return;
  // A negative zoom is treated as 0, which clears the whole image.
  const int64_t z = std::max(Zoom(), 0);
  // Right is the room's right edge in image pixels. With 10 blocks, z = 16 and OriginX = 100,
  // right = 60, and columns 60..w-1 are filled.
  const int64_t right = int64_t{view_.RoomWidthBlocks} * z - surface_.OriginX;
  const int64_t bottom = int64_t{view_.RoomHeightBlocks} * z - surface_.OriginY;
  const int w = img.Width(), h = img.Height();
  if (right < w) {
    // When the room ends left of the image, the whole width is filled.
    const int x = static_cast<int>(std::max<int64_t>(0, right));
    img.FillRect(x, 0, w - x, h, level_colors::kCanvasBack);
  }
  if (bottom < h) {
    const int y = static_cast<int>(std::max<int64_t>(0, bottom));
    img.FillRect(0, y, w, h - y, level_colors::kCanvasBack);
  }
}

void DrawRoomLevel(LevelView& view, const room::RoomWorkingSet& room, int32_t start, int w, int h,
                   bool neighbourhood) {
  if (view.RoomLoading) return;
  // Each call uses a fresh renderer over the canvas, then the Refresh hook runs.
  LevelRenderer(view, room, view.RoomLevel).DrawRoomLevel(start, w, h, neighbourhood);
  if (view.Hooks.Refresh) view.Hooks.Refresh();
}

void ResizeRoomLevel(LevelView& view, const room::RoomWorkingSet& room, int width, int height) {
  CanvasSurface& s = view.RoomLevel;
  // A non-positive size releases the image without drawing.
  if (width <= 0 || height <= 0) {
    s.Image.CleanUp();
    return;
  }
  // The same size keeps the image as it is and does not redraw.
  if (s.Image.Width() == width && s.Image.Height() == height) return;
  // If the image cannot be created, nothing is drawn.
  if (!s.Image.Create(width, height)) return;
  DrawRoomLevel(view, room, -1, 0, 0, false);
}

void MoveRoomLevel(LevelView& view, const room::RoomWorkingSet& room, int32_t originX, int32_t originY) {
  CanvasSurface& s = view.RoomLevel;
  const int64_t dx = int64_t{originX} - s.OriginX, dy = int64_t{originY} - s.OriginY;
  if (dx == 0 && dy == 0) return;
  const int w = s.Image.Width(), h = s.Image.Height();
  // The origin is updated before the empty-image check, so an empty canvas still follows the
  // scroll.
  s.OriginX = originX;
  s.OriginY = originY;
  if (s.Image.IsEmpty()) return;
  // A shift of a full width or height leaves nothing to keep, so the whole view is redrawn.
  if (std::llabs(dx) >= w || std::llabs(dy) >= h) {
    DrawRoomLevel(view, room, -1, 0, 0, false);
    return;
  }

  // New pixel (i, j) is old pixel (i + dx, j + dy).
  const int sx = static_cast<int>(dx), sy = static_cast<int>(dy);
  // With dx = 10, columns 10.. move to 0.., keepW = w - 10, and the strip at columns w-10..w-1 is
  // left to draw.
  const int keepW = w - std::abs(sx);
  const int dstX = sx > 0 ? 0 : -sx, srcX = sx > 0 ? sx : 0;
  auto moveRow = [&](int j) {
    uint32_t* dst = s.Image.Row(j);
    const uint32_t* src = s.Image.Row(j + sy);
    // Memmove handles the overlap of a row moved within itself.
    std::memmove(dst + dstX, src + srcX, static_cast<size_t>(keepW) * 4);
  };
  // Reading lower rows, the walk goes top down; reading upper rows, it goes bottom up, so no
  // source row is overwritten before it is read.
  if (sy >= 0) {
    for (int j = 0; j < h - sy; ++j) moveRow(j);
  } else {
    for (int j = h - 1; j >= -sy; --j) moveRow(j);
  }

  // Draw the uncovered strips each into its own surface, then put them in place.
  auto drawStrip = [&](int x, int y, int sw, int sh) {
    if (sw <= 0 || sh <= 0) return;
    CanvasSurface strip;
    if (!strip.Image.Create(sw, sh)) return;
    // The strip's origin makes the renderer place blocks at their canvas positions inside the
    // strip. Each strip pass also runs the overlay hook and clears past the room itself.
    strip.OriginX = s.OriginX + x;
    strip.OriginY = s.OriginY + y;
    LevelRenderer(view, room, strip).DrawRoomLevel(-1, 0, 0, false);
    strip.Image.Render(s.Image, x, y);
  };
  const int stripW = std::abs(sx), stripH = std::abs(sy);
  const int colX = sx > 0 ? w - stripW : 0;
  // The column strip spans the full height, and the row strip leaves out the column strip's width.
  // For example, with w = 100, h = 80, sx = -10 and sy = 6, the strips are x 0..9 full height and
  // x 10..99, y 74..79.
  drawStrip(colX, 0, stripW, h);
  const int rowY = sy > 0 ? h - stripH : 0;
  drawStrip(sx > 0 ? 0 : stripW, rowY, w - stripW, stripH);
  if (view.Hooks.Refresh) view.Hooks.Refresh();
}

PixelBuffer DrawWholeRoomPicture(LevelView& view, const room::RoomWorkingSet& room, int zoom) {
  CanvasSurface surface;
  const int64_t w = int64_t{view.RoomWidthBlocks} * zoom, h = int64_t{view.RoomHeightBlocks} * zoom;
  // The pixel limit is checked before creating the image, so an oversized room gives an empty
  // picture.
  if (zoom <= 0 || w <= 0 || h <= 0 || w * h > PixelBuffer::kMaxPixels) return {};
  if (!surface.Image.Create(static_cast<int>(w), static_cast<int>(h))) return {};
  const int16_t keptZoom = view.LevelTileSize;
  const bool keptLoading = view.RoomLoading;
  // Zoom and loading flag are set for this pass only and restored right after, with the zoom
  // narrowed to int16.
  view.LevelTileSize = static_cast<int16_t>(zoom);
  view.RoomLoading = false;
  LevelRenderer(view, room, surface).DrawRoomLevel(-1, 0, 0, false);
  view.LevelTileSize = keptZoom;
  view.RoomLoading = keptLoading;
  return std::move(surface.Image);
}

}  // namespace render
