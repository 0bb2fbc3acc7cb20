/*
 * Converts between the game's 16-bit tile words and editable quarter fields, finds the 8-byte
 * entry a tile-table picture cell stands for in the CRE or SCE table, and loads or stores that
 * entry. Saving compresses and space-checks each table on its own. It then writes those that
 * passed in one batch, guarded by the tileset load's kept read, and splices any "Not Saved" reason
 * into that table's part of the caption. RestoreTileTables rejoins and redraws the sheets
 * afterwards.
 */
#include "tileset/TileTables.h"

#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "tileset/GraphicSheet.h"

#include <algorithm>

#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "render/TilesetLoader.h"
#include "shell/ShellState.h"
#include "shell/ToolWindows.h"
#include "tileset/TilesetSpace.h"

namespace tileset {

namespace {

constexpr int kSceAddressedEntries = 768;  // the editor reaches no SCE entry past this one
// Four 16-bit tile words an entry.
constexpr size_t kEntryBytes = 8;

}  // namespace

QuarterFields UnpackTileWord(uint16_t word) {
  QuarterFields q;
  // Bits 0-9 hold the tile, 10-12 the palette, 13 the priority, 14 the horizontal flip and 15 the
  // vertical flip. For example, $A405 gives tile 5, palette 1, priority on, no horizontal flip and
  // a vertical flip.
  q.Tile = word & 0x3FF;
  q.Palette = static_cast<uint8_t>((word >> 10) & 7);
  q.Priority = (word >> 13) & 1;
  q.HFlip = (word >> 14) & 1;
  q.VFlip = (word >> 15) & 1;
  return q;
}

uint16_t PackTileWord(const QuarterFields& q) {
  return static_cast<uint16_t>((q.VFlip ? 0x8000 : 0) | (q.HFlip ? 0x4000 : 0) | (q.Priority ? 0x2000 : 0) |
                               ((q.Palette & 7) << 10) | (q.Tile & 0x3FF));
}

int SelectionCount(bool area6) {
  return area6 ? render::kSheetBlocks - render::kCreBlocks : render::kSheetBlocks;
}

std::optional<EntryPlace> LocateEntry(const render::TilesetSheets& sheets, int cell, bool area6) {
  if (cell < 0 || cell >= SelectionCount(area6)) return std::nullopt;
  EntryPlace place;
  int entry = cell;
  // On area 6 each cell is an SCE entry directly. Otherwise, cells past the CRE band are shifted
  // down by kCreBlocks into the SCE table.
  if (area6 || cell >= render::kCreBlocks) {
    place.Table = TableKind::Sce;
    if (!area6) entry = cell - render::kCreBlocks;
    if (entry >= kSceAddressedEntries) return std::nullopt;
  }
  place.Offset = static_cast<size_t>(entry) * kEntryBytes;
  const auto& table = place.Table == TableKind::Cre ? sheets.CreTileTable : sheets.SceTileTable;
  // A table that decompressed shorter than the entry's end gives nothing, so no read or write runs
  // past it.
  if (place.Offset + kEntryBytes > table.size()) return std::nullopt;
  return place;
}

std::optional<OpenTile> LoadOpenTile(const render::TilesetSheets& sheets, int cell, bool area6) {
  const auto place = LocateEntry(sheets, cell, area6);
  if (!place) return std::nullopt;
  const auto& table = place->Table == TableKind::Cre ? sheets.CreTileTable : sheets.SceTileTable;
  OpenTile tile;
  for (size_t q = 0; q < 4; ++q) {
    const size_t at = place->Offset + 2 * q;
    // Each word is stored low byte first.
    tile[q] = UnpackTileWord(static_cast<uint16_t>(table[at] | (table[at + 1] << 8)));
  }
  return tile;
}

bool StoreOpenTile(render::TilesetSheets& sheets, int cell, bool area6, const OpenTile& tile) {
  const auto place = LocateEntry(sheets, cell, area6);
  if (!place) return false;
  auto& table = place->Table == TableKind::Cre ? sheets.CreTileTable : sheets.SceTileTable;
  for (size_t q = 0; q < 4; ++q) {
    const uint16_t word = PackTileWord(tile[q]);
    // Stored low byte first, the order LoadOpenTile reads back.
    table[place->Offset + 2 * q] = static_cast<uint8_t>(word & 0xFF);
    table[place->Offset + 2 * q + 1] = static_cast<uint8_t>(word >> 8);
  }
  return true;
}

int MoveSelection(int selection, int virtualKey, int count) {
  constexpr int row = render::kSheetBlocksPerRow;
  switch (virtualKey) {
    // Keys 37-40 are left, up, right and down. Each stops at the picture's edge instead of
    // wrapping.
    case 37:
      return selection % row == 0 ? selection : selection - 1;
    case 38:
      return selection >= row ? selection - row : selection;
    case 39:
      return selection % row == row - 1 ? selection : selection + 1;
    case 40:
      // For example, with count 768 and 32 cells a row, 700 moves to 732, while 740 stays because
      // 740 is not below 736.
      return selection < count - row ? selection + row : selection;
    default:
      return selection;
  }
}

bool ApplyDrop(OpenTile& tile, int q, uint8_t kind, int16_t index, const DropOptions& options) {
  if (q < 0 || q > 3) return false;
  // Kept so the result reports a real change, not merely an accepted drop.
  const OpenTile before = tile;
  const auto sq = static_cast<size_t>(q);
  if (kind == 255) {
    if (index < 0) return false;
    auto give = [&](size_t quarter, int t) {
      tile[quarter].Tile = static_cast<uint16_t>(t & 0x3FF);
      if (options.SheetPalettes) tile[quarter].Palette = static_cast<uint8_t>(options.SheetRow & 7);
    };
    if (options.Copy16x16Tiles) {
      // Takes the four tile numbers SheetBlockTiles gives for the dragged block, in quarter order.
      const auto tiles = SheetBlockTiles(index, options.Tileset1A);
      for (size_t i = 0; i < 4; ++i) give(i, tiles[i]);
    } else {
      give(sq, index);
    }
  } else if (kind <= 7) {
    if (options.Palettes16x16) {
      for (auto& f : tile) f.Palette = kind;
    } else {
      tile[sq].Palette = kind;
    }
  }
  return tile != before;
}

namespace {

// A table that was not written says so and why in its own place of the caption (the CRE table's
// report begins it, the SCE table's follows), in place of any size report the check put there.
TableSaveOutcome NotSaved(std::string& caption, size_t before, uint8_t kind, TableSaveOutcome outcome,
                          const std::string& why) {
  const char* text = kind == kCreTilesetTable ? " Tileset Editor       CRE Table Not Saved: " : "   SCE Table Not Saved: ";
  if (kind == kCreTilesetTable) {
    caption = text;
  } else {
    // Cuts back to where this table's check began, dropping any size report the check appended
    // there.
    caption.resize(std::min(caption.size(), before));
    caption += text;
  }
  caption += why;
  return outcome;
}

// Compressed and passed by the space check: the bytes to write, or the outcome that keeps it unwritten.
struct PreparedTable {
  TableSaveOutcome Outcome = TableSaveOutcome::NoTable;
  std::vector<uint8_t> Compressed;
};

PreparedTable PrepareOne(shell::ShellState& s, shell::ToolWindowState& windows, const std::vector<uint8_t>& table,
                         int32_t pc, uint8_t kind, std::string& caption) {
  PreparedTable r;
  if (table.empty()) return r;
  const size_t before = caption.size();
  // Sized to the compressor's full buffer first, then trimmed to the length it returns.
  r.Compressed.resize(shell::kDecompressBufferSize);
  const int32_t size = shell::CompressData(table, r.Compressed);
  // Past the compressor's limit nothing valid exists to write; the check is not even asked.
  if (size <= 0) {
    r.Outcome = NotSaved(caption, before, kind, TableSaveOutcome::TooLarge, "it does not compress into one block");
    return r;
  }
  r.Compressed.resize(static_cast<size_t>(size));
  // Written here only means the check allowed it; the write itself happens later in
  // SaveTileTables.
  r.Outcome = CheckTilesetSpace(s, windows, size, pc, kind, caption).Write ? TableSaveOutcome::Written
                                                                          : TableSaveOutcome::Refused;
  return r;
}

}  // namespace

TileTablesSaveResult SaveTileTables(shell::ShellState& s, shell::ToolWindowState& windows,
                                    const render::TilesetSheets& sheets, int32_t creTablePc, int32_t sceTablePc,
                                    std::string& caption, const std::shared_ptr<const shell::KeptRead>& kept) {
  TileTablesSaveResult r;
  const PreparedTable cre = PrepareOne(s, windows, sheets.CreTileTable, creTablePc, kCreTilesetTable, caption);
  // Marks where the SCE report begins, so a later failure can rewrite each table's part
  // separately.
  const size_t creReportEnd = caption.size();
  const PreparedTable sce = PrepareOne(s, windows, sheets.SceTileTable, sceTablePc, kSceTilesetTable, caption);
  r.Cre = cre.Outcome;
  r.Sce = sce.Outcome;
  // With neither table passed, no batch is opened and the file is not touched.
  if (r.Cre != TableSaveOutcome::Written && r.Sce != TableSaveOutcome::Written) return r;
  // The checks are asked once; only the writes go again when the user overwrites another program's save.
  std::string why;
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    // Both writes share one batch, so a failure in either leaves both tables as they were in the
    // file.
    shell::ImageWriteBatch batch(s.RomPath);  // a failed write puts the other table back too
    batch.Expect(expect);
    bool written = true;
    for (const auto& [table, pc] : {std::pair{&cre, creTablePc}, std::pair{&sce, sceTablePc}})
      if (table->Outcome == TableSaveOutcome::Written)
        written = shell::WriteImageRanges(s.RomPath, s.RomBase, {{pc, table->Compressed}}) && written;
    // why stays empty only when the batch finished and every write succeeded.
    why = batch.Finish() && written ? std::string() : shell::SaveRefusal(batch, s.RomPath);
    // Tells SaveOverKeptRead whether the file changed since the kept read.
    return batch.ChangedElsewhere();
  };
  const bool wentAhead = shell::SaveOverKeptRead(s.alerts, s.RomPath, kept, save);
  if (wentAhead && why.empty()) return r;
  // Neither table went down (a failed write, or Cancel at the question): each says so in its part.
  const TableSaveOutcome outcome = wentAhead ? TableSaveOutcome::WriteFailed : TableSaveOutcome::ChangedElsewhere;
  // When the save did not go ahead, the reason is that the tables changed since they were read,
  // not a failed write.
  if (!wentAhead) why = shell::ChangedSinceReadReason(kept.get(), "the tables", true);
  // Tables that were Refused or TooLarge keep their reports; only those marked Written are
  // rewritten below.
  const size_t split = std::min(creReportEnd, caption.size());
  std::string creReport = caption.substr(0, split), sceReport = caption.substr(split);
  // With before 0, NotSaved replaces the whole SCE part rather than cutting it at an offset.
  if (r.Cre == TableSaveOutcome::Written) r.Cre = NotSaved(creReport, 0, kCreTilesetTable, outcome, why);
  if (r.Sce == TableSaveOutcome::Written) r.Sce = NotSaved(sceReport, 0, kSceTilesetTable, outcome, why);
  caption = creReport + sceReport;
  return r;
}

void RestoreTileTables(render::TilesetSheets& sheets, const std::optional<std::vector<uint8_t>>& cre,
                       const std::optional<std::vector<uint8_t>>& sce) {
  if (cre) sheets.CreTileTable = *cre;
  if (sce) sheets.SceTileTable = *sce;
  // The joined table is derived from both halves, so it must be rebuilt before the sheets are
  // drawn from it.
  sheets.TilesetTileTable = render::JoinTileTables(sheets.CreTileTable, sheets.SceTileTable);
  render::BuildTilesetSheets(sheets, sheets.Area6Shift);
  sheets.NotifyChanged();
}

std::string TilesetPlainCaption(bool creUnsaved, bool sceUnsaved) {
  std::string caption = shell::ToolWindowTable()[shell::kTilesetEditor].title;
  if (creUnsaved && sceUnsaved) return caption + "   (CRE and SCE Tables Not Saved)";
  if (creUnsaved) return caption + "   (CRE Table Not Saved)";
  if (sceUnsaved) return caption + "   (SCE Table Not Saved)";
  return caption;
}

}  // namespace tileset
