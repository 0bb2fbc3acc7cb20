#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int kNameTries = 64;

// A new, empty file beside `target`, created exclusively (never through a link of that name).
int CreateBeside(const fs::path& target, fs::path& made) {
  static std::atomic<uint32_t> counter{0};
  std::random_device seed;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int i = 0; i < kNameTries; ++i) {
    const uint32_t tag = seed() ^ (counter.fetch_add(1) * 2654435761u) ^ static_cast<uint32_t>(::getpid());
    // The target's own name in it would run past the longest name a folder holds.
    made = folder / (".vanto-" + std::to_string(tag) + ".new");
    // 0666 so that the umask decides, as for any file the program makes.
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

const char* WholeFileProblem(WholeFileStatus status) {
  switch (status) {
    case WholeFileStatus::Ok:
      return "was written";
    case WholeFileStatus::NoPath:
      return "has no file name";
    case WholeFileStatus::ReadOnly:
      return "is read-only";
    case WholeFileStatus::NotRegular:
      return "is not a regular file";
    case WholeFileStatus::Failed:
      break;
  }
  return "could not be written";
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

WholeFileStatus WriteWholeFileBy(const fs::path& file, const std::function<bool(const WholeFileSink&)>& fill,
                                 bool makeFolder, FileIdentity* written) {
  if (file.empty() || !file.has_filename()) return WholeFileStatus::NoPath;
  std::error_code ec;
  fs::path target = file;
  if (fs::is_symlink(fs::symlink_status(file, ec))) {
    // Renaming over the link would replace the link and leave the file it names as it was.
    target = fs::canonical(file, ec);
    if (ec) return WholeFileStatus::NotRegular;
  }
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return WholeFileStatus::Failed;
  if (exists && !S_ISREG(old.st_mode)) return WholeFileStatus::NotRegular;
  if (exists) {
    // The bits first: the system lets a privileged user write any file, but a file marked read-only
    // was marked so by its owner.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
      return WholeFileStatus::ReadOnly;
  }
  if (makeFolder && target.has_parent_path()) fs::create_directories(target.parent_path(), ec);

  fs::path made;
  const int fd = CreateBeside(target, made);
  if (fd < 0) return WholeFileStatus::Failed;
  bool ok = true;
  const WholeFileSink sink = [fd, &ok](std::span<const uint8_t> chunk) {
    ok = ok && WriteAll(fd, chunk);
    return ok;
  };
  ok = fill(sink) && ok;
  // On the disk before the rename, so that a crash leaves the old file or the whole new one.
  ok = ok && ::fsync(fd) == 0;
  struct stat mine {};
  ok = ok && ::fstat(fd, &mine) == 0;
  if (ok && exists) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(made.c_str(), target.c_str()) != 0) {
    ::unlink(made.c_str());
    return WholeFileStatus::Failed;
  }
  // The name asked for must now lead to what was written (a folder swapped in the meantime, a link
  // changed): anything else is no success.
  const FileIdentity wrote{static_cast<uint64_t>(mine.st_dev), static_cast<uint64_t>(mine.st_ino)};
  if (IdentityOf(file) != wrote) return WholeFileStatus::Failed;
  if (written) *written = wrote;
  return WholeFileStatus::Ok;
}

WholeFileStatus WriteWholeFile(const fs::path& file, std::span<const uint8_t> bytes, bool makeFolder,
                               FileIdentity* written) {
  return WriteWholeFileBy(file, [bytes](const WholeFileSink& sink) { return sink(bytes); }, makeFolder, written);
}

WholeFileStatus WriteScratchFile(const fs::path& file, std::span<const uint8_t> bytes) {
  if (file.empty() || !file.has_filename()) return WholeFileStatus::NoPath;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return errno == ELOOP ? WholeFileStatus::NotRegular : WholeFileStatus::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return WholeFileStatus::NotRegular;
  }
  bool ok = ::ftruncate(fd, 0) == 0 && WriteAll(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  return ok ? WholeFileStatus::Ok : WholeFileStatus::Failed;
}

}  // namespace platform
