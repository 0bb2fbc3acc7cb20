/*
 * Loads a room state's enemy and PLM populations from the image into the working set, writes them
 * back, and names the record that starts first in a byte range. Each load resets its list and
 * markers and resolves the label PC set by SetPopulationLabels or PopulationLabelPc. It then reads
 * entries up to an end mark with ReadList and shows the count through SetCount. Each save rebuilds
 * its list as one byte block ending in its end mark, with the kill count after it for enemies, and
 * writes the block in one call.
 */
#include "room/Populations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "room/BankEnd.h"
#include "room/RecordIo.h"
#include "room/RoomHeader.h"
#include "room/RoomStateData.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace room {

namespace {

constexpr int64_t kEnemySize = EnemyPopulationEntry::kSize;

// Index 0 is the enemy count and 1 the PLM count; the value and its tag are kept equal.
void SetCount(RoomWorkingSet& ws, int which, int n) {
  ws.EnemyPLMScroll1[which] = static_cast<int16_t>(n);
  ws.EnemyPLMScroll1Tag[which] = static_cast<int16_t>(n);
}

// A zero pointer means no list and gives PC 0, which loads and saves read as no population.
int32_t LabelPc(uint16_t ptr, uint8_t bank, bool largeRom) {
  if (ptr == 0) return 0;
  return shell::PointerToPc(static_cast<uint8_t>(ptr), static_cast<uint8_t>(ptr >> 8), bank, largeRom);
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// One write of the whole list, so a refused write leaves nothing half done.
PopulationWrite WriteList(shell::RomFile& rom, int32_t pc, const std::vector<uint8_t>& bytes) {
  // A list that would run past its bank's end is refused before any byte is written.
  if (!FitsInBank(pc, static_cast<int64_t>(bytes.size()))) return PopulationWrite::PastBankEnd;
  if (!rom.Write(pc, bytes) || !rom.Flush()) return PopulationWrite::Refused;
  return PopulationWrite::Written;
}

std::optional<shell::RomFile> OpenImage(const shell::ShellState& s, shell::RomFile::Mode mode) {
  return shell::RomFile::Open(s.RomPath, s.RomBase, mode);
}

}  // namespace

// Uppercase hex without padding, so PC 0x7C2AB shows as 7C2AB; PC 0 shows as six zeros.
std::string PopulationLabelText(int32_t pc) {
  if (pc == 0) return "000000";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(pc));
  return buf;
}

void SetPopulationLabels(RoomWorkingSet& ws, bool largeRom, uint8_t plmSetBank) {
  ws.EnemyLabel = LabelPc(ws.CurrentStateData.EnemyPopulationPtr, ws.EnemyPopulationBank, largeRom);
  ws.PLMLabel = LabelPc(ws.CurrentStateData.PlmSetPtr, plmSetBank, largeRom);
}

int32_t PopulationLabelPc(const shell::ShellState& s, uint16_t ptr, uint8_t bank) {
  if (ptr == 0) return 0;
  return shell::PointerToPc(s, static_cast<uint8_t>(ptr), static_cast<uint8_t>(ptr >> 8), bank);
}

namespace {

// Entries from `p` up to the first that ends the list, at most `max` and never past the bank's end.
// `tail`: the bytes of the list's end (its end mark, the enemies' kill count).
template <class Entry, class Ends>
std::vector<Entry> ReadList(shell::RomFile& rom, int32_t p, int max, int64_t tail, Ends ends) {
  std::vector<Entry> list;
  // A PC of 0 or less means no list: nothing is read or kept.
  if (p <= 0) return list;
  constexpr int64_t size = Entry::kSize;
  // At most `max` entries, and only as many as fit whole before the bank's end: a list 10 bytes
  // from the end with 6-byte PLM entries reads at most 1.
  const int limit = static_cast<int>(std::min<int64_t>(max, std::max<int64_t>(0, (BankEndPc(p) - p) / size)));
  std::vector<uint8_t> bytes(static_cast<size_t>(limit * size));
  bool whole = false;
  {
    // Kept below as two records: the list to its end, and the bytes read past it.
    const shell::PauseKeptReads pause;
    // Keeping is paused for this read, so that a whole read is kept only as the two records below.
    whole = rom.Read(p, bytes);
  }
  for (int n = 0; n < limit; ++n) {
    const Entry e = Entry::Read(std::span(bytes).subspan(n * size, size));
    if (ends(e)) break;
    list.push_back(e);
  }
  if (whole) {
    // An Overwrite of the list takes the list as stored, not the other data read past it.
    const std::span<const uint8_t> read(bytes);
    // The first record covers the entries plus the tail, clipped to what was read: two PLMs give
    // 2*6+2 = 14 bytes.
    const size_t end = std::min(read.size(), static_cast<size_t>(int64_t(list.size()) * size + tail));
    const int64_t at = int64_t{rom.RomBase()} - 1 + p;
    rom.KeepRead(at, read.first(end));
    rom.KeepRead(at + int64_t(end), read.subspan(end));
  } else {
    // Read again outside the pause, so that a short read is kept as one record.
    rom.Read(p, bytes);  // a list running past the end of the image: kept as read, in one
  }
  return list;
}

}  // namespace

