#include "shell/ImageWriteBatch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/lunar/Lunar.h"
#include "shell/FileHelpers.h"
#include "shell/RomFile.h"

namespace shell {

bool TestSeamFailsThisWrite();  // RomFile's failing-write seam, shared with the commit

namespace {

constexpr int kMaxCopyNameTries = 1000;

// The program has one thread; each test thread keeps its own batches.
thread_local std::vector<std::shared_ptr<ImageWriteBatch::Journal>> activeJournals;
thread_local uint64_t journalSerials = 0;
thread_local bool putBackFails = false;
thread_local int cutCountdown = 0;
thread_local ImageWriteBatch::CutKind cutKind = ImageWriteBatch::CutKind::Exit;

std::filesystem::path& JournalFolderSlot() {
  static std::filesystem::path folder;
  return folder;
}

// The journal file: magic, version, the image's canonical path and size, the ranges (offset, length,
// old bytes, new bytes), and an FNV-1a 64 checksum of everything before it. Numbers little-endian.
constexpr uint8_t kMagic[8] = {'V', 'A', 'N', 'T', 'O', 'J', 'N', 'L'};
constexpr uint32_t kJournalVersion = 1;
constexpr const char* kJournalSuffix = ".vanto-journal";
// No journal of a real image comes near this; a larger file is not read.
constexpr uint64_t kMaxJournalBytes = 512ull * 1024 * 1024;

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

struct JournalRange {
  int64_t offset = 0;
  std::span<const uint8_t> before, after;
};
struct ParsedJournal {
  std::string path;
  uint64_t size = 0;
  std::vector<JournalRange> ranges;
};

// Nothing when the bytes are not a whole journal whose checksum matches.
std::optional<ParsedJournal> ParseJournal(std::span<const uint8_t> bytes) {
  if (bytes.size() < sizeof kMagic + 8 || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
    return std::nullopt;
  const auto body = bytes.first(bytes.size() - 8);
  Reader sum{bytes.subspan(bytes.size() - 8)};
  if (sum.Get(8) != Fnv64(body)) return std::nullopt;
  Reader r{body, sizeof kMagic};
  ParsedJournal j;
  if (r.Get(4) != kJournalVersion) return std::nullopt;
  const auto path = r.Take(r.Get(4));
  j.path.assign(path.begin(), path.end());
  j.size = r.Get(8);
  const uint64_t count = r.Get(4);
  for (uint64_t i = 0; r.ok && i < count; ++i) {
    JournalRange range;
    const uint64_t off = r.Get(8), len = r.Get(4);
    range.before = r.Take(len);
    range.after = r.Take(len);
    if (!r.ok || off > j.size || len > j.size - off) return std::nullopt;
    range.offset = int64_t(off);
    j.ranges.push_back(range);
  }
  if (!r.ok || r.at != body.size()) return std::nullopt;
  return j;
}

std::filesystem::path CanonicalPath(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path c = std::filesystem::canonical(p, ec);
  if (ec) c = std::filesystem::absolute(p, ec).lexically_normal();
  return c;
}

std::string HexName(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The name a journal is written under until it is whole and synced.
std::filesystem::path UnfinishedJournalPath(const std::filesystem::path& journal) { return journal.native() + "-new"; }

std::filesystem::path JournalPathForCanonical(const std::filesystem::path& canonical,
                                              const std::filesystem::path& folder) {
  return folder / (HexName(Fnv64(BytesOf(canonical.native()))) + kJournalSuffix);
}

bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The test seam's cut: true at the call it picks, which then ends the process before it is made.
void CutPoint(int fd = -1, int64_t offset = 0, std::span<const uint8_t> bytes = {}) {
  if (cutCountdown <= 0 || --cutCountdown != 0) return;
  if (cutKind == ImageWriteBatch::CutKind::Exit) ::_exit(86);
  if (fd >= 0 && !bytes.empty()) PWriteWhole(fd, offset, bytes.first(bytes.size() / 2));
  std::raise(SIGKILL);
}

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

// Unlinks `file` when it is still the file `fd` holds (another copy of the program may have put a new
// one in its place since).
bool UnlinkHeld(const std::filesystem::path& file, int fd) {
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::lstat(file.c_str(), &named) != 0) return false;
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return false;
  return ::unlink(file.c_str()) == 0;
}

// A journal a save was killed while writing: never applied (the image was not written yet), removed
// once no save holds it.
void RemoveUnfinishedJournal(const std::filesystem::path& file) {
  const int fd = OpenUnheld(file, O_RDONLY);
  if (fd < 0) return;
  UnlinkHeld(file, fd);
  ::close(fd);
}

void OverlayOpened(const std::filesystem::path& path, std::span<uint8_t> bytes) {
  if (activeJournals.empty()) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  if (const auto* j = ImageWriteBatch::ActiveFor(uint64_t(st.st_dev), uint64_t(st.st_ino))) j->Overlay(0, bytes);
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  return std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &local) ? buf : "00000000_000000";
}

constexpr const char* kRefused = "Save refused: ";
constexpr const char* kNothingWritten = "; nothing was written.";

}  // namespace

bool PWriteWhole(int fd, int64_t off, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(off + int64_t(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PReadWhole(int fd, int64_t off, std::span<uint8_t> out) {
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(off + int64_t(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

ImageWriteBatch::Journal::~Journal() {
  for (int fd : handles) ::close(fd);
}

bool ImageWriteBatch::Journal::HandleFor(int fd, uint64_t& registered, size_t& index) {
  if (registered == serial && index < handles.size()) return true;
  const int copy = ::dup(fd);
  if (copy < 0) {
    // Out of descriptors: another open of the same file, already kept, writes these bytes.
    if (handles.empty()) return false;
    registered = serial;
    index = 0;
    return true;
  }
  handles.push_back(copy);
  registered = serial;
  index = handles.size() - 1;
  return true;
}

void ImageWriteBatch::Journal::Overlay(int64_t offset, std::span<uint8_t> out) const {
  const int64_t end = offset + int64_t(out.size());
  for (const Write& w : writes) {
    const int64_t from = std::max(offset, w.offset), to = std::min(end, w.offset + int64_t(w.after.size()));
    if (from < to)
      std::copy(w.after.begin() + (from - w.offset), w.after.begin() + (to - w.offset), out.begin() + (from - offset));
  }
}

ImageWriteBatch::Journal* ImageWriteBatch::ActiveFor(uint64_t device, uint64_t inode) {
  for (auto& j : activeJournals)
    if (j->device == device && j->inode == inode) return j.get();
  return nullptr;
}

void ImageWriteBatch::FailFor(const std::filesystem::path& path) {
  struct stat st {};
  const bool found = ::stat(path.c_str(), &st) == 0;
  for (auto& j : activeJournals) {
    if (j->path == path || (found && j->device == uint64_t(st.st_dev) && j->inode == uint64_t(st.st_ino)))
      j->failed = true;
  }
}

bool ImageWriteBatch::SameFileAsBegun(const std::filesystem::path& path, uint64_t device, uint64_t inode) {
  bool same = true;
  for (auto& j : activeJournals) {
    if (j->path == path && (j->device != device || j->inode != inode)) {
      j->failed = j->replaced = true;
      same = false;
    }
  }
  return same;
}

void ImageWriteBatch::FailPutBackForTests(bool fail) {
  putBackFails = fail;
}

void ImageWriteBatch::CutAtForTests(int n, CutKind kind) {
  cutCountdown = std::max(n, 0);
  cutKind = kind;
}

std::filesystem::path ImageWriteBatch::SetJournalFolder(const std::filesystem::path& folder) {
  return std::exchange(JournalFolderSlot(), folder);
}

const std::filesystem::path& ImageWriteBatch::JournalFolder() { return JournalFolderSlot(); }

ImageWriteBatch::ImageWriteBatch(const std::filesystem::path& image) {
  struct stat st {};
  if (image.empty() || ::stat(image.c_str(), &st) != 0) return;  // no image: nothing to keep
  for (auto& j : activeJournals) {
    if (j->device == uint64_t(st.st_dev) && j->inode == uint64_t(st.st_ino)) {
      journal_ = j;  // joins the save already writing this image
      return;
    }
  }
  // Opens of the image in the compression library see the bytes kept here, as RomFile's reads do.
  lunar::SetOpenOverlay(&OverlayOpened);
  journal_ = std::make_shared<Journal>();
  journal_->device = uint64_t(st.st_dev);
  journal_->inode = uint64_t(st.st_ino);
  journal_->serial = ++journalSerials;
  journal_->path = image;
  owner_ = true;
  activeJournals.push_back(journal_);
}

namespace {
ImageWriteBatch::PartlySavedNotice& PartlySavedNoticeSlot() {
  static ImageWriteBatch::PartlySavedNotice notice;
  return notice;
}
ImageWriteBatch::RefusedNotice& RefusedNoticeSlot() {
  static ImageWriteBatch::RefusedNotice notice;
  return notice;
}
}  // namespace

void ImageWriteBatch::SetPartlySavedNotice(PartlySavedNotice notice) { PartlySavedNoticeSlot() = std::move(notice); }
void ImageWriteBatch::SetRefusedNotice(RefusedNotice notice) { RefusedNoticeSlot() = std::move(notice); }

ImageWriteBatch::~ImageWriteBatch() {
  Finish();
  if (!owner_) return;
  if (PartlySaved() && !reported_ && PartlySavedNoticeSlot()) PartlySavedNoticeSlot()(*this);
  if (!refusal_.empty() && !refusalShown_ && RefusedNoticeSlot()) RefusedNoticeSlot()(refusal_);
}

std::vector<int64_t> ImageWriteBatch::LeftWrittenOffsets() const {
  std::vector<int64_t> offsets;
  if (!journal_) return offsets;
  for (size_t w : leftWritten_)
    if (w < journal_->writes.size()) offsets.push_back(journal_->writes[w].offset);
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  return offsets;
}

bool ImageWriteBatch::Failed() const {
  return journal_ && !finished_ ? journal_->failed : failed_;
}

void ImageWriteBatch::Fail() {
  if (journal_ && !finished_) journal_->failed = true;
  failed_ = true;
}

size_t ImageWriteBatch::WriteCount() const {
  return journal_ ? journal_->writes.size() : 0;
}

bool ImageWriteBatch::Finish() {
  if (finished_ || !journal_) {
    finished_ = true;
    return !failed_;
  }
  finished_ = true;
  failed_ = journal_->failed || failed_;
  std::shared_ptr<Journal> j = std::move(journal_);
  if (!owner_) return !failed_;
  for (auto it = activeJournals.begin(); it != activeJournals.end(); ++it) {
    if (*it == j) {
      activeJournals.erase(it);
      break;
    }
  }
  // A failed save has written nothing: its writes were only kept.
  if (j->replaced) refusal_ = std::string(kRefused) + "the image was replaced by another file since the save began" + kNothingWritten;
  if (!failed_) failed_ = !Commit(*j);
  // What stays written can still be undone from a copy: the journal's bytes and handles are kept for it.
  if (!leftWritten_.empty()) journal_ = std::move(j);
  return !failed_;
}

// Writes the kept writes: the journal first, whole and synced, then the ranges, then the image synced,
// then the journal removed. False when nothing was written (refusal_ says why when it was refused) or
// when a write failed (what landed is put back; leftWritten_ names what could not be).
bool ImageWriteBatch::Commit(Journal& j) {
  if (j.writes.empty()) return true;
  struct stat st {};
  if (::stat(j.path.c_str(), &st) != 0) {
    refusal_ = std::string(kRefused) + "the image is no longer at " + j.path.string() + kNothingWritten;
    return false;
  }
  if (uint64_t(st.st_dev) != j.device || uint64_t(st.st_ino) != j.inode) {
    refusal_ = std::string(kRefused) + "the image was replaced by another file since the save began" + kNothingWritten;
    return false;
  }
  // The bytes there now, read through the opens that kept the writes, and the image as the save leaves
  // it: every byte of every range is either its old or its final value at any moment of the writing,
  // so a journal of them can always tell a cut save from a changed image.
  for (Journal::Write& w : j.writes) {
    w.before.resize(w.after.size());
    if (w.handle >= j.handles.size() || !PReadWhole(j.handles[w.handle], w.offset, w.before)) return false;
  }
  for (Journal::Write& w : j.writes) {
    std::vector<uint8_t> final = w.before;
    for (const Journal::Write& other : j.writes) {
      const int64_t from = std::max(w.offset, other.offset);
      const int64_t to = std::min(w.offset + int64_t(final.size()), other.offset + int64_t(other.after.size()));
      if (from < to)
        std::copy(other.after.begin() + (from - other.offset), other.after.begin() + (to - other.offset),
                  final.begin() + (from - w.offset));
    }
    w.changed = final != w.before;
    w.after = std::move(final);
  }
  // A save that changes no byte has nothing to write, nor to undo after a cut.
  if (std::none_of(j.writes.begin(), j.writes.end(), [](const Journal::Write& w) { return w.changed; }))
    return true;
  struct stat image {};
  if (::fstat(j.handles.front(), &image) != 0) return false;

  const std::filesystem::path& folder = JournalFolderSlot();
  if (folder.empty()) {
    refusal_ = std::string(kRefused) + "no folder is set for the save's journal" + kNothingWritten;
    return false;
  }
  const std::filesystem::path canonical = CanonicalPath(j.path);
  const std::filesystem::path journalPath = JournalPathForCanonical(canonical, folder);
  const std::filesystem::path newPath = UnfinishedJournalPath(journalPath);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat there {};
  if (::lstat(journalPath.c_str(), &there) == 0) {
    refusal_ = std::string(kRefused) + "the journal " + journalPath.string() +
               " of an earlier save of this image that was cut short is still there: open the image again to "
               "undo that save, or remove the journal" + kNothingWritten;
    return false;
  }
  std::vector<uint8_t> bytes(std::begin(kMagic), std::end(kMagic));
  Put(bytes, kJournalVersion, 4);
  Put(bytes, canonical.native().size(), 4);
  bytes.insert(bytes.end(), canonical.native().begin(), canonical.native().end());
  Put(bytes, uint64_t(image.st_size), 8);
  Put(bytes, j.writes.size(), 4);
  for (const Journal::Write& w : j.writes) {
    Put(bytes, uint64_t(w.offset), 8);
    Put(bytes, w.after.size(), 4);
    bytes.insert(bytes.end(), w.before.begin(), w.before.end());
    bytes.insert(bytes.end(), w.after.begin(), w.after.end());
  }
  Put(bytes, Fnv64(bytes), 8);

  // Written under another name and renamed into place once whole and synced, so the next open never
  // meets a journal cut short; locked for the save's whole run, so it never meets one still in use.
  RemoveUnfinishedJournal(newPath);
  const int jfd = ::open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  auto refuseJournal = [&](int err, bool placed) {
    refusal_ = std::string(kRefused) + "the save's journal could not be written in " + folder.string() + " (" +
               std::strerror(err) + ")" + kNothingWritten;
    if (jfd >= 0) {
      ::unlink((placed ? journalPath : newPath).c_str());
      ::close(jfd);
    }
    return false;
  };
  if (jfd < 0) return refuseJournal(errno, false);
  if (::flock(jfd, LOCK_EX | LOCK_NB) != 0) return refuseJournal(errno, false);
  CutPoint();
  if (!PWriteWhole(jfd, 0, bytes)) return refuseJournal(errno ? errno : EIO, false);
  CutPoint();
  if (::fsync(jfd) != 0) return refuseJournal(errno, false);
  CutPoint();
  if (::renameat2(AT_FDCWD, newPath.c_str(), AT_FDCWD, journalPath.c_str(), RENAME_NOREPLACE) != 0)
    return refuseJournal(errno, false);
  CutPoint();
  if (!SyncFolder(folder)) return refuseJournal(errno, true);

  // The ranges, in the order the save wrote them, each through the open that kept it.
  size_t landed = 0;  // writes that were begun
  bool ok = true;
  for (; ok && landed < j.writes.size(); ++landed) {
    const Journal::Write& w = j.writes[landed];
    const int fd = j.handles[w.handle];
    CutPoint(fd, w.offset, w.after);
    if (TestSeamFailsThisWrite()) {
      PWriteWhole(fd, w.offset, std::span(w.after).first(w.after.size() / 2));
      ok = false;
    } else {
      ok = PWriteWhole(fd, w.offset, w.after);
    }
  }
  // Every handle is the same file: one sync puts all of it down.
  if (ok) {
    CutPoint();
    ok = ::fsync(j.handles.front()) == 0;
  }
  if (ok) {
    // The removal is not synced: a power cut that brings the journal back makes the next open undo a
    // whole save, and say so, which leaves the image as it was before it; never mixed.
    CutPoint();
    UnlinkHeld(journalPath, jfd);
    ::close(jfd);
    return true;
  }

  // Put back, newest first, what was begun; every write is tried, so as much as can be put back is.
  for (size_t i = landed; i-- > 0;) {
    const Journal::Write& w = j.writes[i];
    if (w.changed && !putBackFails) PWriteWhole(j.handles[w.handle], w.offset, w.before);
  }
  ::fsync(j.handles.front());
  // Only what reads back otherwise than before stays written; a range that cannot be read counts.
  for (size_t i = 0; i < landed; ++i) {
    const Journal::Write& w = j.writes[i];
    std::vector<uint8_t> now(w.before.size());
    if (!PReadWhole(j.handles[w.handle], w.offset, now) || now != w.before) leftWritten_.push_back(i);
  }
  // With the image reading as it was, the journal has nothing left to undo; otherwise the next open
  // undoes what stays.
  if (leftWritten_.empty()) {
    UnlinkHeld(journalPath, jfd);
    SyncFolder(folder);
  }
  ::close(jfd);
  return false;
}

std::filesystem::path ImageWriteBatch::WriteCopyAsBefore(const std::filesystem::path& folder,
                                                         const std::string& baseName) const {
  if (!journal_ || !finished_ || journal_->handles.empty()) return {};
  const Journal& j = *journal_;
  // The image as it is now, read through a handle of the save (its path may be gone) ...
  const int fd = j.handles.front();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size <= 0) return {};
  std::vector<uint8_t> image(static_cast<size_t>(st.st_size));
  if (!PReadWhole(fd, 0, image)) return {};
  // ... with every kept write undone, newest first.
  for (auto it = j.writes.rbegin(); it != j.writes.rend(); ++it) {
    if (it->offset < 0 || it->offset + int64_t(it->before.size()) > int64_t(image.size())) return {};
    std::copy(it->before.begin(), it->before.end(), image.begin() + it->offset);
  }
  const std::string stem = SafeFileNamePart(baseName) + "_BeforeSave_" + TimeStamp();
  std::error_code ec;
  for (int n = 1; n <= kMaxCopyNameTries; ++n) {
    std::string name = stem;
    if (n > 1) name.append("_").append(std::to_string(n));
    const std::filesystem::path target = folder / name.append(".SFC");
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
    return WriteFileWhole(target, image, true) ? target : std::filesystem::path();
  }
  return {};
}

bool WriteImageRanges(const std::filesystem::path& image, int romBase, std::initializer_list<ImageRange> ranges) {
  ImageWriteBatch batch(image);
  bool ok = false;
  if (auto rom = RomFile::Open(image, romBase, RomFile::Mode::ReadWrite)) {
    ok = true;
    for (const ImageRange& r : ranges) ok = ok && rom->Write(r.pc, r.bytes);
    ok = rom->Flush() && ok;
  }
  if (!ok) batch.Fail();  // inside a larger save, its other writes are put back too
  return batch.Finish() && ok;
}

std::filesystem::path JournalPathFor(const std::filesystem::path& image, const std::filesystem::path& folder) {
  return JournalPathForCanonical(CanonicalPath(image), folder);
}

namespace {

// Closes its descriptor on scope exit.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string LeftAloneLine(const std::filesystem::path& journal, const std::string& why) {
  return "Journal " + journal.string() + " left alone: " + why;
}

}  // namespace

CutSaveRollBack RollBackCutSave(const std::filesystem::path& image, const std::filesystem::path& folder) {
  CutSaveRollBack r;
  if (image.empty() || folder.empty()) return r;
  const std::filesystem::path canonical = CanonicalPath(image);
  const std::filesystem::path journal = JournalPathForCanonical(canonical, folder);
  RemoveUnfinishedJournal(UnfinishedJournalPath(journal));
  auto leftAlone = [&](const std::string& why) {
    r.outcome = CutSaveRollBack::Outcome::LeftAlone;
    r.logLines.push_back(LeftAloneLine(journal, why));
    return r;
  };
  struct stat st {};
  if (::lstat(journal.c_str(), &st) != 0) return r;
  r.journal = journal;
  if (!S_ISREG(st.st_mode)) return leftAlone("it is not a regular file");
  Fd held{::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (held.fd < 0) return leftAlone(std::string("it cannot be read (") + std::strerror(errno) + ")");
  if (::flock(held.fd, LOCK_EX | LOCK_NB) != 0)
    return leftAlone("a save of the image is still writing it (another copy of the program may be saving)");
  if (::fstat(held.fd, &st) != 0 || uint64_t(st.st_size) > kMaxJournalBytes) return leftAlone("it is damaged");
  std::vector<uint8_t> bytes(size_t(st.st_size));
  if (!PReadWhole(held.fd, 0, bytes)) return leftAlone("it cannot be read");
  const std::optional<ParsedJournal> parsed = ParseJournal(bytes);
  if (!parsed) return leftAlone("it is damaged (its checksum does not match)");
  struct stat img {};
  const bool sameImage = parsed->path == canonical.native() && ::stat(image.c_str(), &img) == 0 &&
                         uint64_t(img.st_size) == parsed->size;
  if (!sameImage)
    return leftAlone("it is the journal of another image (" + parsed->path + ", " + std::to_string(parsed->size) +
                     " bytes)");
  Fd rom{::open(image.c_str(), O_RDWR | O_CLOEXEC)};
  if (rom.fd < 0) return leftAlone(std::string("the image cannot be opened for writing (") + std::strerror(errno) + ")");
  if (::fstat(rom.fd, &img) != 0 || uint64_t(img.st_size) != parsed->size)
    return leftAlone("it is the journal of another image");
  // Only a save cut short leaves every byte at its old or its new value; anything else means the image
  // was changed since, and putting old bytes back would mix two versions.
  for (const JournalRange& range : parsed->ranges) {
    std::vector<uint8_t> now(range.before.size());
    if (!PReadWhole(rom.fd, range.offset, now)) return leftAlone("its ranges cannot be read from the image");
    for (size_t i = 0; i < now.size(); ++i) {
      if (now[i] != range.before[i] && now[i] != range.after[i])
        return leftAlone("the image was changed since (its bytes at file offset " +
                         std::to_string(range.offset + int64_t(i)) + " are neither the save's old nor its new ones)");
    }
  }
  bool ok = true;
  for (auto it = parsed->ranges.rbegin(); it != parsed->ranges.rend(); ++it)
    ok = !putBackFails && PWriteWhole(rom.fd, it->offset, it->before) && ok;
  ok = ::fsync(rom.fd) == 0 && ok;
  if (!ok) {
    r.outcome = CutSaveRollBack::Outcome::UndoCut;
    r.message = "The last save of " + image.string() +
                " was cut short, and putting back what it held before failed: the journal " + journal.string() +
                " is kept, and the next open of the image tries again.";
    r.logLines.push_back(r.message);
    return r;
  }
  UnlinkHeld(journal, held.fd);
  SyncFolder(folder);
  r.outcome = CutSaveRollBack::Outcome::Undone;
  r.message = "The last save of " + image.string() +
              " was cut short and has been undone: the image is as it was before that save.";
  r.logLines.push_back(r.message);
  return r;
}

}  // namespace shell
