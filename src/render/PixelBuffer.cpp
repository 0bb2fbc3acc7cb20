/*
 * Implements a 32-bit pixel surface stored as one row-major vector of 0x00RRGGBB words, row 0 at
 * the top, with width_ and height_ kept in step with the vector by Create and CleanUp. The copy
 * routines (LoadPictureBlt, Render, StretchBlt) clip every rectangle against both surfaces in
 * 64-bit arithmetic before touching memory, so negative or huge arguments clip instead of
 * overflowing. A second part rips 4bpp tiles from a file into metaTable_ and paints them through
 * tilePalette_, so CreateMetaTable and CreatePalette come before RenderToDC can draw a tile. Image
 * exposes the vector to Qt without copying.
 */
#include "render/PixelBuffer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include "render/SnesTile.h"

namespace render {

bool PixelBuffer::Create(int width, int height) {
  // Releasing first means a failed Create leaves an empty 0 x 0 surface rather than the old one.
  CleanUp();
  // The product is taken in 64 bits, so a size such as 65536 x 65536 is rejected by kMaxPixels
  // instead of wrapping in int.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) return false;
  try {
    pixels_.assign(static_cast<size_t>(width) * height, 0u);
  } catch (const std::bad_alloc&) {
    // Drops any partial contents so IsEmpty holds; width_ and height_ are still 0 from CleanUp.
    pixels_.clear();
    return false;
  }
  // The size is stored only after the allocation succeeds, keeping width_ * height_ equal to
  // pixels_.size().
  width_ = width;
  height_ = height;
  return true;
}

void PixelBuffer::CleanUp() {
  pixels_.clear();
  // clear alone keeps the capacity; shrink_to_fit asks the vector to give the memory back.
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
}

void PixelBuffer::LoadPictureBlt(const QImage& source, int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight) {
  if (IsEmpty() || source.isNull()) return;
  // Other formats are converted so that each scan line can be read as QRgb words; ARGB32 is taken
  // as it is because its alpha byte is masked off below.
  const QImage src = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                         ? source
                         : source.convertToFormat(QImage::Format_RGB32);
  const int64_t w = lSrcWidth < 0 ? width_ : lSrcWidth;
  const int64_t h = lSrcHeight < 0 ? height_ : lSrcHeight;
  // c0 and r0 skip destination columns and rows whose source position lies left of or above the
  // picture; with lSrcLeft = -3 the copy starts at c = 3, which receives source column 0.
  const int64_t c0 = std::max<int64_t>(0, -int64_t{lSrcLeft});
  // c1 stops at the requested width, the surface width or the picture's right edge, whichever
  // comes first; with lSrcLeft = 10 on a 100-wide picture, at most 90 columns are copied.
  const int64_t c1 = std::min<int64_t>({w, int64_t{width_}, int64_t{src.width()} - lSrcLeft});
  const int64_t r0 = std::max<int64_t>(0, -int64_t{lSrcTop});
  const int64_t r1 = std::min<int64_t>({h, int64_t{height_}, int64_t{src.height()} - lSrcTop});
  for (int64_t r = r0; r < r1; ++r) {
    const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(static_cast<int>(lSrcTop + r)));
    uint32_t* d = Row(static_cast<int>(r));
    // The top byte is cleared, so alpha never reaches the buffer.
    for (int64_t c = c0; c < c1; ++c) d[c] = s[lSrcLeft + c] & 0x00FFFFFFu;
  }
}

void PixelBuffer::Fill(uint32_t color) {
  std::fill(pixels_.begin(), pixels_.end(), color);
}

void PixelBuffer::FillRect(int x, int y, int width, int height, uint32_t color) {
  // The edges are computed in 64 bits so x + width cannot overflow; FillRect(-5, 2, 10, 3) on a 20
  // x 20 surface fills columns 0-4 of rows 2-4.
  const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
  const int64_t x1 = std::min<int64_t>(width_, int64_t{x} + width);
  const int64_t y1 = std::min<int64_t>(height_, int64_t{y} + height);
  // Returns for a width or height of zero or less, or for a rectangle wholly outside the surface.
  if (x0 >= x1 || y0 >= y1) return;
  for (int64_t r = y0; r < y1; ++r) {
    uint32_t* row = Row(static_cast<int>(r));
    std::fill(row + x0, row + x1, color);
  }
}

