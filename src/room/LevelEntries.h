#pragma once
// level_entries.txt: the start addresses of the game's level data blocks in address order. The space of
// the block at PC x runs to the address on the line after x's line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/FileHelpers.h"
#include "shell/TaskLog.h"

namespace room {

struct LevelEntrySpace {
  int32_t Pc = 0;       // the address looked up
  bool Listed = false;  // a non-comment line holds exactly this address
  // Value of the first six characters of the line after x's line (0 when they are no number); for an
  // address the list does not hold, of its last address line.
  int32_t Next = 0;

  // Bytes up to Next, as the size text shows them; none when that is less than 1.
  std::optional<int32_t> Space() const {
    if (Next - Pc < 1) return std::nullopt;
    return Next - Pc;
  }
  // The list vouches for `size` bytes: the address is listed and its space holds them. An address the
  // list does not hold has no space of its own, whatever Space() computes.
  bool Holds(int32_t size) const { return Listed && Space() && *Space() >= size; }
};

// Lines end with CR LF or LF; a line beginning with a single quote is a comment. The first non-comment
// line whose first six characters are x in hexadecimal (compared as numbers, so a leading zero or lower
// case still matches) is x's line; the first six characters of the next line are taken, whatever that
// line holds. When no line matches, the last non-comment line's first six characters are taken.
LevelEntrySpace LookupLevelEntry(std::string_view text, int32_t pc);
// Reads the file (a regular file of at most kTextFileMaxBytes); a file that cannot be read lists nothing.
LevelEntrySpace LookupLevelEntry(const std::filesystem::path& levelEntriesPath, int32_t pc);

// level_entries.txt as last read. Every lookup checks the file's path, modification time and size and
// reads it again only when one of them changed, so an edit made while the image is open counts at the
// next lookup and an unchanged file is read once.
class LevelEntriesFile {
 public:
  // A file that cannot be read lists nothing; the log gets one line each time it is found so (a missing
  // file is the ordinary "not listed" case and says nothing here).
  LevelEntrySpace Lookup(const std::filesystem::path& path, int32_t pc, shell::TaskLog& log);
  // The next lookup reads the file again (another image was opened).
  void Forget() { *this = LevelEntriesFile{}; }

 private:
  struct Key {
    std::filesystem::path path;
    std::filesystem::file_type type = std::filesystem::file_type::none;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Key&) const = default;
  };
  static Key KeyOf(const std::filesystem::path& path);

  bool read_ = false;
  Key key_;
  std::string text_;
};

}  // namespace room
