#pragma once
// Painting single 8x8 tiles into a surface: 4bpp and 2bpp tiles from the image in the colours of
// a colour source, and Mode 7 tiles in a 128-colour palette. The map, enemy, message,
// tile-table and Mode 7 editors use these; room drawing goes through the tile sheets instead.
#include <array>
#include <cstdint>
#include <span>

#include "render/PixelBuffer.h"
#include "render/SnesTile.h"
#include "render/TileColorSources.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace render {

// Pixel (c, r) goes to (x + c, y + r), clipped to the surface.
void PaintTile(PixelBuffer& dest, int x, int y, const TilePixels& px, int colorSource,
               const TileColorSources& colors, TileDepth depth);

// Read the 32 (16) tile bytes at the PC offset (past the image's end they read as 0) and paint
// them. The ShellState forms open the image at RomPath for the one read; false (nothing painted)
// when it cannot be opened.
void Draw4bppTileFromROM(shell::RomFile& rom, int64_t pc, PixelBuffer& dest, int x, int y, int colorSource,
                         const TileColorSources& colors);
bool Draw4bppTileFromROM(const shell::ShellState& shell, int64_t pc, PixelBuffer& dest, int x, int y,
                         int colorSource, const TileColorSources& colors);
void Draw2bppTileFromROM(shell::RomFile& rom, int64_t pc, PixelBuffer& dest, int x, int y, int colorSource,
                         const TileColorSources& colors);
bool Draw2bppTileFromROM(const shell::ShellState& shell, int64_t pc, PixelBuffer& dest, int x, int y,
                         int colorSource, const TileColorSources& colors);

using Mode7Palette = std::array<uint32_t, 128>;
// Palette PC offset 0: entries 0-127 of the display palette (black past a short palette's end).
// Otherwise the 128 SNES colours at that PC offset of the image, each channel component x 8;
// rom may then not be null.
Mode7Palette BuildMode7Palette(int64_t palettePc, std::span<const uint32_t> displayPalette,
                               shell::RomFile* rom);
void PaintMode7Tile(PixelBuffer& dest, int x, int y, const TilePixels& px, const Mode7Palette& palette);

}  // namespace render
