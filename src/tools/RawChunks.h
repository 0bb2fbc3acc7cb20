#pragma once
// The "ROM Data" section: a chunk of the image written to a .bin file beside it, and a whole .bin file
// written into the image, both at an address typed as hex. Neither ever reaches past the image's end:
// a chunk that would is refused, so the image never grows and nothing after it is overwritten.
#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/ShellState.h"

namespace tools {

struct ChunkResult {
  bool Ok = false;
  std::string LogLine;  // for the task log, success or not
};

// RomFolder + RomBaseName + " Data $<address text> (Size $<size text>).bin".
std::filesystem::path RawChunkFile(const shell::ShellState& s, const std::string& addressText,
                                   const std::string& sizeText);

// Export: the size box read as hex (0 counts as 1) bytes at the address box's PC offset.
ChunkResult ExportChunk(shell::ShellState& s, const std::string& addressText, const std::string& sizeText);
// Import: the whole file at the address box's PC offset. Empty files are refused.
ChunkResult ImportChunk(shell::ShellState& s, const std::string& addressText, const std::filesystem::path& file);

}  // namespace tools
