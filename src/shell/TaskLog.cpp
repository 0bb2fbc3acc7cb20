/*
 * Keeps the task log's lines in memory and moves them to and from a file of CR LF-ended lines.
 * Parsing stops at the first empty line, so saving and then loading restores the lines only up to
 * the first empty one. Load creates a missing file instead of failing.
 */
#include "shell/TaskLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "shell/FileHelpers.h"
#include "shell/RuntimeFolders.h"

namespace shell {

void TaskLog::LogLine(std::string_view text) {
  // Only the last line is compared, so "A", "B", "A" keeps all three.
  if (!Lines.empty() && Lines.back() == text) return;
  Lines.emplace_back(text);
}

bool TaskLog::ClearLine(int index) {
  // A selection of -1, or one past the end, removes nothing.
  if (index < 0 || static_cast<size_t>(index) >= Lines.size()) return false;
  Lines.erase(Lines.begin() + index);
  return true;
}

void TaskLog::ClearLog() {
  Lines.clear();
}

std::filesystem::path TaskLogFile(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) return {};
  return RuntimeFolderPath(programFolder, RuntimeFolder::Temp) / "QXlog.txt";
}

std::string TaskLogFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

std::vector<std::string> ParseTaskLogBytes(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    std::string_view line =
        bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Dropping one trailing CR accepts both CR LF and bare LF endings.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // An empty line ends the parse, so "a\r\n\r\nb\r\n" gives only "a". A final CR LF adds no
    // empty line, because the loop ends at the buffer's end.
    if (line.empty()) break;
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

bool TaskLog::Save(const std::filesystem::path& file) const {
  return WriteFileWhole(file, TaskLogFileBytes(Lines), true);
}

TaskLogLoad TaskLog::Load(const std::filesystem::path& file) {
  if (file.empty() || !file.has_filename()) return TaskLogLoad::Failed;
  std::error_code ec;
  // The name itself, not where a link leads: a link to nowhere is not made into a file.
  const auto status = std::filesystem::symlink_status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    const auto folder = file.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // O_EXCL and O_NOFOLLOW make this fail if a file or link took the name after the status check.
    // Any error from create_directories also shows up here as a failed open.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return TaskLogLoad::Failed;
    return ::close(fd) == 0 ? TaskLogLoad::Empty : TaskLogLoad::Failed;
  }
  // Only a regular file is read (a FIFO or device would block or be changed by reading), and whole.
  const FileBytes read = ReadFileBounded(file, kTaskLogMaxFileBytes);
  if (!read.ok()) return TaskLogLoad::Failed;
  // An empty file keeps the current lines rather than clearing them.
  if (read.bytes.empty()) return TaskLogLoad::Empty;
  Lines = ParseTaskLogBytes(read.bytes);
  return TaskLogLoad::Loaded;
}

}  // namespace shell
