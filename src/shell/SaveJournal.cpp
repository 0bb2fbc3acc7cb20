#include "shell/SaveJournal.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "shell/ImageLock.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"

namespace shell {
namespace journal {

namespace {

constexpr uint8_t kMagic[8] = {'V', 'A', 'N', 'T', 'O', 'J', 'N', 'L'};
constexpr uint32_t kVersion = 4;
constexpr uint32_t kVersionWithoutLabels = 3;
constexpr uint32_t kVersionWithoutBirth = 2;
constexpr uint32_t kVersionWithoutIdentity = 1;
constexpr const char* kSuffix = ".vanto-journal";
// A journal that can never apply is kept under this ending, which no open or save looks for.
constexpr const char* kSetAsideSuffix = ".vanto-journal-never-applied";
constexpr int kMaxSetAsideNameTries = 1000;
constexpr int kMaxReadAttempts = 8;
constexpr size_t kOutsideChunk = 1 << 20;
// No journal of a real image comes near this; a larger file is not read.
constexpr uint64_t kMaxJournalBytes = 512ull * 1024 * 1024;
// Nor a path this long: a header naming a longer one is not a journal's.
constexpr uint64_t kMaxPathBytes = 64 * 1024;
// A save names a handful of records; a journal naming more, or longer names, is damaged.
constexpr uint64_t kMaxLabels = 4096;
constexpr uint64_t kMaxLabelBytes = 1024;
constexpr uint32_t kNoLabel = 0xFFFFFFFFu;
// Magic, version and the path's length, then the fixed fields after the path: device, inode, birth
// (kind and value), size.
constexpr size_t kHeadBytes = sizeof kMagic + 4 + 4;
constexpr size_t kMaxTailBytes = 8 + 8 + 1 + 8 + 8;

// The program has one thread; each test thread keeps its own seams.
thread_local int cutCountdown = 0;
thread_local bool cutKills = false;
thread_local bool putBackFails = false;
thread_local bool removalSyncFails = false;
thread_local bool rangeReadsFail = false;
thread_local std::function<void()> betweenOpenAndLock;
// The journals of images not found that this run has named in the task log already.
thread_local std::set<std::string> namedMissing;

SyncNotice& SyncNoticeSlot() {
  static SyncNotice notice;
  return notice;
}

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

// A fast checksum of a run of bytes, four words at a time, chained through h.
uint64_t Mix(std::span<const uint8_t> s, uint64_t h) {
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  uint64_t lane[4] = {h, h ^ 1, h ^ 2, h ^ 3};
  size_t i = 0;
  for (; i + 32 <= s.size(); i += 32) {
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, s.data() + i + 8 * size_t(k), 8);
      lane[k] = std::rotl(lane[k] ^ w, 31) * kOdd;
    }
  }
  uint64_t out = h ^ s.size();
  for (uint64_t l : lane) out = std::rotl(out ^ l, 27) * kOdd;
  return Fnv64(s.subspan(i), out);
}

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

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  return std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &local) ? buf : "00000000_000000";
}


Birth BirthOf(int fd) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0 &&
      (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0))
    return {Birth::Time, uint64_t(sx.stx_btime.tv_sec) * 1000000000ull + sx.stx_btime.tv_nsec};
  long generation = 0;
  if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0 && uint32_t(generation) != 0)
    return {Birth::Generation, uint32_t(generation)};
  return {};
}

std::vector<uint8_t> Encode(const Contents& c) {
  std::vector<uint8_t> bytes(std::begin(kMagic), std::end(kMagic));
  Put(bytes, kVersion, 4);
  Put(bytes, c.path.size(), 4);
  bytes.insert(bytes.end(), c.path.begin(), c.path.end());
  Put(bytes, c.device, 8);
  Put(bytes, c.inode, 8);
  Put(bytes, c.birth.kind, 1);
  Put(bytes, c.birth.value, 8);
  Put(bytes, c.size, 8);
  Put(bytes, c.outside.value_or(0), 8);
  // Never more than Parse takes: a journal it refused would be set aside, and its save never undone.
  const size_t labels = std::min<size_t>(c.labels.size(), kMaxLabels);
  Put(bytes, labels, 4);
  for (size_t i = 0; i < labels; ++i) {
    const std::string_view label = std::string_view(c.labels[i]).substr(0, kMaxLabelBytes);
    Put(bytes, label.size(), 4);
    bytes.insert(bytes.end(), label.begin(), label.end());
  }
  Put(bytes, c.ranges.size(), 4);
  for (const Range& r : c.ranges) {
    Put(bytes, uint64_t(r.offset), 8);
    Put(bytes, r.after.size(), 4);
    Put(bytes, r.label >= 0 && size_t(r.label) < labels ? uint32_t(r.label) : kNoLabel, 4);
    bytes.insert(bytes.end(), r.before.begin(), r.before.end());
    bytes.insert(bytes.end(), r.after.begin(), r.after.end());
  }
  Put(bytes, Fnv64(bytes), 8);
  return bytes;
}

