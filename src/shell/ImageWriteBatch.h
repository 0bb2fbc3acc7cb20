#pragma once
// A save that writes several records into the image is all or nothing, also when the program is killed
// or the power goes part-way. While a batch is alive, a write through a RomFile opened on that image is
// only kept (reads through RomFile, and the compression library's opens, see the kept bytes). When the
// outermost batch ends unfailed, it takes the image's lock (shell/ImageLock.h: another copy of the
// program writing the image is waited for, a second at most; a tool of this one holding it is joined),
// writes a journal of the save whole (shell/SaveJournal.h), syncs it and its folder, writes the
// ranges, syncs the image, checks that the image's path still leads to the file it wrote (else the save
// is not in the image there: it fails with that reason and its journal is removed), and only then
// removes the journal and syncs its folder. A save cut short
// leaves the journal, and the next open of the image puts the old bytes back (RollBackCutSave,
// shell/SaveJournal.h).
//
// After a failed or refused write, or an open of the image for writing that failed, the batch refuses
// every further write and writes nothing. A write that fails while the ranges go down stops the rest,
// and what landed is put back, newest first, through the handles of the opens that kept them (never
// by opening the image again: its path may be gone, or the disk may refuse new opens).
//
//   shell::ImageWriteBatch batch(s.RomPath);
//   ... the save's own writes, through as many RomFile opens as it likes ...
//   ok = batch.Finish() && ok;
//   if (batch.PartlySaved()) ... say which writes stay (LeftWritten) and offer WriteCopyAsBefore ...
//
// A batch begun while another is alive on the same image joins it; only the outermost one writes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "shell/KeptRead.h"
#include "shell/SaveJournal.h"

namespace shell {

class ImageWriteBatch {
 public:
  explicit ImageWriteBatch(const std::filesystem::path& image);
  ~ImageWriteBatch();
  ImageWriteBatch(const ImageWriteBatch&) = delete;
  ImageWriteBatch& operator=(const ImageWriteBatch&) = delete;

  // True once a write inside the batch has failed (every later write is then refused).
  bool Failed() const;
  // Fails the batch from outside a write: a save that could not open the image, for example.
  void Fail();
  // Ends the batch: true when every write inside it landed. The outermost batch writes here; after a
  // failure it writes nothing, or puts back what landed. False is returned either way.
  bool Finish();

  // How many writes the batch has kept so far; a save notes it before each record, so that
  // LeftWritten's numbers tell which records stay written.
  size_t WriteCount() const;
  // After Finish of the outermost batch: the writes (by number, ascending) whose bytes in the image
  // differ from what it held before and could not be put back. Empty when nothing failed or the
  // put-back worked.
  const std::vector<size_t>& LeftWritten() const { return leftWritten_; }
  bool PartlySaved() const { return !leftWritten_.empty(); }
  // After Finish: why the save was refused before anything was written (its journal could not be
  // written, the image was replaced by another file since the save began), or why it is not in the
  // image though it was written (the image was replaced by another file while it wrote); empty when
  // it was not.
  const std::string& Refusal() const { return refusal_; }
  // After a put-back that failed: a copy of the image as it was before the batch, written as a new
  // file in `folder` named <baseName>_BeforeSave_<date>_<time>.SFC. Empty when none could be written.
  std::filesystem::path WriteCopyAsBefore(const std::filesystem::path& folder,
                                          const std::string& baseName) const;

  // The file offsets of LeftWritten's writes, ascending.
  std::vector<int64_t> LeftWrittenOffsets() const;
  // A save that tells the user itself which of its records stay written marks the batch, so the
  // program-wide notice below is not shown as well.
  void MarkReported() const { reported_ = true; }
  // Called as an outermost batch that stayed partly saved ends unmarked: every save that does not say
  // so itself still tells the user that the image is partly saved, and where a copy as it was lies.
  using PartlySavedNotice = std::function<void(const ImageWriteBatch&)>;
  static void SetPartlySavedNotice(PartlySavedNotice notice);
  // A save that shows Refusal() itself marks the batch, so the notice below is not shown as well.
  void MarkRefusalShown() const { refusalShown_ = true; }
  // Called with Refusal() as an outermost batch that was refused ends unmarked.
  using RefusedNotice = std::function<void(const std::string&)>;
  static void SetRefusedNotice(RefusedNotice notice);

  // The save writes over a record this copy read (shell/KeptRead.h): under the image's lock, before
  // its first byte, the bytes of `kept` that the save overwrites, and the pointers it followed to its
  // record (KeptRead::Follow), are compared with the file. Where they differ nothing is written and
  // ChangedElsewhere() names the record. A kept read of another image
  // (the test room's copy) is not compared; nor is none. Joined batches hand theirs to the outermost
  // one. `label` names the record in place of the kept read's own (a door of the room read at its load);
  // the save's journal names with it the ranges the record's read covers (all of them when it is the
  // only one), so that a box about a cut save can say what a file may hold of it.
  void Expect(std::shared_ptr<const KeptRead> kept, std::string label = {});
  // After Finish: another program saved the record named here since this copy read it; nothing was
  // written. Empty otherwise.
  const std::string& ChangedElsewhere() const { return changedElsewhere_; }
  // With it, what the user's Overwrite takes before the save goes again (shell::TakeOtherSave): the
  // file's bytes of the record named there that the save writes over, read under the lock. Empty otherwise.
  const OtherSave& ChangedElsewhereSave() const { return otherSave_; }
  // While alive, keeps the OtherSave of the last batch on this thread refused as changed elsewhere,
  // for a caller that does not see the batch (shell::SaveOverKeptRead).
  class WatchOtherSaves {
   public:
    WatchOtherSaves();
    ~WatchOtherSaves();
    WatchOtherSaves(const WatchOtherSaves&) = delete;
    WatchOtherSaves& operator=(const WatchOtherSaves&) = delete;
    const OtherSave& Last() const { return last_; }

