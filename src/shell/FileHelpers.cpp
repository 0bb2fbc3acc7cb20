/*
 * Reads, writes, probes and names files without letting an exception or a blocking open escape.
 * ReadFileBounded checks a path's type and size before it opens the file and sorts every outcome
 * into a FileReadStatus. FileReadProblem and FileReadLogLine put that status into words, and
 * ReadTextLines splits a successful read into lines. The existence probes and the delete use the
 * error_code overloads. The name helpers treat only "/" as a separator, and the byte-array helpers
 * clamp every copy to both source and result.
 */
#include "shell/FileHelpers.h"

#include <QString>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/PathText.h"
#include "platform/WholeFile.h"
#include "shell/HexText.h"

namespace fs = std::filesystem;

namespace shell {

bool WriteFileWhole(const fs::path& path, std::span<const uint8_t> bytes, bool makeFolder) {
  // Every status other than Ok, whatever its reason, collapses to false here.
  return platform::WriteWholeFile(path, bytes, makeFolder) == platform::WholeFileStatus::Ok;
}

bool WriteFileWhole(const fs::path& path, std::string_view bytes, bool makeFolder) {
  // The span views the string's own characters as bytes, so the text is written exactly as held.
  return WriteFileWhole(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), makeFolder);
}

FileBytes ReadFileBounded(const fs::path& path, std::uintmax_t maxBytes, bool prefix) {
  FileBytes r;
  // An empty path keeps the default status, Missing.
  if (path.empty()) return r;
  std::error_code ec;
  const auto st = fs::status(path, ec);
  // Tested before ec, so a path that does not exist reads as Missing rather than Unreadable.
  if (st.type() == fs::file_type::not_found) return r;
  if (ec) {
    r.status = FileReadStatus::Unreadable;
    return r;
  }
  // Checked before opening: opening a FIFO waits for a writer, and reading a folder fails in the stream.
  if (!fs::is_regular_file(st)) {
    r.status = FileReadStatus::NotRegular;
    return r;
  }
  const auto size = fs::file_size(path, ec);
  if (ec) {
    r.status = FileReadStatus::Unreadable;
    return r;
  }
  // In prefix mode the size limit is not a failure; the read below is cut to maxBytes instead.
  if (size > maxBytes && !prefix) {
    r.status = FileReadStatus::TooLarge;
    return r;
  }
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      r.status = FileReadStatus::Unreadable;
      return r;
    }
    // One byte more than allowed tells a file that grew since its size was taken.
    const std::uintmax_t want = std::min<std::uintmax_t>(size, maxBytes) + (prefix ? 0 : 1);
    // Worked numbers: a 100-byte file read whole asks for 101 bytes; a 10 MB file in prefix mode
    // with a 4 MB limit asks for exactly 4 MB.
    r.bytes.resize(static_cast<size_t>(want));
    in.read(r.bytes.data(), static_cast<std::streamsize>(r.bytes.size()));
    if (in.bad()) {
      r.bytes.clear();
      r.status = FileReadStatus::Unreadable;
      return r;
    }
    // A short read sets eof and fail but not bad, so it reaches this point; gcount trims the
    // buffer to what really arrived.
    r.bytes.resize(static_cast<size_t>(in.gcount()));
    // Read whole, the file must end where its size said: more bytes, or fewer, are another version.
    if (!prefix && size <= maxBytes && r.bytes.size() != size) {
      r.bytes.clear();
      r.status = FileReadStatus::Changed;
      return r;
    }
  } catch (const std::exception&) {
    r.bytes.clear();
    r.status = FileReadStatus::Unreadable;
    return r;
  }
  if (r.bytes.size() > maxBytes) {
    r.bytes.clear();
    r.status = FileReadStatus::TooLarge;
    return r;
  }
  r.status = FileReadStatus::Ok;
  return r;
}

std::string FileReadProblem(FileReadStatus status, std::uintmax_t maxBytes) {
  switch (status) {
    case FileReadStatus::Ok:
      return "was read";
    case FileReadStatus::Missing:
      return "is missing";
    case FileReadStatus::NotRegular:
      return "is not a regular file";
    case FileReadStatus::TooLarge: {
      // A 4 MB limit reads "is larger than 4 MB"; a limit under one MB, such as 500000, is given
      // in bytes.
      const std::uintmax_t mb = maxBytes / (1024u * 1024u);
      return mb > 0 ? "is larger than " + std::to_string(mb) + " MB"
                    : "is larger than " + std::to_string(maxBytes) + " bytes";
    }
    case FileReadStatus::Changed:
      return "changed while it was read";
    case FileReadStatus::Unreadable:
      // Unreadable shares the closing text with any value outside the listed cases.
      break;
  }
  return "cannot be read";
}

std::string FileReadLogLine(std::string_view what, const fs::path& path, FileReadStatus status,
                            std::uintmax_t maxBytes) {
  const QString shown = ShortenText(platform::PathText(path), 50, 21, 25);
  return std::string(what) + " not read: " + shown.toStdString() + " " + FileReadProblem(status, maxBytes);
}

