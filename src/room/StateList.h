#pragma once
// The state list read from mdb_state.txt: which condition codes exist, their descriptions and the
// length of their state entries. It is the lookup the state walk uses (MDBStates).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/FileHelpers.h"

namespace room {

struct StateCode {
  std::string Text;  // the entry text: the code as four upper-case hex digits, then the description
  int Length = 0;    // entry length L as written (0 when it is not a number); the walk checks it

  std::string_view CodeText() const { return std::string_view(Text).substr(0, 4); }
  bool operator==(const StateCode&) const = default;
};

class StateList {
 public:
  // The file's format: text outside single quotes is commentary; the text between a quote and the
  // next one is an entry text; after the closing quote one separator character is skipped and the
  // next two characters are L in decimal. An entry whose first four characters are not upper-case
  // hex digits could never match a code and is dropped; an entry without its closing quote ends
  // the reading.
  static StateList Parse(std::span<const uint8_t> bytes);
  static StateList Parse(std::string_view text);

  const std::vector<StateCode>& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }

  // The first item whose code text equals `code` in upper-case hex without leading zeros, so a code
  // below $1000 is never found.
  std::optional<size_t> Find(uint16_t code) const;
  const StateCode* Lookup(uint16_t code) const;

  bool operator==(const StateList&) const = default;

 private:
  std::vector<StateCode> items_;
};

// Reads the resolved mdb_state.txt (a regular file of at most kTextFileMaxBytes); a file that cannot be
// read gives an empty list, with `status` saying why.
StateList LoadStateList(const std::filesystem::path& mdbStatePath, shell::FileReadStatus* status = nullptr);

// The file a state list was read from, as it was then: its path, size and time of last change.
struct StateListStamp {
  std::filesystem::path Path;
  std::uintmax_t Size = 0;
  std::filesystem::file_time_type Time{};
  bool operator==(const StateListStamp&) const = default;
};

// Reads the list from `path` into `list` unless `stamp` shows that `list` was read from this file
// and the file has not changed since (an edit made while the program runs counts at the next load).
// A file whose size or time cannot be read is read every time and leaves no stamp.
// A file that is there but cannot be read keeps `list` and returns why.
shell::FileReadStatus ReloadStateList(const std::filesystem::path& path, StateList& list,
                                      std::optional<StateListStamp>& stamp);

// A condition code as the data files compare it: upper-case hex, no leading zeros ("E5E6", "ABC").
std::string StateCodeText(uint16_t code);

}  // namespace room
