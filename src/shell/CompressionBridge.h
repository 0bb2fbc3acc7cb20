#pragma once
// Every decompression and recompression of game data goes through these five calls: the game's format,
// at most 64 KB of decompressed data.
//
// Positions: DecompressToArray, GetDecompressedSize and GetCompressedSize take a 1-based file position
// (RomBase + PC offset) and read the image the caller opened with lunar::LunarOpenFile (or
// LunarFileScope below); DecompressToFile takes a PC offset and opens the image itself;
// DecompressFromImage takes a PC offset and an image opened with RomFile.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace shell {

// Most decompressed bytes any caller takes; the decompression buffers hold one byte more.
inline constexpr int32_t kMaxDecompressedSize = 0x10000;
inline constexpr size_t kDecompressBufferSize = 0x10001;

// Opens the image in the library for the bridge's reading calls and closes it again on scope exit.
class LunarFileScope {
 public:
  explicit LunarFileScope(const std::filesystem::path& romPath);
  ~LunarFileScope();
  LunarFileScope(const LunarFileScope&) = delete;
  LunarFileScope& operator=(const LunarFileScope&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

// Decompresses the data at `position`. On success `destination` becomes exactly the decompressed bytes
// and `size` their count; when nothing decompresses (or the data would exceed 64 KB) size is 0 and
// `destination` is left as it was.
void DecompressToArray(int64_t position, std::vector<uint8_t>& destination, int32_t& size);

// Full decompressed size of the data at `position` (0 when it does not decompress).
int32_t GetDecompressedSize(int64_t position);

// Length in bytes of the compressed data at `position`, end marker included (0 when it does not
// decompress).
int32_t GetCompressedSize(int64_t position);

// Decompresses the data at PC offset `pc` of shell.RomPath into the file RomPath + `suffix`, which then
// holds exactly the decompressed bytes, written through the safe whole-file write (a read-only file or
// anything but a regular file there is refused and left as it is). When nothing decompresses no file
// is written or deleted. Returns true when the file was written; an empty suffix or one holding a '/'
// is refused.
bool DecompressToFile(const ShellState& shell, int64_t pc, const std::string& suffix);

// The bytes DecompressToFile would write for PC offset `pc`, read from an image the caller has open:
// empty when nothing decompresses (or the data would exceed 64 KB). Only the part of the image a
// stream of 64 KB can span is read.
std::vector<uint8_t> DecompressFromImage(RomFile& rom, int64_t pc);

// The temporary file DecompressToFile writes: RomPath followed by the suffix.
std::filesystem::path DecompressedFilePath(const std::filesystem::path& romPath, const std::string& suffix);

// Compresses the whole source into `destination`, which the caller sizes to the room it has (at most
// 65536 bytes are used). Returns the compressed size with `destination` cut to it, or 0 when the result
// does not fit: then `destination` is left as it was and the caller must treat the data as not fitting.
int32_t CompressData(std::span<const uint8_t> source, std::vector<uint8_t>& destination);

}  // namespace shell
