#pragma once
// The ROM menu's whole-image commands: the copier header, the checksum, one more bank (with the
// conversion to ExLoROM at 4 MB) and the byte compare with another file. The byte work is done on
// buffers; the commands read the image whole and write it back whole through a temporary file, so a
// failed write never destroys the only copy. Once its question is answered, each holds the image's lock
// (shell/ImageLock.h) from its read to its rename, so that another copy's save is neither mixed in nor
// lost.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/ImageWritable.h"
#include "shell/KeptRead.h"
#include "shell/ShellState.h"

namespace tools {

using Bytes = std::vector<uint8_t>;

inline constexpr int64_t kBankBytes = 0x8000;
inline constexpr int kCopierHeaderBytes = 512;
// The most banks an image may reach through "Expand ROM" (12 MB).
inline constexpr int64_t kMaxExpandBanks = 384;

// How many times the checksum counts each whole bank of an image of `banks` banks: groups of 128
// banks, a last short group mirrored up to 128.
std::vector<int> ChecksumBankTimes(int64_t banks);
// The checksum of an image without its copier header (a last partial bank is not summed).
uint16_t RomChecksum(std::span<const uint8_t> image);

// The ExLoROM conversion of an image (copier header included, `romBase` 1 or 513) of exactly 128
// banks: patches the three mapping bytes, the size byte, and appends bank 128 with the header copy,
// the long jumps to the old vectors and the new vectors. False (nothing changed) on any other size.
bool ConvertToExLoRom(Bytes& file, int romBase);

// The compare report: "Offset : #1 #2" and a line for every differing offset, CR LF endings.
// `progress` gets the percentage at every hundredth of the way.
std::string CompareReport(std::span<const uint8_t> mine, std::span<const uint8_t> other,
                          const std::function<void(int)>& progress = {});

// Why a rewrite of the image cannot be made (`how` is not Whole): "the image <path> is read-only" or
// "the folder <path> holding the image is read-only"; the paths shortened for the task log or whole.
std::string UnwritableImageText(const std::filesystem::path& image, shell::ImageRewrite how, bool shorten);

// Writes the bytes of `after` that differ from `before` (the image's bytes as read, same length) into
// the image in place, all or nothing, through one write batch: for a result of the image's size where
// no new file can be made beside it. False when nothing was written (the image is as it was, unless
// the batch says it is partly saved); `why`, when given, then says why (shell::SaveRefusal), and the
// batch shows no box of its own.
bool WriteChangedBytes(const std::filesystem::path& image, std::span<const uint8_t> before,
                       std::span<const uint8_t> after, std::string* why = nullptr);

// After this copy's own rewrite of the image (a header command, Reset Checksum, Expand ROM, a patch),
// still under the image's lock: the file now at the path is what this copy's positions are built on,
// with `romBase` as its RomBase. Every place where RomBase changes after the open goes through here.
// `before` is the whole file as the command read it, `after` the whole file it wrote: what the windows
// keep of their reads moves with the positions and, for this copy's own command, takes the bytes it
// changed where the file held what was kept (a patch's bytes are not taken: shell/KeptRead.h).
void TakeOwnRewrite(shell::ShellState& s, int16_t romBase, std::span<const uint8_t> before,
                    std::span<const uint8_t> after, shell::KeptRead::RewriteBy by = shell::KeptRead::RewriteBy::ThisCopy);
// After this copy's own patch, `unpatched` being the image as it was before it: the file is taken as it
// is now. Where its length gives another RomBase and the game's bytes moved with it (a patch that gave
// the image a copier header or took one away), that RomBase is taken as Add Header or Remove Header
// take theirs; where they stayed (a patch that wrote past the end), the positions stay as they were.
struct PatchedLayout {
  int16_t before = 1;    // RomBase before the patch
  int16_t byLength = 1;  // what the patched file's length gives, as an open takes it
  // How many bytes of the patched file differ from the unpatched one, each byte past the shorter
  // file's end counted as one; nothing when either could not be read. What the patch did, told.
  std::optional<std::uintmax_t> changedBytes;
};
PatchedLayout TakePatchedImage(shell::ShellState& s, const std::filesystem::path& unpatched);
// The sentence that tells the user of a patch's header change; empty when there was none.
std::string PatchHeaderChangeText(const shell::ShellState& s, const PatchedLayout& layout);

// Test seam: run once on this thread when a whole-image command holds the image's lock and is about to
// read the image, as another program's rename landing then would.
std::function<void()>& BeforeLockedReadForTests();

// The commands on the image at s.RomPath. Each returns the task-log line. A read-only image is
// refused before anything is asked or read; so is one in a folder that takes no new file, except by
// Reset Checksum, which then writes its words in place.
std::string AddHeader(shell::ShellState& s);
std::string RemoveHeader(shell::ShellState& s);
std::string ResetChecksum(shell::ShellState& s);
// `askConvert` is asked (alert 10) at 128 banks; true converts and appends.
std::string ExpandRom(shell::ShellState& s, const std::function<bool()>& askConvert);
// Writes the report beside the image (RomPathWithExtension "_Changes.txt").
std::string FileCompare(const shell::ShellState& s, const std::filesystem::path& other,
                        const std::function<void(int)>& progress = {});

// The path the compare report is written to.
std::filesystem::path CompareReportPath(const shell::ShellState& s);

}  // namespace tools
