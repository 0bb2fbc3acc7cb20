#pragma once
// The two fixed Mode 7 scenes without a window: where their graphics, palettes and tilemaps lie, the
// graphics and tilemap as decompressed with the room their compressed data takes, painting and
// picking tilemap cells, writing recompressed data back only where it fits, and the export file name.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/PixelBuffer.h"
#include "render/TileDrawers.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace tileset {

struct Mode7Scene {
  const char* Name;
  int32_t GraphicsPc;  // compressed: 256 tiles of 64 pixel bytes
  int32_t PalettePc;   // 128 raw SNES colours
  int32_t TilemapPc;   // compressed: a tile number a cell, 128 cells a row
};
inline constexpr std::array<Mode7Scene, 2> kMode7Scenes{{
    {"Title Screen", 0xA6000, 0x661E9, 0xB7C04},
    {"Samus's Ship", 0xAA82F, 0x665E9, 0xB7E69},
}};

inline constexpr int32_t kSceneGraphicsBytes = 0x4000;
inline constexpr int kSceneRowCells = 128;
inline constexpr int kSceneVisibleSide = 32;  // cells a row and a column the editor shows
inline constexpr int kSceneCellPixels = 8;

// Compressed data at a PC: its decompressed bytes (empty when it does not decompress) and the length of
// its compressed stream, end byte included.
struct CompressedData {
  std::vector<uint8_t> Bytes;
  int32_t CompressedLength = 0;
};
CompressedData ReadCompressed(shell::RomFile& rom, int32_t pc);

// The room a scene's data at `pc` may take when written again: up to the next scene's data of the same
// kind (the title's tilemap has $265 bytes before the ship's, its graphics $482F before the ship's);
// where none follows (the ship's), the length of the compressed data there now, 0 when it does not
// decompress. Data of another kind or nothing of the scenes' is measured by its compressed length alone.
int32_t SceneDataSpace(shell::RomFile& rom, int32_t pc);

// The 256 tiles (a short source reads as zeros) in the palette, 16 a row: 128 x 128 pixels.
render::PixelBuffer DrawSceneGraphics(std::span<const uint8_t> graphics, const render::Mode7Palette& palette);
// The shown part of the tilemap: cells 0-4095 (32 rows) at 8 pixels a cell into a 1024 x 256 picture;
// cells past the tilemap's end stay black.
render::PixelBuffer DrawSceneTilemap(std::span<const uint8_t> tilemap, const render::PixelBuffer& graphics);

// The cell under (x, y) of the tilemap picture, clamped into the part the editor shows (32 x 32 cells).
int SceneCellAt(double x, double y);
// Paints a cell; false (nothing changed) for a cell past the tilemap's end.
bool PaintSceneCell(std::vector<uint8_t>& tilemap, int cell, uint8_t tile);
// The tile of a cell; nothing past the tilemap's end.
std::optional<uint8_t> SceneCellTile(std::span<const uint8_t> tilemap, int cell);

enum class SceneWriteStatus { Written, TooLarge, CannotCompress, WriteFailed };
struct SceneWrite {
  SceneWriteStatus Status = SceneWriteStatus::WriteFailed;
  int32_t NewSize = 0;  // compressed
  int32_t Space = 0;
  bool OverSpace = false;  // larger than its space: written only because the user said so
};
// Compresses `raw` and writes it at `pc` in place of the data there. Data larger than SceneDataSpace is
// written only when `saveAnyway` (asked with the sizes) answers true; otherwise, and when the write is
// refused (it never grows the image), the image is left as it was.
SceneWrite WriteSceneData(shell::RomFile& rom, int32_t pc, std::span<const uint8_t> raw,
                          const std::function<bool(const SceneWrite&)>& saveAnyway);

// <ROM path without extension>_<name> ($<graphics PC, five hex digits>).GFX; empty with no image open.
std::filesystem::path SceneExportPath(const shell::ShellState& s, int scene);

}  // namespace tileset
