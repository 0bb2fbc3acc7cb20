#include "shell/ImageWritable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace shell {

namespace fs = std::filesystem;

bool ImageReadOnly(const fs::path& image) {
  std::error_code ec;
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  const fs::file_status st = fs::status(image, ec);
  if (ec || !fs::exists(st)) return false;  // not there: another reason, told by the command itself
  if ((st.permissions() & kWrite) == fs::perms::none || ::access(image.c_str(), W_OK) != 0) return true;
  // The file system may still refuse (a read-only mount, an immutable file).
  std::FILE* f = std::fopen(image.c_str(), "r+b");
  if (!f) return errno == EROFS || errno == EPERM || errno == EACCES;
  std::fclose(f);
  return false;
}

fs::path ImageFolder(const fs::path& image) {
  std::error_code ec;
  fs::path target = image;
  if (fs::is_symlink(fs::symlink_status(image, ec))) {
    const fs::path resolved = fs::canonical(image, ec);
    if (!ec) target = resolved;
  }
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

ImageRewrite ImageRewritable(const fs::path& image) {
  if (ImageReadOnly(image)) return ImageRewrite::No;
  const fs::path folder = ImageFolder(image);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return ImageRewrite::Whole;  // told by the write
  // The bits first, as for the image: a folder marked read-only by its owner takes no new file from
  // the program, even where a privileged user could make one.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(folder.c_str(), W_OK | X_OK) != 0)
    return ImageRewrite::InPlaceOnly;
  return ImageRewrite::Whole;
}

std::string SaveRefusal(const fs::path& image) {
  std::string why = RomFile::OpenFailure(image);
  if (why.empty() && ImageReadOnly(image)) why = "is read-only";
  if (why.empty()) {
    std::error_code ec;
    if (!fs::exists(image, ec)) why = "is gone";
  }
  return "the image " + image.string() + " " + (why.empty() ? std::string("could not be written") : why);
}

std::string SaveRefusal(ImageWriteBatch& batch, const fs::path& image) {
  batch.Finish();
  std::string_view refusal = batch.Refusal();
  if (refusal.empty()) return SaveRefusal(image);
  batch.MarkRefusalShown();
  // The batch's sentence stands alone; after "Not Saved: " its frame would say it twice.
  constexpr std::string_view kFront = "Save refused: ", kBack = "; nothing was written.";
  if (refusal.starts_with(kFront)) refusal.remove_prefix(kFront.size());
  if (refusal.ends_with(kBack)) refusal.remove_suffix(kBack.size());
  return std::string(refusal);
}

}  // namespace shell
