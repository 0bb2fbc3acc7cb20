#pragma once
// Whether a save can reach the image at all, asked before a command that would change it, so that a
// refusal can say why: "is read-only" rather than "could not be written".
#include <filesystem>
#include <string>

namespace shell {

class ImageWriteBatch;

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

// Why a save into `image` wrote nothing, as a clause to follow "Not Saved: ": the reason `batch` gave
// for refusing the save before it wrote (its journal could not be written, one is still there); else
// "the image <path> " and why the last open of it for writing failed ("is read-only", "is gone", the
// system's text); else "the image <path> could not be written". Ends the batch first, and marks its
// refusal as shown: the save shows this one notice, not the batch's as well.
std::string SaveRefusal(ImageWriteBatch& batch, const std::filesystem::path& image);
// The same for a save that ended its batch elsewhere, or had none: only the image's side.
std::string SaveRefusal(const std::filesystem::path& image);

}  // namespace shell
