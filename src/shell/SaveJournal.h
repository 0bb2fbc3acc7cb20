#pragma once
// The journal of a save (shell/ImageWriteBatch.h): the file a save writes into Files/temp before its
// first write into the image, so that the next open of the image can undo a save cut short. Its format,
// its writing, its finding and its undo live here; the batch writes it and the open applies it.
//
// The file: magic, version, the image's canonical path, its device and inode, what tells the file from
// a later file given the same inode (its birth time, else its generation, where the file system gives
// one), its size, a checksum of the image outside the ranges, what the save's ranges were of (its
// records' names), the ranges (offset, length, the name's index, old bytes, new bytes), and an FNV-1a 64
// checksum of everything before it. Numbers little-endian. Versions 1 (no device, inode or checksum of
// the image), 2 (no birth) and 3 (no names) are still read.
//
// The open finds the journal of an image by the hash of its path, or else by its device and inode
// among the journals in the folder (the image renamed, moved within its file system, or opened through
// a hard link), reading only their headers. A journal is applied only to the file it was written for:
// its birth must match, or, where it records none, the image must be at its path; where the births cannot
// be compared (neither tells one, only one does, or they are of two kinds), the image outside its ranges
// must also be as the save found it. One that can never
// apply is set aside under a name that says so; one whose image is not found is kept under its name.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace shell {

// What the next open of an image found of a save of it that was cut short.
struct CutSaveRollBack {
  enum class Outcome {
    None,        // no journal of the image
    Undone,      // the old bytes were put back and the journal removed
    UndoCut,     // putting them back failed: the journal stays, to be applied at the next open
    LeftAlone,   // a journal not applied now (in use, unreadable, the image not found or read-only), kept
    SetAside,    // one that can never apply (damaged, empty, another file's, the image changed since)
    NothingToUndo,  // the image holds none of the cut save's bytes: the journal is removed, and a box says so
    Spent,       // one with nothing left to undo that could not be removed: named in the log only
  };
  Outcome outcome = Outcome::None;
  std::filesystem::path journal;
  std::string title = " Last Save Undone";  // the message box's caption
  std::string message;                // for a message box; empty when there is none
  std::vector<std::string> logLines;  // for the task log
};
// Looks in `folder` for the journal of a save of `image` that was cut short, and applies it when each
// byte of each of its ranges holds its old or its new value: the old bytes are written, the image is
// synced, and the journal removed. One that can never apply is set aside; one still in use, or left on
// an image that cannot be written, is kept. Each is named in the log lines.
CutSaveRollBack RollBackCutSave(const std::filesystem::path& image, const std::filesystem::path& folder);
// The journal's name for an image: a hash of its canonical path.
std::filesystem::path JournalPathFor(const std::filesystem::path& image, const std::filesystem::path& folder);

namespace journal {

struct Range {
  int64_t offset = 0;
  std::span<const uint8_t> before, after;  // of equal length
  int32_t label = -1;  // index into Contents::labels; -1 where no record is named (none before version 4)
};
// What tells a file from a later file that the file system gave the same inode.
struct Birth {
  enum Kind : uint8_t { None, Time, Generation } kind = None;
  uint64_t value = 0;  // nanoseconds since 1970, or the inode generation
  bool Known() const { return kind != None; }
  bool operator==(const Birth&) const = default;
};
// The file's birth time where statx gives one, else its inode generation, else none.
Birth BirthOf(int fd);

struct Contents {
  std::string path;  // the image's canonical path
  uint64_t device = 0, inode = 0;
  Birth birth;  // none before version 3, or where the file system gives neither
  uint64_t size = 0;
  std::optional<uint64_t> outside;  // OutsideSum of the image before the save (none in version 1)
  std::vector<Range> ranges;
  bool identity = false;  // device and inode are known (none in version 1)
  // What the ranges were of, as the save named its records: "room $79337 state $E5E6", "door $83A4B8".
  std::vector<std::string> labels;
};

// The local date and time as YYYYMMDD_HHMMSS, for the names of files kept beside the journals.
std::string TimeStamp();

std::vector<uint8_t> Encode(const Contents& c);
// Nothing when the bytes are not a whole journal whose checksum matches; the ranges point into `bytes`.
std::optional<Contents> Parse(std::span<const uint8_t> bytes);
// Only the part that names the image (path, device, inode, birth, size), read through `fd` with a cap
// on its length; no ranges and no checksum. Nothing when it is not a journal's.
std::optional<Contents> ReadHeader(int fd);

// A checksum of the image's bytes outside the ranges, read through `fd`; nothing when it cannot be read.
std::optional<uint64_t> OutsideSum(int fd, uint64_t size, const std::vector<Range>& ranges);

// Before a save of the image writes its journal: empty when no journal of the image is in the way (none,
// one the open would not apply to this file, or a spent one, removed now; what lies at the journal's name
// and can never apply is set aside now); otherwise why the save cannot write, as a refusal's reason.
std::string ClearForSave(const std::filesystem::path& image, const std::filesystem::path& folder);

std::filesystem::path CanonicalPath(const std::filesystem::path& p);
std::filesystem::path PathForCanonical(const std::filesystem::path& canonical, const std::filesystem::path& folder);

bool SyncFolder(const std::filesystem::path& folder);
// Unlinks `file` when it is still the file `fd` holds (another copy of the program may have put a new
// one in its place since).
bool UnlinkHeld(const std::filesystem::path& file, int fd);

// A journal placed for a running save: its descriptor stays open and locked until Remove.
struct Placed {
  std::filesystem::path image;  // as the save names it
  std::filesystem::path path;
  int fd = -1;
};
// Writes `bytes` under an unfinished name, syncs it, renames it to `journal` (never over another one)
// and syncs the folder. False with `err` set when any step fails; nothing is left behind then.
bool Place(const std::filesystem::path& folder, const std::filesystem::path& journal, std::span<const uint8_t> bytes,
           Placed& placed, int& err);
// Removes a placed journal, syncs its folder and closes it.
void Remove(Placed& placed, const std::filesystem::path& folder);
// The same once the save is down and synced: where the folder's sync fails, the save is done but a power
// cut could bring its journal back, so the notice below says so.
void RemoveAfterSave(Placed& placed, const std::filesystem::path& folder);
using SyncNotice = std::function<void(const std::string& caption, const std::string& text)>;
void SetSyncNotice(SyncNotice notice);
// Closes a placed journal and leaves it (the next open undoes what it holds).
void Keep(Placed& placed);

// The test seams shared by the batch and the open: the cut (ImageWriteBatch::CutAtForTests) and the
// failing put-back (ImageWriteBatch::FailPutBackForTests).
void CutPoint(int fd = -1, int64_t offset = 0, std::span<const uint8_t> bytes = {});
void SetCutForTests(int n, bool kill);
bool& PutBackFailsForTests();
// Test seam: the folder's sync after a done save's journal is removed fails (with EIO) on this thread.
bool& RemovalSyncFailsForTests();
// Test seam: reading a journal's ranges from the image fails (with EIO) on this thread, as on a bad sector.
bool& RangeReadsFailForTests();
// Test seam: run once on this thread between the open of a journal and its lock, as a slow open would.
std::function<void()>& BetweenJournalOpenAndLockForTests();

}  // namespace journal
}  // namespace shell