void PixelBuffer::InvertRgb() {
  // XOR with 0x00FFFFFF complements R, G and B and leaves the top byte as it was.
  for (uint32_t& p : pixels_) p ^= 0x00FFFFFFu;
}

void PixelBuffer::Render(PixelBuffer& dest, int destLeft, int destTop, int destWidth, int destHeight,
                         int srcLeft, int srcTop) const {
  if (IsEmpty() || dest.IsEmpty()) return;
  const int64_t w = destWidth < 0 ? width_ : destWidth;
  const int64_t h = destHeight < 0 ? height_ : destHeight;
  // Walk the copy rectangle in its own coordinates and keep the part inside both surfaces.
  const int64_t c0 = std::max<int64_t>({0, -int64_t{srcLeft}, -int64_t{destLeft}});
  // For example, with srcLeft 0, destLeft 30, this surface 100 wide and dest 50 wide, c1 = 20, so
  // columns 0-19 are copied to dest columns 30-49.
  const int64_t c1 = std::min<int64_t>({w, int64_t{width_} - srcLeft, int64_t{dest.width_} - destLeft});
  const int64_t r0 = std::max<int64_t>({0, -int64_t{srcTop}, -int64_t{destTop}});
  const int64_t r1 = std::min<int64_t>({h, int64_t{height_} - srcTop, int64_t{dest.height_} - destTop});
  if (c0 >= c1 || r0 >= r1) return;
  // Four bytes a pixel; each row is copied as one contiguous run.
  const size_t bytes = static_cast<size_t>(c1 - c0) * 4;
  // Rows in an order that stays correct when a surface renders onto itself.
  const bool upward = &dest == this && destTop > srcTop;
  for (int64_t k = 0; k < r1 - r0; ++k) {
    // Bottom-up when a surface copies onto itself with the destination lower, so every source row
    // is read before it is overwritten; memmove covers the overlap within a row.
    const int64_t r = upward ? r1 - 1 - k : r0 + k;
    const uint32_t* s = Row(static_cast<int>(srcTop + r)) + srcLeft + c0;
    uint32_t* d = dest.Row(static_cast<int>(destTop + r)) + destLeft + c0;
    std::memmove(d, s, bytes);
  }
}

void PixelBuffer::VFlip() {
  // Swaps pairs of rows from the outside in; the middle row of an odd height stays where it is.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(Row(top), Row(top) + width_, Row(bottom));
  }
}

void PixelBuffer::HFlip() {
  for (int y = 0; y < height_; ++y) std::reverse(Row(y), Row(y) + width_);
}

void PixelBuffer::SubEdge(SubEdgeEvents* events) {
  // The time passed to Complete is measured from here, so it covers the whole filter.
  const auto start = std::chrono::steady_clock::now();
  auto diff = [](uint32_t a, uint32_t b) {
    // Keeps the top byte of a; each colour byte becomes |a - b|, so 0x30 against 0x50 gives 0x20.
    uint32_t out = a & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
      out |= static_cast<uint32_t>(std::abs(x - y)) << shift;
    }
    return out;
  };
  // Column x + 1 is changed only after column x, so every pixel meets its neighbour unchanged.
  for (int x = 0; x + 1 < width_; ++x) {
    // Starts at row 1 because row 0 has no row above; the last column is never written because x
    // stops at width_ - 2.
    for (int y = 1; y < height_; ++y) Row(y)[x] = diff(Row(y)[x], Row(y - 1)[x + 1]);
    // A surface two pixels wide has one column to do: it is all of the work.
    if (events) events->Progress(width_ > 2 ? x * 100 / (width_ - 2) : 100);
  }
  if (events) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Clamped to INT32_MAX so that a very long run cannot wrap the 32-bit argument.
    events->Complete(static_cast<int32_t>(std::min<int64_t>(ms.count(), INT32_MAX)));
  }
}

