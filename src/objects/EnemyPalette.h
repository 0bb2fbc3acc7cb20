#pragma once
// A species' 16-colour palette at <AI bank>:<palette pointer>, its exchange with palette files, and the
// graphics preview drawn in it. Colours are sheet colours (0x00RRGGBB); colours from the image have
// channels of component x 8, imported ones keep the file's bytes until they are saved.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "objects/EnemySpecies.h"
#include "render/PixelBuffer.h"
#include "shell/ShellState.h"

namespace objects {

inline constexpr int kEnemyPaletteColors = 16;
using EnemyPaletteColors = std::array<uint32_t, kEnemyPaletteColors>;

// Colour i is the word at pointer + 2i; bit 15 is ignored. No value when the 32 bytes do not lie in
// the bank's upper half or the image cannot be read.
std::optional<EnemyPaletteColors> ReadEnemyPalette(const shell::ShellState& s, uint8_t bank, uint16_t pointer);
// Each channel / 8, bit 15 clear.
uint16_t EnemyPaletteWord(uint32_t color);
SpeciesWrite WriteEnemyPalette(const shell::ShellState& s, uint8_t bank, uint16_t pointer,
                               const EnemyPaletteColors& colors);

enum class EnemyPaletteImport { Ok, Unreadable, NotAPalette };
// The file's first colours replace the first squares; only whole triples count, so a short file
// changes fewer squares and the rest keep their colours.
EnemyPaletteImport ImportEnemyPalette(const std::filesystem::path& path, EnemyPaletteColors& colors);

// The file an export writes: the ROM's folder, the species id (exactly four hex digits) and the type's
// extension. Empty for any other id or when no image is open.
std::filesystem::path EnemyPaletteExportPath(const shell::ShellState& s, std::string_view speciesId, int fileType);
// The 16 colours then 240 black ones, under the type's header; the file is replaced whole.
bool ExportEnemyPalette(const std::filesystem::path& path, int fileType, const EnemyPaletteColors& colors,
                        std::string* error = nullptr);

// Tiles the preview draws for a graphics size: (size mod $8000) / 32.
int EnemyGraphicsTileCount(uint16_t size);
inline constexpr int kEnemyPreviewWidth = 132, kEnemyPreviewHeight = 52;
// The 132 x 52 preview: tile k at (8 (k mod 16), 8 (k div 16)), value v > 0 in colour v, 0 black.
// Only tiles wholly inside the image are read. Empty surface when the image cannot be read.
render::PixelBuffer DrawEnemyGraphics(const shell::ShellState& s, int32_t gfxPc, uint16_t size,
                                      const EnemyPaletteColors& colors);

}  // namespace objects
