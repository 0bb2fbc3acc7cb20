/*
 * Saves room and area pictures as bitmap files: it builds file paths beside the ROM, allocates
 * black RGB32 canvases, halves and OR-combines images, and writes an uncompressed 24-bit BMP one
 * row at a time. A failed allocation shows up as a null image, which OrInto ignores and WriteBmp
 * refuses.
 */
#include "tools/Bitmaps.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/WholeFile.h"
#include "shell/FileHelpers.h"

namespace tools {

namespace {

void PutLe(std::vector<char>& out, size_t at, uint32_t v, int bytes) {
  // Writes the low bytes of v least significant first: 54 over 4 bytes gives 36 00 00 00 in hex.
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::filesystem::path RoomBitmapPath(const std::filesystem::path& romPath, const std::string& roomText) {
  return shell::RomPathWithExtension(romPath, "_" + roomText + "_Room.bmp");
}

std::filesystem::path AreaBitmapPath(const std::filesystem::path& romPath, const std::string& areaText,
                                     const char* suffix) {
  // The first character of the area text is dropped, so "X12" gives "_12" plus the suffix; text of
  // one character or none gives an empty name.
  const std::string name = areaText.size() > 1 ? areaText.substr(1) : std::string();
  return shell::RomPathWithExtension(romPath, "_" + name + suffix);
}

QImage RoomBitmap(const QImage& canvas) {
  // The canvas goes to the top-left of a black image 2 pixels wider and taller.
  QImage out(canvas.width() + 2, canvas.height() + 2, QImage::Format_RGB32);
  if (out.isNull()) return out;
  out.fill(0);
  OrInto(out, canvas, 0, 0);
  return out;
}

QImage AreaBitmap(int scale) {
  // At scale 2 this is 16384 by 8192 pixels, over 500 MB in RGB32, so a null result has to be
  // expected.
  QImage out(8192 * scale, 4096 * scale, QImage::Format_RGB32);
  if (!out.isNull()) out.fill(0);
  return out;
}

QImage Halve(const QImage& imageAny) {
  const QImage image =
      imageAny.format() == QImage::Format_RGB32 ? imageAny : imageAny.convertToFormat(QImage::Format_RGB32);
  QImage out(image.width() / 2, image.height() / 2, QImage::Format_RGB32);
  if (out.isNull()) return out;
  // Keeps the top-left pixel of each 2x2 block without averaging; an odd last row or column is
  // dropped.
  for (int y = 0; y < out.height(); ++y) {
    const auto* s = reinterpret_cast<const QRgb*>(image.constScanLine(2 * y));
    auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) d[x] = s[2 * x];
  }
  return out;
}

void OrInto(QImage& dest, const QImage& srcAny, int x, int y) {
  if (dest.isNull() || srcAny.isNull()) return;
  const QImage src = srcAny.format() == QImage::Format_RGB32 ? srcAny : srcAny.convertToFormat(QImage::Format_RGB32);
  // Clipping to the destination means a negative or overhanging position writes only the overlap.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(dest.width(), x + src.width()), y1 = std::min(dest.height(), y + src.height());
  for (int row = y0; row < y1; ++row) {
    auto* d = reinterpret_cast<QRgb*>(dest.scanLine(row));
    const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(row - y));
    // Colour bits are ORed and the source alpha is ignored; into a black area this is a plain
    // copy.
    for (int col = x0; col < x1; ++col) d[col] |= s[col - x] & 0x00FFFFFF;
  }
}

bool WriteBmp(const std::filesystem::path& path, const QImage& image) {
  if (image.isNull() || path.empty()) return false;
  const auto w = static_cast<uint32_t>(image.width()), h = static_cast<uint32_t>(image.height());
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16.
  const uint32_t rowBytes = (w * 3 + 3) & ~3u;
  const uint64_t dataBytes = uint64_t{rowBytes} * h;
  // A file whose size would not fit the 32-bit size field is refused.
  if (dataBytes + 54 > 0xFFFFFFFFull) return false;
  std::vector<char> head(54, 0);
  head[0] = 'B';
  head[1] = 'M';
  PutLe(head, 2, static_cast<uint32_t>(dataBytes + 54), 4);
  PutLe(head, 10, 54, 4);
  PutLe(head, 14, 40, 4);
  PutLe(head, 18, w, 4);
  PutLe(head, 22, h, 4);  // bottom-up rows
  PutLe(head, 26, 1, 2);
  PutLe(head, 28, 24, 2);
  PutLe(head, 34, static_cast<uint32_t>(dataBytes), 4);
  PutLe(head, 38, 2835, 4);  // 72 dpi
  PutLe(head, 42, 2835, 4);
  const QImage src = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  // Row by row: an area picture is hundreds of megabytes, too much to hold twice.
  const auto fill = [&](const platform::WholeFileSink& sink) {
    if (!sink(std::span(reinterpret_cast<const uint8_t*>(head.data()), head.size()))) return false;
    std::vector<uint8_t> row(rowBytes, 0);
    for (int y = static_cast<int>(h) - 1; y >= 0; --y) {
      const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
      for (uint32_t x = 0; x < w; ++x) {
        // Pixels are stored blue, green, red; the padding bytes at the end of each row stay zero.
        row[3 * x] = static_cast<uint8_t>(qBlue(s[x]));
        row[3 * x + 1] = static_cast<uint8_t>(qGreen(s[x]));
        row[3 * x + 2] = static_cast<uint8_t>(qRed(s[x]));
      }
      if (!sink(row)) return false;
    }
    return true;
  };
  // True only when the writer reports success; a false from the sink stops the write.
  return platform::WriteWholeFileBy(path, fill) == platform::WholeFileStatus::Ok;
}

}  // namespace tools