std::vector<EnemyPopulationEntry> ReadEnemyList(shell::RomFile& rom, int32_t p) {
  return ReadList<EnemyPopulationEntry>(
      rom, p, kMaxEnemies, 3, [](const EnemyPopulationEntry& e) { return EndsEnemyList(e.Species); });
}

std::vector<PLMPopulationEntry> ReadPlmList(shell::RomFile& rom, int32_t p) {
  return ReadList<PLMPopulationEntry>(rom, p, kMaxPlms, 2,
                                      [](const PLMPopulationEntry& e) { return EndsPlmList(e.Plm); });
}

int EnemyEntriesToWrite(std::span<const EnemyPopulationEntry> list, bool cleared) {
  if (cleared || list.empty()) return 0;
  // A lone blank or end-mark entry is the empty list, so it writes nothing.
  if (list.size() == 1 && (list[0].Species == 0x0000 || list[0].Species == EnemyPopulationEntry::kEndOfList))
    return 0;
  return static_cast<int>(std::min<size_t>(list.size(), kMaxEnemies));
}

int PlmEntriesToWrite(std::span<const PLMPopulationEntry> list) {
  if (list.empty()) return 0;
  if (list.size() == 1 && EndsPlmList(list[0].Plm)) return 0;
  return static_cast<int>(std::min<size_t>(list.size(), kMaxPlms));
}

std::optional<int32_t> EnemiesToClearPc(const RoomWorkingSet& ws) {
  const int32_t p = ws.EnemyLabel, pos = ws.EnemiesToClearPos;
  // The kill-count byte must lie after the list's start and inside its bank; otherwise there is
  // none.
  if (p <= 0 || pos <= p || pos >= BankEndPc(p)) return std::nullopt;
  return pos;
}

void LoadEnemyPopulation(shell::RomFile& rom, RoomWorkingSet& ws, const MarkerContext& ctx) {
  const int32_t p = ws.EnemyLabel;
  // The working list always holds at least one entry: a blank one stays when nothing is read,
  // while the count shows 0.
  ws.EnemyPopulation.assign(1, EnemyPopulationEntry{});
  ResetEnemyMarkers(ws);
  if (p == 0) {
    // No population: the count shows 0, not the previous room's (a later pointer would otherwise
    // make Save Room write that many blank enemies), and no byte of the previous room is kept.
    SetCount(ws, 0, 0);
    ws.EnemiesToClearPos = 0;
    ws.EnemiesToClear = 0;
    return;
  }
  const std::vector<EnemyPopulationEntry> stored = ReadEnemyList(rom, p);
  const int n = static_cast<int>(stored.size());
  for (int i = 0; i < n; ++i) {
    ws.EnemyPopulation.resize(i + 1);
    ws.EnemyPopulation[i] = stored[i];
    ws.Markers.EnemyBox[i].Enabled = true;
    detail::SetEnemyMarker(ws, i, ctx, true);
  }
  // The kill-count byte follows the entries and their two-byte end mark: p plus n entries plus 2.
  ws.EnemiesToClearPos = static_cast<int32_t>(p + kEnemySize * n + 2);
  const auto clearPc = EnemiesToClearPc(ws);
  ws.EnemiesToClear = clearPc ? rom.ReadByte(*clearPc) : 0;
  SetCount(ws, 0, n);
}

