#include "room/LevelEntries.h"

#include <string>
#include <system_error>

#include "shell/Addresses.h"

namespace room {

namespace {

// The leading hex digits of the first six characters, as the data line's reader takes them.
int32_t LeadingHex(std::string_view line) {
  return static_cast<int32_t>(shell::LeadingHexValue(line, 6));
}

// Exactly six hex digits begin the line.
std::optional<int32_t> SixDigitAddress(std::string_view line) {
  if (line.size() < 6) return std::nullopt;
  for (size_t i = 0; i < 6; ++i) {
    if (shell::HexDigitValue(line[i]) < 0) return std::nullopt;
  }
  return LeadingHex(line);
}

}  // namespace

LevelEntrySpace LookupLevelEntry(std::string_view text, int32_t pc) {
  LevelEntrySpace result;
  result.Pc = pc;
  bool matched = false;
  int32_t last = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (matched) {
      result.Listed = true;
      result.Next = LeadingHex(line);
      return result;
    }
    if (line.empty() || line.front() == '\'') continue;
    last = LeadingHex(line);
    const auto address = SixDigitAddress(line);
    if (address && *address == pc) matched = true;
  }
  // The last block has no line after it: its space is not known. An address not listed is measured
  // to the last listed one.
  result.Listed = matched;
  result.Next = matched ? 0 : last;
  return result;
}

LevelEntrySpace LookupLevelEntry(const std::filesystem::path& levelEntriesPath, int32_t pc) {
  const shell::FileBytes file = shell::ReadFileBounded(levelEntriesPath, shell::kTextFileMaxBytes);
  return LookupLevelEntry(std::string_view(file.bytes), pc);
}

LevelEntriesFile::Key LevelEntriesFile::KeyOf(const std::filesystem::path& path) {
  Key k;
  k.path = path;
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  k.type = st.type();
  if (!std::filesystem::is_regular_file(st)) return k;
  k.time = std::filesystem::last_write_time(path, ec);
  if (ec) k.time = {};
  k.size = std::filesystem::file_size(path, ec);
  if (ec) k.size = 0;
  return k;
}

LevelEntrySpace LevelEntriesFile::Lookup(const std::filesystem::path& path, int32_t pc, shell::TaskLog& log) {
  const Key key = KeyOf(path);
  if (!read_ || !(key == key_)) {
    shell::FileBytes file = shell::ReadFileBounded(path, shell::kTextFileMaxBytes);
    if (!file.ok() && file.status != shell::FileReadStatus::Missing)
      log.LogLine(shell::FileReadLogLine("Level data list", path, file.status));
    text_ = std::move(file.bytes);
    key_ = key;
    read_ = true;
  }
  return LookupLevelEntry(std::string_view(text_), pc);
}

}  // namespace room
