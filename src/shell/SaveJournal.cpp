#include "shell/SaveJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "shell/ImageWriteBatch.h"

namespace shell {
namespace journal {

namespace {

constexpr uint8_t kMagic[8] = {'V', 'A', 'N', 'T', 'O', 'J', 'N', 'L'};
constexpr uint32_t kVersion = 2;
constexpr uint32_t kVersionWithoutIdentity = 1;
constexpr const char* kSuffix = ".vanto-journal";
// A journal that can never apply is kept under this ending, which no open or save looks for.
constexpr const char* kSetAsideSuffix = ".vanto-journal-never-applied";
constexpr int kMaxSetAsideNameTries = 1000;
constexpr size_t kOutsideChunk = 1 << 20;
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


std::vector<uint8_t> Encode(const Contents& c) {
  std::vector<uint8_t> bytes(std::begin(kMagic), std::end(kMagic));
  Put(bytes, kVersion, 4);
  Put(bytes, c.path.size(), 4);
  bytes.insert(bytes.end(), c.path.begin(), c.path.end());
  Put(bytes, c.device, 8);
  Put(bytes, c.inode, 8);
  Put(bytes, c.size, 8);
  Put(bytes, c.outside.value_or(0), 8);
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
  const uint64_t version = r.Get(4);
  if (version != kVersion && version != kVersionWithoutIdentity) return std::nullopt;
  const auto path = r.Take(r.Get(4));
  c.path.assign(path.begin(), path.end());
  if (version == kVersion) {
    c.identity = true;
    c.device = r.Get(8);
    c.inode = r.Get(8);
  }
  c.size = r.Get(8);
  if (version == kVersion) c.outside = r.Get(8);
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

// Why a journal is not applied now, and what becomes of it.
struct Stop {
  enum Kind {
    Keep,      // it may apply later (in use, unreadable): left where it is, named in the log
    InUse,     // a running save holds it: left where it is
    SetAside,  // it can never apply (damaged, another image's, the image changed since)
    ReadOnly,  // the image cannot be written: kept, and the box says what blocks the undo
  } kind;
  std::string why;
};

// One open's (or save's) look at the journal of its image: each step moves on, or says why it stops.
struct Undo {
  const std::filesystem::path& image;
  const std::filesystem::path& folder;
  std::filesystem::path canonical;
  CutSaveRollBack r;
  Fd held, rom;
  std::vector<uint8_t> bytes;
  std::optional<Contents> parsed;
  bool emptied = false;  // a spent journal that could not be removed, emptied by an earlier open
  bool spent = false;    // every byte of every range holds its old value already

  Undo(const std::filesystem::path& image, const std::filesystem::path& folder)
      : image(image), folder(folder), canonical(CanonicalPath(image)) {}

  // The journal of the image's path, else one that names the image's device and inode (the image
  // renamed, moved within its file system, or reached through a hard link). A journal of the path
  // that a killed save left unfinished is removed.
  bool Find() {
    const std::filesystem::path journal = PathForCanonical(canonical, folder);
    RemoveUnfinished(UnfinishedPath(journal));
    struct stat st {};
    if (::lstat(journal.c_str(), &st) == 0) {
      r.journal = journal;
      return true;
    }
    struct stat img {};
    if (::stat(image.c_str(), &img) != 0) return false;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::filesystem::path& candidate = it->path();
      if (candidate.extension() != kSuffix || ::lstat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
          uint64_t(st.st_size) > kMaxJournalBytes)
        continue;
      Fd fd{::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
      std::vector<uint8_t> b(size_t(st.st_size));
      if (fd.fd < 0 || !PReadWhole(fd.fd, 0, b)) continue;
      const std::optional<Contents> c = Parse(b);
      if (c && c->identity && c->device == uint64_t(img.st_dev) && c->inode == uint64_t(img.st_ino) &&
          c->size == uint64_t(img.st_size)) {
        r.journal = candidate;
        return true;
      }
    }
    return false;
  }

  // Locked (no running save holds it), read whole and parsed.
  std::optional<Stop> Read() {
    struct stat st {};
    if (::lstat(r.journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Stop{Stop::Keep, "it is not a regular file"};
    held.fd = ::open(r.journal.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (held.fd < 0) held.fd = ::open(r.journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (held.fd < 0) return Stop{Stop::Keep, std::string("it cannot be read (") + std::strerror(errno) + ")"};
    if (::flock(held.fd, LOCK_EX | LOCK_NB) != 0)
      return Stop{Stop::InUse, "a save of the image is still writing it (another copy of the program may be saving)"};
    if (::fstat(held.fd, &st) != 0) return Stop{Stop::Keep, "it cannot be read"};
    if (st.st_size == 0) {
      emptied = true;
      return std::nullopt;
    }
    if (uint64_t(st.st_size) > kMaxJournalBytes) return Stop{Stop::SetAside, "it is damaged"};
    bytes.resize(size_t(st.st_size));
    if (!PReadWhole(held.fd, 0, bytes)) return Stop{Stop::Keep, "it cannot be read"};
    parsed = Parse(bytes);
    if (!parsed) return Stop{Stop::SetAside, "it is damaged (its checksum does not match)"};
    return std::nullopt;
  }

  // The journal is this image's (by its path or by the file itself, and by its size), and the image
  // opens for writing.
  std::optional<Stop> MatchImage() {
    struct stat img {};
    const bool found = ::stat(image.c_str(), &img) == 0;
    const bool samePath = parsed->path == canonical.native();
    const bool sameFile = found && parsed->identity && parsed->device == uint64_t(img.st_dev) &&
                          parsed->inode == uint64_t(img.st_ino);
    if (!found || !(samePath || sameFile) || uint64_t(img.st_size) != parsed->size)
      return Stop{Stop::SetAside, "it is the journal of another image (" + parsed->path + ", " +
                                      std::to_string(parsed->size) + " bytes)"};
    // An image marked read-only was marked so by its owner, also for a privileged user.
    if ((img.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      return Stop{Stop::ReadOnly, "the image cannot be opened for writing (it is marked read-only)"};
    rom.fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    if (rom.fd < 0)
      return Stop{Stop::ReadOnly, std::string("the image cannot be opened for writing (") + std::strerror(errno) + ")"};
    if (::fstat(rom.fd, &img) != 0 || uint64_t(img.st_size) != parsed->size)
      return Stop{Stop::SetAside, "it is the journal of another image"};
    return std::nullopt;
  }

  // Only a save cut short leaves every byte at its old or its new value; anything else means the image
  // was changed since, and putting old bytes back would mix two versions.
  std::optional<Stop> CheckRanges() {
    spent = true;
    for (const Range& range : parsed->ranges) {
      std::vector<uint8_t> now(range.before.size());
      if (!PReadWhole(rom.fd, range.offset, now)) return Stop{Stop::Keep, "its ranges cannot be read from the image"};
      for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] != range.before[i] && now[i] != range.after[i])
          return Stop{Stop::SetAside, "the image was changed since (its bytes at file offset " +
                                          std::to_string(range.offset + int64_t(i)) +
                                          " are neither the save's old nor its new ones)"};
      }
      spent = spent && std::equal(now.begin(), now.end(), range.before.begin());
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

  // The image outside the ranges is as the save found it (a version 1 journal cannot tell).
  bool UnchangedElsewhere() const {
    return !parsed->outside || OutsideSum(rom.fd, parsed->size, parsed->ranges) == parsed->outside;
  }

  // Under a name no open or save looks for, never applied; false with errno set when it stays.
  bool SetAside(std::filesystem::path& aside) {
    const std::string stem = r.journal.stem().string() + "_" + TimeStamp();
    struct stat mine {}, named {};
    if (::fstat(held.fd, &mine) != 0 || ::lstat(r.journal.c_str(), &named) != 0) return false;
    if (mine.st_dev != named.st_dev || mine.st_ino != named.st_ino) {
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

std::string Cut(const std::filesystem::path& image) { return "The last save of " + image.string() + " was cut short"; }

// What the open does with a journal it stops at.
CutSaveRollBack Stopped(Undo& u, const Stop& stop) {
  switch (stop.kind) {
    case Stop::Keep:
    case Stop::InUse:
      return u.Log(CutSaveRollBack::Outcome::LeftAlone, "Journal " + u.r.journal.string() + " left alone: " + stop.why);
    case Stop::ReadOnly:
      u.r.logLines.push_back("Journal " + u.r.journal.string() + " left alone: " + stop.why);
      return u.Say(CutSaveRollBack::Outcome::LeftAlone,
                   Cut(u.image) + " and cannot be undone now: " + stop.why + ". Its journal " + u.r.journal.string() +
                       " is kept: make the image writable and open it again to undo that save.",
                   kNotUndone);
    case Stop::SetAside:
      break;
  }
  const std::string kept = Cut(u.image) +
                           ", but the image was changed since and may hold part of that save: it is kept as it is now.";
  std::filesystem::path aside;
  if (!u.SetAside(aside)) {
    const std::string err = std::strerror(errno);
    u.r.logLines.push_back("Journal " + u.r.journal.string() + " left alone: " + stop.why);
    return u.Say(CutSaveRollBack::Outcome::LeftAlone,
                 kept + " Its journal " + u.r.journal.string() + " could not be set aside (" + err + "): make " +
                     u.folder.string() + " writable and open the image again.",
                 kNotUndone);
  }
  u.r.logLines.push_back("Journal " + u.r.journal.string() + " set aside as " + aside.string() + ": " + stop.why);
  return u.Say(CutSaveRollBack::Outcome::SetAside,
               kept + " The save's journal is set aside, never to be applied, as " + aside.string() + ".", kNotUndone);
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
  if (!u.Find()) return {};
  const std::optional<Stop> stop = u.Read();
  if (stop && stop->kind == Stop::InUse) return "another copy of the program is saving this image: save again once it is done";
  if (!stop && (u.emptied || (!u.MatchImage() && !u.CheckRanges() && u.spent))) {
    if (u.RemoveJournal()) return {};
    return "the journal " + u.r.journal.string() + " of an earlier save of this image, which holds nothing more to undo, "
           "cannot be removed (" + std::strerror(errno) + "): make " + folder.string() + " writable and save again";
  }
  return "the journal " + u.r.journal.string() + " of an earlier save of this image that was cut short is still "
         "there: open the image again, which undoes that save or sets its journal aside";
}

}  // namespace journal

std::filesystem::path JournalPathFor(const std::filesystem::path& image, const std::filesystem::path& folder) {
  return journal::PathForCanonical(journal::CanonicalPath(image), folder);
}

CutSaveRollBack RollBackCutSave(const std::filesystem::path& image, const std::filesystem::path& folder) {
  using Outcome = CutSaveRollBack::Outcome;
  if (image.empty() || folder.empty()) return {};
  journal::Undo u(image, folder);
  if (!u.Find()) return u.r;
  if (auto stop = u.Read()) return journal::Stopped(u, *stop);
  const auto spentLine = [&] {
    return "Journal " + u.r.journal.string() + " holds nothing more to undo, but could not be removed (" +
           std::strerror(errno) + ")";
  };
  // Emptied by an earlier open that undid its save: only its removal is left.
  if (u.emptied) return u.RemoveJournal() ? u.r : u.Log(Outcome::Spent, spentLine());
  if (auto stop = u.MatchImage()) return journal::Stopped(u, *stop);
  if (auto stop = u.CheckRanges()) return journal::Stopped(u, *stop);
  // A save cut before it wrote into the image: there is nothing to put back, and one that cannot be
  // removed is never said to undo a save again.
  if (u.spent && !u.RemoveJournal()) return u.Log(Outcome::Spent, spentLine());
  if (!u.spent && !u.PutBack())
    return u.Say(Outcome::UndoCut, journal::Cut(image) + ", and putting back what it held before failed: the journal " +
                                       u.r.journal.string() + " is kept, and the next open of the image tries again.");
  std::string said = journal::Undone(u);
  if (!u.spent && !u.RemoveJournal()) {
    said += " Its journal could not be removed (" + std::string(std::strerror(errno)) + ") and lies at " +
            u.r.journal.string() + "; it holds nothing more to undo.";
    if (::ftruncate(u.held.fd, 0) == 0) ::fsync(u.held.fd);  // so that no later open says this again
  }
  return u.Say(Outcome::Undone, said);
}

}  // namespace shell
