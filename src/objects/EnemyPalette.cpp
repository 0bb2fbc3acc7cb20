/*
 * Converts a species' 16-colour palette between the image's 15-bit words and 0x00RRGGBB sheet
 * colours, exchanges it with palette files, and draws the species' graphics tiles in it for the
 * preview. Reads and writes locate the palette through BankRecordPc, so a pointer whose 32 bytes
 * leave the bank's upper half is refused. The preview draws only tiles that fit in both the
 * picture and the image.
 */
#include "objects/EnemyPalette.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "render/SnesColor.h"
#include "render/TileDrawers.h"
#include "shell/Addresses.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"
#include "tables/PaletteFile.h"

namespace objects {

namespace {

std::optional<shell::RomFile> OpenImage(const shell::ShellState& s, shell::RomFile::Mode mode) {
  if (s.RomPath.empty()) return std::nullopt;
  return shell::RomFile::Open(s.RomPath, s.RomBase, mode);
}

constexpr int kPaletteBytes = 2 * kEnemyPaletteColors;

}  // namespace

std::optional<EnemyPaletteColors> ReadEnemyPalette(const shell::ShellState& s, uint8_t bank, uint16_t pointer) {
  const auto pc = BankRecordPc(bank, pointer, kPaletteBytes, shell::IsLargeRom(s));
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  if (!pc || !rom) return std::nullopt;
  EnemyPaletteColors colors{};
  for (int i = 0; i < kEnemyPaletteColors; ++i) {
    // Each five-bit component is multiplied by 8, so component 31 becomes channel 248, never 255.
    const render::SnesComponents c = render::SplitSNESColor(rom->ReadWord(*pc + 2 * i));
    colors[static_cast<size_t>(i)] =
        render::SheetRgb(static_cast<uint8_t>(c.R * 8), static_cast<uint8_t>(c.G * 8), static_cast<uint8_t>(c.B * 8));
  }
  return colors;
}

uint16_t EnemyPaletteWord(uint32_t color) {
  // Dividing by 8 drops each channel's low three bits: 255 and 248 both give 31, so a colour read
  // and written back keeps its word. Blue is at most 31 << 10, so bit 15 stays clear.
  const uint32_t r = ((color >> 16) & 0xFF) / 8, g = ((color >> 8) & 0xFF) / 8, b = (color & 0xFF) / 8;
  return static_cast<uint16_t>(r | (g << 5) | (b << 10));
}

SpeciesWrite WriteEnemyPalette(const shell::ShellState& s, uint8_t bank, uint16_t pointer,
                               const EnemyPaletteColors& colors) {
  const auto pc = BankRecordPc(bank, pointer, kPaletteBytes, shell::IsLargeRom(s));
  if (!pc) return SpeciesWrite::BadPointer;
  std::vector<uint8_t> bytes;
  for (uint32_t c : colors) {
    const uint16_t w = EnemyPaletteWord(c);
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  // Colours go out low byte first as one ranged write of 32 bytes.
  return shell::WriteImageRanges(s.RomPath, s.RomBase, {{*pc, bytes}}) ? SpeciesWrite::Ok : SpeciesWrite::Failed;
}

EnemyPaletteImport ImportEnemyPalette(const std::filesystem::path& path, EnemyPaletteColors& colors) {
  const tables::PaletteFileRead read = tables::ReadPaletteFile(path);
  if (read.status == tables::PaletteFileStatus::Unreadable) return EnemyPaletteImport::Unreadable;
  if (read.status != tables::PaletteFileStatus::Ok) return EnemyPaletteImport::NotAPalette;
  // E.g. a file of 10 colours replaces squares 0-9 only, and colours past the 16th are ignored.
  // The mask drops any bits above the RGB channels.
  const size_t n = std::min<size_t>(read.colors.size(), kEnemyPaletteColors);
  for (size_t i = 0; i < n; ++i) colors[i] = read.colors[i] & 0xFFFFFF;
  return EnemyPaletteImport::Ok;
}

std::filesystem::path EnemyPaletteExportPath(const shell::ShellState& s, std::string_view speciesId, int fileType) {
  // An id such as "ABC" or "12G4" gives an empty path.
  if (s.RomPath.empty() || speciesId.size() != 4) return {};
  for (char c : speciesId)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
  const std::string name = std::string(speciesId) + std::string(tables::PaletteFileExtension(fileType));
  return s.RomPath.parent_path() / name;
}

bool ExportEnemyPalette(const std::filesystem::path& path, int fileType, const EnemyPaletteColors& colors,
                        std::string* error) {
  // The file always holds kPaletteFileMaxColors entries: the 16 colours first, zeros after.
  std::vector<uint32_t> all(tables::kPaletteFileMaxColors, 0);
  std::copy(colors.begin(), colors.end(), all.begin());
  return tables::WritePaletteFile(path, tables::BuildPaletteFile(fileType, all), error);
}

// The top bit of size is dropped; e.g. $8400 gives $400 / 32 = 32 tiles.
int EnemyGraphicsTileCount(uint16_t size) { return (size % 0x8000) / 32; }

render::PixelBuffer DrawEnemyGraphics(const shell::ShellState& s, int32_t gfxPc, uint16_t size,
                                      const EnemyPaletteColors& colors) {
  render::PixelBuffer out(kEnemyPreviewWidth, kEnemyPreviewHeight);
  // Less than one whole 32-byte tile, or a negative offset, leaves the preview blank.
  if (size < 32 || gfxPc < 0) return out;
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  if (!rom) return out;
  render::TileColorSources sources;
  sources.ColorLabel1 = colors;
  // The count of image bytes that follow the file's leading RomBase - 1 bytes; a tile reaching
  // past it is not drawn.
  const int64_t imageBytes = rom->Length() - (rom->RomBase() - 1);
  const int n = EnemyGraphicsTileCount(size);
  // Tiles under the picture's lower edge would not be seen; stop there, and at the image's end.
  const int visible = 16 * ((kEnemyPreviewHeight + 7) / 8);
  for (int k = 0; k < std::min(n, visible); ++k) {
    const int64_t pc = int64_t{gfxPc} + 32 * k;
    if (pc + 32 > imageBytes) break;
    render::Draw4bppTileFromROM(*rom, pc, out, 8 * (k % 16), 8 * (k / 16), 8, sources);
  }
  return out;
}

}  // namespace objects
