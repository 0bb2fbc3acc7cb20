#pragma once
// Editing the current tileset's tile tables: the open 16x16 tile's four quarters, where its entry lies
// in the CRE or SCE table, the selection's keys and range, drops on the quarters, and saving both
// tables back into the image.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/TilesetSheets.h"

namespace shell {
class KeptRead;
struct ShellState;
struct ToolWindowState;
}  // namespace shell

namespace tileset {

// One 8x8 quarter of a 16x16 tile, as the game's tile word holds it.
struct QuarterFields {
  uint16_t Tile = 0;  // 0-$3FF
  uint8_t Palette = 0;  // 0-7
  bool Priority = false;
  bool HFlip = false;
  bool VFlip = false;
  bool operator==(const QuarterFields&) const = default;
};
using OpenTile = std::array<QuarterFields, 4>;  // top-left, top-right, bottom-left, bottom-right

QuarterFields UnpackTileWord(uint16_t word);
// The tile number is cut to its 10 bits and the palette to 3, so nothing spills into the other fields.
uint16_t PackTileWord(const QuarterFields& q);

// Cells of the tile-table picture the selection may reach: 768 on area 6 (the CRE band is hidden),
// else 1024.
int SelectionCount(bool area6);

enum class TableKind : uint8_t { Cre, Sce };
struct EntryPlace {
  TableKind Table = TableKind::Cre;
  size_t Offset = 0;  // byte offset of the 8-byte entry in its table
};
// Where the entry of picture cell `cell` lies: on area 6 cell n is SCE entry n; else cells below 256
// are CRE entries and the rest SCE entry cell - 256. Nothing when the cell is out of range or its entry
// lies past the end of the table as decompressed (the SCE table is addressed up to 768 entries).
std::optional<EntryPlace> LocateEntry(const render::TilesetSheets& sheets, int cell, bool area6);

std::optional<OpenTile> LoadOpenTile(const render::TilesetSheets& sheets, int cell, bool area6);
// Writes the four words into the cell's entry; false (nothing written) when the cell has none.
bool StoreOpenTile(render::TilesetSheets& sheets, int cell, bool area6, const OpenTile& tile);

// The selection after an arrow key (virtual-key codes 37-40) among `count` cells, 32 a row; any other
// key leaves it.
int MoveSelection(int selection, int virtualKey, int count);

// The drop on quarter q of an item of the given kind: a sheet tile (255) or a palette row (0-7).
struct DropOptions {
  bool Copy16x16Tiles = false;  // "Copy 16x16 Tiles"
  bool Palettes16x16 = false;   // "16x16 Palettes"
  bool SheetPalettes = false;   // "Copy Tilesheet Palettes"
  int SheetRow = 0;             // the graphic sheet's display row
  bool Tileset1A = false;       // the sheet shows no CRE tiles (tileset $1A)
};
// A 2 x 2 drop takes the four tiles the sheet shows in that block, also where it spans the SCE and CRE
// parts of the sheet. Returns true when a quarter changed; other kinds change nothing.
bool ApplyDrop(OpenTile& tile, int q, uint8_t kind, int16_t index, const DropOptions& options);

// What saving the two tables did, for each: written, refused by the space check, too large for the
// compressor, not written, none to write, or held back at the question about another program's save.
enum class TableSaveOutcome { Written, Refused, TooLarge, WriteFailed, NoTable, ChangedElsewhere };
struct TileTablesSaveResult {
  TableSaveOutcome Cre = TableSaveOutcome::NoTable;
  TableSaveOutcome Sce = TableSaveOutcome::NoTable;
};

// Compresses each table, asks the space check (CRE kind 0, then SCE kind 1, the SCE report appended to
// the caption) and writes it in place at its PC. Each table goes on its own: one refused or too large
// writes nothing of itself and leaves the other's write alone. An empty table is not written. A table
// that the compressor cannot take or the image does not take shows "Not Saved" and why in its part of
// the caption, never a size report. With `kept` (what the tileset's load read of the tables), the
// writes go down only while the file holds the tables as read; else the user is asked (shell/KeptRead.h)
// and Cancel writes neither.
TileTablesSaveResult SaveTileTables(shell::ShellState& s, shell::ToolWindowState& windows,
                                    const render::TilesetSheets& sheets, int32_t creTablePc, int32_t sceTablePc,
                                    std::string& caption, const std::shared_ptr<const shell::KeptRead>& kept = nullptr);

// A table the save did not write (refused, too large, the write failed or held back): its edit is not in
// the image.
constexpr bool IsDeclined(TableSaveOutcome o) {
  return o == TableSaveOutcome::Refused || o == TableSaveOutcome::TooLarge || o == TableSaveOutcome::WriteFailed ||
         o == TableSaveOutcome::ChangedElsewhere;
}

// After the reload from the image, puts the tables a save left unwritten back as they were edited (a
// table not given keeps what was loaded), joins them again and redraws both sheets in the band they
// stand in; runs the listeners.
void RestoreTileTables(render::TilesetSheets& sheets, const std::optional<std::vector<uint8_t>>& cre,
                       const std::optional<std::vector<uint8_t>>& sce);

// The tileset editor's title without a message: its name, and which tables hold edits not in the image.
std::string TilesetPlainCaption(bool creUnsaved, bool sceUnsaved);

}  // namespace tileset
