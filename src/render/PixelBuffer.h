#pragma once
// The 32-bit image surface: a top-down pixel buffer of sheet colours (0x00RRGGBB) that the core
// writes directly and that windows show through a zero-copy QImage view.
#include <QImage>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace render {

// What SubEdge reports while it works: after each column the share done, at the end the time taken.
class SubEdgeEvents {
 public:
  virtual ~SubEdgeEvents() = default;
  virtual void Progress(int32_t lPosition) = 0;  // percent, 0-100
  virtual void Complete(int32_t lTimeMs) = 0;
};

class PixelBuffer {
 public:
  // Largest surface accepted: a 50-screen room at the largest zoom stays well below this.
  static constexpr int64_t kMaxPixels = int64_t{1} << 28;

  PixelBuffer() = default;
  PixelBuffer(int width, int height) { Create(width, height); }

  // Releases what the surface held and makes a fresh one of that size, every pixel 0 (black).
  // False (and an empty surface) for a size of 0 or less, one too large, or no memory.
  bool Create(int width, int height);
  // Releases the pixels; the surface is empty (0 x 0) afterwards.
  void CleanUp();
  // Copies the source rectangle of the picture into this surface at (0, 0); a negative width or height
  // means the surface's own. Clipped to both; the colours are kept as 0x00RRGGBB.
  void LoadPictureBlt(const QImage& source, int lSrcLeft = 0, int lSrcTop = 0, int lSrcWidth = -1,
                      int lSrcHeight = -1);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return pixels_.empty(); }
  int BytesPerScanLine() const { return 4 * width_; }
  // The bitmap header's fields of a 32-bit surface without a colour table.
  static constexpr int BITSPERPIXEL() { return 32; }
  static constexpr int DotsPerMeterX() { return 0; }
  static constexpr int DotsPerMeterY() { return 0; }
  static constexpr int ColorsUsed() { return 0; }
  // The pixels, the colour table and the 40-byte header with its one colour entry.
  int64_t DIBSize() const { return int64_t{BytesPerScanLine()} * height_ + 4 * ColorsUsed() + 44; }

  // Row 0 is the top row; pixel (x, y) is at index y * Width() + x.
  uint32_t* DIBSectionBitsPtr() { return pixels_.data(); }
  const uint32_t* DIBSectionBitsPtr() const { return pixels_.data(); }
  std::span<uint32_t> Pixels() { return pixels_; }
  std::span<const uint32_t> Pixels() const { return pixels_; }
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Outside the surface: reads give 0, writes do nothing.
  uint32_t Pixel(int x, int y) const { return Contains(x, y) ? pixels_[Index(x, y)] : 0; }
  void SetPixel(int x, int y, uint32_t color) {
    if (Contains(x, y)) pixels_[Index(x, y)] = color;
  }

  void Fill(uint32_t color);
  // Fills the rectangle with its top-left corner at (x, y), clipped to the surface.
  void FillRect(int x, int y, int width, int height, uint32_t color);
  // Inverts the three colour bytes of every pixel, keeping the top byte (the raster inversion
  // that turns the white-on-black tile sheet into the mask).
  void InvertRgb();

  // Copies this surface, from (srcLeft, srcTop), to dest at (destLeft, destTop). A negative width
  // or height means this surface's own. Clipped to both surfaces.
  void Render(PixelBuffer& dest, int destLeft, int destTop, int destWidth = -1, int destHeight = -1,
              int srcLeft = 0, int srcTop = 0) const;

  // Mirror the image top to bottom / left to right.
  void VFlip();
  void HFlip();
  // Edge filter, in place: each colour byte of every pixel outside the last column and the top row
  // becomes its difference from the same byte of the pixel one right and one up (the next row of a
  // bottom-up bitmap); the top byte is kept. Reports to `events` when given.
  void SubEdge(SubEdgeEvents* events = nullptr);

  // A QImage (Format_RGB32) over this buffer's memory: painting on it writes into the buffer. It is
  // valid until the next Create or CleanUp. Qt ignores the top byte of RGB32 pixels when it draws.
  QImage Image();
  // Read-only view; a QImage write to it detaches into a copy and leaves the buffer alone.
  QImage Image() const;

  // The 4bpp ripper: tiles unpacked to one byte a pixel (tile t, pixel (c, r) at 64t + 8r + c) and
  // a 16-colour tile palette.
  struct MetaTableResult {
    bool Ok = true;
    std::string Message;  // the message box text when not Ok
    int TilesInFile = 0;  // of the tiles ripped, how many from the first lie before the file's end
  };
  static constexpr const char* kMetaTableTitle = "cls4BPP Class";
  static constexpr int kMaxMetaTiles = 65536;
  // Reads noTiles 4bpp tiles at 0-based byte offset in the file; a short file reads as zeros. A
  // missing file or a count of 0 or less leaves the table as it was and returns the message.
  MetaTableResult CreateMetaTable(const std::filesystem::path& sFile, int64_t lOffset, int lNoTiles);
  // Palette entries 0-15 = entries 16 * ColorRow .. + 15 of the display palette. Kept in sheet
  // colours: the tiles are painted into sheet-colour buffers, so no swap is needed either way.
  // Entries past the palette's end (or a row outside 0-7 of a short palette) are black.
  void CreatePalette(int ColorRow, std::span<const uint32_t> displayPalette);
  // Paints meta-table tile idTile at (x, y) of dest in tile-palette entry 16 * idPalette + value.
  // A tile outside the table, or a palette entry outside the 16, paints nothing (false).
  bool RenderToDC(PixelBuffer& dest, int idTile, int idPalette, int x, int y) const;

  std::span<const uint8_t> MetaTable() const { return metaTable_; }
  const std::array<uint32_t, 16>& TilePalette() const { return tilePalette_; }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  std::vector<uint8_t> metaTable_;
  std::array<uint32_t, 16> tilePalette_{};
};

// The image surface of the tileset sheets and the tile previews is this pixel buffer.
using cDIBSection = PixelBuffer;

// Copies the source rectangle (sx, sy, sw, sh) of src onto dest, scaled to |dw| x |dh| by nearest
// neighbour. A negative dw mirrors left to right with x as the right-most column, a negative dh
// top to bottom with y as the bottom row. Source pixels outside src are skipped, destination
// pixels outside dest are clipped. With a mask (same geometry as src), pixels whose mask is white
// (any colour byte set) leave the destination unchanged.
void StretchBlt(PixelBuffer& dest, int x, int y, int dw, int dh, const PixelBuffer& src, int sx, int sy,
                int sw, int sh, const PixelBuffer* mask = nullptr);

}  // namespace render
