#pragma once
// The palette editor's preview: a 192 x 192 template of a figure standing, crouching and rolled into
// a ball, in 16 key colours, recoloured block by block with one palette line.
#include <QImage>
#include <array>
#include <cstdint>

namespace tables {

inline constexpr int kPreviewSize = 192;
using LineColors = std::array<uint32_t, 16>;  // 0x00RRGGBB

// Our own template: the first 16 pixels of the top row hold the key colours (key 0 is black, the
// colour at (2, 2)); every shape lies on the 4 x 4 block grid.
const QImage& PaletteTemplate();
LineColors TemplateColors(const QImage& templ);

// The template with its key row hidden and every 4 x 4 block whose top-left pixel is key colour k
// filled with line colour k.
QImage DrawPalettePreview(const QImage& templ, const LineColors& keys, const LineColors& line);

}  // namespace tables
