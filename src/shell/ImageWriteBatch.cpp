#include "shell/ImageWriteBatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/lunar/Lunar.h"
#include "shell/FileHelpers.h"
#include "shell/ImageLayout.h"
#include "shell/ImageLock.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"

namespace shell {

bool TestSeamFailsThisWrite();  // RomFile's failing-write seam, shared with the commit

namespace {

constexpr int kMaxCopyNameTries = 1000;

// The program has one thread; each test thread keeps its own batches.
thread_local std::vector<std::shared_ptr<ImageWriteBatch::Journal>> activeJournals;
thread_local uint64_t journalSerials = 0;
thread_local std::function<void()> afterImageSync;
thread_local std::function<void()> afterJournalPlaced;
thread_local std::vector<ImageWriteBatch::WatchOtherSaves*> otherSaveWatches;

std::filesystem::path& JournalFolderSlot() {
  static std::filesystem::path folder;
  return folder;
}

void OverlayOpened(const std::filesystem::path& path, std::span<uint8_t> bytes) {
  if (activeJournals.empty()) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  if (const auto* j = ImageWriteBatch::ActiveFor(uint64_t(st.st_dev), uint64_t(st.st_ino))) j->Overlay(0, bytes);
}

constexpr const char* kRefused = "Save refused: ";
constexpr const char* kNothingWritten = "; nothing was written.";

// True when the file no longer holds what `kept` holds of [from, to): the pointers a read followed.
bool FollowedChanged(const ImageWriteBatch::Journal& j, const KeptRead& kept, int64_t from, int64_t to) {
  for (const KeptRead::Range& r : kept.Ranges()) {
    const int64_t a = std::max(from, r.offset), b = std::min(to, r.offset + int64_t(r.bytes.size()));
    if (a >= b) continue;
    std::vector<uint8_t> now(static_cast<size_t>(b - a));
    if (j.handles.empty() || !PReadWhole(j.handles.front(), a, now) ||
        !std::equal(now.begin(), now.end(), r.bytes.begin() + (a - r.offset)))
      return true;
  }
  return false;
}

// The first record handed to the batch whose kept bytes under the batch's writes, or whose followed
// pointers, differ from the file.
const ImageWriteBatch::Journal::Expected* ChangedRecord(const ImageWriteBatch::Journal& j) {
  for (const ImageWriteBatch::Journal::Expected& e : j.expected) {
    const auto& kept = e.kept;
    if (!kept->Of(j.device, j.inode, j.path)) continue;  // a record of another file: the test room's copy
    for (const auto& [from, to] : kept->Followed())
      if (FollowedChanged(j, *kept, from, to)) return &e;
    for (const KeptRead::Range& r : kept->Ranges()) {
      for (const ImageWriteBatch::Journal::Write& w : j.writes) {
        const int64_t from = std::max(r.offset, w.offset);
        const int64_t to = std::min(r.offset + int64_t(r.bytes.size()), w.offset + int64_t(w.after.size()));
        if (from >= to) continue;
        std::vector<uint8_t> now(static_cast<size_t>(to - from));
        // A range the file no longer holds whole has changed too.
        if (w.handle >= j.handles.size() || !PReadWhole(j.handles[w.handle], from, now) ||
            !std::equal(now.begin(), now.end(), r.bytes.begin() + (from - r.offset)))
          return &e;
      }
    }
  }
  return nullptr;
}

// Its label, noted for the question that follows.
const std::string* ChangedSinceRead(const ImageWriteBatch::Journal& j) {
  const ImageWriteBatch::Journal::Expected* e = ChangedRecord(j);
  if (!e) return nullptr;
  NoteChangedSinceRead(*e->kept, e->label);
  return &e->label;
}

// What each range of the journal is of, for the box of a file that may hold part of the save: the
// record whose read it overlaps; where the save names one record only, every range is that record's
// (a grown room's new space was never read).
void LabelRanges(const ImageWriteBatch::Journal& j, journal::Contents& c) {
  for (const ImageWriteBatch::Journal::Expected& e : j.expected)
    if (!e.label.empty() && std::find(c.labels.begin(), c.labels.end(), e.label) == c.labels.end())
      c.labels.push_back(e.label);
  for (journal::Range& range : c.ranges) {
    if (c.labels.size() == 1) {
      range.label = 0;
      continue;
    }
    const int64_t end = range.offset + int64_t(range.after.size());
    const auto overlaps = [&](const KeptRead::Range& r) {
      return r.offset < end && range.offset < r.offset + int64_t(r.bytes.size());
    };
    for (const auto& [kept, label] : j.expected) {
      if (label.empty() || !kept->Of(j.device, j.inode, j.path)) continue;
      if (std::any_of(kept->Ranges().begin(), kept->Ranges().end(), overlaps)) {
        range.label = int32_t(std::find(c.labels.begin(), c.labels.end(), label) - c.labels.begin());
        break;
      }
    }
  }
}

// After a commit: each record the save relied on is now what it wrote, at its new places too (level
// data or lists moved), except where another record of the same save was read (the map's save also
// writes the room's place, which stays the room's).
void CoverExpected(const ImageWriteBatch::Journal& j) {
  for (const ImageWriteBatch::Journal::Expected& e : j.expected) {
    const KeptRead& kept = *e.kept;
    if (!kept.Of(j.device, j.inode, j.path)) continue;
    std::vector<std::pair<int64_t, int64_t>> others;
    for (const ImageWriteBatch::Journal::Expected& other : j.expected)
      if (other.kept != e.kept)
        for (const KeptRead::Range& r : other.kept->Ranges())
          others.emplace_back(r.offset, r.offset + int64_t(r.bytes.size()));
    for (const ImageWriteBatch::Journal::Write& w : j.writes)
      ForEachUnheld(others, w.offset, w.offset + int64_t(w.after.size()), [&](int64_t from, int64_t to) {
        CoverKeptRead(kept, from, std::span(w.after).subspan(size_t(from - w.offset), size_t(to - from)));
      });
  }
}

}  // namespace

ImageWriteBatch::WatchOtherSaves::WatchOtherSaves() { otherSaveWatches.push_back(this); }
ImageWriteBatch::WatchOtherSaves::~WatchOtherSaves() { std::erase(otherSaveWatches, this); }

// What an Overwrite of the other program's save takes: the file's bytes, as they are now under the
// lock, over what this save writes, of the record named in changedElsewhere_ and of every other record
// of this save that the other program changed (a save of several records asks once).
void ImageWriteBatch::NoteOtherSave(const Journal& j) {
  otherSave_ = {};
  std::vector<std::pair<int64_t, int64_t>> written;
  for (const Journal::Write& w : j.writes) written.emplace_back(w.offset, w.offset + int64_t(w.after.size()));
  for (const Journal::Expected& e : j.expected) {
    if (!e.kept->Of(j.device, j.inode, j.path)) continue;
    OtherSave::Taken taken{e.kept, {}};
    bool changed = e.label == changedElsewhere_;
    // The pointers the read followed to the record go with it: an Overwrite goes by where the record
    // now lies, as its next save compares them.
    std::vector<std::pair<int64_t, int64_t>> regions = e.kept->RecordsOver(written);
    for (const auto& followed : e.kept->Followed()) regions.push_back(followed);
    for (const auto& [from, to] : regions) {
      KeptRead::Range r{from, std::vector<uint8_t>(static_cast<size_t>(to - from))};
      if (!PReadWhole(j.handles.front(), from, r.bytes)) continue;
      for (const KeptRead::Range& k : e.kept->Ranges()) {
        const int64_t a = std::max(from, k.offset), b = std::min(to, k.offset + int64_t(k.bytes.size()));
        for (int64_t at = a; at < b && !changed; ++at)
          changed = k.bytes[size_t(at - k.offset)] != r.bytes[size_t(at - from)];
      }
      taken.bytes.push_back(std::move(r));
    }
    if (changed) otherSave_.reads.push_back(std::move(taken));
  }
  for (WatchOtherSaves* watch : otherSaveWatches) watch->last_ = otherSave_;
}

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
  journal::PutBackFailsForTests() = fail;
}

