#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

// The new file's names beside `target`: ".<name>.vanto-new" where the folder takes a name that long,
// and ".vanto-<hash of the name>.new", which any folder takes and which a second write of the same
// target uses while the first one holds the first name. Both are fixed, so that a file a killed write
// left behind is found and removed by the next write or open of the same target.
std::vector<fs::path> NewFileNames(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().native();
  uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same name always gives the same hash
  for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  std::vector<fs::path> names;
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::string own = "." + name + ".vanto-new";
  if (own.size() <= static_cast<size_t>(longest > 0 ? longest : NAME_MAX)) names.push_back(folder / own);
  names.push_back(folder / (".vanto-" + std::string(hex) + ".new"));
  return names;
}

// Removes the file at `name` when it is a regular file (not a link) that no running write holds: a
// running write keeps an exclusive lock on its new file until it has renamed it.
void RemoveIfLeftOver(const fs::path& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat mine {};
  if (::fstat(fd, &mine) == 0 && S_ISREG(mine.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Still the file that was locked: another write may have taken the name in the meantime.
    struct stat now {};
    if (::lstat(name.c_str(), &now) == 0 && now.st_dev == mine.st_dev && now.st_ino == mine.st_ino)
      ::unlink(name.c_str());
  }
  ::close(fd);
}

// A new, empty file beside `target`, created exclusively (never through a link of that name) and
// locked for as long as it is open, so that no other write or open takes it for a leftover.
int CreateBeside(const fs::path& target, fs::path& made) {
  for (const fs::path& name : NewFileNames(target)) {
    RemoveIfLeftOver(name);
    // 0666 so that the umask decides, as for any file the program makes.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // held by a running write, or no file of ours
      return -1;
    }
    struct stat mine {};
    struct stat now {};
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
                        ::lstat(name.c_str(), &now) == 0 && now.st_dev == mine.st_dev &&
                        now.st_ino == mine.st_ino;
    if (locked) {
      made = name;
      return fd;
    }
    // Taken for a leftover before the lock was ours: the name is someone else's now.
    ::close(fd);
  }
  errno = EEXIST;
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

bool IsReplaceable(const fs::path& file) {
  if (file.empty() || !file.has_filename()) return false;
  std::error_code ec;
  const fs::path target = fs::is_symlink(fs::symlink_status(file, ec)) ? fs::canonical(file, ec) : file;
  if (ec) return false;
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0) return false;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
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
  // Renamed while still open, and so locked: a closed new file would look like a leftover.
  if (!ok || ::rename(made.c_str(), target.c_str()) != 0) {
    ::unlink(made.c_str());
    ::close(fd);
    return WholeFileStatus::Failed;
  }
  // The bytes were synced before the rename; the close has nothing left to report.
  ::close(fd);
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

void RemoveLeftoverWrite(const fs::path& file) {
  if (file.empty() || !file.has_filename()) return;
  std::error_code ec;
  fs::path target = file;
  if (fs::is_symlink(fs::symlink_status(file, ec))) {
    target = fs::canonical(file, ec);
    if (ec) return;
  }
  for (const fs::path& name : NewFileNames(target)) RemoveIfLeftOver(name);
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
