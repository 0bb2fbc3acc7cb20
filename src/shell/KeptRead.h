#pragma once
// What this copy read of one record of the image, kept so that a save over the record can tell whether
// another program saved it since (as an editor asks before it writes over a file changed on disk).
//
// At the read, a scope keeps every read made through a RomFile of that image while it is alive:
//
//   shell::KeepReads keep(s.RomPath, s.RomBase, "door $" + shell::HexPad(pc, 5));
//   ... the record's reads, through as many RomFile opens as they like ...
//   kept_ = keep.Take();
//
// At the save, the kept read is handed to the batch, which compares it under the image's lock:
//
//   shell::ImageWriteBatch batch(s.RomPath);
//   batch.Expect(kept_);
//   ... the writes ...
//   ok = batch.Finish() && ok;
//   ... where batch.ChangedElsewhere() names the record: ask, and on Overwrite take the other
//       program's bytes of that record (TakeOtherSave) and save again; SaveOverKeptRead below does both ...
//
// Only bytes this copy read and the save overwrites are compared, and the pointers a read followed to
// its record (Follow), written or not. A kept byte changes only where the window reads its record
// again, where this copy wrote over it while the file still held it as kept (the window agreed with
// the file: a batch's commit, a write outside one, a whole-image command of this copy, the put-back of
// a save cut short), or where the user answered Overwrite for its record. A byte another program
// changed stays as read, so the next save over it asks; so does a byte a patch changed, as a patch is
// not something the window agreed to.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace shell {

class KeptRead {
 public:
  KeptRead(std::filesystem::path image, int romBase, std::string label);

  // What the read was of, for the question: "room $79337 state $E5E6", "door $8XXXX".
  const std::string& Label() const { return label_; }
  const std::filesystem::path& Image() const { return image_; }
  int RomBase() const { return romBase_; }

  struct Range {
    int64_t offset = 0;  // file offset, at RomBase()
    std::vector<uint8_t> bytes;
  };
  const std::vector<Range>& Ranges() const { return ranges_; }

  // True when the kept read is of the file (device, inode) or of `path`.
  bool Of(uint64_t device, uint64_t inode, const std::filesystem::path& path) const;
  // Adds bytes read at a file offset (a read adjoining the last one extends it).
  void Note(int64_t offset, std::span<const uint8_t> bytes);
  // This copy's write at a file offset of `after` over `before` (the file's bytes there just before):
  // a kept byte takes the new byte only where it was the file's; one another program changed since
  // the read stays as read. `before` and `after` are of one size.
  void RenewWhereHeld(int64_t offset, std::span<const uint8_t> before, std::span<const uint8_t> after);
  // A whole-image rewrite of the file at the path, from `before` (the file as the rewrite read it, at
  // RomBase()) to `after` (at `romBase`): every range moves with its PCs to `romBase`, and the file now
  // at the path is the one kept. By this copy's own command, each byte takes its new value where it
  // was the file's (RenewWhereHeld); by a patch, the bytes stay as read and PatchedSinceRead() tells
  // whether the patch changed any of them.
  enum class RewriteBy { ThisCopy, Patch };
  void Rewrite(int romBase, std::span<const uint8_t> before, std::span<const uint8_t> after, RewriteBy by);
  // A patch applied here changed bytes of the record since it was read: the question about a save over
  // it cannot say another program saved it.
  bool PatchedSinceRead() const { return patched_; }
  // Bytes a save relying on this read wrote at a file offset: laid over what is kept there, and kept
  // where nothing was read too: a save's record at its new places (level data or lists moved) is what
  // this copy wrote there, to be compared at the next save.
  void Cover(int64_t offset, std::span<const uint8_t> bytes);
  // What an Overwrite of a save writing the file extents `written` ([start, end) file offsets) takes
  // of this read: the whole extent of every record of it one of them overlaps (the rest of a list or
  // stream written shorter too) and the written bytes themselves, where something was read; by where
  // each record was read, not by the kept ranges, which join adjoining reads of other records.
  std::vector<std::pair<int64_t, int64_t>> RecordsOver(std::span<const std::pair<int64_t, int64_t>> written) const;
  // The user answered Overwrite: the file's bytes there (as the refused save found them) are kept in
  // place of what was read; a read made as a part of another (KeepPart) passes them on to that one.
  // False when no kept byte changed.
  bool Take(std::span<const Range> fileBytes);

