/*
 * Moves tileset graphics between the image and files beside it: it builds the file names, exports
 * a decompressed block, and imports CRE and SCE sheets and special blocks. Both imports follow the
 * same order: size checks, compression into a `kDecompressBufferSize` buffer, a room check, then
 * `WriteCompressed`. The room check is `CheckTilesetSpace` for tileset parts and the old block's
 * compressed length for special blocks. Every refusal before the write leaves the image untouched
 * and is reported as an `ImportOutcome` with caption or message text. It also parses
 * `special_gfx.txt` into name and offset pairs.
 */
#include "tileset/GraphicFiles.h"

#include <algorithm>
#include <cctype>

#include "shell/CompressionBridge.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/RuntimeFolders.h"
#include "shell/ShellState.h"
#include "tables/PaletteFile.h"
#include "tileset/TilesetSpace.h"

namespace tileset {

std::string TilesetStatus(std::string_view text) {
  return " Tileset Editor         " + std::string(text);
}

namespace {

// The index is clamped to 0-255 so the result always has two digits: 300 gives "FF" and -1 gives
// "00".
std::string Hex2(int v) {
  return shell::HexPad(static_cast<uint32_t>(std::clamp(v, 0, 0xFF)), 2);
}

// Empty when written; else what kept the bytes from the image. With `kept`, written only while the file
// holds what was read there, or when the user says to overwrite another program's save; `cancelled`
// tells the Cancel.
std::string WriteCompressed(shell::ShellState& s, int64_t pc, std::span<const uint8_t> bytes,
                            const std::shared_ptr<const shell::KeptRead>& kept = nullptr, bool* cancelled = nullptr) {
  std::string why;
  // `SaveOverKeptRead` decides when to call this and with which expectation. The lambda leaves any
  // refusal in `why` and returns whether the batch found the image changed by another program.
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    shell::ImageWriteBatch batch(s.RomPath);  // ended here, so that its refusal is this save's to tell
    batch.Expect(expect);
    const bool written = shell::WriteImageRanges(s.RomPath, s.RomBase, {{pc, bytes}});
    // `batch.Finish()` is evaluated before `written`, so the batch is ended even when the write
    // failed.
    why = batch.Finish() && written ? std::string() : shell::SaveRefusal(batch, s.RomPath);
    return batch.ChangedElsewhere();
  };
  const bool saved = shell::SaveOverKeptRead(s.alerts, s.RomPath, kept, save);
  if (cancelled) *cancelled = !saved;
  // When `SaveOverKeptRead` did not save, `why` may still be empty, so this fixed text is what the
  // caller reports.
  return saved ? why : "another program saved it since it was read here";
}

}  // namespace

// For example, `CreGraphicsSuffix(true, 5)` gives " CRE $05.GFX", and with sets off it gives "
// CRE.GFX" whatever the index.
std::string CreGraphicsSuffix(bool creSetsEnabled, int creSetIndex) {
  return creSetsEnabled ? " CRE $" + Hex2(creSetIndex) + ".GFX" : " CRE.GFX";
}
std::string SceGraphicsSuffix(int tilesetIndex) {
  return "_$" + Hex2(tilesetIndex) + ".GFX";
}
std::string CreTileTableSuffix(bool creSetsEnabled, int creSetIndex) {
  return creSetsEnabled ? " CRE $" + Hex2(creSetIndex) + ".TTB" : " CRE.TTB";
}
std::string SceTileTableSuffix(int tilesetIndex) {
  return " SCE $" + Hex2(tilesetIndex) + ".TTB";
}

// The path is built by the palette export helper, so every file beside the image is named the same
// way.
std::filesystem::path BesideImage(const shell::ShellState& s, std::string_view suffix) {
  return tables::PaletteExportPath(s.RomPath, suffix);
}