namespace {

// The header through the size; `r` is left after it. Nothing when it is not a journal's header.
std::optional<Contents> ParseHead(Reader& r, uint32_t& version) {
  if (r.in.size() < sizeof kMagic || !std::equal(std::begin(kMagic), std::end(kMagic), r.in.begin())) return std::nullopt;
  r.at = sizeof kMagic;
  Contents c;
  version = uint32_t(r.Get(4));
  if (version != kVersion && version != kVersionWithoutLabels && version != kVersionWithoutBirth &&
      version != kVersionWithoutIdentity)
    return std::nullopt;
  const uint64_t pathBytes = r.Get(4);
  if (pathBytes > kMaxPathBytes) return std::nullopt;
  const auto path = r.Take(pathBytes);
  c.path.assign(path.begin(), path.end());
  if (version >= kVersionWithoutBirth) {
    c.identity = true;
    c.device = r.Get(8);
    c.inode = r.Get(8);
  }
  if (version >= kVersionWithoutLabels) {
    const uint64_t kind = r.Get(1);
    c.birth.value = r.Get(8);
    if (kind > Birth::Generation) return std::nullopt;
    c.birth.kind = Birth::Kind(kind);
    if (!c.birth.Known()) c.birth.value = 0;
  }
  c.size = r.Get(8);
  if (!r.ok) return std::nullopt;
  return c;
}

}  // namespace

std::optional<Contents> Parse(std::span<const uint8_t> bytes) {
  if (bytes.size() < sizeof kMagic + 8) return std::nullopt;
  const auto body = bytes.first(bytes.size() - 8);
  Reader sum{bytes.subspan(bytes.size() - 8)};
  if (sum.Get(8) != Fnv64(body)) return std::nullopt;
  Reader r{body};
  uint32_t version = 0;
  std::optional<Contents> c = ParseHead(r, version);
  if (!c) return std::nullopt;
  if (version >= kVersionWithoutBirth) c->outside = r.Get(8);
  if (version >= kVersion) {
    const uint64_t labels = r.Get(4);
    if (labels > kMaxLabels) return std::nullopt;
    for (uint64_t i = 0; r.ok && i < labels; ++i) {
      const uint64_t length = r.Get(4);
      if (length > kMaxLabelBytes) return std::nullopt;
      const auto label = r.Take(length);
      c->labels.emplace_back(label.begin(), label.end());
    }
  }
  const uint64_t count = r.Get(4);
  for (uint64_t i = 0; r.ok && i < count; ++i) {
    Range range;
    const uint64_t off = r.Get(8), len = r.Get(4);
    const uint64_t label = version >= kVersion ? r.Get(4) : kNoLabel;
    range.before = r.Take(len);
    range.after = r.Take(len);
    if (!r.ok || off > c->size || len > c->size - off) return std::nullopt;
    if (label != kNoLabel && label >= c->labels.size()) return std::nullopt;
    range.label = label == kNoLabel ? -1 : int32_t(label);
    range.offset = int64_t(off);
    c->ranges.push_back(range);
  }
  if (!r.ok || r.at != body.size()) return std::nullopt;
  return c;
}

std::optional<Contents> ReadHeader(int fd) {
  std::vector<uint8_t> head(kHeadBytes);
  if (!PReadWhole(fd, 0, head)) return std::nullopt;
  Reader peek{head, sizeof kMagic + 4};
  const uint64_t pathBytes = peek.Get(4);
  if (pathBytes > kMaxPathBytes) return std::nullopt;
  // As much of the fixed fields as the file holds: an older version's are shorter.
  head.resize(kHeadBytes + size_t(pathBytes) + kMaxTailBytes);
  const ssize_t got = ::pread(fd, head.data() + kHeadBytes, head.size() - kHeadBytes, off_t(kHeadBytes));
  if (got < 0) return std::nullopt;
  head.resize(kHeadBytes + size_t(got));
  Reader r{head};
  uint32_t version = 0;
  return ParseHead(r, version);
}

