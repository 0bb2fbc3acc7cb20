#pragma once
// Whether a save can reach the image at all, asked before a command that would change it, so that a
// refusal can say why: "is read-only" rather than "could not be written".
#include <filesystem>

namespace shell {

// True when the file's owner marked it read-only (no write bit; a privileged user could still write it,
// and so could a program started on it), or it cannot be opened for writing.
bool ImageReadOnly(const std::filesystem::path& image);

// The folder a whole rewrite of the image makes its new file in: that of the file a link leads to.
std::filesystem::path ImageFolder(const std::filesystem::path& image);

// How a command that rewrites the image can write it. Whole: a new file renamed over it. InPlaceOnly:
// the folder takes no new file (no write bit, as for the image above, or the system refuses), but the
// image's own bytes can be written, so only a result of the image's size can be written. No: the image
// is read-only.
enum class ImageRewrite { Whole, InPlaceOnly, No };
ImageRewrite ImageRewritable(const std::filesystem::path& image);

}  // namespace shell