QImage PixelBuffer::Image() {
  if (IsEmpty()) return QImage();
  // The QImage borrows pixels_ without copying; its stride of 4 * width_ matches the vector's
  // packing, with no row padding.
  return QImage(reinterpret_cast<uchar*>(pixels_.data()), width_, height_, BytesPerScanLine(),
                QImage::Format_RGB32);
}

QImage PixelBuffer::Image() const {
  if (IsEmpty()) return QImage();
  return QImage(reinterpret_cast<const uchar*>(pixels_.data()), width_, height_, BytesPerScanLine(),
                QImage::Format_RGB32);
}

PixelBuffer::MetaTableResult PixelBuffer::CreateMetaTable(const std::filesystem::path& sFile, int64_t lOffset,
                                                          int lNoTiles) {
  std::error_code ec;
  // The error_code overload keeps a filesystem error from throwing; such an error is reported as a
  // missing file.
  if (!std::filesystem::is_regular_file(sFile, ec)) {
    return {false, "File not found [" + sFile.string() + "]"};
  }
  if (lNoTiles <= 0) return {false, "Can't rip 0 tiles."};
  // Counts above kMaxMetaTiles are cut to it, which bounds raw to 32 bytes and metaTable_ to 64
  // bytes a tile.
  const int tiles = std::min(lNoTiles, kMaxMetaTiles);

  // Bytes the file does not have (before its start or past its end) read as 0.
  std::vector<uint8_t> raw(static_cast<size_t>(tiles) * 32, 0);
  int64_t present = 0;  // bytes of raw before the file's end
  std::ifstream in(sFile, std::ios::binary);
  if (in) {
    // With a negative offset, the first -lOffset bytes of raw lie before the file's start: they
    // stay zero but count as present. For lOffset = -8, file byte 0 lands in raw[8].
    const int64_t skip = lOffset < 0 ? -lOffset : 0;
    present = std::min<int64_t>(skip, static_cast<int64_t>(raw.size()));
    // When the offset reaches back past all of raw, nothing is read.
    if (skip < static_cast<int64_t>(raw.size())) {
      in.seekg(lOffset + skip);
      if (in) {
        in.read(reinterpret_cast<char*>(raw.data() + skip), static_cast<std::streamsize>(raw.size() - skip));
        // gcount gives the bytes actually read; a short file stops the read early and leaves the
        // rest zero.
        present += in.gcount();
      }
    }
  }

  // Replaced only here, after the argument checks, so the early returns leave the old table.
  metaTable_.assign(static_cast<size_t>(tiles) * 64, 0);
  for (int t = 0; t < tiles; ++t) {
    // Each 32-byte slice of raw is decoded to 64 pixel values, which are copied into the tile's
    // slot in order.
    const auto px = Decode4bppTile(std::span<const uint8_t, 32>(raw.data() + 32 * t, 32));
    std::copy(px.begin(), px.end(), metaTable_.begin() + 64 * t);
  }
  MetaTableResult done;
  // Counts whole tiles only: 100 present bytes give 3.
  done.TilesInFile = static_cast<int>(present / 32);
  return done;
}

void PixelBuffer::CreatePalette(int ColorRow, std::span<const uint32_t> displayPalette) {
  for (int k = 0; k < 16; ++k) {
    // Computed in 64 bits so a large ColorRow cannot overflow; ColorRow 2 takes entries 32-47.
    const int64_t i = int64_t{ColorRow} * 16 + k;
    tilePalette_[k] =
        (ColorRow >= 0 && i < static_cast<int64_t>(displayPalette.size())) ? displayPalette[i] : 0u;
  }
}

bool PixelBuffer::RenderToDC(PixelBuffer& dest, int idTile, int idPalette, int x, int y) const {
  const int64_t tiles = static_cast<int64_t>(metaTable_.size() / 64);
  // Only palette 0 is accepted, and the tile index must lie inside the ripped table.
  if (idTile < 0 || idTile >= tiles || idPalette != 0) return false;
  const uint8_t* px = metaTable_.data() + static_cast<size_t>(idTile) * 64;
  // Pixel i of the tile is column i & 7 of row i / 8; SetPixel drops pixels outside dest, and the
  // low four bits pick the palette entry.
  for (int i = 0; i < 64; ++i) dest.SetPixel(x + (i & 7), y + i / 8, tilePalette_[px[i] & 15]);
  return true;
}