void LoadPLMPopulation(shell::RomFile& rom, RoomWorkingSet& ws, const MarkerContext& ctx) {
  const int32_t p = ws.PLMLabel;
  ws.PlmPopulation.assign(1, PLMPopulationEntry{});
  ResetPlmMarkers(ws);
  if (p == 0) {
    SetCount(ws, 1, 0);
    return;
  }
  // The offsets file is read only for a state with a PLM list; otherwise its status stays as the
  // caller set it.
  ws.PlmOffsets = ReadPlmOffsets(ctx.PlmFolder, &ws.PlmOffsetsStatus);
  const std::vector<PLMPopulationEntry> stored = ReadPlmList(rom, p);
  const int n = static_cast<int>(stored.size());
  for (int i = 0; i < n; ++i) {
    ws.PlmPopulation.resize(i + 1);
    ws.PlmPopulation[i] = stored[i];
    ws.Markers.PLMBox[i].Enabled = true;
    // While PlmSearchPass is set, the entries load without placing markers.
    if (!ws.PlmSearchPass) detail::SetPlmMarker(ws, i, ctx);
  }
  SetCount(ws, 1, n);
}

bool LoadEnemyPopulation(const shell::ShellState& s, RoomWorkingSet& ws, const MarkerContext& ctx) {
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  if (!rom) return false;
  LoadEnemyPopulation(*rom, ws, ctx);
  return true;
}

bool LoadPLMPopulation(shell::ShellState& s, RoomWorkingSet& ws, const MarkerContext& ctx) {
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  if (!rom) return false;
  // Reset first, so that a state without PLMs, which reads no offsets file, does not log a status
  // left from an earlier room.
  ws.PlmOffsetsStatus = shell::FileReadStatus::Missing;
  LoadPLMPopulation(*rom, ws, ctx);
  // The markers stand at offset 0 then; say why once rather than leave them quietly misplaced.
  if (ws.PlmOffsetsStatus != shell::FileReadStatus::Ok &&
      ws.PlmOffsetsStatus != shell::FileReadStatus::Missing)
    s.log.LogLine(
        shell::FileReadLogLine("PLM offsets", ctx.PlmFolder / kPlmOffsetFileName, ws.PlmOffsetsStatus));
  return true;
}

std::string RecordStartingIn(shell::RomFile& rom, const shell::ShellState& s, const RomOpenInfo& info,
                             const StateList& states, int32_t from, int32_t to) {
  if (from >= to) return {};
  int32_t best = to;
  std::string name;
  auto consider = [&](int32_t pc, const std::string& what) {
    // Keeps the lowest start in the range; on equal starts the first one considered wins, so a
    // header beats a record that begins at the same byte.
    if (pc >= from && pc < best) {
      best = pc;
      name = what;
    }
  };
  const bool large = shell::IsLargeRom(s);
  const size_t rooms = std::min(info.RoomList.size(), RecordStarts::kMaxRooms);
  for (size_t i = 0; i < rooms; ++i) {
    const auto pc = shell::ParseHex(info.RoomList[i]);
    if (!pc || *pc > 0xFFFFFF) continue;
    const auto headerPc = static_cast<int32_t>(*pc);
    const std::string room = "room $" + info.RoomList[i];
    const RoomHeader header = ReadRecord<RoomHeader>(rom, headerPc);
    consider(headerPc, "the header of " + room);
    // Door lists come from bank $8F, and only for pointers at $8000 or above.
    if (header.DoorListPtr >= 0x8000)
      consider(LabelPc(header.DoorListPtr, 0x8F, large), "the door list of " + room);
    // The walk is bounded by its bank and its entry count; a failed walk still gives what it read.
    for (const WalkedState& st : WalkStates(rom, headerPc, states).States) {
      const std::string state = room + " (" + st.ItemText() + ")";
      const RoomStateData d = ReadRecord<RoomStateData>(rom, st.StateDataPc);
      consider(st.StateDataPc, "the state record of " + state);
      // The enemy list's bank comes from the room header's Index byte.
      consider(LabelPc(d.EnemyPopulationPtr, EnemyPopulationBankFor(header.Index), large),
               "the enemy list of " + state);
      consider(LabelPc(d.PlmSetPtr, info.PlmSetBank, large), "the PLM list of " + state);
      if (d.HasScrollTable())
        consider(LabelPc(d.ScrollPtr, info.ScrollBank, large), "the scroll table of " + state);
    }
  }
  return name;
}

