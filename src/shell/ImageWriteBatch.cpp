#include "shell/ImageWriteBatch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <system_error>

#include "shell/FileHelpers.h"
#include "shell/RomFile.h"

namespace shell {

namespace {

constexpr int kMaxCopyNameTries = 1000;

// The program has one thread; each test thread keeps its own batches.
thread_local std::vector<std::shared_ptr<ImageWriteBatch::Journal>> activeJournals;
thread_local uint64_t journalSerials = 0;
thread_local bool putBackFails = false;

// Writes the kept bytes back, newest first, so overlapping writes unwind in order, each through the
// handle that wrote it. Every write is tried, so as much as can be put back is; the ones that could not
// be (or whose handle could not be synced) are returned, ascending.
std::vector<size_t> PutBack(const ImageWriteBatch::Journal& j) {
  std::vector<bool> restored(j.writes.size(), true);
  for (size_t i = j.writes.size(); i-- > 0;) {
    const auto& w = j.writes[i];
    if (!w.changed) continue;
    restored[i] =
        !putBackFails && w.handle < j.handles.size() && PWriteWhole(j.handles[w.handle], w.offset, w.before);
  }
  for (size_t h = 0; h < j.handles.size(); ++h) {
    if (::fsync(j.handles[h]) == 0) continue;
    for (size_t i = 0; i < j.writes.size(); ++i)
      if (j.writes[i].handle == h) restored[i] = false;
  }
  std::vector<size_t> left;
  for (size_t i = 0; i < j.writes.size(); ++i)
    if (j.writes[i].changed && !restored[i]) left.push_back(i);
  return left;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  return std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &local) ? buf : "00000000_000000";
}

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
    // Out of descriptors: another open of the same file, already kept, puts these writes back.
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

void ImageWriteBatch::FailPutBackForTests(bool fail) {
  putBackFails = fail;
}

ImageWriteBatch::ImageWriteBatch(const std::filesystem::path& image) {
  struct stat st {};
  if (image.empty() || ::stat(image.c_str(), &st) != 0) return;  // no image: nothing to keep
  for (auto& j : activeJournals) {
    if (j->device == uint64_t(st.st_dev) && j->inode == uint64_t(st.st_ino)) {
      journal_ = j;  // joins the save already writing this image
      return;
    }
  }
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
}  // namespace

void ImageWriteBatch::SetPartlySavedNotice(PartlySavedNotice notice) { PartlySavedNoticeSlot() = std::move(notice); }

ImageWriteBatch::~ImageWriteBatch() {
  Finish();
  if (owner_ && PartlySaved() && !reported_ && PartlySavedNoticeSlot()) PartlySavedNoticeSlot()(*this);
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
  if (failed_) leftWritten_ = PutBack(*j);
  // What stays written can still be undone from a copy: the journal's bytes and handles are kept for it.
  if (!leftWritten_.empty()) journal_ = std::move(j);
  return !failed_;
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
    const std::string tries = n == 1 ? std::string() : std::to_string(n);
    const std::filesystem::path target = folder / (stem + (n == 1 ? "" : "_") + tries + ".SFC");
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
