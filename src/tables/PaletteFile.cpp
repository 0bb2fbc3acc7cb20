/*
 * Builds and parses the bytes of exchanged palette files and moves them to and from disk.
 * BuildPaletteFile puts the header chosen by type in front of the colour triples. ParsePaletteFile
 * decides the header size from the file name alone and reads the triples after it. ReadPaletteFile
 * and WritePaletteFile wrap a bounded read and a whole-file write, and PaletteExportPath names
 * exports beside the ROM.
 */
#include "tables/PaletteFile.h"

#include <algorithm>
#include <cctype>

#include "platform/WholeFile.h"
#include "shell/FileHelpers.h"

namespace tables {

namespace {
constexpr std::string_view kTplHeader("TPL\0", 4);
constexpr std::string_view kFplHeader("\x06" "FTP1.0", 7);

std::string UpperTail(std::string_view name) {
  // Names shorter than four characters are taken whole.
  std::string tail(name.substr(name.size() >= 4 ? name.size() - 4 : 0));
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail;
}
}  // namespace

std::string_view PaletteFileHeader(int type) {
  if (type == 0) return kTplHeader;
  if (type == 2) return kFplHeader;
  // Type 1 (.pal) and any unknown type have no header.
  return {};
}

std::string_view PaletteFileExtension(int type) {
  switch (type) {
    case 0: return ".tpl";
    case 1: return ".pal";
    case 2: return ".fpl";
    default: return {};
  }
}

std::string BuildPaletteFile(int type, std::span<const uint32_t> colors) {
  std::string bytes(PaletteFileHeader(type));
  const size_t n = std::min<size_t>(colors.size(), kPaletteFileMaxColors);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = colors[i];
    // Each channel loses its low three bits, so 0xFF becomes 0xF8; colours past the 256th are
    // dropped.
    for (int shift : {16, 8, 0}) bytes.push_back(static_cast<char>((((c >> shift) & 0xFF) / 8) * 8));
  }
  return bytes;
}

size_t PaletteFileHeaderSize(std::string_view fileName) {
  const std::string tail = UpperTail(fileName);
  if (tail == ".TPL") return kTplHeader.size();
  if (tail == ".FPL") return kFplHeader.size();
  return 0;
}

PaletteFileRead ParsePaletteFile(std::string_view fileName, std::string_view bytes) {
  PaletteFileRead r;
  // The header is skipped unread: other tile editors write their own bytes there.
  const size_t skip = PaletteFileHeaderSize(fileName);
  // Example: a .fpl of 7 + 8 bytes gives two colours and ignores the last two bytes. A file no
  // longer than its header gives NoColors.
  const size_t count = bytes.size() > skip ? std::min<size_t>((bytes.size() - skip) / 3, kPaletteFileMaxColors) : 0;
  if (count == 0) {
    r.status = PaletteFileStatus::NoColors;
    return r;
  }
  for (size_t i = 0; i < count; ++i) {
    const auto* t = reinterpret_cast<const unsigned char*>(bytes.data() + skip + 3 * i);
    r.colors.push_back((uint32_t{t[0]} << 16) | (uint32_t{t[1]} << 8) | t[2]);
  }
  r.status = PaletteFileStatus::Ok;
  return r;
}

PaletteFileRead ReadPaletteFile(const std::filesystem::path& path) {
  // A palette is at most 7 + 768 bytes; anything longer is read only that far.
  const shell::FileBytes file = shell::ReadFileBounded(path, 7 + 3 * kPaletteFileMaxColors, true);
  // A file that cannot be read keeps the default Unreadable status.
  if (!file.ok()) return {};
  return ParsePaletteFile(path.filename().string(), file.bytes);
}

bool WritePaletteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  const auto status = platform::WriteWholeFile(
      path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // error is filled only when a pointer is given.
  if (status != platform::WholeFileStatus::Ok && error) *error = platform::WholeFileProblem(status);
  return status == platform::WholeFileStatus::Ok;
}

std::filesystem::path PaletteExportPath(const std::filesystem::path& romPath, std::string_view suffix) {
  const std::filesystem::path path = shell::RomPathWithExtension(romPath, suffix);
  // A result whose folder differs from the ROM's folder is refused.
  if (path.empty() || path.parent_path() != romPath.parent_path()) return {};
  return path;
}

}  // namespace tables
