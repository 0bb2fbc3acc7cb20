#pragma once
// Whether a save can reach the image at all, asked before a command that would change it, so that a
// refusal can say why: "is read-only" rather than "could not be written".
#include <filesystem>

namespace shell {

// True when the file's owner marked it read-only (no write bit; a privileged user could still write it,
// and so could a program started on it), or it cannot be opened for writing.
bool ImageReadOnly(const std::filesystem::path& image);

}  // namespace shell