void ImageWriteBatch::CutAtForTests(int n, CutKind kind) {
  journal::SetCutForTests(n, kind == CutKind::Kill);
}

void ImageWriteBatch::AfterImageSyncForTests(std::function<void()> run) { afterImageSync = std::move(run); }
void ImageWriteBatch::AfterJournalPlacedForTests(std::function<void()> run) { afterJournalPlaced = std::move(run); }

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

void ImageWriteBatch::Expect(std::shared_ptr<const KeptRead> kept, std::string label) {
  if (!journal_ || finished_ || !kept) return;
  if (label.empty()) label = kept->Label();
  journal_->expected.push_back({std::move(kept), std::move(label)});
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
  if (j.handles.empty()) return false;
  // Another copy of the program writing this image at the same time is waited for, so that each save
  // reads the bytes it replaces after the other one's are down, and their journals never meet. A tool
  // of this program that holds the lock already (a rewrite in place) is joined.
  const ImageLock lock(j.path, platform::FileIdentity{j.device, j.inode}, "the save began");
  if (!lock.Held()) {
    refusal_ = std::string(kRefused) + lock.Refusal() + kNothingWritten;
    return false;
  }
  // The save's positions hold only on the size and header the image had when it was opened here.
  if (const std::string why = ImageLayoutChanged(j.path); !why.empty()) {
    refusal_ = std::string(kRefused) + why + AfterLayoutRefusal();
    return false;
  }
  // Only while the file holds what this copy read of the records it writes over: bytes it read and
  // this save overwrites. What it did not read (a grown room's new space) cannot be told from another
  // program's save and is not compared.
  if (const std::string* changed = ChangedSinceRead(j)) {
    changedElsewhere_ = *changed;
    NoteOtherSave(j);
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
  const std::filesystem::path canonical = journal::CanonicalPath(j.path);
  const std::filesystem::path journalPath = journal::PathForCanonical(canonical, folder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (const std::string inTheWay = journal::ClearForSave(j.path, folder); !inTheWay.empty()) {
    refusal_ = std::string(kRefused) + inTheWay + kNothingWritten;
    return false;
  }
  journal::Contents contents;
  contents.path = canonical.native();
  contents.device = uint64_t(image.st_dev);
  contents.inode = uint64_t(image.st_ino);
  contents.birth = journal::BirthOf(j.handles.front());
  contents.size = uint64_t(image.st_size);
  contents.identity = true;
  for (const Journal::Write& w : j.writes) contents.ranges.push_back({w.offset, w.before, w.after});
  LabelRanges(j, contents);
  // The bytes outside the ranges are the same before and after the save.
  contents.outside = journal::OutsideSum(j.handles.front(), contents.size, contents.ranges);
  if (!contents.outside) return false;
  journal::Placed placed;
  placed.image = j.path;
  int err = 0;
  if (!journal::Place(folder, journalPath, journal::Encode(contents), placed, err)) {
    refusal_ = std::string(kRefused) + "the save's journal could not be written in " + folder.string() + " (" +
               std::strerror(err) + ")" + kNothingWritten;
    return false;
  }

  // Another program, which takes no lock, may have written meanwhile: the compare once more, through
  // the same handles, right before the first byte.
  if (afterJournalPlaced) std::exchange(afterJournalPlaced, {})();
  if (const std::string* changed = ChangedSinceRead(j)) {
    journal::Remove(placed, folder);
    changedElsewhere_ = *changed;
    NoteOtherSave(j);
    return false;
  }

  // The ranges, in the order the save wrote them, each through the open that kept it.
  size_t landed = 0;  // writes that were begun
  bool ok = true;
  for (; ok && landed < j.writes.size(); ++landed) {
    const Journal::Write& w = j.writes[landed];
    const int fd = j.handles[w.handle];
    journal::CutPoint(fd, w.offset, w.after);
    if (TestSeamFailsThisWrite()) {
      PWriteWhole(fd, w.offset, std::span(w.after).first(w.after.size() / 2));
      ok = false;
    } else {
      ok = PWriteWhole(fd, w.offset, w.after);
    }
  }
  // Every handle is the same file: one sync puts all of it down.
  if (ok) {
    journal::CutPoint();
    ok = ::fsync(j.handles.front()) == 0;
  }
  if (ok) {
    if (afterImageSync) std::exchange(afterImageSync, {})();
    // Another program's rename over the path after the check put another file there: the save is down
    // in the file it replaced, not in the image now at the path, and its journal is of that old file.
    struct stat written {}, atPath {};
    if (::fstat(j.handles.front(), &written) != 0 || ::stat(j.path.c_str(), &atPath) != 0 ||
        written.st_dev != atPath.st_dev || written.st_ino != atPath.st_ino) {
      journal::Remove(placed, folder);
      refusal_ = std::string(kRefused) + "the image was replaced by another file while this save wrote it, so this "
                 "save is not in the file now at " + j.path.string() + "; the edits stay unsaved.";
      return false;
    }
    // The removal is synced with its folder: a power cut that brought the journal back would make the
    // next open undo a save reported done.
    journal::CutPoint();
    journal::RemoveAfterSave(placed, folder);
    // What every record read here keeps of these ranges is what this copy wrote, where the file held
    // what it kept; a byte another program changed since stays as read, for the next save to ask.
    for (const Journal::Write& w : j.writes) RenewKeptReads(j.device, j.inode, j.path, w.offset, w.before, w.after);
    CoverExpected(j);
    return true;
  }

  // Put back, newest first, what was begun; every write is tried, so as much as can be put back is.
  for (size_t i = landed; i-- > 0;) {
    const Journal::Write& w = j.writes[i];
    if (w.changed && !journal::PutBackFailsForTests()) PWriteWhole(j.handles[w.handle], w.offset, w.before);
  }
  ::fsync(j.handles.front());
  // Only what reads back otherwise than before stays written; a range that cannot be read counts.
  // What stays is this copy's own write: the kept reads take the bytes the file now holds there (a cut
  // write leaves part of the old ones), so the next save does not take them for another program's.
  for (size_t i = 0; i < landed; ++i) {
    const Journal::Write& w = j.writes[i];
    std::vector<uint8_t> now(w.before.size());
    if (!PReadWhole(j.handles[w.handle], w.offset, now)) {
      leftWritten_.push_back(i);
    } else if (now != w.before) {
      leftWritten_.push_back(i);
      RenewKeptReads(j.device, j.inode, j.path, w.offset, w.before, now);
    }
  }
  // With the image reading as it was, the journal has nothing left to undo; otherwise the next open
  // undoes what stays.
  if (leftWritten_.empty()) journal::Remove(placed, folder);
  journal::Keep(placed);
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
  const std::string stem = SafeFileNamePart(baseName) + "_BeforeSave_" + journal::TimeStamp();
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

}  // namespace shell
