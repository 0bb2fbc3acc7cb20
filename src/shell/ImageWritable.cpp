#include "shell/ImageWritable.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <unistd.h>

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

}  // namespace shell