bool ExportCompressedBlock(const shell::ShellState& s, int64_t pc, const std::filesystem::path& path,
                           std::string& error) {
  if (path.empty()) {
    error = "no file name beside the image";
    return false;
  }
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) {
    error = "the image could not be read";
    return false;
  }
  // A block that decompresses to zero bytes is reported the same as one that does not decompress.
  const std::vector<uint8_t> bytes = shell::DecompressFromImage(*rom, pc);
  if (bytes.empty()) {
    error = "nothing decompresses at PC $" + shell::HexPad(static_cast<uint32_t>(pc), 6);
    return false;
  }
  if (!shell::WriteFileWhole(path, std::span<const uint8_t>(bytes))) {
    error = "the file could not be written";
    return false;
  }
  return true;
}

ImportOutcome ImportTilesetGraphics(shell::ShellState& s, shell::ToolWindowState& windows,
                                    std::span<const uint8_t> file, int32_t pc, bool cre, std::string& caption,
                                    const std::shared_ptr<const shell::KeptRead>& kept) {
  // A CRE file must be exactly 0x3000 (12288) bytes, and an SCE file only non-empty. A 12289-byte
  // CRE file is Invalid, so only SCE files can reach the size cap below.
  if (cre ? file.size() != kCreGraphicsFileSize : file.empty()) {
    caption = cre ? kInvalidCreSheet : kInvalidSceSheet;
    return ImportOutcome::Invalid;
  }
  if (file.size() > kMaxGraphicsFileSize) {
    caption = TilesetStatus("SCE Tile Sheet Not Imported: larger than 65536 bytes");
    return ImportOutcome::TooLarge;
  }
  std::vector<uint8_t> compressed(shell::kDecompressBufferSize);
  // `CompressData` returns the compressed length, and zero or less when the data does not fit one
  // block.
  const int32_t size = shell::CompressData(file, compressed);
  if (size <= 0) {
    caption = TilesetStatus(std::string(cre ? "CRE" : "SCE") + " Tile Sheet Not Imported: it does not compress into one block");
    return ImportOutcome::TooLarge;
  }
  const uint8_t kind = cre ? kCreTilesetGraphics : kSceTilesetGraphics;
  // `CheckTilesetSpace` writes its own refusal into `caption`.
  if (!CheckTilesetSpace(s, windows, size, pc, kind, caption).Write) return ImportOutcome::Refused;
  bool cancelled = false;
  if (const std::string why = WriteCompressed(
          s, pc, std::span<const uint8_t>(compressed.data(), static_cast<size_t>(size)), kept, &cancelled);
      !why.empty()) {
    caption = TilesetStatus("Graphics Not Saved: " + why);
    // `cancelled` is set only when the save over the kept read did not happen, which is reported
    // as ChangedElsewhere rather than as a failed write.
    return cancelled ? ImportOutcome::ChangedElsewhere : ImportOutcome::WriteFailed;
  }
  return ImportOutcome::Written;
}

bool IsCreTileTableFile(size_t size) {
  return size == kCreTileTableFileSize;
}
bool IsSceTileTableFile(size_t size) {
  // Any size other than 2048 counts as SCE, including 0.
  return size != kCreTileTableFileSize;
}

void OverlaySceTileTable(std::vector<uint8_t>& table, std::span<const uint8_t> file) {
  // At most the table's length is copied. A 100-byte file over a 4096-byte table replaces the
  // first 100 bytes and leaves the rest, and a longer file is cut off.
  std::copy_n(file.begin(), std::min(file.size(), table.size()), table.begin());
}

