#pragma once
// Clipboard files (.CLP): the brush as it lies in memory, 772 bytes, little-endian, no header. Offset 0
// the 256 block words, 512 the 256 BTS bytes, 768 the width and 770 the height in preview pixels. The
// mask and the flip boxes are not stored; a brush saved while a box was checked holds the mirrored
// arrangement.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "editing/TileClipboard.h"

namespace editing {

inline constexpr size_t kClipboardFileSize = 772;
inline constexpr const char* kClipboardFilter = "Clipboards|*.CLP";

std::array<uint8_t, kClipboardFileSize> ClipboardFileBytes(const TileClipboard& clip);

enum class ClipFileStatus {
  Ok,
  Unreadable,  // missing, not a regular file, or a read error
  TooShort,    // fewer than 772 bytes
  BadSize,     // a width or height that is no brush size (not both 0, nor whole cells of 1 to 16)
};

struct ClipFileRead {
  ClipFileStatus Status = ClipFileStatus::Unreadable;
  // With Ok: the brush, its mask kClipPaste over its rectangle and kClipSkip elsewhere.
  TileClipboard Clip;
};

// Reads the first 772 bytes (bytes after them are ignored); every size is checked, so a short or corrupt
// file gives no brush at all.
ClipFileRead ParseClipboardFile(std::span<const uint8_t> bytes);
ClipFileRead ReadClipboardFile(const std::filesystem::path& path);

// Writes the 772 bytes whole: a temporary file beside the target is renamed over it, so a failed save
// leaves an existing file as it was. True when the file holds the brush afterwards.
bool WriteClipboardFile(const std::filesystem::path& path, const TileClipboard& clip);

// The program's texts for a refused load or a failed save, shown in the level editor's caption.
const char* ClipFileStatusText(ClipFileStatus status);
inline constexpr const char* kClipNotSavedText = "Clip Not Saved.";

}  // namespace editing
