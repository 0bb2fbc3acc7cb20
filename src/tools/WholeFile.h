#pragma once
// Files the tools write: whole, through a temporary file renamed over the target, so a failed write
// leaves the old file as it was.
#include <cstdint>
#include <filesystem>
#include <span>

namespace tools {

// Creates the folder when missing. True when the file holds `bytes`.
bool WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

}  // namespace tools