std::vector<SpecialGfxEntry> ParseSpecialGfxList(std::string_view text) {
  std::vector<SpecialGfxEntry> list;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\'') {
      ++i;
      continue;
    }
    const size_t close = text.find('\'', i + 1);
    if (close == std::string_view::npos) break;  // a name left open ends the list
    SpecialGfxEntry e;
    e.Name = std::string(text.substr(i + 1, close - i - 1));
    // For "'Title' 0A1B2C", the name is "Title", the space after the closing quote is skipped, and
    // the offset is 0x0A1B2C. With "'X'=12;" the offset is 0x12, because ';' stops the digits.
    const size_t digits = close + 2;  // one separator skipped
    for (size_t d = digits; d < digits + 6 && d < text.size() && std::isxdigit(static_cast<unsigned char>(text[d])); ++d)
      e.Offset = e.Offset * 16 + (std::isdigit(static_cast<unsigned char>(text[d])) ? text[d] - '0' : (std::toupper(static_cast<unsigned char>(text[d])) - 'A' + 10));
    list.push_back(std::move(e));
    // Scanning resumes six characters past the digit start even when the number ended early, so a
    // quote inside those six characters does not open a name.
    i = std::min(text.size(), digits + 6);
  }
  return list;
}

std::vector<SpecialGfxEntry> ReadSpecialGfxList(const shell::ShellState& s) {
  // The located copy (the image's own when it has one); an empty or unreadable one gives way to the
  // program's.
  const std::filesystem::path program = shell::RuntimeFolderPath(s, shell::RuntimeFolder::Data) / "special_gfx.txt";
  // The first path that reads as non-empty wins, even if it parses to no entries. Empty paths are
  // skipped.
  for (const std::filesystem::path& path : {s.Located.SpecialGfxPath, program}) {
    if (path.empty()) continue;
    const shell::FileBytes file = shell::ReadFileBounded(path, shell::kTextFileMaxBytes);
    if (file.ok() && !file.bytes.empty()) return ParseSpecialGfxList(file.bytes);
  }
  return {};
}

ImportOutcome ImportSpecialGraphics(shell::ShellState& s, std::span<const uint8_t> file, int32_t offset,
                                    std::string& message) {
  if (file.empty()) {
    message = "Special Graphics Not Imported: the file is empty";
    return ImportOutcome::Invalid;
  }
  if (file.size() > kMaxGraphicsFileSize) {
    message = "Special Graphics Not Imported: larger than 65536 bytes";
    return ImportOutcome::TooLarge;
  }
  std::vector<uint8_t> compressed(shell::kDecompressBufferSize);
  const int32_t size = shell::CompressData(file, compressed);
  if (size <= 0) {
    message = "Special Graphics Not Imported: it does not compress into one block";
    return ImportOutcome::TooLarge;
  }
  // The block it replaces sets the room: its compressed length, end marker included.
  int32_t oldSize = 0;
  {
    // The scope is closed at the end of this block, before the write below.
    shell::LunarFileScope scope(s.RomPath);
    if (!scope.IsOpen()) {
      message = "Special Graphics Not Imported: the image could not be read";
      return ImportOutcome::Unreadable;
    }
    // `offset` is relative to the image base, so the block is looked up at `RomBase + offset`.
    oldSize = shell::GetCompressedSize(int64_t{s.RomBase} + offset);
  }
  const std::string at = "PC $" + shell::HexPad(static_cast<uint32_t>(offset), 6);
  if (oldSize <= 0) {
    message = "Special Graphics Not Imported: no compressed block at " + at;
    return ImportOutcome::Refused;
  }
  // Equal sizes are allowed. For example, new 1200 against old 1180 is refused and reported as
  // "Compressed Size 1200 > Old Size 1180".
  if (size > oldSize) {
    message = "Special Graphics Not Imported: Compressed Size " + std::to_string(size) + " > Old Size " +
              std::to_string(oldSize);
    return ImportOutcome::Refused;
  }
  // No kept read is passed here, so this write has no changed-elsewhere outcome.
  if (const std::string why =
          WriteCompressed(s, offset, std::span<const uint8_t>(compressed.data(), static_cast<size_t>(size)));
      !why.empty()) {
    message = "Special Graphics Not Imported: " + why;
    return ImportOutcome::WriteFailed;
  }
  message = "Special Graphics imported at " + at + " (" + std::to_string(size) + " of " + std::to_string(oldSize) +
            " bytes)";
  return ImportOutcome::Written;
}

}  // namespace tileset
