#pragma once
// The one safe way to replace a whole file: the bytes go to a new file beside it, ".<name>.vanto-new"
// (".vanto-<hash of the name>.new" where the folder takes no name that long, or while another write of
// the same target holds the first), created exclusively, so no file or link of that name is written
// through, and renamed over the target only once complete. A failed write leaves the old file as it
// was; a killed process leaves the old file or the new one, never a mix, and the new file it left
// behind is removed by the next write of the same target (or RemoveLeftoverWrite). A running write
// holds a lock on its new file, so it is never taken for a leftover. Paths are used as the bytes the
// system gave them, so a name that is not UTF-8 is written under that very name.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

namespace platform {

enum class WholeFileStatus {
  Ok,
  NoPath,      // an empty path or one without a file name
  ReadOnly,    // the target has no write permission: it is not replaced
  NotRegular,  // a folder, a FIFO, a device or a link leading nowhere in the target's place
  Failed,      // the folder, the new file, a write, the rename was refused, or the name now leads
               // to another file than the one written
};

// "is read-only", "is not a regular file", ...: the reason, to follow the file's name.
const char* WholeFileProblem(WholeFileStatus status);

// Which file a name leads to: its device and inode.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The file `path` leads to (links followed); nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// Writes `bytes` as the whole file. A symbolic link is followed: its target is replaced and the link
// kept. The target keeps its permissions. With makeFolder the folder is made when missing. Ok only
// when, after the rename, the name leads to the file just written; `written` then tells which it is.
WholeFileStatus WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                               bool makeFolder = false, FileIdentity* written = nullptr);

// The same for a file made bit by bit (a picture too large to hold twice): `fill` hands each chunk
// to the sink it is given, which answers false once a write failed; `fill` answering false abandons the
// file and the old one stays.
using WholeFileSink = std::function<bool(std::span<const uint8_t>)>;
WholeFileStatus WriteWholeFileBy(const std::filesystem::path& file,
                                 const std::function<bool(const WholeFileSink&)>& fill, bool makeFolder = false,
                                 FileIdentity* written = nullptr);

// True when WriteWholeFile would not refuse `file` for its own or its folder's sake: it leads (links
// followed) to a regular file with write permission, in a folder that takes new files.
bool IsReplaceable(const std::filesystem::path& file);

// Removes what a killed write of `file` left beside it: a regular file (never a link) under one of the
// new-file names above that no running write holds locked. For an open of the file.
void RemoveLeftoverWrite(const std::filesystem::path& file);

// A scratch file of the program's own (the temp folder's sheets): written in place, with no rename or
// sync, and never through a link, which is refused (NotRegular) as is anything but a regular file.
WholeFileStatus WriteScratchFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

}  // namespace platform
