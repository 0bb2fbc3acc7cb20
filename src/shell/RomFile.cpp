#include "shell/RomFile.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"

namespace shell {

namespace {
thread_local int failingWriteCountdown = 0;

// The last open for writing on this thread that failed, and why.
struct FailedOpen {
  std::filesystem::path path;
  std::string why;
};
thread_local FailedOpen lastFailedOpen;

// Why the system refused to open the file.
std::string SystemRefusal(int err) {
  if (err == ENOENT || err == ENOTDIR) return "is gone";
  if (err == EACCES || err == EPERM || err == EROFS) return "is read-only";
  return std::string("could not be opened (") + std::strerror(err) + ")";
}
}  // namespace

// True when the test seam picks this write to fail (also a batch's write of its kept bytes).
bool TestSeamFailsThisWrite() { return failingWriteCountdown > 0 && --failingWriteCountdown == 0; }

void RomFile::FailNthWriteForTests(int n) { failingWriteCountdown = std::max(n, 0); }

std::optional<RomFile> RomFile::Open(const std::filesystem::path& path, int romBase, Mode mode) {
  std::string why;
  std::optional<RomFile> rf = OpenPath(path, romBase, mode, why);
  if (mode == Mode::ReadWrite) lastFailedOpen = rf ? FailedOpen{} : FailedOpen{path, why};
  // A save that cannot open the image again cannot finish: what it wrote so far is put back.
  if (!rf && mode == Mode::ReadWrite) ImageWriteBatch::FailFor(path);
  return rf;
}

std::string RomFile::OpenFailure(const std::filesystem::path& path) {
  return !path.empty() && lastFailedOpen.path == path ? lastFailedOpen.why : std::string();
}

std::optional<RomFile> RomFile::OpenPath(const std::filesystem::path& path, int romBase, Mode mode,
                                         std::string& why) {
  std::error_code ec;
  const std::filesystem::file_status kind = std::filesystem::status(path, ec);
  if (!std::filesystem::is_regular_file(kind)) {
    why = std::filesystem::exists(kind) ? "is not a regular file" : "is gone";
    return std::nullopt;
  }
  std::FILE* f = std::fopen(path.c_str(), mode == Mode::ReadWrite ? "r+b" : "rb");
  if (!f) {
    why = SystemRefusal(errno);
    return std::nullopt;
  }
  RomFile rf;
  rf.file_.reset(f);
  if (std::fseek(f, 0, SEEK_END) != 0) {
    why = SystemRefusal(errno);
    return std::nullopt;
  }
  long len = std::ftell(f);
  if (len < 0) {
    why = SystemRefusal(errno);
    return std::nullopt;
  }
  rf.length_ = len;
  rf.romBase_ = romBase;
  rf.writable_ = mode == Mode::ReadWrite;
  // Which file, also for a read-only open: a write refused on it still fails the save around it.
  struct stat st {};
  if (::fstat(fileno(f), &st) != 0) {
    why = SystemRefusal(errno);
    return std::nullopt;
  }
  rf.device_ = uint64_t(st.st_dev);
  rf.inode_ = uint64_t(st.st_ino);
  // The system lets a privileged user write any file, but an image marked read-only was marked so by
  // its owner: it is not written, as a whole-file write does not replace it either.
  if (rf.writable_ && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    why = "is read-only";
    return std::nullopt;
  }
  // A save's writes go to the file it began on: one replaced since under its path is not written.
  if (rf.writable_ && !ImageWriteBatch::SameFileAsBegun(path, rf.device_, rf.inode_)) {
    why = "was replaced by another file since the save began";
    return std::nullopt;
  }
  return rf;
}

bool RomFile::ReadAt(int64_t off, std::span<uint8_t> out) {
  std::fill(out.begin(), out.end(), uint8_t{0});
  if (out.empty()) return true;
  const int64_t end = off + static_cast<int64_t>(out.size());
  const int64_t from = std::max<int64_t>(off, 0);
  const int64_t to = std::min<int64_t>(end, length_);
  if (from >= to) return false;
  if (std::fseek(file_.get(), static_cast<long>(from), SEEK_SET) != 0) return false;
  const size_t n = static_cast<size_t>(to - from);
  const size_t got = std::fread(out.data() + (from - off), 1, n, file_.get());
  // A save reading back what it wrote sees the bytes its batch keeps for the image.
  if (const ImageWriteBatch::Journal* batch = ImageWriteBatch::ActiveFor(device_, inode_)) batch->Overlay(off, out);
  // A record's read kept for its save (shell/KeptRead.h): only what came from the file.
  if (got == n) NoteKeptRead(device_, inode_, from, out.subspan(size_t(from - off), n));
  return got == n && from == off && to == end;
}

bool RomFile::WriteAt(int64_t off, std::span<const uint8_t> data) {
  ImageWriteBatch::Journal* batch = ImageWriteBatch::ActiveFor(device_, inode_);
  // A refused write fails the save it belongs to like a failed one: its other writes are put back.
  if (!writable_ || off < 0 || off + static_cast<int64_t>(data.size()) > length_) {
    if (batch) batch->failed = true;
    return false;
  }
  if (data.empty()) return true;
  std::FILE* f = file_.get();
  if (batch) {
    if (batch->failed) return false;  // nothing is kept after a failed write of the same save
    // Kept, to be written with the rest of the save once it ends (see ImageWriteBatch). Bytes this
    // stream buffered before the batch go down first, so the batch writes after them.
    ImageWriteBatch::Journal::Write kept;
    kept.offset = off;
    kept.after.assign(data.begin(), data.end());
    if (std::fflush(f) != 0 || !batch->HandleFor(fileno(f), batchSerial_, batchHandle_)) {
      __fpurge(f);
      batch->failed = true;
      return false;
    }
    kept.handle = batchHandle_;
    batch->writes.push_back(std::move(kept));
    return true;
  }
  // The bytes there before, so that what this copy keeps of them renews only where the file held it.
  std::vector<uint8_t> before(data.size());
  bool ok = std::fseek(f, static_cast<long>(off), SEEK_SET) == 0 &&
            std::fread(before.data(), 1, before.size(), f) == before.size() &&
            std::fseek(f, static_cast<long>(off), SEEK_SET) == 0;
  if (ok && TestSeamFailsThisWrite()) {
    std::fwrite(data.data(), 1, data.size() / 2, f);
    std::fflush(f);
    ok = false;
  }
  ok = ok && std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Bytes of a failed write still in the stream's buffer would land at the close.
  if (!ok) __fpurge(f);
  // This copy's own write is never taken for another program's by a save that read the record before.
  if (ok) RenewKeptReads(device_, inode_, {}, off, before, data);
  return ok;
}

void RomFile::KeepRead(int64_t off, std::span<const uint8_t> bytes) const {
  NoteKeptRead(device_, inode_, off, bytes);
}

bool RomFile::Read(int64_t pc, std::span<uint8_t> out) { return ReadAt(romBase_ - 1 + pc, out); }

std::vector<uint8_t> RomFile::Read(int64_t pc, size_t count) {
  std::vector<uint8_t> v(count);
  Read(pc, v);
  return v;
}

uint8_t RomFile::ReadByte(int64_t pc) {
  uint8_t b[1];
  Read(pc, b);
  return b[0];
}

uint16_t RomFile::ReadWord(int64_t pc) {
  uint8_t b[2];
  Read(pc, b);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

bool RomFile::Write(int64_t pc, std::span<const uint8_t> data) { return WriteAt(romBase_ - 1 + pc, data); }

bool RomFile::WriteByte(int64_t pc, uint8_t v) {
  const uint8_t b[1] = {v};
  return Write(pc, b);
}

bool RomFile::WriteWord(int64_t pc, uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
  return Write(pc, b);
}

bool RomFile::Flush() {
  const bool ok = std::fflush(file_.get()) == 0;
  if (!ok) {
    __fpurge(file_.get());  // reported as not written: the close must not write it after all
    if (ImageWriteBatch::Journal* batch = ImageWriteBatch::ActiveFor(device_, inode_)) batch->failed = true;
  }
  return ok;
}

}  // namespace shell
