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

// True when the path names a folder (symbolic links followed); any error answers false.
// The lines of a text file, with CR LF or LF ends; a last line end starts no further line. Nothing
// when the file cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path);

bool FolderExists(const std::filesystem::path& path);

// True when the path names a regular file of at least one byte. A zero-length regular file at the
// path is deleted, so it counts as absent from then on. Probes by status only: it never creates a
// file and never opens one (a FIFO or device would block or be changed).
bool FileExists(const std::filesystem::path& path);

// Removes the file at the path; a missing file or a missing folder is no failure. A folder is left
// alone. True when no file is there afterwards.
bool DeleteFile(const std::filesystem::path& path);

// The text after the last "/" (the whole text when there is none); without keepExtension its last
// four characters (a dot and a three-letter extension) are cut.
std::string FileNameFromPath(const std::filesystem::path& path, bool keepExtension);

// The ROM path without its last four characters, followed by suffix ("_MDB.txt", ".RTM", ...).
// Empty when no ROM is open, so nothing is ever written beside an empty path.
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
