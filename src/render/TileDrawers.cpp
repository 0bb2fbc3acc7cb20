/*
 * Tile painting for the editors. The image-reading forms fetch the raw tile bytes, decode them and
 * pass the pixels to PaintTile, which maps each value through TileSourceColor; the ShellState
 * forms only open the image first. Mode 7 tiles instead take a 128-entry palette, built from the
 * display palette or from the image.
 */
#include "render/TileDrawers.h"


#include "render/SnesColor.h"

namespace render {

void PaintTile(PixelBuffer& dest, int x, int y, const TilePixels& px, int colorSource,
               const TileColorSources& colors, TileDepth depth) {
  for (int i = 0; i < 64; ++i) {
    // i & 7 is the column and i / 8 the row, so pixel 9 lands at (x + 1, y + 1).
    dest.SetPixel(x + (i & 7), y + i / 8, TileSourceColor(colors, colorSource, px[i], depth));
  }
}

void Draw4bppTileFromROM(shell::RomFile& rom, int64_t pc, PixelBuffer& dest, int x, int y, int colorSource,
                         const TileColorSources& colors) {
  std::array<uint8_t, 32> bytes{};
  rom.Read(pc, bytes);
  PaintTile(dest, x, y, Decode4bppTile(bytes), colorSource, colors, TileDepth::Bpp4);
}

bool Draw4bppTileFromROM(const shell::ShellState& shell, int64_t pc, PixelBuffer& dest, int x, int y,
                         int colorSource, const TileColorSources& colors) {
  // The image is opened anew on every call, once per tile drawn.
  auto rom = shell::RomFile::Open(shell.RomPath, shell.RomBase);
  if (!rom) return false;
  Draw4bppTileFromROM(*rom, pc, dest, x, y, colorSource, colors);
  return true;
}

void Draw2bppTileFromROM(shell::RomFile& rom, int64_t pc, PixelBuffer& dest, int x, int y, int colorSource,
                         const TileColorSources& colors) {
  std::array<uint8_t, 16> bytes{};
  rom.Read(pc, bytes);
  PaintTile(dest, x, y, Decode2bppTile(bytes), colorSource, colors, TileDepth::Bpp2);
}

bool Draw2bppTileFromROM(const shell::ShellState& shell, int64_t pc, PixelBuffer& dest, int x, int y,
                         int colorSource, const TileColorSources& colors) {
  auto rom = shell::RomFile::Open(shell.RomPath, shell.RomBase);
  if (!rom) return false;
  Draw2bppTileFromROM(*rom, pc, dest, x, y, colorSource, colors);
  return true;
}

Mode7Palette BuildMode7Palette(int64_t palettePc, std::span<const uint32_t> displayPalette,
                               shell::RomFile* rom) {
  Mode7Palette palette{};
  // Offset 0 means no palette in the image: the display palette is copied, and entries past its
  // length keep 0 (black).
  if (palettePc == 0) {
    for (size_t i = 0; i < palette.size() && i < displayPalette.size(); ++i) palette[i] = displayPalette[i];
    return palette;
  }
  // With no image to read from, the palette stays all black.
  if (!rom) return palette;
  std::array<uint8_t, 256> bytes{};
  rom->Read(palettePc, bytes);
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = SNEStoPCColor(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return palette;
}

void PaintMode7Tile(PixelBuffer& dest, int x, int y, const TilePixels& px, const Mode7Palette& palette) {
  // The surface takes sheet colours, so the palette's colours go in as they are.
  for (int i = 0; i < 64; ++i) dest.SetPixel(x + (i & 7), y + i / 8, palette[px[i] & 0x7F]);
}

}  // namespace render