// Y as a signed word minus 25, divided by 1.5 when scaled: Y 100 gives 75, or 50 scaled; Y 16
// gives -9 ($FFF7), or -6 ($FFFA).
uint16_t EnemyCodePatchValue(uint16_t y, bool scaled) {
  const int v = static_cast<int16_t>(y) - 25;
  if (!scaled) return static_cast<uint16_t>(v);
  // Round to nearest, halves to even (the default rounding mode).
  return static_cast<uint16_t>(static_cast<int>(std::nearbyint(v / 1.5)));
}

PopulationWrite SaveEnemyPopulation(shell::RomFile& rom, RoomWorkingSet& ws, int16_t clearedFlag) {
  const int32_t p = ws.EnemyLabel;
  // No label, or a lone blank entry, writes nothing.
  if (p == 0 || ws.EnemyPopulation.empty()) return PopulationWrite::NothingToWrite;
  const bool lone = ws.EnemyPopulation.size() == 1;
  if (lone && ws.EnemyPopulation[0].Species == 0x0000) return PopulationWrite::NothingToWrite;
  std::vector<uint8_t> bytes;
  // Flag -1 writes only the end mark at the list's start; the old entries and kill byte after it
  // stay in the image.
  if (clearedFlag == -1) {
    Put16(bytes, EnemyPopulationEntry::kEndOfList);
    return WriteList(rom, p, bytes);
  }
  // A lone $FFFF entry is the empty list Save Room makes; written whole it would hide the kill byte.
  if (lone && ws.EnemyPopulation[0].Species == EnemyPopulationEntry::kEndOfList)
    return PopulationWrite::NothingToWrite;
  const size_t n = std::min<size_t>(ws.EnemyPopulation.size(), kMaxEnemies);
  for (size_t i = 0; i < n; ++i)
    if (EndsEnemyList(ws.EnemyPopulation[i].Species)) return PopulationWrite::EndMarkInside;
  for (size_t i = 0; i < n; ++i) {
    const auto b = ws.EnemyPopulation[i].Bytes();
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  Put16(bytes, EnemyPopulationEntry::kEndOfList);
  // The kill count goes right after the end mark, where LoadEnemyPopulation reads it.
  bytes.push_back(ws.EnemiesToClear);
  const PopulationWrite r = WriteList(rom, p, bytes);
  if (r != PopulationWrite::Written) return r;
  // The kill byte's new place is the block's last byte, recorded only once the list is written.
  ws.EnemiesToClearPos = static_cast<int32_t>(p + bytes.size() - 1);

  for (size_t i = 0; i < n; ++i) {
    const auto& e = ws.EnemyPopulation[i];
    // Only species $D07F and $D0BF patch enemy code, each from its own Y; when there are several,
    // the last one's value stays.
    if (e.Species != 0xD07F && e.Species != 0xD0BF) continue;
    for (const auto& patch : kEnemyCodePatches) {
      // A patch is applied only where the image still holds its expected opcode byte.
      if (rom.ReadByte(patch.OpcodePc) != patch.Opcode) continue;
      if (!rom.WriteWord(patch.OperandPc, EnemyCodePatchValue(e.Y, patch.Scaled)))
        return PopulationWrite::Refused;
    }
  }
  return rom.Flush() ? PopulationWrite::Written : PopulationWrite::Refused;
}

PopulationWrite SavePLMPopulation(shell::RomFile& rom, RoomWorkingSet& ws) {
  const int32_t p = ws.PLMLabel;
  if (p == 0) return PopulationWrite::NothingToWrite;
  std::vector<uint8_t> bytes;
  // Unlike the enemy list, an empty list or a lone end entry still writes the end mark alone,
  // which empties the list in the image.
  const auto n = static_cast<size_t>(PlmEntriesToWrite(ws.PlmPopulation));
  for (size_t i = 0; i < n; ++i)
    if (EndsPlmList(ws.PlmPopulation[i].Plm)) return PopulationWrite::EndMarkInside;
  for (size_t i = 0; i < n; ++i) {
    const auto b = ws.PlmPopulation[i].Bytes();
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  // A PLM list ends in the word $0000, with no byte after it.
  Put16(bytes, PLMPopulationEntry::kEndOfList);
  return WriteList(rom, p, bytes);
}

}  // namespace room
