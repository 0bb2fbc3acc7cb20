#pragma once
// Moving whole tileset parts between the image and files: the CRE and SCE graphics as .GFX files and
// the two tile tables as .TTB files (raw bytes, no header), and compressed graphics blocks named in
// special_gfx.txt or at an offset the user types. Every import is checked against the room the part
// it replaces has before anything is written.
#include <cstdint>
#include <filesystem>
#include <memory>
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

inline constexpr size_t kCreGraphicsFileSize = 0x3000;
inline constexpr size_t kCreTileTableFileSize = 2048;
inline constexpr size_t kMaxGraphicsFileSize = 0x10000;  // what one compressed block can hold

// " Tileset Editor" followed by nine spaces and the text (the caption's status form).
std::string TilesetStatus(std::string_view text);
// The refusals of files of the wrong size (the CRE sheet's has one space less).
inline constexpr const char* kInvalidCreSheet = " Tileset Editor        Invalid CRE Tile Sheet";
inline constexpr const char* kInvalidSceSheet = " Tileset Editor         Invalid SCE Tile Sheet";
inline constexpr const char* kInvalidCreTable = " Tileset Editor         Invalid CRE Tile Table";
inline constexpr const char* kInvalidSceTable = " Tileset Editor         Invalid SCE Tile Table";

// File names beside the image (the ROM path without its extension and the suffix); the CRE names carry
// the CRE set only when the image chooses CRE sets.
std::string CreGraphicsSuffix(bool creSetsEnabled, int creSetIndex);   // " CRE $xx.GFX" / " CRE.GFX"
std::string SceGraphicsSuffix(int tilesetIndex);                        // "_$xx.GFX"
std::string CreTileTableSuffix(bool creSetsEnabled, int creSetIndex);  // " CRE $xx.TTB" / " CRE.TTB"
std::string SceTileTableSuffix(int tilesetIndex);                       // " SCE $xx.TTB"
// The ROM path with the suffix, made safe; empty without an image or when it would leave its folder.
std::filesystem::path BesideImage(const shell::ShellState& s, std::string_view suffix);

// Decompresses the block at PC `pc` of the image and writes it whole to `path`. False (and the reason
// in `error`) when nothing decompresses there or the file cannot be written.
bool ExportCompressedBlock(const shell::ShellState& s, int64_t pc, const std::filesystem::path& path,
                           std::string& error);

// What an import did.
enum class ImportOutcome {
  Written,
  Invalid,       // the file's size is not one the part takes: nothing written
  TooLarge,      // more than one compressed block holds, or it does not compress into one
  Refused,       // the space check (or the old block's size) said no
  WriteFailed,
  Unreadable,
  ChangedElsewhere,  // another program saved the part since it was read here, and the user kept that
};

// "Import CRE Graphics" (kind 2, exactly $3000 bytes) and "Import SCE Graphics" (kind 3, 1 to 65536
// bytes): compressed, passed to the space check, written at `pc` when it allows. `caption` is the
// tileset editor's title, changed in place. With `kept` (what the tileset's load read of the part), the
// file goes over the part only while the image holds it as read, or when the user says to overwrite
// another program's save (shell/KeptRead.h).
ImportOutcome ImportTilesetGraphics(shell::ShellState& s, shell::ToolWindowState& windows,
                                    std::span<const uint8_t> file, int32_t pc, bool cre, std::string& caption,
                                    const std::shared_ptr<const shell::KeptRead>& kept = nullptr);

// Tile-table files: a CRE table must be exactly 2048 bytes; an SCE table may be of any size but 2048.
bool IsCreTileTableFile(size_t size);
bool IsSceTileTableFile(size_t size);
// The file's bytes over the start of the table; the table keeps its length.
void OverlaySceTileTable(std::vector<uint8_t>& table, std::span<const uint8_t> file);

// special_gfx.txt: each "'" opens a name that runs to the next "'"; then one character is skipped and
// the next six are the block's PC offset in hex (a non-hex character ends the number). A name left
// open at the end of the text is not listed.
struct SpecialGfxEntry {
  std::string Name;
  int32_t Offset = 0;
};
std::vector<SpecialGfxEntry> ParseSpecialGfxList(std::string_view text);
// The per-image copy Files/Custom/<image>/Data/special_gfx.txt when it exists and is not empty, else
// the one located in Files/Data; an empty list when neither is readable.
std::vector<SpecialGfxEntry> ReadSpecialGfxList(const shell::ShellState& s);

// "Import Graphics" of a special block at PC `offset`: the file compressed and written over the block
// there only when it is no longer than that block (so nothing after it is overwritten). `message` says
// what happened.
ImportOutcome ImportSpecialGraphics(shell::ShellState& s, std::span<const uint8_t> file, int32_t offset,
                                    std::string& message);

}  // namespace tileset