  // A pointer the read followed to its record, at a file offset: compared at every save handed this
  // kept read, though the save does not write it, so a record another program moved (and pointed
  // there) is asked about rather than written at the place nothing points at. Only kept bytes are
  // compared: the second form keeps `bytes` (the pointer as followed) where nothing was kept yet.
  void Follow(int64_t offset, int64_t count);
  void Follow(int64_t offset, std::span<const uint8_t> bytes);
  // The followed spans, [from, to) at file offsets under RomBase().
  std::vector<std::pair<int64_t, int64_t>> Followed() const;

 private:
  friend void KeepPart(const KeptRead& from, int64_t fileOffset, int64_t count, KeptRead& into);
  // The file now at the image's path is the one this read is of.
  void TakeFileAtPath();
  // Lays file bytes at a file offset over what is kept there (no rule: the caller took them from the
  // file); false when no kept byte changed.
  bool Lay(int64_t offset, std::span<const uint8_t> bytes);
  // Where a record lies: [from, to) as file offsets less RomBase(), so that it moves with the ranges.
  struct Extent {
    int64_t from = 0, to = 0;
    uint64_t record = 0;
  };
  std::vector<Extent> extents_;
  std::vector<std::weak_ptr<KeptRead>> partOf_;  // the live reads KeepPart took this one's bytes from
  std::filesystem::path image_;
  uint64_t device_ = 0, inode_ = 0;
  int romBase_ = 1;
  std::string label_;
  std::vector<Range> ranges_;
  bool patched_ = false;
  std::vector<std::pair<int64_t, int64_t>> followed_;  // at PCs, so that they move with RomBase()
};

// Keeps every RomFile read of `image` made on this thread while it is alive (nested scopes each keep
// them). The kept read lives on, renewed by this copy's writes, for as long as someone holds it.
class KeepReads {
 public:
  KeepReads(const std::filesystem::path& image, int romBase, std::string label);
  ~KeepReads();
  KeepReads(const KeepReads&) = delete;
  KeepReads& operator=(const KeepReads&) = delete;
  // The kept read so far; reads after this are still kept in it while the scope is alive.
  std::shared_ptr<KeptRead> Take() const { return kept_; }

 private:
  std::shared_ptr<KeptRead> kept_;
};

// While alive, the reads kept on this thread are one record (KeptRead::RecordsOver goes by records):
// a record read in several reads (a list entry by entry, a table word by word). A read made outside
// any is a record of its own; an inner scope is a record of its own within the outer one's reads.
class KeepRecord {
 public:
  KeepRecord();
  ~KeepRecord();
  KeepRecord(const KeepRecord&) = delete;
  KeepRecord& operator=(const KeepRecord&) = delete;
};

// While alive, reads are not kept: a reader that keeps only part of what it read (the level data's
// stream at its stored length, not the 256 KB read around it) keeps that itself with NoteKeptRead.
class PauseKeptReads {
 public:
  PauseKeptReads();
  ~PauseKeptReads();
  PauseKeptReads(const PauseKeptReads&) = delete;
  PauseKeptReads& operator=(const PauseKeptReads&) = delete;
};

// While alive, this copy's writes on this thread renew no kept read: a patch applied in place writes
// the patch's bytes, not what any window agreed with (TakePatchedImage takes the patch afterwards).
class WritesRenewNothing {
 public:
  WritesRenewNothing();
  ~WritesRenewNothing();
  WritesRenewNothing(const WritesRenewNothing&) = delete;
  WritesRenewNothing& operator=(const WritesRenewNothing&) = delete;
};

// Called by RomFile: a read of the file (device, inode) at a file offset, kept in every live scope of it.
void NoteKeptRead(uint64_t device, uint64_t inode, int64_t offset, std::span<const uint8_t> bytes);
// Called by every write of this copy into the file (device, inode) at `path`, with the file's bytes
// there just before it: every live kept read of it renews where it held them (KeptRead::RenewWhereHeld).
void RenewKeptReads(uint64_t device, uint64_t inode, const std::filesystem::path& path, int64_t offset,
                    std::span<const uint8_t> before, std::span<const uint8_t> after);
