#include "shell/SaveJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "shell/ImageWriteBatch.h"

namespace shell {
namespace journal {

namespace {

constexpr uint8_t kMagic[8] = {'V', 'A', 'N', 'T', 'O', 'J', 'N', 'L'};
constexpr uint32_t kVersion = 1;
constexpr const char* kSuffix = ".vanto-journal";
// No journal of a real image comes near this; a larger file is not read.
constexpr uint64_t kMaxJournalBytes = 512ull * 1024 * 1024;

// The program has one thread; each test thread keeps its own seams.
thread_local int cutCountdown = 0;
thread_local bool cutKills = false;
thread_local bool putBackFails = false;

uint64_t Fnv64(std::span<const uint8_t> bytes, uint64_t h = 0xcbf29ce484222325ull) {
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Reader {
  std::span<const uint8_t> in;
  size_t at = 0;
  bool ok = true;
  uint64_t Get(int bytes) {
    if (in.size() - at < size_t(bytes)) {
      ok = false;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(in[at + size_t(i)]) << (8 * i);
    at += size_t(bytes);
    return v;
  }
  std::span<const uint8_t> Take(uint64_t n) {
    if (in.size() - at < n) {
      ok = false;
      return {};
    }
    const auto s = in.subspan(at, size_t(n));
    at += size_t(n);
    return s;
  }
};

std::string HexName(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The name a journal is written under until it is whole and synced.
std::filesystem::path UnfinishedPath(const std::filesystem::path& journal) { return journal.native() + "-new"; }

// A file of the journal folder that no running save holds: opened and locked, or -1 (errno tells).
int OpenUnheld(const std::filesystem::path& file, int flags) {
  const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  const int e = errno;
  ::close(fd);
  errno = e;
  return -1;
}

// A journal a save was killed while writing: never applied (the image was not written yet), removed
// once no save holds it.
void RemoveUnfinished(const std::filesystem::path& file) {
  const int fd = OpenUnheld(file, O_RDONLY);
  if (fd < 0) return;
  UnlinkHeld(file, fd);
  ::close(fd);
}

// Closes its descriptor on scope exit.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::vector<uint8_t> Encode(const Contents& c) {
  std::vector<uint8_t> bytes(std::begin(kMagic), std::end(kMagic));
  Put(bytes, kVersion, 4);
  Put(bytes, c.path.size(), 4);
  bytes.insert(bytes.end(), c.path.begin(), c.path.end());
  Put(bytes, c.size, 8);
  Put(bytes, c.ranges.size(), 4);
  for (const Range& r : c.ranges) {
    Put(bytes, uint64_t(r.offset), 8);
    Put(bytes, r.after.size(), 4);
    bytes.insert(bytes.end(), r.before.begin(), r.before.end());
    bytes.insert(bytes.end(), r.after.begin(), r.after.end());
  }
  Put(bytes, Fnv64(bytes), 8);
  return bytes;
}

std::optional<Contents> Parse(std::span<const uint8_t> bytes) {
  if (bytes.size() < sizeof kMagic + 8 || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
    return std::nullopt;
  const auto body = bytes.first(bytes.size() - 8);
  Reader sum{bytes.subspan(bytes.size() - 8)};
  if (sum.Get(8) != Fnv64(body)) return std::nullopt;
  Reader r{body, sizeof kMagic};
  Contents c;
  if (r.Get(4) != kVersion) return std::nullopt;
  const auto path = r.Take(r.Get(4));
  c.path.assign(path.begin(), path.end());
  c.size = r.Get(8);
  const uint64_t count = r.Get(4);
  for (uint64_t i = 0; r.ok && i < count; ++i) {
    Range range;
    const uint64_t off = r.Get(8), len = r.Get(4);
    range.before = r.Take(len);
    range.after = r.Take(len);
    if (!r.ok || off > c.size || len > c.size - off) return std::nullopt;
    range.offset = int64_t(off);
    c.ranges.push_back(range);
  }
  if (!r.ok || r.at != body.size()) return std::nullopt;
  return c;
}

std::filesystem::path CanonicalPath(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path c = std::filesystem::canonical(p, ec);
  if (ec) c = std::filesystem::absolute(p, ec).lexically_normal();
  return c;
}

std::filesystem::path PathForCanonical(const std::filesystem::path& canonical, const std::filesystem::path& folder) {
  return folder / (HexName(Fnv64(BytesOf(canonical.native()))) + kSuffix);
}

bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool UnlinkHeld(const std::filesystem::path& file, int fd) {
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::lstat(file.c_str(), &named) != 0) return false;
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return false;
  return ::unlink(file.c_str()) == 0;
}

// Written under another name and renamed into place once whole and synced, so the next open never
// meets a journal cut short; locked for the save's whole run, so it never meets one still in use.
bool Place(const std::filesystem::path& folder, const std::filesystem::path& journal, std::span<const uint8_t> bytes,
           Placed& placed, int& err) {
  const std::filesystem::path newPath = UnfinishedPath(journal);
  RemoveUnfinished(newPath);
  const int fd = ::open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  auto fail = [&](int e, bool renamed) {
    err = e;
    if (fd >= 0) {
      ::unlink((renamed ? journal : newPath).c_str());
      ::close(fd);
    }
    return false;
  };
  if (fd < 0) return fail(errno, false);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno, false);
  CutPoint();
  if (!PWriteWhole(fd, 0, bytes)) return fail(errno ? errno : EIO, false);
  CutPoint();
  if (::fsync(fd) != 0) return fail(errno, false);
  CutPoint();
  if (::renameat2(AT_FDCWD, newPath.c_str(), AT_FDCWD, journal.c_str(), RENAME_NOREPLACE) != 0)
    return fail(errno, false);
  CutPoint();
  if (!SyncFolder(folder)) return fail(errno, true);
  placed.path = journal;
  placed.fd = fd;
  return true;
}

void Remove(Placed& placed) {
  if (placed.fd < 0) return;
  UnlinkHeld(placed.path, placed.fd);
  Keep(placed);
}

void Keep(Placed& placed) {
  if (placed.fd >= 0) ::close(placed.fd);
  placed.fd = -1;
}

// The test seam's cut: ends the process at the call it picks, before that call is made.
void CutPoint(int fd, int64_t offset, std::span<const uint8_t> bytes) {
  if (cutCountdown <= 0 || --cutCountdown != 0) return;
  if (!cutKills) ::_exit(86);
  if (fd >= 0 && !bytes.empty()) PWriteWhole(fd, offset, bytes.first(bytes.size() / 2));
  std::raise(SIGKILL);
}

void SetCutForTests(int n, bool kill) {
  cutCountdown = std::max(n, 0);
  cutKills = kill;
}

bool& PutBackFailsForTests() { return putBackFails; }

namespace {

// One open's look at the journal of its image: each step below either moves on or says why the
// journal is left alone.
struct Undo {
  const std::filesystem::path& image;
  const std::filesystem::path& folder;
  std::filesystem::path canonical;
  CutSaveRollBack r;
  Fd held, rom;
  std::vector<uint8_t> bytes;
  std::optional<Contents> parsed;

  Undo(const std::filesystem::path& image, const std::filesystem::path& folder)
      : image(image), folder(folder), canonical(CanonicalPath(image)) {}

  CutSaveRollBack LeftAlone(const std::string& why) {
    r.outcome = CutSaveRollBack::Outcome::LeftAlone;
    r.logLines.push_back("Journal " + r.journal.string() + " left alone: " + why);
    return r;
  }

  // The journal of the image's path, without the unfinished one a killed save may have left.
  bool Find() {
    const std::filesystem::path journal = PathForCanonical(canonical, folder);
    RemoveUnfinished(UnfinishedPath(journal));
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0) return false;
    r.journal = journal;
    return true;
  }

  // Locked (no running save holds it), read whole and parsed.
  std::optional<std::string> Read() {
    struct stat st {};
    if (::lstat(r.journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "it is not a regular file";
    held.fd = ::open(r.journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (held.fd < 0) return std::string("it cannot be read (") + std::strerror(errno) + ")";
    if (::flock(held.fd, LOCK_EX | LOCK_NB) != 0)
      return "a save of the image is still writing it (another copy of the program may be saving)";
    if (::fstat(held.fd, &st) != 0 || uint64_t(st.st_size) > kMaxJournalBytes) return "it is damaged";
    bytes.resize(size_t(st.st_size));
    if (!PReadWhole(held.fd, 0, bytes)) return "it cannot be read";
    parsed = Parse(bytes);
    if (!parsed) return "it is damaged (its checksum does not match)";
    return std::nullopt;
  }

  // The journal is this image's, and the image opens for writing.
  std::optional<std::string> MatchImage() {
    struct stat img {};
    const bool sameImage = parsed->path == canonical.native() && ::stat(image.c_str(), &img) == 0 &&
                           uint64_t(img.st_size) == parsed->size;
    if (!sameImage)
      return "it is the journal of another image (" + parsed->path + ", " + std::to_string(parsed->size) + " bytes)";
    rom.fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    if (rom.fd < 0) return std::string("the image cannot be opened for writing (") + std::strerror(errno) + ")";
    if (::fstat(rom.fd, &img) != 0 || uint64_t(img.st_size) != parsed->size) return "it is the journal of another image";
    return std::nullopt;
  }

  // Only a save cut short leaves every byte at its old or its new value; anything else means the image
  // was changed since, and putting old bytes back would mix two versions.
  std::optional<std::string> CheckRanges() {
    for (const Range& range : parsed->ranges) {
      std::vector<uint8_t> now(range.before.size());
      if (!PReadWhole(rom.fd, range.offset, now)) return "its ranges cannot be read from the image";
      for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] != range.before[i] && now[i] != range.after[i])
          return "the image was changed since (its bytes at file offset " + std::to_string(range.offset + int64_t(i)) +
                 " are neither the save's old nor its new ones)";
      }
    }
    return std::nullopt;
  }

  // The old bytes, newest range first, then the image synced.
  bool PutBack() {
    bool ok = true;
    for (auto it = parsed->ranges.rbegin(); it != parsed->ranges.rend(); ++it)
      ok = !putBackFails && PWriteWhole(rom.fd, it->offset, it->before) && ok;
    return ::fsync(rom.fd) == 0 && ok;
  }

  CutSaveRollBack Say(CutSaveRollBack::Outcome outcome, std::string message) {
    r.outcome = outcome;
    r.message = std::move(message);
    r.logLines.push_back(r.message);
    return r;
  }
};

}  // namespace
}  // namespace journal

std::filesystem::path JournalPathFor(const std::filesystem::path& image, const std::filesystem::path& folder) {
  return journal::PathForCanonical(journal::CanonicalPath(image), folder);
}

CutSaveRollBack RollBackCutSave(const std::filesystem::path& image, const std::filesystem::path& folder) {
  if (image.empty() || folder.empty()) return {};
  journal::Undo u(image, folder);
  if (!u.Find()) return u.r;
  if (auto why = u.Read()) return u.LeftAlone(*why);
  if (auto why = u.MatchImage()) return u.LeftAlone(*why);
  if (auto why = u.CheckRanges()) return u.LeftAlone(*why);
  if (!u.PutBack())
    return u.Say(CutSaveRollBack::Outcome::UndoCut,
                 "The last save of " + image.string() +
                     " was cut short, and putting back what it held before failed: the journal " +
                     u.r.journal.string() + " is kept, and the next open of the image tries again.");
  journal::UnlinkHeld(u.r.journal, u.held.fd);
  journal::SyncFolder(folder);
  return u.Say(CutSaveRollBack::Outcome::Undone,
               "The last save of " + image.string() +
                   " was cut short and has been undone: the image is as it was before that save.");
}

}  // namespace shell
