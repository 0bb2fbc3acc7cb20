/*
 * Parses the state-list text into condition codes with lengths and looks codes up by their hex
 * text. It rereads the file only when its size or write time changed since the stamp. Find and
 * Lookup compare each item's CodeText with StateCodeText, so a code matches only in that
 * uppercase, unpadded form.
 */
#include "room/StateList.h"

#include <cstdio>

namespace room {

namespace {

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The two length characters read as a decimal number the lenient way: leading blanks skipped, digits
// taken up to the first other character; nothing numeric gives 0.
int ParseLength(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  int v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
  return v;
}

}  // namespace

StateList StateList::Parse(std::string_view t) {
  StateList list;
  size_t p = 0;
  while (p < t.size()) {
    const size_t open = t.find('\'', p);
    if (open == std::string_view::npos) break;
    const size_t close = t.find('\'', open + 1);
    if (close == std::string_view::npos) break;
    StateCode item;
    item.Text = std::string(t.substr(open + 1, close - open - 1));
    // Example: for 'abc' 6 the separator is a space, the two length characters are " 6", read as
    // 6, and the scan resumes after them.
    const size_t lengthAt = close + 2;  // one separator character after the closing quote
    item.Length = lengthAt < t.size() ? ParseLength(t.substr(lengthAt, 2)) : 0;
    p = lengthAt + 2;
    const auto code = item.CodeText();
    // Only items whose code is exactly four uppercase hex digits are kept; others are dropped
    // without notice.
    bool hex = code.size() == 4;
    for (char c : code) hex = hex && IsUpperHex(c);
    if (hex) list.items_.push_back(std::move(item));
  }
  return list;
}

StateList StateList::Parse(std::span<const uint8_t> bytes) {
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<size_t> StateList::Find(uint16_t code) const {
  const std::string text = StateCodeText(code);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].CodeText() == text) return i;
  }
  return std::nullopt;
}

const StateCode* StateList::Lookup(uint16_t code) const {
  const auto i = Find(code);
  return i ? &items_[*i] : nullptr;
}

StateList LoadStateList(const std::filesystem::path& path, shell::FileReadStatus* status) {
  const shell::FileBytes file = shell::ReadFileBounded(path, shell::kTextFileMaxBytes);
  if (status) *status = file.status;
  if (!file.ok()) return {};
  return StateList::Parse(std::string_view(file.bytes));
}

shell::FileReadStatus ReloadStateList(const std::filesystem::path& path, StateList& list,
                                      std::optional<StateListStamp>& stamp) {
  std::error_code sizeError, timeError;
  StateListStamp now{path, std::filesystem::file_size(path, sizeError),
                     std::filesystem::last_write_time(path, timeError)};
  // An unchanged size and write time skip the read; an error getting either always forces one.
  if (!sizeError && !timeError && stamp && *stamp == now) return shell::FileReadStatus::Ok;
  shell::FileReadStatus status = shell::FileReadStatus::Missing;
  StateList fresh = LoadStateList(path, &status);
  // Missing is not treated as a failure here: the list is replaced by whatever LoadStateList
  // returned.
  if (status != shell::FileReadStatus::Ok && status != shell::FileReadStatus::Missing) {
    // A file that cannot be read leaves the list as it was.
    stamp.reset();
    return status;
  }
  list = std::move(fresh);
  // Without a reliable size and time the stamp is cleared, so the next reload reads the file
  // again.
  if (sizeError || timeError) {
    stamp.reset();
  } else {
    stamp = std::move(now);
  }
  return status;
}

std::string StateCodeText(uint16_t code) {
  char buf[8];
  // Uppercase without zero padding: 0xE5E6 gives "E5E6", but 0x0ABC gives "ABC", which no parsed
  // item (always four digits) can equal.
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(code));
  return buf;
}

}  // namespace room
