#pragma once
// The journal of a save (shell/ImageWriteBatch.h): the file a save writes into Files/temp before its
// first write into the image, so that the next open of the image can undo a save cut short. Its format,
// its writing, its finding and its undo live here; the batch writes it and the open applies it.
//
// The file: magic, version, the image's canonical path and size, the ranges (offset, length, old bytes,
// new bytes), and an FNV-1a 64 checksum of everything before it. Numbers little-endian.
#include <cstdint>
#include <filesystem>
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
    LeftAlone,   // a journal that is not to be applied (another image's, damaged, outdated, in use)
  };
  Outcome outcome = Outcome::None;
  std::filesystem::path journal;
  std::string message;                // for a message box (Undone and UndoCut); empty otherwise
  std::vector<std::string> logLines;  // for the task log
};
// Looks in `folder` for the journal of a save of `image` that was cut short, and applies it when each
// byte of each of its ranges holds its old or its new value: the old bytes are written, the image is
// synced, and the journal removed. Anything else is left as it is and named in the log lines.
CutSaveRollBack RollBackCutSave(const std::filesystem::path& image, const std::filesystem::path& folder);
// The journal's name for an image: a hash of its canonical path.
std::filesystem::path JournalPathFor(const std::filesystem::path& image, const std::filesystem::path& folder);

namespace journal {

struct Range {
  int64_t offset = 0;
  std::span<const uint8_t> before, after;  // of equal length
};
struct Contents {
  std::string path;  // the image's canonical path
  uint64_t size = 0;
  std::vector<Range> ranges;
};

std::vector<uint8_t> Encode(const Contents& c);
// Nothing when the bytes are not a whole journal whose checksum matches; the ranges point into `bytes`.
std::optional<Contents> Parse(std::span<const uint8_t> bytes);

std::filesystem::path CanonicalPath(const std::filesystem::path& p);
std::filesystem::path PathForCanonical(const std::filesystem::path& canonical, const std::filesystem::path& folder);

bool SyncFolder(const std::filesystem::path& folder);
// Unlinks `file` when it is still the file `fd` holds (another copy of the program may have put a new
// one in its place since).
bool UnlinkHeld(const std::filesystem::path& file, int fd);

// A journal placed for a running save: its descriptor stays open and locked until Remove.
struct Placed {
  std::filesystem::path path;
  int fd = -1;
};
// Writes `bytes` under an unfinished name, syncs it, renames it to `journal` (never over another one)
// and syncs the folder. False with `err` set when any step fails; nothing is left behind then.
bool Place(const std::filesystem::path& folder, const std::filesystem::path& journal, std::span<const uint8_t> bytes,
           Placed& placed, int& err);
// Removes a placed journal and closes it.
void Remove(Placed& placed);
// Closes a placed journal and leaves it (the next open undoes what it holds).
void Keep(Placed& placed);

// The test seams shared by the batch and the open: the cut (ImageWriteBatch::CutAtForTests) and the
// failing put-back (ImageWriteBatch::FailPutBackForTests).
void CutPoint(int fd = -1, int64_t offset = 0, std::span<const uint8_t> bytes = {});
void SetCutForTests(int n, bool kill);
bool& PutBackFailsForTests();

}  // namespace journal
}  // namespace shell