   private:
    friend class ImageWriteBatch;
    OtherSave last_;
  };

  // The folder journals are written to (the program's Files/temp). With none set, every save that
  // would write is refused. Returns the folder set before.
  static std::filesystem::path SetJournalFolder(const std::filesystem::path& folder);
  static const std::filesystem::path& JournalFolder();

  // Test seam: every put-back write on this thread fails, as on a disk that stays failing.
  static void FailPutBackForTests(bool fail);
  // Test seam: the nth of the save's write, sync, rename and unlink calls from now on this thread
  // (journal's and image's alike; 0 turns it off) ends the process before it is made, with _exit
  // (Exit) or SIGKILL (Kill, which first puts down half of an image write's bytes).
  enum class CutKind { Exit, Kill };
  static void CutAtForTests(int n, CutKind kind);
  // Test seam: run once on this thread right after a save's image sync, as another program's rename
  // over the image landing during the save would.
  static void AfterImageSyncForTests(std::function<void()> run);
  // Test seam: run once on this thread right after a save's journal is down and before its first range
  // write, as another program's write landing while the journal synced would.
  static void AfterJournalPlacedForTests(std::function<void()> run);

  // What RomFile writes into: the kept writes of a save on one file, identified by the file itself,
  // so a link or another spelling of the path reaches the same batch.
  struct Journal {
    uint64_t device = 0, inode = 0;
    uint64_t serial = 0;         // tells a RomFile whether its handle is already registered here
    std::filesystem::path path;  // as the batch was begun, to find it when the image cannot be opened
    struct Write {
      int64_t offset = 0;           // file offset
      std::vector<uint8_t> after;   // the bytes kept for it
      std::vector<uint8_t> before;  // the image's bytes there before the save (read as it writes)
      size_t handle = 0;            // index into handles
      bool changed = true;          // false when it writes the bytes already there
    };
    std::vector<Write> writes;
    std::vector<int> handles;  // duplicates of the writing opens' descriptors, closed with the journal
    bool failed = false;
    bool replaced = false;  // the path led to another file once the batch had begun
    struct Expected {
      std::shared_ptr<const KeptRead> kept;
      std::string label;
    };
    std::vector<Expected> expected;  // compared before the first byte

    Journal() = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();
    // The handle index for descriptor fd, duplicating it once per open (registered/index are the
    // open's own memory of it). False when it cannot be duplicated and no handle is kept yet.
    bool HandleFor(int fd, uint64_t& registered, size_t& index);
    // Lays the kept writes, in order, over `out`, read from file offset `offset`.
    void Overlay(int64_t offset, std::span<uint8_t> out) const;
  };
  static Journal* ActiveFor(uint64_t device, uint64_t inode);
  // Fails the batch alive on the image at `path` (found by the file, or by the path as the batch was
  // begun, for a file moved or gone); nothing when there is none.
  static void FailFor(const std::filesystem::path& path);
  // An open of `path` for writing: false (and the batch begun on that path failed) when the path now
  // leads to another file than the one its batch began on.
  static bool SameFileAsBegun(const std::filesystem::path& path, uint64_t device, uint64_t inode);

 private:
  bool Commit(Journal& j);
  void NoteOtherSave(const Journal& j);
  std::shared_ptr<Journal> journal_;
  bool owner_ = false;
  bool finished_ = false;
  bool failed_ = false;
  std::vector<size_t> leftWritten_;
  std::string refusal_;
  std::string changedElsewhere_;
  OtherSave otherSave_;
  mutable bool reported_ = false;
  mutable bool refusalShown_ = false;
};

// What the next open finds of a save cut short (CutSaveRollBack, RollBackCutSave, JournalPathFor) is
// declared in shell/SaveJournal.h.

// A list of ranges written together, for a save that has its bytes at hand: every range is written or
// none is. False when the image cannot be opened for writing, a range lies outside it or a write fails;
// inside a batch of a larger save, that fails the larger save too.
struct ImageRange {
  int64_t pc;
  std::span<const uint8_t> bytes;
};
bool WriteImageRanges(const std::filesystem::path& image, int romBase, std::initializer_list<ImageRange> ranges);

// Whole reads and writes at a file offset through a descriptor, past any stream's buffer (short
// transfers are continued); false when the file ends first or the system refuses.
bool PReadWhole(int fd, int64_t offset, std::span<uint8_t> out);
bool PWriteWhole(int fd, int64_t offset, std::span<const uint8_t> bytes);

}  // namespace shell
