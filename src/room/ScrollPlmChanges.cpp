/*
 * Reads and rebuilds scroll-PLM change lists. ReadScrollPlmListAt fetches bytes bounded by bank,
 * file and the maximum list size. ReadScrollPlmChanges turns them into one mark a screen plus kept
 * pairs, and EncodeScrollPlmChanges merges both back into bytes. The StoredBytes of the read
 * bounds what a rewrite may use.
 */
#include "room/ScrollPlmChanges.h"

#include <algorithm>
#include <map>

#include "room/BankEnd.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"

namespace room {

bool IsScrollPLM(std::span<const PLMPopulationEntry> population, int index) {
  return index >= 0 && static_cast<size_t>(index) < population.size() &&
         population[static_cast<size_t>(index)].Plm == kScrollPlm;
}

ScrollPlmList ReadScrollPlmChanges(std::span<const uint8_t> bytes, size_t screens) {
  ScrollPlmList list;
  list.Marks.assign(screens, 0);
  size_t at = 0;
  for (size_t pair = 0; pair < kMaxScrollPlmPairs && at < bytes.size(); ++pair) {
    const uint8_t screen = bytes[at];
    if (screen & 0x80) {
      list.EndMark = true;
      ++at;
      break;
    }
    if (at + 1 >= bytes.size()) {  // a screen byte with no value: the bytes ended
      ++at;
      break;
    }
    const uint8_t value = bytes[at + 1];
    at += 2;
    // Example: in a 6-screen room the pair (3, 1) sets Marks[3] = 2, while (9, 1) or (3, 5) cannot
    // be shown and goes to Kept.
    if (screen < screens && value <= 2) {
      list.Marks[screen] = static_cast<uint8_t>(value + 1);
      // A later pair for the same screen wins, as in the game.
      std::erase_if(list.Kept, [screen](const auto& p) { return p.first == screen; });
    } else {
      // A mark left by an earlier pair for this screen is cleared, since this pair now decides it.
      if (screen < screens) list.Marks[screen] = 0;
      std::erase_if(list.Kept, [screen](const auto& p) { return p.first == screen; });
      list.Kept.emplace_back(screen, value);
    }
  }
  list.StoredBytes = at;
  return list;
}

std::optional<ScrollPlmList> ReadScrollPlmListAt(shell::RomFile& rom, int64_t pc, int64_t dataLength,
                                                 size_t screens) {
  if (pc < 0 || pc >= dataLength) return std::nullopt;
  const int64_t end = std::min<int64_t>({BankEndPc(pc), dataLength, pc + int64_t{kMaxScrollPlmListBytes}});
  std::vector<uint8_t> bytes;
  {
    // A record's read keeps the list as stored, not the bytes read past it.
    const shell::PauseKeptReads pause;
    bytes = rom.Read(pc, static_cast<size_t>(end - pc));
  }
  ScrollPlmList list = ReadScrollPlmChanges(bytes, screens);
  // Records only the StoredBytes the list took, so the kept read holds the list and not the bytes
  // read past it.
  rom.KeepRead(int64_t{rom.RomBase()} - 1 + pc,
               std::span<const uint8_t>(bytes).first(std::min(list.StoredBytes, bytes.size())));
  return list;
}

std::vector<uint8_t> EncodeScrollPlmChanges(std::span<const uint8_t> marks,
                                            std::span<const std::pair<uint8_t, uint8_t>> kept) {
  std::map<uint8_t, uint8_t> pairs;
  for (const auto& [screen, value] : kept) {
    // A kept screen byte with bit 7 set would read as the end mark, so it is dropped.
    if (screen & 0x80) continue;
    if (screen < marks.size() && marks[screen] != 0) continue;
    pairs[screen] = value;
  }
  const size_t n = std::min(marks.size(), kMaxScrollPlmPairs);
  for (size_t s = 0; s < n; ++s) {
    if (marks[s] >= 1 && marks[s] <= 3) pairs[static_cast<uint8_t>(s)] = static_cast<uint8_t>(marks[s] - 1);
  }
  std::vector<uint8_t> out;
  out.reserve(2 * pairs.size() + 1);
  // std::map gives the ascending screen order, with each screen at most once.
  for (const auto& [screen, value] : pairs) {
    out.push_back(screen);
    out.push_back(value);
  }
  out.push_back(kScrollPlmEndMark);
  return out;
}

}  // namespace room
