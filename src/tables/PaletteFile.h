#pragma once
// Palette files exchanged with outside tile editors: a header chosen by the "Palette Format" menu
// (TPL, YY-Chr or FaTilety), then red, green, blue byte triples, at most 256 of them.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

inline constexpr int kPaletteFileMaxColors = 256;
inline constexpr int kPaletteTypeNone = -1;

// Header and extension of an export by the menu's index (0 TPL, 1 YY-Chr, 2 FaTilety; any other
// index writes no header and no extension).
std::string_view PaletteFileHeader(int type);
std::string_view PaletteFileExtension(int type);

// The file's bytes: the header, then each colour's channels reduced to 5 bits and multiplied by 8.
// Colours are 0x00RRGGBB.
std::string BuildPaletteFile(int type, std::span<const uint32_t> colors);

// Bytes skipped before the triples, by the name's last four characters in upper case.
size_t PaletteFileHeaderSize(std::string_view fileName);

enum class PaletteFileStatus { Ok, Unreadable, NoColors };
struct PaletteFileRead {
  PaletteFileStatus status = PaletteFileStatus::Unreadable;
  std::vector<uint32_t> colors;  // the triples as read, at most 256; a trailing part triple is left out
};
// Reads the triples after the header's bytes (4 for a .tpl, 7 for a .fpl, whatever they hold); a file
// without one whole colour after them is refused.
PaletteFileRead ParsePaletteFile(std::string_view fileName, std::string_view bytes);
PaletteFileRead ReadPaletteFile(const std::filesystem::path& path);

// Writes the bytes whole through the safe whole-file write (a regular file or none, links followed,
// read-only refused); on failure the old file is left as it was and `error` says why ("is read-only").
bool WritePaletteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// The ROM path without its extension followed by the suffix made safe; empty when no
// ROM is open or when the name would leave the ROM's folder.
std::filesystem::path PaletteExportPath(const std::filesystem::path& romPath, std::string_view suffix);

}  // namespace tables
