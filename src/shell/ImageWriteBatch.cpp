#include "shell/ImageWriteBatch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "shell/RomFile.h"

namespace shell {

namespace {

// The program has one thread; each test thread keeps its own batches.
thread_local std::vector<std::shared_ptr<ImageWriteBatch::Journal>> activeJournals;

// Writes the kept bytes back, newest first, so overlapping writes unwind in order.
bool PutBack(const ImageWriteBatch::Journal& j) {
  if (j.before.empty()) return true;
  std::FILE* f = std::fopen(j.path.c_str(), "r+b");
  if (!f) return false;
  struct stat st {};
  bool ok = ::fstat(fileno(f), &st) == 0 && uint64_t(st.st_dev) == j.device && uint64_t(st.st_ino) == j.inode;
  for (auto it = j.before.rbegin(); ok && it != j.before.rend(); ++it) {
    ok = std::fseek(f, static_cast<long>(it->first), SEEK_SET) == 0 &&
         std::fwrite(it->second.data(), 1, it->second.size(), f) == it->second.size();
  }
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(fileno(f)) == 0 && ok;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

ImageWriteBatch::Journal* ImageWriteBatch::ActiveFor(uint64_t device, uint64_t inode) {
  for (auto& j : activeJournals)
    if (j->device == device && j->inode == inode) return j.get();
  return nullptr;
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
  journal_->path = image;
  owner_ = true;
  activeJournals.push_back(journal_);
}

ImageWriteBatch::~ImageWriteBatch() { Finish(); }

bool ImageWriteBatch::Failed() const { return journal_ ? journal_->failed : failed_; }

bool ImageWriteBatch::Finish() {
  if (finished_ || !journal_) {
    finished_ = true;
    return !Failed();
  }
  finished_ = true;
  failed_ = journal_->failed;
  const std::shared_ptr<Journal> j = std::move(journal_);
  if (!owner_) return !failed_;
  if (failed_) PutBack(*j);
  for (auto it = activeJournals.begin(); it != activeJournals.end(); ++it) {
    if (*it == j) {
      activeJournals.erase(it);
      break;
    }
  }
  return !failed_;
}

bool WriteImageRanges(const std::filesystem::path& image, int romBase, std::initializer_list<ImageRange> ranges) {
  ImageWriteBatch batch(image);
  bool ok = false;
  if (auto rom = RomFile::Open(image, romBase, RomFile::Mode::ReadWrite)) {
    ok = true;
    for (const ImageRange& r : ranges) ok = ok && rom->Write(r.pc, r.bytes);
    ok = rom->Flush() && ok;
  }
  return batch.Finish() && ok;
}

}  // namespace shell
