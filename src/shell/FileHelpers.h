#pragma once
// Small file, path and byte-array helpers. None of them throws; failures answer false or nothing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ShellState.h"

namespace shell {

// How a read of a file from outside ended.
enum class FileReadStatus {
  Ok,
  Missing,     // nothing at the path (or no path)
  NotRegular,  // a folder, a FIFO, a device: never opened (a FIFO would block, a device be changed)
  TooLarge,    // larger than the reader's limit; nothing of it is used
  Unreadable,  // the system refused to open or read it
  Changed,     // it grew or shrank while it was read (another program writing it); nothing of it is used
};

// Limits for files the program reads whole. Real data files are a few KB to 100 KB; the limits leave
// room for hacks that list far more while keeping a wrong file from eating memory and time.
inline constexpr std::uintmax_t kTextFileMaxBytes = 4u * 1024u * 1024u;
inline constexpr std::uintmax_t kPictureFileMaxBytes = 4u * 1024u * 1024u;

struct FileBytes {
  FileReadStatus status = FileReadStatus::Missing;
  std::string bytes;
  bool ok() const { return status == FileReadStatus::Ok; }
};
// The whole file when it is a regular file of at most maxBytes bytes. With prefix set, a longer file
// gives its first maxBytes bytes instead of TooLarge. The type is checked before the file is opened, so
// a FIFO never blocks; stream failures end as Unreadable, never as an exception.
FileBytes ReadFileBounded(const std::filesystem::path& path, std::uintmax_t maxBytes, bool prefix = false);

// The reason in words, to follow a file's name: "is missing", "is not a regular file", ...
std::string FileReadProblem(FileReadStatus status, std::uintmax_t maxBytes = kTextFileMaxBytes);
// "<what> not read: <path, shortened> <reason>", the task log's line for a file that could not be used.
std::string FileReadLogLine(std::string_view what, const std::filesystem::path& path, FileReadStatus status,
                            std::uintmax_t maxBytes = kTextFileMaxBytes);

// The lines of a text file of at most kTextFileMaxBytes bytes, with CR LF or LF ends; a last line end
// starts no further line. `status` says why there are no lines when the file could not be read.
struct TextLines {
  FileReadStatus status = FileReadStatus::Missing;
  std::vector<std::string> lines;
  bool ok() const { return status == FileReadStatus::Ok; }
};
TextLines ReadTextLines(const std::filesystem::path& path);

// Writes the bytes as the whole file through platform::WriteWholeFile (a new file renamed over it once
// complete; a link's target replaced; a read-only file refused). With makeFolder the folder is made when
// missing. False on any failure.
bool WriteFileWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes, bool makeFolder = false);
bool WriteFileWhole(const std::filesystem::path& path, std::string_view bytes, bool makeFolder = false);

// True when the path names a folder (symbolic links followed); any error answers false.
bool FolderExists(const std::filesystem::path& path);

// True when the path names a regular file of at least one byte. Probes by status only: it never
// creates, opens or deletes a file (a FIFO or device would block or be changed; an empty file may be
// the user's, and deleting it would lose it).
bool FileExists(const std::filesystem::path& path);

// Removes the file at the path; a missing file or a missing folder is no failure. A folder is left
// alone. True when no file is there afterwards.
bool DeleteFile(const std::filesystem::path& path);

// The text after the last "/" (the whole text when there is none); without keepExtension its extension
// (from its last ".") is cut, whatever its length; a name without one is kept whole.
std::string FileNameFromPath(const std::filesystem::path& path, bool keepExtension);

// A name part from outside (room names, list texts, a pasted id) made safe for a file name: path
// separators, control characters and ".." become "_".
std::string SafeFileNamePart(std::string_view text);

// The ROM path without its extension (a name without one is kept whole), followed by suffix
// ("_MDB.txt", ".RTM", ...) made safe by SafeFileNamePart, so the file always lands in the image's
// folder. Empty when no ROM is open, so nothing is ever written beside an empty path.
std::filesystem::path RomPathWithExtension(const std::filesystem::path& romPath, std::string_view suffix);
std::filesystem::path RomPathWithExtension(const ShellState& s, std::string_view suffix);

// With n > 0: destination becomes n bytes holding source bytes 0..n-1 (zeros where the source is
// shorter). With n <= 0 the destination is left as it was.
void CopyByteArray(std::span<const uint8_t> source, int32_t n, std::vector<uint8_t>& destination);

// destination = offB + lenB zero bytes, the first lenA bytes of A at offA, then the first lenB bytes
// of B at offB (B wins where they overlap). Copies are clamped to both the sources and the result.
void JoinByteArrays(std::span<const uint8_t> a, std::span<const uint8_t> b, int32_t lenA, int32_t lenB,
                    int32_t offA, int32_t offB, std::vector<uint8_t>& destination);

// The first four bytes as a little-endian signed 32-bit integer; missing bytes read as 0.
int32_t ReadLongFromBytes(std::span<const uint8_t> bytes);
// Stores v little-endian in the first four bytes (as many as the array holds); true when all four fit.
bool WriteLongToBytes(std::span<uint8_t> bytes, int32_t v);

}  // namespace shell