std::optional<uint64_t> OutsideSum(int fd, uint64_t size, const std::vector<Range>& ranges) {
  std::vector<std::pair<uint64_t, uint64_t>> inside;  // merged [from, to), ascending
  for (const Range& r : ranges) inside.emplace_back(uint64_t(r.offset), uint64_t(r.offset) + r.before.size());
  std::sort(inside.begin(), inside.end());
  std::vector<std::pair<uint64_t, uint64_t>> merged;
  for (const auto& [from, to] : inside) {
    if (!merged.empty() && from <= merged.back().second) merged.back().second = std::max(merged.back().second, to);
    else merged.emplace_back(from, to);
  }
  uint64_t h = Fnv64({}) ^ size;
  std::vector<uint8_t> chunk;
  size_t next = 0;  // the first merged range that may still lie ahead
  for (uint64_t start = 0; start < size; start += kOutsideChunk) {
    const uint64_t end = std::min<uint64_t>(size, start + kOutsideChunk);
    chunk.resize(size_t(end - start));
    if (!PReadWhole(fd, int64_t(start), chunk)) return std::nullopt;
    for (uint64_t at = start; at < end;) {
      while (next < merged.size() && merged[next].second <= at) ++next;
      if (next < merged.size() && merged[next].first <= at) {
        at = merged[next].second;
        continue;
      }
      const uint64_t to = next < merged.size() ? std::min(end, merged[next].first) : end;
      h = Mix(std::span(chunk).subspan(size_t(at - start), size_t(to - at)), h);
      at = to;
    }
  }
  return h;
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

void Remove(Placed& placed, const std::filesystem::path& folder) {
  if (placed.fd < 0) return;
  if (UnlinkHeld(placed.path, placed.fd)) SyncFolder(folder);
  Keep(placed);
}

// A save reported done stays done after a power cut only once the journal's removal is down too.
void RemoveAfterSave(Placed& placed, const std::filesystem::path& folder) {
  if (placed.fd < 0) return;
  if (UnlinkHeld(placed.path, placed.fd)) {
    errno = EIO;
    if ((removalSyncFails || !SyncFolder(folder)) && SyncNoticeSlot()) {
      const std::string why = std::strerror(errno);
      SyncNoticeSlot()(" Saved", "The save of " + placed.image.string() + " is done and the image is whole, but the "
                                 "removal of its journal " + placed.path.string() + " could not be synced to disk (" +
                                 why + "): after a power cut, the next open of the image may undo that save.");
    }
  }
  Keep(placed);
}

void SetSyncNotice(SyncNotice notice) { SyncNoticeSlot() = std::move(notice); }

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
bool& RangeReadsFailForTests() { return rangeReadsFail; }
std::function<void()>& BetweenJournalOpenAndLockForTests() { return betweenOpenAndLock; }

bool& RemovalSyncFailsForTests() { return removalSyncFails; }

namespace {

// Why a journal is not applied now, and what becomes of it.
struct Stop {
  enum Kind {
    InUse,       // a running save holds it: left where it is, named in the log
    Gone,        // another copy of the program removed it while it was looked at: nothing to do
    ImageBusy,   // the image's lock cannot be had now: left where it is, named in the log
    Missing,     // the image is not found, or is not a file: kept for the open that finds it, in the log
    Unreadable,  // it cannot be read: kept, and the box says what would let it be
    NotRegular,  // something other than a journal lies at its name: set aside, so saves can write again
    Empty,       // its bytes were lost: set aside
    Damaged,     // its checksum does not match: set aside
    OtherFile,   // the image is a later file than the one the journal was written for: set aside
    OtherImage,  // it records no birth, and names another path or size: set aside
    OldPath,     // it cannot tell the image from a later file, and names another path: kept for that path
    Untold,      // the births cannot be compared (neither tells one, only one does, or they are of two
                 // kinds), and the image outside its ranges is not as the save found it (or it records no
                 // checksum of that): set aside
    Changed,     // the image was changed since, inside its ranges or in its size: set aside
    ReadOnly,    // the image cannot be written: kept, and the box says what blocks the undo
    Unsure,      // the image was replaced while it was looked at: kept, in the log
    RangesUnreadable,  // its ranges cannot be read from the image: kept, and the box says what to do
  } kind;
  std::string why;
  int err = 0;
};

std::string BirthWords(const Birth& b) {
  switch (b.kind) {
    case Birth::Time:
      return "a birth time";
    case Birth::Generation:
      return "an inode generation";
    case Birth::None:
      break;
  }
  return "no birth";
}

// Why the journal's birth of its image and the file's cannot be compared, as a box says it.
std::string UncomparableBirths(const Birth& journal, const Birth& file) {
  if (!journal.Known() && !file.Known()) return "this file system tells no birth of a file";
  if (!journal.Known())
    return "the journal records no birth of its image (it is of an older version, or the image's folder was on "
           "another medium when that save began) and the file tells " + BirthWords(file);
  return "the journal records " + BirthWords(journal) + " of its image and the file tells " +
         (file.Known() ? BirthWords(file) : std::string("none")) +
         " (the image's folder may be on another medium than when that save began)";
}

// What lies at a name, as a box says it.
std::string WhatIs(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string UserName(uid_t uid) {
  struct passwd pw {}, *found = nullptr;
  char buf[1024];
  if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found) return found->pw_name;
  return "number " + std::to_string(uid);
}

bool Writable(const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK) == 0; }

// "move it away", with what that needs of the folder.
std::string MoveAway(const std::filesystem::path& folder) {
  return Writable(folder) ? "move it away" : "make " + folder.string() + " writable and move it away";
}

// A file offset as the rest of the program writes one: "$" and at least six hex digits.
std::string Offset(int64_t at) {
  char text[24];
  std::snprintf(text, sizeof text, "$%06llX", static_cast<unsigned long long>(at));
  return text;
}

// One open's (or save's) look at the journal of its image: each step moves on, or says why it stops.
struct Undo {
  const std::filesystem::path& image;
  const std::filesystem::path& folder;
  std::filesystem::path canonical;
  CutSaveRollBack r;
  Fd held, rom;
  std::vector<uint8_t> bytes;
  std::optional<Contents> parsed;
  bool byPath = false;  // it lies under the name of the image's path
  bool spent = false;   // every byte of every range holds its old value already
  std::vector<std::vector<uint8_t>> found;  // each range's bytes as the range check read them
  Birth fileBirth;      // the image's, as the match found it
  struct stat named {};  // what lies at the journal's name
  std::optional<ImageLock> lock;

  Undo(const std::filesystem::path& image, const std::filesystem::path& folder)
      : image(image), folder(folder), canonical(CanonicalPath(image)) {}

  // The journal of the image's path, else one that names the image's device and inode (the image
  // renamed, moved within its file system, or reached through a hard link), one whose birth matches
  // first. A journal of the path that a killed save left unfinished is removed. The scan reads headers
  // only; `logMissing` names in the log, once a run, each journal whose image is not at its path.
  bool Find(bool logMissing) {
    const std::filesystem::path journal = PathForCanonical(canonical, folder);
    RemoveUnfinished(UnfinishedPath(journal));
    struct stat st {};
    if (::lstat(journal.c_str(), &st) == 0) {
      r.journal = journal;
      byPath = true;
      return true;
    }
    struct stat img {};
    if (::stat(image.c_str(), &img) != 0 || !S_ISREG(img.st_mode)) return false;
    const Birth now = BirthAt(image);
    std::filesystem::path sameInode;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::filesystem::path& candidate = it->path();
      if (candidate.extension() != kSuffix || ::lstat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      Fd fd{::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
      if (fd.fd < 0) continue;
      const std::optional<Contents> c = ReadHeader(fd.fd);
      if (!c || !c->identity) continue;
      if (c->device == uint64_t(img.st_dev) && c->inode == uint64_t(img.st_ino) && c->size == uint64_t(img.st_size)) {
        if (now.Known() && c->birth == now) {
          r.journal = candidate;
          return true;
        }
        if (sameInode.empty()) sameInode = candidate;
        continue;
      }
      struct stat theirs {};
      if (logMissing && ::stat(c->path.c_str(), &theirs) != 0 && namedMissing.insert(candidate.native()).second)
        r.logLines.push_back("Journal " + candidate.string() + " kept under its name: its image " + c->path +
                             " is not found (" + std::strerror(errno) +
                             "); the open that finds that file, under its name or another, undoes its save");
    }
    r.journal = sameInode;
    return !sameInode.empty();
  }

  static Birth BirthAt(const std::filesystem::path& file) {
    Fd fd{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    return fd.fd < 0 ? Birth{} : BirthOf(fd.fd);
  }

  // Locked (no running save holds it), read whole and parsed.
  std::optional<Stop> Read() {
    const auto unreadable = [](const char* what) {
      const int e = errno ? errno : EIO;
      return Stop{Stop::Unreadable, std::string(what) + " (" + std::strerror(e) + ")", e};
    };
    const Stop gone{Stop::Gone, "another copy of the program removed it meanwhile"};
    struct stat st {};
    // Another copy may remove the journal, or put a journal of its own save at its name, between the open
    // and the lock: the lock must be on the file the name leads to once it is held.
    for (int attempt = 0;; ++attempt) {
      if (held.fd >= 0) ::close(held.fd);
      held.fd = -1;
      if (::lstat(r.journal.c_str(), &named) != 0) return errno == ENOENT ? gone : unreadable("it cannot be looked at");
      if (!S_ISREG(named.st_mode)) return Stop{Stop::NotRegular, "it is " + WhatIs(named.st_mode)};
      held.fd = ::open(r.journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (held.fd < 0) return errno == ENOENT ? gone : unreadable("it cannot be read");
      if (betweenOpenAndLock) std::exchange(betweenOpenAndLock, {})();
      if (::flock(held.fd, LOCK_EX | LOCK_NB) != 0)
        return Stop{Stop::InUse, "a save of the image is still writing it (another copy of the program may be saving)"};
      if (::fstat(held.fd, &st) != 0) return unreadable("it cannot be read");
      struct stat now {};
      if (st.st_nlink > 0 && ::lstat(r.journal.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        break;
      if (attempt >= kMaxReadAttempts) return Stop{Stop::InUse, "other copies of the program keep replacing it"};
    }
    if (st.st_size == 0) return Stop{Stop::Empty, "it is empty"};
    if (uint64_t(st.st_size) > kMaxJournalBytes) return Stop{Stop::Damaged, "it is damaged (it is too large)"};
    bytes.resize(size_t(st.st_size));
    errno = 0;
    if (!PReadWhole(held.fd, 0, bytes)) return unreadable("it cannot be read");
    parsed = Parse(bytes);
    if (!parsed) return Stop{Stop::Damaged, "it is damaged (its checksum does not match)"};
    return std::nullopt;
  }

  // The journal was written for this file: its birth matches (by the image's path or by the file), or,
  // where it records none or the file tells none, it names the image's path. Then the image opens for
  // writing.
  std::optional<Stop> MatchImage() {
    struct stat img {};
    if (::stat(image.c_str(), &img) != 0)
      return Stop{Stop::Missing, "the image is not found at " + image.string() + " (" + std::strerror(errno) + ")"};
    if (!S_ISREG(img.st_mode)) return Stop{Stop::Missing, image.string() + " is " + WhatIs(img.st_mode)};
    const bool samePath = parsed->path == canonical.native();
    const bool sameFile = parsed->identity && parsed->device == uint64_t(img.st_dev) && parsed->inode == uint64_t(img.st_ino);
    const Birth now = fileBirth = BirthAt(image);
    const std::string sizes = " (" + std::to_string(img.st_size) + " bytes; that save's image held " +
                              std::to_string(parsed->size) + ")";
    const bool comparable = parsed->birth.Known() && now.kind == parsed->birth.kind;
    if (comparable) {
      if (now.value != parsed->birth.value || !(samePath || sameFile))
        return Stop{Stop::OtherFile, "it was written for " + parsed->path + ", and " + image.string() +
                                         " is another file, made after that save began"};
      if (uint64_t(img.st_size) != parsed->size) return Stop{Stop::Changed, "the image's size was changed since" + sizes};
    } else if (!samePath) {
      if (sameFile && uint64_t(img.st_size) == parsed->size)
        return Stop{Stop::OldPath, "it names the image's old path " + parsed->path +
                                       (parsed->birth.Known() || now.Known()
                                            ? std::string(" and cannot tell this file from a later one")
                                            : std::string(" and records no birth of the file"))};
      return Stop{Stop::OtherImage, "it is the journal of another image (" + parsed->path + ", " +
                                        std::to_string(parsed->size) + " bytes)"};
    } else if (uint64_t(img.st_size) != parsed->size) {
      return Stop{Stop::OtherImage, "it is the journal of another image at that path" + sizes};
    }
    // An image marked read-only was marked so by its owner, also for a privileged user.
    if ((img.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      return Stop{Stop::ReadOnly, "the image cannot be opened for writing (it is marked read-only)"};
    rom.fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    if (rom.fd < 0)
      return Stop{Stop::ReadOnly, std::string("the image cannot be opened for writing (") + std::strerror(errno) + ")"};
    struct stat opened {};
    if (::fstat(rom.fd, &opened) != 0 || opened.st_dev != img.st_dev || opened.st_ino != img.st_ino ||
        uint64_t(opened.st_size) != parsed->size)
      return Stop{Stop::Unsure, "the image was replaced while it was looked at"};
    // Path and size alone cannot tell the file from another copied to its path since: where the births
    // cannot be compared, the bytes the save did not touch must be as it found them.
    if (!comparable) {
      const std::string births = !parsed->birth.Known() && !now.Known()
                                     ? std::string("neither it nor the file tells a birth")
                                     : "it records " + BirthWords(parsed->birth) + " and the file tells " +
                                           BirthWords(now);
      if (!parsed->outside) return Stop{Stop::Untold, births + ", and it records no checksum of the image"};
      if (OutsideSum(rom.fd, parsed->size, parsed->ranges) != parsed->outside)
        return Stop{Stop::Untold, births + ", and the image outside its ranges is not as that save found it"};
    }
    return std::nullopt;
  }

  // Only a save cut short leaves every byte at its old or its new value; anything else means the image
  // was changed since, and putting old bytes back would mix two versions.
  std::optional<Stop> CheckRanges() {
    spent = true;
    found.clear();
    for (const Range& range : parsed->ranges) {
      std::vector<uint8_t>& now = found.emplace_back(range.before.size());
      errno = 0;
      if (rangeReadsFail) errno = EIO;
      if (rangeReadsFail || !PReadWhole(rom.fd, range.offset, now)) {
        const int e = errno ? errno : EIO;
        return Stop{Stop::RangesUnreadable,
                    std::string("its ranges cannot be read from the image (") + std::strerror(e) + ")", e};
      }
      for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] != range.before[i] && now[i] != range.after[i])
          return Stop{Stop::Changed, "the image was changed since (its bytes at file offset " +
                                         Offset(range.offset + int64_t(i)) +
                                         " are neither the save's old nor its new ones)"};
      }
      spent = spent && std::equal(now.begin(), now.end(), range.before.begin());
    }
    return std::nullopt;
  }

  // Whether and why the open would not apply the journal: the steps above in turn.
  std::optional<Stop> Check() {
    if (auto stop = Read()) return stop;
    // Held through the range check and the put-back, so that another copy's save cannot land between them;
    // a command already holding it (a whole-image rewrite) is joined.
    lock.emplace(image, std::nullopt, "the open began");
    if (auto stop = MatchImage()) return stop;
    if (!lock->Held()) return Stop{Stop::ImageBusy, "the image cannot be locked now: " + lock->Refusal()};
    return CheckRanges();
  }

  // The old bytes, newest range first, then the image synced.
  // What this copy keeps of a save of its own that stayed partly written takes what is put back, so
  // its next save does not take the old bytes for another program's.
  bool PutBack() {
    bool ok = true;
    struct stat st {};
    const bool known = ::fstat(rom.fd, &st) == 0;
    for (size_t i = parsed->ranges.size(); i-- > 0;) {
      const Range& range = parsed->ranges[i];
      const bool put = !putBackFails && PWriteWhole(rom.fd, range.offset, range.before);
      if (put && known && i < found.size())
        RenewKeptReads(uint64_t(st.st_dev), uint64_t(st.st_ino), image, range.offset, found[i], range.before);
      ok = put && ok;
    }
    return ::fsync(rom.fd) == 0 && ok;
  }

  // False with errno set when the journal stays.
  bool RemoveJournal() {
    errno = 0;
    if (!UnlinkHeld(r.journal, held.fd)) {
      if (errno == 0) errno = ESTALE;
      return false;
    }
    SyncFolder(folder);
    return true;
  }

  struct Run {
    int64_t first, last;
    int32_t label;
  };

  // The runs of file offsets in the image's file, inside the journal's ranges, whose bytes are not the
  // old ones (with `orNew`, neither the old nor the new ones), each under the record of its range;
  // nothing where they cannot be read.
  std::optional<std::vector<Run>> RunsChanged(bool orNew) const {
    Fd file{::open(image.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    std::vector<Run> runs;
    for (const Range& range : parsed->ranges) {
      std::vector<uint8_t> now(range.before.size());
      if (file.fd < 0 || !PReadWhole(file.fd, range.offset, now)) return std::nullopt;
      for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == range.before[i] || (orNew && i < range.after.size() && now[i] == range.after[i])) continue;
        const int64_t at = range.offset + int64_t(i);
        if (!runs.empty() && runs.back().label == range.label && at >= runs.back().first && at <= runs.back().last + 1)
          runs.back().last = std::max(runs.back().last, at);
        else
          runs.push_back({at, at, range.label});
      }
    }
    return runs;
  }

  // `runs` (not empty) named as "<lead>, its bytes at file offsets $A-$B and $C <are>." where the journal
  // names no record, else "<lead>, its bytes <are>. Room $X state $Y: file offset $A; <next record>: ...".
  std::string NameRuns(std::vector<Run> runs, const std::string& lead, const std::string& are) const {
    std::sort(runs.begin(), runs.end(), [](const Run& x, const Run& y) { return x.first < y.first; });
    // Adjoining runs of one record are one; the records in the order of their first offset.
    std::vector<int32_t> order;
    std::vector<std::vector<Run>> merged;
    for (const Run& run : runs) {
      const auto at = std::find(order.begin(), order.end(), run.label);
      const size_t k = size_t(at - order.begin());
      if (at == order.end()) {
        order.push_back(run.label);
        merged.emplace_back();
      }
      std::vector<Run>& of = merged[k];
      if (!of.empty() && run.first <= of.back().last + 1) of.back().last = std::max(of.back().last, run.last);
      else of.push_back(run);
    }
    constexpr size_t kNamed = 8;
    size_t total = 0;
    for (const auto& of : merged) total += of.size();
    size_t named = 0;
    // "file offsets $A-$B, $C and $D", as many as are still to be named.
    const auto where = [&](const std::vector<Run>& of) {
      const size_t n = std::min(of.size(), kNamed - named);
      const bool whole = n == of.size();
      std::string text = of.size() > 1 || of[0].last > of[0].first ? "file offsets " : "file offset ";
      for (size_t i = 0; i < n; ++i) {
        if (i > 0) text += i + 1 == n && whole ? " and " : ", ";
        text += Offset(of[i].first);
        if (of[i].last > of[i].first) text.append(1, '-').append(Offset(of[i].last));
      }
      named += n;
      return text;
    };
    const std::string more = total > kNamed ? " and " + std::to_string(total - kNamed) + " places more" : "";
    if (order.size() == 1 && order[0] < 0) return lead + ", its bytes at " + where(merged[0]) + more + " " + are + ".";
    std::string text = lead + ", its bytes " + are + ".";
    for (size_t k = 0; k < order.size() && named < kNamed; ++k) {
      std::string record = order[k] < 0 || parsed->labels[size_t(order[k])].empty() ? std::string("other writes of that save")
                                                                                  : parsed->labels[size_t(order[k])];
      if (k == 0) record[0] = char(std::toupper(static_cast<unsigned char>(record[0])));
      text += (k == 0 ? " " : "; ") + record + ": " + where(merged[k]);
    }
    return text + more + ".";
  }

  // For a file the journal was not written for (another program saved the image by writing a new file):
  // whether it holds part of that save, by the file offsets where its ranges are not their old bytes,
  // under the record each range was of where the journal names one.
  std::string WhatTheFileHolds() const {
    const auto runs = RunsChanged(false);
    if (!runs)
      return "Whether it holds part of that save cannot be told: its bytes where that save wrote cannot be read.";
    if (runs->empty()) return "None of that save is in it: where that save wrote, it holds the bytes from before that save.";
    return NameRuns(*runs, "It may hold part of that save: where that save wrote",
                    "are not those from before that save");
  }

  // For an image changed since inside the save's ranges: where its bytes are neither the save's old nor
  // its new ones, under the record each range was of where the journal names one; nothing where none is
  // found (its size was changed) or they cannot be read.
  std::string WhatWasChangedSince() const {
    const auto runs = RunsChanged(true);
    if (!runs || runs->empty()) return {};
    return NameRuns(*runs, "Where that save wrote", "are neither those from before it nor those it wrote");
  }

  // The image outside the ranges is as the save found it (a version 1 journal cannot tell).
  bool UnchangedElsewhere() const {
    return !parsed->outside || OutsideSum(rom.fd, parsed->size, parsed->ranges) == parsed->outside;
  }

  // Under a name no open or save looks for, never applied; false with errno set when it stays. The
  // rename is of the name itself (a link is never followed), and only while the name still leads to
  // what was looked at.
  bool SetAside(std::filesystem::path& aside) {
    const std::string stem = r.journal.stem().string() + "_" + TimeStamp();
    struct stat now {};
    if (::lstat(r.journal.c_str(), &now) != 0) return false;
    if (now.st_dev != named.st_dev || now.st_ino != named.st_ino) {
      errno = ESTALE;
      return false;
    }
    for (int n = 1; n <= kMaxSetAsideNameTries; ++n) {
      aside = folder / (stem + (n > 1 ? "_" + std::to_string(n) : std::string()) + kSetAsideSuffix);
      if (::renameat2(AT_FDCWD, r.journal.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
        SyncFolder(folder);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  // What would let an unreadable journal be read, or what giving it up takes.
  std::string ReadableAdvice(const Stop& stop) const {
    if (stop.err == EACCES || stop.err == EPERM) {
      if (named.st_uid == ::geteuid())
        return "make it readable (chmod u+r " + r.journal.string() + ") and open the image again to undo that save";
      return "it belongs to the user " + UserName(named.st_uid) +
             ": have them make it readable, then open the image again to undo that save; or " + MoveAway(folder) +
             ", which gives up that undo";
    }
    return MoveAway(folder) + ", which gives up the undo of that save";
  }

  CutSaveRollBack Log(CutSaveRollBack::Outcome outcome, const std::string& line) {
    r.outcome = outcome;
    r.logLines.push_back(line);
    return r;
  }
  CutSaveRollBack Say(CutSaveRollBack::Outcome outcome, std::string message, std::string title = " Last Save Undone") {
    r.outcome = outcome;
    r.title = std::move(title);
    r.message = std::move(message);
    r.logLines.push_back(r.message);
    return r;
  }
};

constexpr const char* kNotUndone = " Last Save Not Undone";

// What lets the open undo a save whose ranges cannot be read from the image, or what giving it up takes.
std::string RangesAdvice(const Undo& u) {
  return "Once the image can be read again (copy it to a sound disk, with the journal kept), open it again to undo "
         "that save; or " + MoveAway(u.folder) + " (" + u.r.journal.string() + "), which gives up that undo";
}

std::string Cut(const std::filesystem::path& image) { return "The last save of " + image.string() + " was cut short"; }

// The box's first sentences for a journal that is set aside, by why.
std::string SetAsideSaying(const Undo& u, const Stop& stop) {
  const std::string kept = " and is kept as it is now.";
  switch (stop.kind) {
    case Stop::NotRegular:
      return "Where the journal of a save of " + u.image.string() + " is kept, " + u.r.journal.string() + ", there is " +
             WhatIs(u.named.st_mode) + ", not a journal: if a save of the image was cut short, its journal is lost, "
             "and the image may hold part of that save" + kept;
    case Stop::Empty:
      return "The last save of " + u.image.string() + " may have been cut short, but its journal " + u.r.journal.string() +
             " is empty (its bytes were lost, as a disk may lose a file's last writes in a power cut), so that save "
             "cannot be undone: the image may hold part of it" + kept;
    case Stop::Damaged:
      return Cut(u.image) + ", but its journal " + u.r.journal.string() + " is " + stop.why.substr(6) +
             ", so that save cannot be undone: the image may hold part of it" + kept;
    case Stop::OtherFile:
      return "A save of " + u.parsed->path + " was cut short, but the file opened, " + u.image.string() +
             ", is not the file that save wrote: it was made after that save began (another program may have saved "
             "the image by writing a new file). " + u.WhatTheFileHolds() + " The journal is not applied to it, and " +
             u.image.string() + " is kept as it is.";
    case Stop::Untold:
      return Cut(u.image) + ", but " + UncomparableBirths(u.parsed->birth, u.fileBirth) + ", so its journal " +
             u.r.journal.string() +
             " cannot tell whether " + u.image.string() + " is the file that save wrote or another put at its path "
             "since: " + (u.parsed->outside ? "the image outside that save's bytes is not as that save found it"
                                           : "the journal is of an older version, which records nothing to tell by") +
             ". The journal is not applied, and " + u.image.string() + " is kept as it is.";
    case Stop::OtherImage:
      return "A save of " + u.parsed->path + " (" + std::to_string(u.parsed->size) + " bytes) was cut short, but the "
             "file opened, " + u.image.string() + ", is another image: the journal is not applied to it, and " +
             u.image.string() + " is kept as it is.";
    default: {
      const std::string changed = stop.kind == Stop::Changed ? u.WhatWasChangedSince() : std::string();
      return Cut(u.image) + ", but the image was changed since and may hold part of that save: it is kept as it is now." +
             (changed.empty() ? std::string() : " " + changed);
    }
  }
}

// What the open does with a journal it stops at.
CutSaveRollBack Stopped(Undo& u, const Stop& stop) {
  using Outcome = CutSaveRollBack::Outcome;
  const std::string left = "Journal " + u.r.journal.string() + " left alone: " + stop.why;
  switch (stop.kind) {
    case Stop::Gone:
      return u.Log(Outcome::None, "Journal " + u.r.journal.string() + " not applied: " + stop.why);
    case Stop::InUse:
      // Another copy stopped in the middle of a save (or still writing it): the image is opened as it is.
      u.r.logLines.push_back(left);
      return u.Say(Outcome::LeftAlone,
                   "Another copy of the program holds the last save of " + u.image.string() + ": its journal " +
                       u.r.journal.string() + " is locked by that copy, which may be stopped in the middle of the "
                       "save. The image may hold part of that save and is opened as it is now. Once that copy has ended, "
                       "an open of the image undoes that save from its journal.",
                   " Last Save Still Held");
    case Stop::ImageBusy:
    case Stop::Unsure:
      return u.Log(Outcome::LeftAlone, left);
    case Stop::Missing:
      return u.Log(Outcome::LeftAlone, left + "; the open that finds the file, under this name or another, undoes that save");
    case Stop::ReadOnly:
      u.r.logLines.push_back(left);
      return u.Say(Outcome::LeftAlone,
                   Cut(u.image) + " and cannot be undone now: " + stop.why + ". Its journal " + u.r.journal.string() +
                       " is kept: make the image writable and open it again to undo that save.",
                   kNotUndone);
    case Stop::RangesUnreadable:
      u.r.logLines.push_back(left);
      return u.Say(Outcome::LeftAlone,
                   Cut(u.image) + " and cannot be undone now: the bytes it wrote cannot be read from the image (" +
                       std::strerror(stop.err) + "), so the image may hold part of that save. Its journal " +
                       u.r.journal.string() + " is kept, and saves of the image are refused while it is there. " +
                       RangesAdvice(u) + ".",
                   kNotUndone);
    case Stop::Unreadable: {
      u.r.logLines.push_back(left);
      std::string advice = u.ReadableAdvice(stop);
      advice[0] = char(std::toupper(static_cast<unsigned char>(advice[0])));
      return u.Say(Outcome::LeftAlone,
                   "The journal " + u.r.journal.string() + " of a save of " + u.image.string() + " " + stop.why.substr(3) +
                       ": that save may have been cut short, and the image may hold part of it; it is kept as it is "
                       "now, and saves of it are refused while the journal is there. " + advice + ".",
                   kNotUndone);
    }
    case Stop::OldPath:
      u.r.logLines.push_back(left);
      return u.Say(Outcome::LeftAlone,
                   "The journal " + u.r.journal.string() + " is of a save of " + u.parsed->path + " that was cut short. " +
                       u.image.string() + " may be that image under a new name, and hold part of that save, but the "
                       "journal cannot tell it from another file given the same place on the disk (" +
                       (u.parsed->birth.Known() ? "this file system tells no birth of a file"
                                                : "the journal is of an older version, or the file system tells no "
                                                  "birth of a file") +
                       "), so it is not applied here, and the image is kept as it is. To undo that save, open the image "
                       "under its old path " + u.parsed->path + "; the journal is kept for that.",
                   kNotUndone);
    default:
      break;
  }
  const std::string said = SetAsideSaying(u, stop);
  std::filesystem::path aside;
  if (!u.SetAside(aside)) {
    const std::string err = std::strerror(errno);
    u.r.logLines.push_back(left);
    return u.Say(Outcome::LeftAlone,
                 said + " " + (stop.kind == Stop::NotRegular ? "It" : "Its journal " + u.r.journal.string()) +
                     " could not be set aside (" + err + "): " +
                     (Writable(u.folder) ? "move it away" : "make " + u.folder.string() + " writable") +
                     " and open the image again" +
                     (stop.kind == Stop::NotRegular ? "; until then, saves of the image are refused." : "."),
                 kNotUndone);
  }
  u.r.logLines.push_back("Journal " + u.r.journal.string() + " set aside as " + aside.string() + ": " + stop.why);
  return u.Say(Outcome::SetAside,
               said + (stop.kind == Stop::NotRegular ? " It is set aside as " + aside.string() +
                                                           ", so that saves of the image can write their journal again."
                                                     : " The save's journal is set aside, never to be applied, as " +
                                                           aside.string() + "."),
               kNotUndone);
}

std::string Undone(const Undo& u) {
  return Cut(u.image) + " and has been undone: " +
         (u.UnchangedElsewhere() ? "the image is as it was before that save."
                                 : "the bytes that save wrote hold what they held before it, but the image was "
                                   "changed elsewhere since that save.");
}

}  // namespace

std::string ClearForSave(const std::filesystem::path& image, const std::filesystem::path& folder) {
  Undo u(image, folder);
  if (!u.Find(false)) return {};
  const std::string journal = u.r.journal.string();
  const std::string earlier = "the journal " + journal + " of an earlier save of this image";
  const std::optional<Stop> stop = u.Check();
  if (!stop) {
    if (!u.spent) return earlier + " that was cut short is still there: open the image again, which undoes that save";
    if (u.RemoveJournal()) return {};
    return earlier + ", which holds nothing more to undo, cannot be removed (" + std::strerror(errno) + "): make " +
           folder.string() + " writable and save again";
  }
  switch (stop->kind) {
    case Stop::Gone:
      return {};
    case Stop::InUse:
    case Stop::ImageBusy:
      return "another copy of the program is saving this image: save again once it is done";
    case Stop::Unreadable:
      return earlier + " " + stop->why.substr(3) + ": " + u.ReadableAdvice(*stop) + ", then save again";
    case Stop::ReadOnly:
      return earlier + " that was cut short is still there: make the image writable and open it again, which undoes "
             "that save";
    case Stop::OldPath:
      return {};  // the open does not apply it here either, and it lies under another name
    case Stop::NotRegular:
    case Stop::OtherFile:
    case Stop::OtherImage:
    case Stop::Untold: {
      // Nothing the open would apply to this file; at the save's own name, it is set aside as the open
      // would, so that the save's journal can take its place.
      if (!u.byPath) return {};
      std::filesystem::path aside;
      if (u.SetAside(aside)) return {};
      return journal + ", where this image's journal goes, " +
             (stop->kind == Stop::NotRegular ? "is " + WhatIs(u.named.st_mode) + ", not a journal,"
                                             : std::string("is the journal of another file")) +
             " and could not be set aside (" + std::strerror(errno) + "): " + MoveAway(folder) + " and save again";
    }
    case Stop::RangesUnreadable: {
      std::string advice = RangesAdvice(u);
      advice[0] = char(std::tolower(static_cast<unsigned char>(advice[0])));
      return earlier + " that was cut short is still there, and " + stop->why + ": " + advice + ", then save again";
    }
    case Stop::Missing:
    case Stop::Unsure:
      if (!u.byPath) return {};
      [[fallthrough]];
    default:
      return earlier + " that was cut short is still there and can never apply: open the image again, which sets it "
             "aside";
  }
}

}  // namespace journal

std::filesystem::path JournalPathFor(const std::filesystem::path& image, const std::filesystem::path& folder) {
  return journal::PathForCanonical(journal::CanonicalPath(image), folder);
}

CutSaveRollBack RollBackCutSave(const std::filesystem::path& image, const std::filesystem::path& folder) {
  using Outcome = CutSaveRollBack::Outcome;
  if (image.empty() || folder.empty()) return {};
  journal::Undo u(image, folder);
  if (!u.Find(true)) return u.r;
  if (auto stop = u.Check()) return journal::Stopped(u, *stop);
  // Nothing of the save is in the image (it was cut before its first write, or an earlier open put its
  // bytes back and could not remove it): one that cannot be removed now is named in the log only.
  if (u.spent) {
    if (!u.RemoveJournal())
      return u.Log(Outcome::Spent, "Journal " + u.r.journal.string() + " holds nothing more to undo, but could not be "
                                   "removed (" + std::strerror(errno) + ")");
    // Cut before its first write, or an earlier open put its bytes back and was stopped before removing it.
    return u.Say(Outcome::NothingToUndo,
                 journal::Cut(image) + ", but the image holds none of that save's bytes: " +
                     (u.UnchangedElsewhere() ? "it is as it was before that save."
                                             : "the bytes that save would have written hold what they held before it, "
                                               "but the image was changed elsewhere since that save."),
                 " Last Save Cut Short");
  }
  if (!u.PutBack())
    return u.Say(Outcome::UndoCut, journal::Cut(image) + ", and putting back what it held before failed: the journal " +
                                       u.r.journal.string() + " is kept, and the next open of the image tries again.");
  std::string said = journal::Undone(u);
  if (!u.RemoveJournal())
    said += " Its journal could not be removed (" + std::string(std::strerror(errno)) + ") and lies at " +
            u.r.journal.string() + "; it holds nothing more to undo.";
  return u.Say(Outcome::Undone, said);
}

}  // namespace shell
