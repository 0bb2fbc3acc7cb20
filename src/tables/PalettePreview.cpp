/*
 * Builds the editor's preview figure from a table of boxes and recolours it for one palette line.
 * MakeTemplate paints key colours onto a grid of 4 x 4 blocks and stores the 16 keys along the top
 * row. TemplateColors reads those keys back, and DrawPalettePreview swaps each block's key for the
 * matching line colour.
 */
#include "tables/PalettePreview.h"

namespace tables {

namespace {

// Key colours: distinct on purpose, so each block maps to exactly one line colour.
constexpr std::array<QRgb, 16> kKeys = {
    0xFF000000, 0xFF800000, 0xFFFF0000, 0xFF008000, 0xFF00FF00, 0xFF000080, 0xFF0000FF, 0xFF808000,
    0xFFFFFF00, 0xFF008080, 0xFF00FFFF, 0xFF800080, 0xFFFF00FF, 0xFF808080, 0xFFC0C0C0, 0xFFFFFFFF};

struct Box {
  int x, y, w, h, key;  // in 4-pixel blocks
};

// Standing, crouching and as a ball, from the top: helmet, visor, shoulders, body, arm cannon, legs,
// boots. Later boxes paint over earlier ones.
constexpr Box kShapes[] = {
    // standing
    {5, 4, 6, 5, 2}, {6, 5, 4, 2, 10}, {7, 6, 2, 1, 4}, {3, 9, 10, 3, 1}, {5, 12, 6, 8, 7}, {6, 13, 4, 3, 8},
    {1, 11, 3, 8, 12}, {12, 11, 3, 7, 11}, {12, 18, 3, 2, 15}, {5, 20, 6, 2, 5}, {5, 22, 2, 14, 6},
    {9, 22, 2, 14, 6}, {5, 28, 2, 2, 9}, {9, 28, 2, 2, 9}, {4, 36, 4, 4, 13}, {9, 36, 4, 4, 13},
    {4, 40, 4, 1, 14}, {9, 40, 4, 1, 14},
    // crouching
    {21, 20, 6, 5, 2}, {22, 21, 4, 2, 10}, {23, 22, 2, 1, 4}, {19, 25, 10, 3, 1}, {21, 28, 6, 6, 7},
    {28, 27, 4, 3, 11}, {17, 27, 3, 6, 12}, {20, 34, 9, 3, 6}, {20, 37, 3, 3, 13}, {26, 37, 3, 3, 13},
    {20, 40, 9, 1, 14},
    // ball
    {37, 31, 6, 1, 3}, {36, 32, 8, 1, 3}, {35, 33, 10, 6, 3}, {36, 39, 8, 1, 3}, {37, 40, 6, 1, 3},
    {37, 33, 6, 6, 4}, {38, 34, 4, 4, 15}, {39, 35, 2, 2, 14},
};

QImage MakeTemplate() {
  QImage img(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
  img.fill(kKeys[0]);
  // Boxes are clipped to the 192 x 192 image.
  for (const Box& b : kShapes)
    for (int y = b.y * 4; y < (b.y + b.h) * 4 && y < kPreviewSize; ++y)
      for (int x = b.x * 4; x < (b.x + b.w) * 4 && x < kPreviewSize; ++x) img.setPixel(x, y, kKeys[b.key]);
  // Written last, so the key row overrides any box on the top row.
  for (int k = 0; k < 16; ++k) img.setPixel(k, 0, kKeys[k]);
  return img;
}

}  // namespace

const QImage& PaletteTemplate() {
  // Built on the first call and kept until the program ends.
  static const QImage templ = MakeTemplate();
  return templ;
}

LineColors TemplateColors(const QImage& templ) {
  LineColors keys{};
  // Alpha is masked off so keys compare equal to the masked block pixels.
  for (int k = 0; k < 16; ++k) keys[k] = templ.pixel(k, 0) & 0xFFFFFF;
  return keys;
}

QImage DrawPalettePreview(const QImage& templ, const LineColors& keys, const LineColors& line) {
  QImage img = templ.convertToFormat(QImage::Format_RGB32);
  // Each block takes its colour from its top-left pixel, so without hiding the key row the top
  // blocks would take keys 0, 4, 8 and 12. The hide colour comes from (2, 2), inside the same
  // first block.
  const QRgb hide = img.pixel(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 16; ++x) img.setPixel(x, y, hide);
  for (int by = 0; by + 4 <= img.height(); by += 4) {
    for (int bx = 0; bx + 4 <= img.width(); bx += 4) {
      const uint32_t px = img.pixel(bx, by) & 0xFFFFFF;
      // A pixel that matches no key keeps its own colour, made opaque.
      QRgb fill = 0xFF000000 | px;
      for (int k = 0; k < 16; ++k) {
        if (keys[k] == px) {
          fill = 0xFF000000 | line[k];
          break;
        }
      }
      for (int y = by; y < by + 4; ++y)
        for (int x = bx; x < bx + 4; ++x) img.setPixel(x, y, fill);
    }
  }
  return img;
}

}  // namespace tables
