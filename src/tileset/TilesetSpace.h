#pragma once
// Before the tileset editor writes a recompressed tileset part back in place, the check says whether
// it fits the space tileset_entries.txt gives its address, asks alert 4 when it does not, and puts the
// sizes in the tileset editor's caption.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace shell {
struct ShellState;
struct ToolWindowState;
}  // namespace shell

namespace tileset {

// The parts, by the numbers alert 4 and the captions use.
enum TilesetPartKind : uint8_t {
  kCreTilesetTable = 0,
  kSceTilesetTable = 1,
  kCreTilesetGraphics = 2,
  kSceTilesetGraphics = 3,
  kTilesetPalette = 4,
  // Alert 4 also asks for the Mode 7 scenes' parts (no caption of the tileset editor goes with them).
  kMode7SceneTilemap = 5,
  kMode7SceneGraphics = 6,
};

// What tileset_entries.txt says of an address. Lines end with CR LF, LF or CR; a line beginning with a
// single quote is a comment; the others begin with six hex digits (compared as numbers, as the level
// list's lines are). The limit is the next line's address after the address's own line (0 when that
// line is a comment, not six hex digits, or missing), or, for an address that is not listed, the last
// listed address.
struct TilesetEntrySpace {
  bool Listed = false;
  int32_t Limit = 0;
  int64_t Space = 0;  // Limit - address; 0 or less for an unlisted address past the last entry
};
TilesetEntrySpace LookupTilesetEntry(std::string_view text, int32_t address);

struct TilesetSpaceResult {
  bool Write = false;          // the caller writes the compressed part
  bool Asked = false;          // alert 4 was shown
  int64_t Space = 0;
  int32_t OldCompressedSize = 0;  // measured only when the user cancelled
};

// newCompressedSize: bytes the caller has just compressed (0 writes nothing and changes no caption).
// address: the part's PC offset. caption: the tileset editor's title, changed in place (kind 1 appends
// its text, the other kinds replace it, any other kind leaves it); TilesetCaptionAge restarts whenever
// it is set. Reads Located.TilesetEntriesPath, RomPath and RomBase; alert 4 is never suppressible.
TilesetSpaceResult CheckTilesetSpace(shell::ShellState& s, shell::ToolWindowState& windows,
                                     int32_t newCompressedSize, int32_t address, uint8_t kind,
                                     std::string& caption);

}  // namespace tileset
