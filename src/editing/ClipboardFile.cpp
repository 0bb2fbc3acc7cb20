/*
 * Reads and writes a tile clipboard as a fixed-size little-endian file. Block words start at
 * offset 0, BTS bytes at 512, and the pixel width and height at 768 and 770. ParseClipboardFile
 * checks the length and the size fields before anything is copied. It then rebuilds the paste
 * mask, which the file does not store.
 */
#include "editing/ClipboardFile.h"

#include "shell/FileHelpers.h"

#include <QString>
#include <fstream>
#include <system_error>

namespace editing {

namespace {

constexpr size_t kBtsOffset = 512;
constexpr size_t kWidthOffset = 768;
constexpr size_t kHeightOffset = 770;

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t GetU16(const uint8_t* p) {
  // The low byte comes first, so the bytes $10 $02 read as $0210.
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::array<uint8_t, kClipboardFileSize> ClipboardFileBytes(const TileClipboard& clip) {
  std::array<uint8_t, kClipboardFileSize> out{};
  for (int i = 0; i < kClipCells; ++i) {
    PutU16(out.data() + 2 * i, clip.ClipTiles[i]);
    out[kBtsOffset + i] = clip.ClipBts[i];
  }
  // A negative width is stored as its 16-bit pattern. Width -16 becomes $FFF0 and is read back as
  // -16, because the parse treats it as int16.
  PutU16(out.data() + kWidthOffset, static_cast<uint16_t>(clip.ClipWidthPx));
  PutU16(out.data() + kHeightOffset, static_cast<uint16_t>(clip.ClipHeightPx));
  return out;
}

ClipFileRead ParseClipboardFile(std::span<const uint8_t> bytes) {
  ClipFileRead r;
  if (bytes.size() < kClipboardFileSize) {
    r.Status = ClipFileStatus::TooShort;
    return r;
  }
  const auto width = static_cast<int16_t>(GetU16(bytes.data() + kWidthOffset));
  const auto height = static_cast<int16_t>(GetU16(bytes.data() + kHeightOffset));
  // When the size is rejected, the clipboard in the result is left at its defaults.
  if (!IsValidClipSize(width, height)) {
    r.Status = ClipFileStatus::BadSize;
    return r;
  }
  TileClipboard& c = r.Clip;
  for (int i = 0; i < kClipCells; ++i) {
    c.ClipTiles[i] = GetU16(bytes.data() + 2 * i);
    c.ClipBts[i] = bytes[kBtsOffset + i];
  }
  c.ClipWidthPx = width;
  c.ClipHeightPx = height;
  for (int i = 0; i < kClipCells; ++i) {
    // Cell i is at row i / kClipSide and column i % kClipSide. Only cells inside the stored Rows()
    // by Columns() rectangle are pasted, and the rest are skipped.
    const bool inside = i / kClipSide < c.Rows() && i % kClipSide < c.Columns();
    c.ClipMask[i] = inside ? kClipPaste : kClipSkip;
  }
  r.Status = ClipFileStatus::Ok;
  return r;
}

ClipFileRead ReadClipboardFile(const std::filesystem::path& path) {
  std::error_code ec;
  // Only a regular file: a FIFO or a device would block the window or be changed by reading.
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::array<uint8_t, kClipboardFileSize> bytes{};
  // At most kClipboardFileSize bytes are read, so any extra bytes are ignored. A shorter file is
  // passed on with its real length so that the parse reports TooShort.
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const auto got = static_cast<size_t>(in.gcount());
  // A short read sets only eof and fail. Only bad, a real read error, stops the read here.
  if (in.bad()) return {};
  return ParseClipboardFile(std::span<const uint8_t>(bytes.data(), got));
}

bool WriteClipboardFile(const std::filesystem::path& path, const TileClipboard& clip) {
  return shell::WriteFileWhole(path, ClipboardFileBytes(clip));
}

const char* ClipFileStatusText(ClipFileStatus status) {
  switch (status) {
    case ClipFileStatus::Ok:
      return "";
    case ClipFileStatus::Unreadable:
      return "Clip Not Loaded.   The file cannot be read.";
    case ClipFileStatus::TooShort:
      return "Clip Not Loaded.   The file is shorter than 772 bytes.";
    case ClipFileStatus::BadSize:
      return "Clip Not Loaded.   The file holds no valid clip size.";
  }
  // This is reached only for a status value outside the enum, and it gives the same empty text as
  // Ok.
  return "";
}

}  // namespace editing
