#pragma once
// A save that writes several records into the image is all or nothing: while a batch is alive, every
// write through a RomFile opened on that image first keeps the bytes it replaces, and is flushed at once
// so a failure shows at the write that failed. After a failed write the batch refuses every further
// write, and when it ends it puts back, newest first, every byte written inside it.
//
//   shell::ImageWriteBatch batch(s.RomPath);
//   ... the save's own writes, through as many RomFile opens as it likes ...
//   ok = batch.Finish() && ok;
//
// A batch begun while another is alive on the same image joins it; only the outermost one puts back.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace shell {

class ImageWriteBatch {
 public:
  explicit ImageWriteBatch(const std::filesystem::path& image);
  ~ImageWriteBatch();
  ImageWriteBatch(const ImageWriteBatch&) = delete;
  ImageWriteBatch& operator=(const ImageWriteBatch&) = delete;

  // True once a write inside the batch has failed (every later write is then refused).
  bool Failed() const;
  // Ends the batch: true when every write inside it landed. After a failure the image is put back
  // (by the outermost batch); false is returned either way.
  bool Finish();

  // The journal RomFile writes through; identified by the file itself, so a link or another spelling
  // of the path reaches the same batch.
  struct Journal {
    uint64_t device = 0, inode = 0;
    std::filesystem::path path;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> before;  // file offset, bytes it held
    bool failed = false;
  };
  static Journal* ActiveFor(uint64_t device, uint64_t inode);

 private:
  std::shared_ptr<Journal> journal_;
  bool owner_ = false;
  bool finished_ = false;
  bool failed_ = false;
};

// A list of ranges written together, for a save that has its bytes at hand: every range is written or
// none is. False when the image cannot be opened for writing, a range lies outside it or a write fails.
struct ImageRange {
  int64_t pc;
  std::span<const uint8_t> bytes;
};
bool WriteImageRanges(const std::filesystem::path& image, int romBase, std::initializer_list<ImageRange> ranges);

}  // namespace shell
