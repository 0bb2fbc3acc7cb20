#pragma once
// The one safe way to replace a whole file: the bytes go to a new file of a unique name beside it
// (created exclusively, so no file or link of that name is written through), which is renamed over the
// target only once complete. A failed write leaves the old file as it was; a killed process leaves the
// old file or the new one, never a mix.
#include <cstdint>
#include <filesystem>
#include <span>

namespace platform {

enum class WholeFileStatus {
  Ok,
  NoPath,      // an empty path or one without a file name
  ReadOnly,    // the target has no write permission: it is not replaced
  NotRegular,  // a folder, a FIFO, a device or a link leading nowhere in the target's place
  Failed,      // the folder, the new file or the rename was refused
};

// "is read-only", "is not a regular file", ...: the reason, to follow the file's name.
const char* WholeFileProblem(WholeFileStatus status);

// Writes `bytes` as the whole file. A symbolic link is followed: its target is replaced and the link
// kept. The target keeps its permissions. With makeFolder the folder is made when missing.
WholeFileStatus WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                               bool makeFolder = false);

}  // namespace platform
