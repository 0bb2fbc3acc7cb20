/*
 * Keeps a thread-local list of lock entries, one per file identity, each owning the single
 * descriptor its flock is taken on and a count of ImageLock objects sharing it. The constructor
 * joins an entry for the same file when one exists; otherwise it opens, locks with retries, checks
 * the path still leads to the locked file and only then registers a new entry. The destructor
 * drops its count and closes the descriptor when it reaches zero, releasing the flock. The test
 * seams are file-level slots read during construction.
 */
#include "shell/ImageLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace shell {

// holders counts the live ImageLock objects on this entry; fd is the only open whose closing
// releases the flock.
struct ImageLock::Entry {
  platform::FileIdentity file;
  int fd = -1;
  int holders = 0;
};

namespace {

constexpr auto kWaitForOtherCopy = std::chrono::seconds(1);
// Retrying every 2 ms for a second gives about 500 tries.
constexpr useconds_t kRetryMicroseconds = 2000;

// The program has one thread; each test thread keeps its own locks, as a copy of the program would.
thread_local std::vector<std::unique_ptr<ImageLock::Entry>> heldLocks;

std::atomic<int> pauseWhileHeldMs{0};
thread_local int flockFails = 0;

std::filesystem::path& ReplacementSlot() {
  static std::filesystem::path replacement;
  return replacement;
}

platform::FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

ImageLock::Entry* HeldFor(const platform::FileIdentity& file) {
  for (auto& e : heldLocks)
    if (e->file == file) return e.get();
  return nullptr;
}

// An open of the image for its lock only: never kept by a started program, never waiting on a FIFO.
int OpenForLock(const std::filesystem::path& image) {
  int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A file that is writable but not readable still gets an open to lock.
  if (fd < 0 && errno == EACCES) fd = ::open(image.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  return fd;
}

bool LockWithin(int fd, std::chrono::steady_clock::duration wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  if (flockFails != 0) {
    errno = std::exchange(flockFails, 0);
    return false;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Only contention and interruptions are retried, and at least one try is made before the
    // deadline counts.
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) return false;
    ::usleep(kRetryMicroseconds);
  }
  return true;
}

}  // namespace

void ImageLock::PauseWhileHeldForTests(int milliseconds) { pauseWhileHeldMs = milliseconds; }

void ImageLock::FlockFailsForTests(int err) { flockFails = err; }

void ImageLock::ReplaceBeforeLockForTests(const std::filesystem::path& replacement) {
  ReplacementSlot() = replacement;
}

ImageLock::ImageLock(const std::filesystem::path& image, std::optional<platform::FileIdentity> began,
                     std::string_view since) {
  const std::string gone = "the image is no longer at " + image.string();
  const std::string replaced = "the image was replaced by another file since " + std::string(since);
  struct stat st {};
  if (image.empty() || ::stat(image.c_str(), &st) != 0) {
    refusal_ = gone;
    return;
  }
  auto join = [&](Entry* e) {
    if (began && *began != e->file) {
      refusal_ = replaced;
      return;
    }
    ++e->holders;
    held_ = e;
  };
  if (Entry* e = HeldFor(IdentityOf(st))) {
    join(e);
    return;
  }

  const int fd = OpenForLock(image);
  if (fd < 0) {
    refusal_ = errno == ENOENT ? gone : "the image " + image.string() + " cannot be opened (" + std::strerror(errno) + ")";
    return;
  }
  struct stat mine {};
  if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) {
    ::close(fd);
    refusal_ = "the image " + image.string() + " is not a regular file";
    return;
  }
  // Looked up again by the opened file's identity, since the path may lead elsewhere after the
  // first stat.
  if (Entry* e = HeldFor(IdentityOf(mine))) {
    ::close(fd);
    join(e);
    return;
  }
  if (std::filesystem::path& replacement = ReplacementSlot(); !replacement.empty()) {
    ::rename(replacement.c_str(), image.c_str());
    replacement.clear();
  }
  if (!LockWithin(fd, kWaitForOtherCopy)) {
    const int err = errno;
    ::close(fd);
    // Still contended after the wait reads as another copy writing; any other error is the file
    // system's.
    refusal_ = err == EWOULDBLOCK || err == EINTR
                   ? "another copy of the program has been writing this image for over a second; try again once it is done"
                   : "the image " + image.string() + " cannot be locked (" + std::strerror(err) + ")";
    return;
  }
  // Held: but a rename over the path while it was waited for leaves the lock on a file no one opens.
  struct stat now {};
  if (::stat(image.c_str(), &now) != 0 || IdentityOf(now) != IdentityOf(mine) ||
      (began && *began != IdentityOf(mine))) {
    ::close(fd);
    // A second stat tells a vanished path from a replaced file.
    refusal_ = ::stat(image.c_str(), &now) != 0 ? gone : replaced;
    return;
  }
  // Registered only after every check, so a refused lock leaves no entry; holders starts at 1.
  heldLocks.push_back(std::make_unique<Entry>(Entry{IdentityOf(mine), fd, 1}));
  held_ = heldLocks.back().get();
  if (const int ms = pauseWhileHeldMs; ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::optional<platform::FileIdentity> ImageLock::File() const {
  if (!held_) return std::nullopt;
  return held_->file;
}

ImageLock::~ImageLock() {
  // An object that holds nothing does nothing here; a joined holder only drops the count, and the
  // last one closes and removes the entry.
  if (!held_ || --held_->holders > 0) return;
  ::close(held_->fd);  // closing the lock's only open lets the lock go
  std::erase_if(heldLocks, [this](const std::unique_ptr<Entry>& e) { return e.get() == held_; });
}

}  // namespace shell
