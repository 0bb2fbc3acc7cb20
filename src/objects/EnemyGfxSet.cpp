/*
 * Reads, edits and writes a room state's enemy graphics set as a list of species and palette rows.
 * ReadEnemyGfxSet walks four-byte entries from the pointer until the end mark, the row limit or
 * the bank's end. The row helpers edit that list in memory. WriteEnemyGfxSet encodes it with its
 * end mark and writes it back in place, along with the optional clear byte, inside one write
 * batch.
 */
#include "objects/EnemyGfxSet.h"

#include <algorithm>

#include "shell/Addresses.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace objects {

namespace {

std::optional<shell::RomFile> OpenImage(const shell::ShellState& s, shell::RomFile::Mode mode) {
  if (s.RomPath.empty()) return std::nullopt;
  return shell::RomFile::Open(s.RomPath, s.RomBase, mode);
}

}  // namespace

std::optional<EnemyGfxRows> ReadEnemyGfxSet(const shell::ShellState& s, uint16_t pointer) {
  const bool large = shell::IsLargeRom(s);
  // Only the first entry's species word is checked here; each later entry is checked in the loop.
  if (!BankRecordPc(kSpeciesDataBank, pointer, 2, large)) return std::nullopt;
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  if (!rom) return std::nullopt;
  EnemyGfxRows rows;
  for (int n = 0; n < kEnemyGfxSetMaxRows; ++n) {
    // Entry n lies 4n bytes past the pointer; e.g. pointer $FFF8 puts entry 2 at $10000, which
    // leaves the bank and ends the list.
    const uint32_t address = uint32_t{pointer} + 4u * static_cast<uint32_t>(n);
    const auto pc = address <= 0xFFFF ? BankRecordPc(kSpeciesDataBank, static_cast<uint16_t>(address), 4, large)
                                      : std::nullopt;
    if (!pc) break;
    const uint16_t species = rom->ReadWord(*pc);
    if (species == kEnemyGfxSetEnd) break;
    rows.push_back({species, rom->ReadWord(*pc + 2)});
  }
  return rows;
}

std::vector<uint8_t> EncodeEnemyGfxSet(const EnemyGfxRows& rows) {
  std::vector<uint8_t> out;
  auto word = [&out](uint16_t w) {
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
  };
  for (const EnemyGfxRow& r : rows) {
    word(r.species);
    word(r.palette);
  }
  // The end mark follows even an empty set, so four rows encode to 18 bytes.
  word(kEnemyGfxSetEnd);
  return out;
}

SpeciesWrite WriteEnemyGfxSet(const shell::ShellState& s, uint16_t pointer, const EnemyGfxRows& rows,
                              std::optional<int32_t> clearPc, uint8_t clear) {
  // ReadEnemyGfxSet stops at this word, so a row holding it would end the set there when read
  // back.
  if (std::any_of(rows.begin(), rows.end(),
                  [](const EnemyGfxRow& r) { return r.species == kEnemyGfxSetEnd; }))
    return SpeciesWrite::BadSpecies;
  const std::vector<uint8_t> bytes = EncodeEnemyGfxSet(rows);
  const auto pc = BankRecordPc(kSpeciesDataBank, pointer, static_cast<int>(bytes.size()), shell::IsLargeRom(s));
  if (!pc) return SpeciesWrite::BadPointer;
  shell::ImageWriteBatch batch(s.RomPath);
  auto rom = OpenImage(s, shell::RomFile::Mode::ReadWrite);
  if (!rom) return SpeciesWrite::Failed;
  // Both places are checked first, so a byte past the image's end leaves the set unwritten too.
  auto inside = [&rom](int64_t at, int64_t n) {
    // A PC offset lies RomBase - 1 bytes into the file, so a range fits when that file offset plus
    // its length stays within the file.
    return at >= 0 && rom->RomBase() - 1 + at + n <= rom->Length();
  };
  if (!inside(*pc, static_cast<int64_t>(bytes.size())) || (clearPc && !inside(*clearPc, 1)))
    return SpeciesWrite::Failed;
  bool ok = rom->Write(*pc, bytes);
  if (ok && clearPc) ok = rom->WriteByte(*clearPc, clear);
  // Flush runs even after a failed write, and any failure along the way gives Failed.
  ok = rom->Flush() && ok;
  rom.reset();
  return batch.Finish() && ok ? SpeciesWrite::Ok : SpeciesWrite::Failed;
}

uint16_t NextEnemyPaletteIndex(const EnemyGfxRows& rows) {
  // E.g. rows with palettes 1 and 3 give 2; when all four are taken, 7 is returned anyway.
  for (uint16_t candidate : {1, 2, 3, 7}) {
    if (std::none_of(rows.begin(), rows.end(), [candidate](const EnemyGfxRow& r) { return r.palette == candidate; }))
      return candidate;
  }
  return 7;
}

bool AddEnemyGfxRow(EnemyGfxRows& rows, uint16_t species) {
  if (rows.size() >= kEnemyGfxSetMaxRows || species == kEnemyGfxSetEnd) return false;
  if (std::any_of(rows.begin(), rows.end(), [species](const EnemyGfxRow& r) { return r.species == species; }))
    return false;
  rows.push_back({species, NextEnemyPaletteIndex(rows)});
  return true;
}

bool MoveEnemyGfxRow(EnemyGfxRows& rows, int from, int to) {
  if (from < 0 || from >= static_cast<int>(rows.size())) return false;
  // The target is clamped before the erase, so moving row 0 to 9 in a three-row list gives index
  // 2, which is the end of the shortened list.
  to = std::clamp(to, 0, static_cast<int>(rows.size()) - 1);
  const EnemyGfxRow moved = rows[static_cast<size_t>(from)];
  rows.erase(rows.begin() + from);
  rows.insert(rows.begin() + to, moved);
  return true;
}

}  // namespace objects
