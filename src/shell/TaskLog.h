#pragma once
// The task log's lines. The log window shows them; core code appends, and the log's menu clears,
// saves and loads them.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Longest log file read back; a larger file is refused rather than read in part.
inline constexpr std::uintmax_t kTaskLogMaxFileBytes = 16u * 1024u * 1024u;

enum class TaskLogLoad {
  Loaded,  // the lines were replaced by the file's
  Empty,   // the file holds nothing (made empty if it was missing); the lines stay
  Failed,  // the file could not be made or read, or is too large; the lines stay
};

struct TaskLog {
  std::vector<std::string> Lines;

  // Appends the text unless it equals the last line, so a repeated report shows once.
  void LogLine(std::string_view text);
  // "Clear Line": removes line `index` (the list's selection, -1 for none). True when one was removed.
  bool ClearLine(int index);
  // "Clear Log".
  void ClearLog();

  // "Save Log": the file is written anew, every line followed by CR LF. The file is written whole
  // through a temporary file, so a failed save leaves the old one. Creates the folder. True when saved.
  bool Save(const std::filesystem::path& file) const;
  // "Load Log": a missing file is created empty (a link leading nowhere is left alone and the load
  // fails: no file is made through it). A file that is not empty replaces the lines with
  // its lines up to the first empty one.
  TaskLogLoad Load(const std::filesystem::path& file);
};

// <program folder>/Files/temp/QXlog.txt; empty without a program folder.
std::filesystem::path TaskLogFile(const std::filesystem::path& programFolder);

// The file's bytes for these lines: each followed by CR LF.
std::string TaskLogFileBytes(const std::vector<std::string>& lines);
// The lines of a log file's bytes (CR LF or LF ends), up to the end or before the first empty line.
std::vector<std::string> ParseTaskLogBytes(std::string_view bytes);

}  // namespace shell