void StretchBlt(PixelBuffer& dest, int x, int y, int dw, int dh, const PixelBuffer& src, int sx, int sy,
                int sw, int sh, const PixelBuffer* mask) {
  // A zero destination size, or a source size of zero or less, draws nothing.
  if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0 || dest.IsEmpty() || src.IsEmpty()) return;
  const bool mirrorX = dw < 0, mirrorY = dh < 0;
  const int64_t aw = mirrorX ? -int64_t{dw} : dw;
  const int64_t ah = mirrorY ? -int64_t{dh} : dh;
  // A mirrored rectangle is first reduced to its top-left corner: dw = -4 at x = 10 covers columns
  // 7-10.
  const int64_t left = mirrorX ? x - aw + 1 : x;
  const int64_t top = mirrorY ? y - ah + 1 : y;

  // Destination columns and rows in the rectangle's own coordinates, clipped to dest.
  const int64_t i0 = std::max<int64_t>(0, -left), i1 = std::min<int64_t>(aw, dest.Width() - left);
  const int64_t j0 = std::max<int64_t>(0, -top), j1 = std::min<int64_t>(ah, dest.Height() - top);
  if (i0 >= i1 || j0 >= j1) return;

  // Readable source: inside src, and inside the mask when there is one.
  const int srcW = mask ? std::min(src.Width(), mask->Width()) : src.Width();
  const int srcH = mask ? std::min(src.Height(), mask->Height()) : src.Height();

  // Source column of each destination column (-1 when outside the source).
  constexpr int64_t kStackColumns = 256;
  // Up to 256 column indices are kept on the stack; a wider clipped span uses heapCols.
  std::array<int, kStackColumns> stackCols;
  std::vector<int> heapCols;
  int* cols = stackCols.data();
  if (i1 - i0 > kStackColumns) {
    heapCols.resize(static_cast<size_t>(i1 - i0));
    cols = heapCols.data();
  }
  // identity means consecutive destination columns map to consecutive source columns, so each row
  // can be one memcpy; mirroring or any unreadable column rules it out.
  bool identity = !mirrorX && aw == sw;
  for (int64_t i = i0; i < i1; ++i) {
    const int64_t t = mirrorX ? aw - 1 - i : i;
    // Nearest neighbour by rounding down: with aw = 8 and sw = 4, t = 0-7 maps to source offsets
    // 0, 0, 1, 1, 2, 2, 3, 3.
    const int64_t c = sx + t * sw / aw;
    cols[i - i0] = (c >= 0 && c < srcW) ? static_cast<int>(c) : -1;
    if (cols[i - i0] < 0) identity = false;
  }

  for (int64_t j = j0; j < j1; ++j) {
    const int64_t t = mirrorY ? ah - 1 - j : j;
    const int64_t r = sy + t * sh / ah;
    // A row outside the readable source leaves its destination row untouched.
    if (r < 0 || r >= srcH) continue;
    const uint32_t* s = src.Row(static_cast<int>(r));
    uint32_t* d = dest.Row(static_cast<int>(top + j));
    if (mask) {
      const uint32_t* m = mask->Row(static_cast<int>(r));
      for (int64_t i = i0; i < i1; ++i) {
        const int c = cols[i - i0];
        // A pixel is copied only where all three colour bytes of the mask are zero.
        if (c >= 0 && (m[c] & 0x00FFFFFFu) == 0) d[left + i] = s[c];
      }
    } else if (identity) {
      // cols[0] is the source column for i0, and the rest follow one by one.
      std::memcpy(d + left + i0, s + cols[0], static_cast<size_t>(i1 - i0) * 4);
    } else {
      for (int64_t i = i0; i < i1; ++i) {
        const int c = cols[i - i0];
        if (c >= 0) d[left + i] = s[c];
      }
    }
  }
}

}  // namespace render