namespace {

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The loop ends once start passes the text, so "a\n" gives one line, while "a\n\nb" gives "a",
  // "" and "b".
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    // Only one CR before each LF is dropped; a CR elsewhere in a line stays.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

TextLines ReadTextLines(const fs::path& path) {
  TextLines r;
  FileBytes file = ReadFileBounded(path, kTextFileMaxBytes);
  r.status = file.status;
  if (file.ok()) r.lines = SplitTextLines(file.bytes);
  return r;
}

bool FolderExists(const fs::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool FileExists(const fs::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const auto st = fs::status(path, ec);
  // A folder, a FIFO, an error or a zero-byte file all answer false.
  if (ec || !fs::is_regular_file(st)) return false;
  const auto size = fs::file_size(path, ec);
  return !ec && size > 0;
}

bool DeleteFile(const fs::path& path) {
  if (path.empty()) return true;
  std::error_code ec;
  // symlink_status looks at a link itself, so a link is removed rather than its target, even when
  // it points at a folder or at nothing.
  const auto st = fs::symlink_status(path, ec);
  if (ec || !fs::exists(st)) return true;
  if (fs::is_directory(st)) return false;
  fs::remove(path, ec);
  return !ec;
}

namespace {

// The file name's length without its extension: up to its last ".", or the whole name when it has
// none or is "." or "..".
size_t WithoutExtension(std::string_view name) {
  // "archive.tar.gz" keeps "archive.tar".
  if (name == "." || name == "..") return name.size();
  const auto dot = name.find_last_of('.');
  return dot == std::string_view::npos ? name.size() : dot;
}

}  // namespace

std::string FileNameFromPath(const fs::path& path, bool keepExtension) {
  const std::string& text = path.native();
  const auto slash = text.find_last_of('/');
  std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  if (!keepExtension) name.resize(WithoutExtension(name));
  return name;
}

std::string SafeFileNamePart(std::string_view text) {
  std::string s;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    s.push_back(c == '/' || c == '\\' || u < 0x20 || u == 0x7F ? '_' : c);
  }
  // Rescanned from the start after each swap: "..." becomes "__.", "...." becomes "____".
  for (size_t p; (p = s.find("..")) != std::string::npos;) s.replace(p, 2, "__");
  return s;
}

fs::path RomPathWithExtension(const fs::path& romPath, std::string_view suffix) {
  const std::string& text = romPath.native();
  const auto slash = text.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view name = std::string_view(text).substr(nameStart);
  if (name.empty()) return {};
  // Example: "/roms/game.smc" with "_MDB.txt" gives "/roms/game_MDB.txt"; the suffix cannot add a
  // "/" or "..", so the folder part stays the ROM's.
  const std::string file = std::string(name.substr(0, WithoutExtension(name))) + SafeFileNamePart(suffix);
  if (file.empty() || file == "." || file == "..") return {};
  return fs::path(text.substr(0, nameStart) + file);
}

fs::path RomPathWithExtension(const ShellState& s, std::string_view suffix) {
  return RomPathWithExtension(s.RomPath, suffix);
}

void CopyByteArray(std::span<const uint8_t> source, int32_t n, std::vector<uint8_t>& destination) {
  if (n <= 0) return;
  // Zero-filled first, so bytes past the source's end stay 0.
  destination.assign(static_cast<size_t>(n), 0);
  const size_t count = std::min(source.size(), static_cast<size_t>(n));
  std::copy_n(source.begin(), count, destination.begin());
}

namespace {

void Place(std::vector<uint8_t>& out, std::span<const uint8_t> src, int64_t len, int64_t off) {
  if (len <= 0) return;
  int64_t from = 0, to = std::min<int64_t>(len, static_cast<int64_t>(src.size()));
  // Example: off -2, len 5 and a 5-byte source copy source bytes 2-4 to result bytes 0-2.
  if (off < 0) from = -off;  // bytes that would land before the result's start are skipped
  // Cut again at the result's end, so neither a long source nor a large offset writes past it.
  to = std::min<int64_t>(to, static_cast<int64_t>(out.size()) - off);
  for (int64_t i = from; i < to; ++i) out[static_cast<size_t>(off + i)] = src[static_cast<size_t>(i)];
}

}  // namespace

void JoinByteArrays(std::span<const uint8_t> a, std::span<const uint8_t> b, int32_t lenA, int32_t lenB,
                    int32_t offA, int32_t offB, std::vector<uint8_t>& destination) {
  // The size follows B alone: A bytes past offB + lenB are dropped. Example: lenA 4 at 0 and lenB
  // 2 at 6 give 8 bytes, A in 0-3, zeros in 4-5, B in 6-7.
  const int64_t size = int64_t{offB} + lenB;
  // Zero, negative or over-32-bit sizes leave destination untouched, since CopyByteArray takes an
  // int32_t count.
  if (size <= 0 || size > INT32_MAX) return;
  std::vector<uint8_t> joined(static_cast<size_t>(size), 0);
  Place(joined, a, lenA, offA);
  Place(joined, b, lenB, offB);
  CopyByteArray(joined, static_cast<int32_t>(size), destination);
}

int32_t ReadLongFromBytes(std::span<const uint8_t> bytes) {
  uint32_t v = 0;
  // Bytes 01 02 give 0x0201 = 513.
  for (size_t i = 0; i < 4 && i < bytes.size(); ++i) v |= uint32_t{bytes[i]} << (8 * i);
  // A set top bit reads negative: FF FF FF FF gives -1.
  return static_cast<int32_t>(v);
}

bool WriteLongToBytes(std::span<uint8_t> bytes, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (size_t i = 0; i < 4 && i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(u >> (8 * i));
  // Shorter arrays still receive the low bytes that fit before false is returned.
  return bytes.size() >= 4;
}

}  // namespace shell
