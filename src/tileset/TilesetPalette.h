#pragma once
// The tileset editor's palette frame without widgets: the 128 colours being edited (0x00RRGGBB),
// the two 16-colour holders and what each drop between the grid, the rows and the holders does, the
// hex box's rounding, and saving and exchanging the palette.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {
class KeptRead;
struct ShellState;
struct ToolWindowState;
}  // namespace shell

namespace tileset {

inline constexpr int kEditColors = 128;
using EditColors = std::array<uint32_t, kEditColors>;
using HolderColors = std::array<uint32_t, 16>;

// The colour of three 5-bit components (each channel component x 8).
constexpr uint32_t ColorOfComponents(int r, int g, int b) {
  return (uint32_t(r & 31) << 19) | (uint32_t(g & 31) << 11) | (uint32_t(b & 31) << 3);
}
// The hex box's six characters RRGGBB: each channel v with 0 < v < 252 gains 4, then every channel is
// rounded down to a multiple of 8. Nothing for fewer than six hex digits.
std::optional<uint32_t> ColorOfHexText(std::string_view text);
// RRGGBB, upper case.
std::string HexTextOfColor(uint32_t color);

// Where a drop lands.
enum class PaletteTarget { Grid, Holder1, Holder2, RowButton };

struct PaletteDropState {
  EditColors& Colors;
  HolderColors& Holder1;
  HolderColors& Holder2;
  int& Selected;  // 0-127
  // The colour the scroll bars show (the selected colour once rounded).
  uint32_t BarsColor = 0;
};
// A drop of a drag item of `kind` (with item `index`) on `target` at cell `cell` (grid 0-127, holder
// 0-15, row button 0-7; a holder button drops as on its holder). Cells and indexes are clamped. True
// when something changed; kinds a target does not take change nothing.
bool ApplyPaletteDrop(PaletteDropState& state, PaletteTarget target, int cell, uint8_t kind, int16_t index);

// The 128 colours as 256 bytes of SNES colours, colour i little-endian at 2i.
std::vector<uint8_t> SnesPaletteBytes(std::span<const uint32_t> colors);

enum class PaletteSaveOutcome { Written, Refused, TooLarge, WriteFailed, ChangedElsewhere };
// "Save Palette": compressed, passed to the space check (kind 4) and written at `pc` when it allows.
// When WriteFailed, `why` (if given) says what kept it from the image. With `kept` (what the tileset's
// load read of the palette), written only while the file holds it as read; else the user is asked
// (shell/KeptRead.h), and Cancel (ChangedElsewhere) writes nothing.
PaletteSaveOutcome SaveTilesetPalette(shell::ShellState& s, shell::ToolWindowState& windows,
                                      std::span<const uint32_t> colors, int32_t pc, std::string& caption,
                                      std::string* why = nullptr,
                                      const std::shared_ptr<const shell::KeptRead>& kept = nullptr);

// The export's bytes: the header of the menu's type, the 128 colours as red, green, blue bytes as they
// are, then 128 triples of zeros.
std::string TilesetPaletteFileBytes(int type, std::span<const uint32_t> colors);
// An import: the file's colours over the first 128 colours; colours the file lacks keep their value.
// False (and why in `error`) when the file gives no colour.
bool ReadTilesetPaletteFile(const std::filesystem::path& path, EditColors& colors, std::string& error);

}  // namespace tileset
