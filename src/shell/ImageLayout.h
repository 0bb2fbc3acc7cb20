#pragma once
// What this copy of the program built its positions in an image on: the file's size and whether it has
// a copier header, as it opened the image or last rewrote it whole itself. Every write into the image
// compares the file with it under the image's lock, before its first byte: another program (a second
// copy, an assembler run by hand) that gave the image a header or resized it would otherwise have each
// record land where another one lies.
//
//   set at open:             shell::RememberImageLayout(s.RomPath);
//   under the lock, writing: if (auto why = shell::ImageLayoutChanged(s.RomPath); !why.empty()) refuse
//   after an own rewrite:    shell::RememberImageLayout(s.RomPath);  (still under the lock)
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace shell {

// (file length And $FFF) + 1: 1 without a copier header, 513 with one.
constexpr int16_t RomBaseOfLength(int64_t length) { return static_cast<int16_t>((length & 0xFFF) + 1); }

// Takes the file at `image` as it is now as what this copy's positions in it are built on. False (and
// nothing remembered) when it cannot be read.
bool RememberImageLayout(const std::filesystem::path& image);
// The same for an image read at `size` bytes: a file that changed since then is refused at its first
// write, as one changed later would be.
bool RememberImageLayout(const std::filesystem::path& image, int64_t size);
// For a copy of `image` just made at `copy`: the copy's positions are built on what the image's are.
bool RememberCopyLayout(const std::filesystem::path& copy, const std::filesystem::path& image);
// Forgets it, for an image this copy no longer has open.
void ForgetImageLayout(const std::filesystem::path& image);

// Empty when a write may go on: the file at `image` has the size and header remembered for it (or
// nothing is remembered for it). Otherwise why not, worded to follow "<command> refused: " or " - ";
// AfterLayoutRefusal() gives the words that end the box. A file of the same size and header that is
// another file than the one remembered (another program saved it by rename) is taken as it is now,
// and the notice below tells the task log so.
std::string ImageLayoutChanged(const std::filesystem::path& image);
// "; nothing was written. ..." : what stays on screen and what opening the image again does.
std::string AfterLayoutRefusal();

using LayoutNotice = std::function<void(const std::string&)>;
void SetImageReplacedNotice(LayoutNotice notice);

}  // namespace shell
