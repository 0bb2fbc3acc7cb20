#pragma once
// The one way into the image file: open, read or write at RomBase + PC offset, close.
// Reads past the end give zeros; writes that would grow the file are refused. Writes made while an
// ImageWriteBatch is alive on the same image are kept by it and written when it ends; reads see them
// meanwhile (shell/ImageWriteBatch.h).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace shell {

class RomFile {
 public:
  enum class Mode { Read, ReadWrite };

  // romBase is 1 (no copier header) or 513; PC offset p lies at file byte romBase - 1 + p.
  static std::optional<RomFile> Open(const std::filesystem::path& path, int romBase, Mode mode = Mode::Read);
  // Why the last open of `path` for writing on this thread failed, to follow the file's name: "is
  // read-only", "is gone", "is not a regular file", "was replaced by another file since the save
  // began", or "could not be opened (<the system's text>)". Empty when that open worked, or the last
  // failed one was of another path.
  static std::string OpenFailure(const std::filesystem::path& path);

  int64_t Length() const { return length_; }
  int RomBase() const { return romBase_; }

  // PC-offset access. Read fills `out`; bytes past the file's end (or before its start) read as 0.
  // Returns true when every byte came from the file.
  bool Read(int64_t pc, std::span<uint8_t> out);
  std::vector<uint8_t> Read(int64_t pc, size_t count);
  uint8_t ReadByte(int64_t pc);
  uint16_t ReadWord(int64_t pc);    // little-endian
  // Refused (false, nothing written) when the file is read-only or the range is not inside the file;
  // inside a write batch, a refused write fails the batch as a failed one does.
  bool Write(int64_t pc, std::span<const uint8_t> data);
  bool WriteByte(int64_t pc, uint8_t v);
  bool WriteWord(int64_t pc, uint16_t v);

  // Raw file-offset access (0-based, copier header included) for the few tools that need it.
  bool ReadAt(int64_t fileOffset, std::span<uint8_t> out);
  bool WriteAt(int64_t fileOffset, std::span<const uint8_t> data);

  // Keeps bytes read at a file offset in every live KeepReads scope of this file (shell/KeptRead.h), for
  // a reader that read them under PauseKeptReads with more around them.
  void KeepRead(int64_t fileOffset, std::span<const uint8_t> bytes) const;

  // Flushes; a failed flush is reported so a writer never claims success falsely.
  bool Flush();

  // Test seam: the nth write from now (1 = the next one) on this thread puts down half of its bytes
  // and fails, as a full disk would; 0 turns it off. Inside a batch the writes counted are the batch's
  // writes of its ranges into the image as it ends; its journal's and its put-back's are not counted.
  static void FailNthWriteForTests(int n);

 private:
  static std::optional<RomFile> OpenPath(const std::filesystem::path& path, int romBase, Mode mode,
                                         std::string& why);

  struct Closer {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  int64_t length_ = 0;
  int romBase_ = 1;
  bool writable_ = false;
  uint64_t device_ = 0, inode_ = 0;  // which file, for finding its write batch
  uint64_t batchSerial_ = 0;         // the batch this open's handle is registered with, and where
  size_t batchHandle_ = 0;
};

}  // namespace shell
