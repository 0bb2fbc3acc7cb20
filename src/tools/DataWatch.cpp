/*
 * Runs the two data watches. WatchedRange turns a watch's address and size boxes into a PC range,
 * ReadRange reads those bytes from the image, ChangedDataChecker_Change stores them as each
 * watch's snapshot, and WatchROMData compares a fresh read with that snapshot on each tick. A
 * change must be seen on four ticks in a row before it is reported, and WatchLastReported keeps
 * each new value from being reported twice.
 */
#include "tools/DataWatch.h"

#include <algorithm>
#include <optional>

#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"

namespace tools {

namespace {

// The watched range, or nothing when the boxes do not name one.
struct Range {
  int32_t Pc = 0;
  size_t Size = 0;
};

std::optional<Range> WatchedRange(const shell::ShellState& s, const DataWatch& w) {
  const auto size = shell::ParseHex(w.SizeText);
  // Fewer than six address characters, an unparsable size or a size of 0 names no range. A size of
  // $1FF is cut to 255 below, which is the length of WatchLastReported.
  if (!size || *size < 1 || w.AddressText.size() < 6) return std::nullopt;
  const auto pc = shell::AddressTextToPc(w.AddressText, shell::IsLargeRom(s));
  if (!pc) return std::nullopt;
  return Range{*pc, std::min<size_t>(*size, 255)};
}

std::optional<std::vector<uint8_t>> ReadRange(const shell::ShellState& s, const Range& r) {
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) return std::nullopt;
  return rom->Read(r.Pc, r.Size);
}

}  // namespace

void ChangedDataChecker_Change(const shell::ShellState& s, DataWatcherState& d) {
  for (DataWatch& w : d.Watches) {
    w.WatchConfirmCount = 0;
    const auto range = WatchedRange(s, w);
    if (!range) continue;
    if (auto bytes = ReadRange(s, *range)) w.WatchSnapshot = std::move(*bytes);
  }
}

std::string WatchROMData(const shell::ShellState& s, DataWatcherState& d, int16_t box) {
  if (box != 0 && box != 2) return {};
  // Box 0 selects watch 0 and box 2 selects watch 1.
  DataWatch& w = d.Watches[static_cast<size_t>(box / 2)];
  const auto range = WatchedRange(s, w);
  if (!range) return {};
  w.WatchReport.clear();
  const auto now = ReadRange(s, *range);
  if (!now) return {};
  // The snapshot may be shorter than the range (the size box grew since): missing bytes count as 0.
  auto snapshotAt = [&w](size_t b) -> uint8_t { return b < w.WatchSnapshot.size() ? w.WatchSnapshot[b] : 0; };
  for (size_t b = 0; b < range->Size; ++b) {
    const uint8_t v = (*now)[b];
    // A byte equal to its snapshot, or to the value already reported for it, is not a change.
    if (v == snapshotAt(b) || v == w.WatchLastReported[b]) continue;
    // On the first three ticks the first change found only raises the count and returns. On the
    // fourth tick (count 3) the loop goes on and reports every changed byte. A tick that finds no
    // change resets the count at the end of the loop.
    if (w.WatchConfirmCount < 3) {
      ++w.WatchConfirmCount;
      return {};
    }
    w.WatchReport += "\n$" + shell::HexPad(static_cast<uint32_t>(range->Pc) + static_cast<uint32_t>(b), 6) +
                     "\t\t$" + shell::HexPad(snapshotAt(b), 2) + "\t$" + shell::HexPad(v, 2);
    w.WatchLastReported[b] = v;
  }
  w.WatchConfirmCount = 0;
  if (w.WatchReport.empty()) return {};
  return "Address\t\tOld\tNew\n" + w.WatchReport;
}

}  // namespace tools