// After a whole-image rewrite of `image` (Reset Checksum, Expand ROM, Add or Remove Header: this copy's;
// Apply IPS or ASM: a patch), from the whole file `before` to the whole file `after`, whose positions
// count from `romBase`: every live kept read of it takes it (KeptRead::Rewrite).
void RewriteKeptReads(const std::filesystem::path& image, int romBase, std::span<const uint8_t> before,
                      std::span<const uint8_t> after, KeptRead::RewriteBy by);
// Notes into `into` what `from` holds of the `count` bytes at a file offset: for a save that writes over
// only some of the bytes another read kept (the map's save writes the room's place, one word of the
// header the room's load read), or a read again of part of a record (the palette's colours after colour 0).
void KeepPart(const KeptRead& from, int64_t fileOffset, int64_t count, KeptRead& into);
// Calls f(from, to) for each stretch of [from, to) that none of `held` ([start, end) pairs) covers, in order.
void ForEachUnheld(std::vector<std::pair<int64_t, int64_t>> held, int64_t from, int64_t to,
                   const std::function<void(int64_t, int64_t)>& f);
// After a save that relied on `kept`: the live kept read takes every range the save wrote (Cover).
void CoverKeptRead(const KeptRead& kept, int64_t offset, std::span<const uint8_t> bytes);

// What the user's Overwrite of a save refused as changed elsewhere takes (ImageWriteBatch::
// ChangedElsewhereSave): for the read of the record asked about, and each other read the save was
// handed that the other program changed, the file's bytes of its records the save writes over
// (RecordsOver), as the refused save read them under the image's lock. A save by yet another program
// after that is then caught by the save that goes again.
struct OtherSave {
  struct Taken {
    std::shared_ptr<const KeptRead> read;
    std::vector<KeptRead::Range> bytes;
  };
  std::vector<Taken> reads;
};
// Overwrite: each read takes its bytes (and passes them on to the reads a part was made from). False
// when that changes no kept byte (no save was refused so): a save going again would be refused again.
bool TakeOtherSave(const OtherSave& other);

// A save that relied on `kept` found its record changed (called by the batch): a patch applied here
// since the read is then named as the cause by the question that follows.
void NoteChangedSinceRead(const KeptRead& kept, const std::string& label);
// Why a save over `kept` wrote nothing after that question, for a window's caption: "another program
// saved <what> since it was read here", or "a patch applied here changed <what> since it was read" where
// one changed bytes of it (`plural`: "they were").
std::string ChangedSinceReadReason(const KeptRead* kept, const std::string& what = "it", bool plural = false);
// The question of a save refused because its record changed since it was read here: true for
// Overwrite (the caller takes the other save's bytes of the record, TakeOtherSave, and saves again),
// false for Cancel (the user is told that opening the record again shows the other save; the edits
// stay unsaved).
struct Alerts;
bool AskOverwriteChangedElsewhere(Alerts& alerts, const std::filesystem::path& image, const std::string& label);

// An editor's save over a record it kept, with the question: `save(expect)` begins its batch, hands
// `expect` to it (batch.Expect(expect, label)) and returns the ended batch's ChangedElsewhere(). When
// that names the record the user is asked; Overwrite takes the other program's bytes of that record into
// what this copy read of it (TakeOtherSave) and runs `save` again with the kept read, so this copy's
// version is written over the other save, and a save by yet another program meanwhile is asked about
// too. False only for Cancel (nothing written); otherwise the save's own result says how it went.
using KeptSave = std::function<std::string(const std::shared_ptr<const KeptRead>& expect)>;
bool SaveOverKeptRead(Alerts& alerts, const std::filesystem::path& image, std::shared_ptr<const KeptRead> kept,
                      const KeptSave& save);

// The common case of it: one record written through one open of the image, in a batch of its own.
// False only for Cancel; otherwise `why` says why the write did not land (SaveRefusal), empty when saved.
class RomFile;
bool SaveRecordOverKeptRead(Alerts& alerts, const std::filesystem::path& image, int romBase,
                            std::shared_ptr<const KeptRead> kept, const std::function<bool(RomFile&)>& write,
                            std::string& why);

}  // namespace shell
