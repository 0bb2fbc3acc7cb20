#pragma once
// level_entries.txt: the start addresses of the game's level data blocks in address order. The space of
// the block at PC x runs to the address on the line after x's line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace room {

struct LevelEntrySpace {
  int32_t Pc = 0;       // the address looked up
  bool Listed = false;  // a non-comment line holds exactly this address
  int32_t Next = 0;     // value of the first six characters of the line after it (0 when they are no number)

  // Bytes up to the next block; none when the address is not listed or the next line gives no address
  // above it, so the size available is not known.
  std::optional<int32_t> Space() const {
    if (!Listed || Next - Pc < 1) return std::nullopt;
    return Next - Pc;
  }
};

// Lines end with CR LF or LF; a line beginning with a single quote is a comment. The first non-comment
// line whose first six characters are x in hexadecimal (compared as numbers, so a leading zero or lower
// case still matches) is x's line; the first six characters of the next line are taken, whatever that
// line holds.
LevelEntrySpace LookupLevelEntry(std::string_view text, int32_t pc);
// Reads the file; a missing file lists nothing.
LevelEntrySpace LookupLevelEntry(const std::filesystem::path& levelEntriesPath, int32_t pc);

}  // namespace room
