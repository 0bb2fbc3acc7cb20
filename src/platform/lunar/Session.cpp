// The open image and the library operations that read it or compress.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/lunar/Lunar.h"

namespace lunar {

namespace {
OpenOverlay openOverlay = nullptr;
// The bytes of the last image closed, kept for the next open: a room switch reads the whole image more
// than once, and a fresh buffer each time (the allocator may hand so large a block back to the system
// in between) costs a page fault for every 4 KB of it, more than reading the file.
thread_local std::vector<uint8_t> spareBytes;
}  // namespace

void SetOpenOverlay(OpenOverlay overlay) { openOverlay = overlay; }

bool Session::Open(const std::filesystem::path& path, int mode) {
  Close();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxOpenFileSize) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::vector<uint8_t> bytes = std::exchange(spareBytes, {});
  bytes.resize(static_cast<size_t>(size));
  if (size > 0 && !f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    spareBytes = std::move(bytes);
    return false;
  }
  if (openOverlay) openOverlay(path, bytes);
  bytes_ = std::move(bytes);
  open_ = true;
  return true;
}

void Session::Close() {
  if (bytes_.capacity() > spareBytes.capacity()) spareBytes = std::move(bytes_);
  bytes_.clear();
  bytes_.shrink_to_fit();
  open_ = false;
}

uint32_t Session::Decompress(std::span<uint8_t> destination, uint32_t offset, uint32_t maxSize,
                             uint32_t format, uint32_t format2, uint32_t* lastPosition) const {
  if (lastPosition) *lastPosition = offset;
  if (!open_ || format != kFormatGame) return 0;
  const std::span<uint8_t> dst = destination.first(std::min<size_t>(destination.size(), maxSize));
  const DecompressResult r = lunar::Decompress(bytes_, offset, dst);
  // A corrupt stream yields nothing: half-decoded data must not reach a room or a save. More than
  // 64 KB cannot come from the game's data (its buffers hold 64 KB), and would overrun callers' buffers.
  if (!r.ok || r.fullSize > kMaxDecompressed) return 0;
  if (lastPosition) *lastPosition = static_cast<uint32_t>(r.endOffset);
  return static_cast<uint32_t>(std::min<size_t>(r.fullSize, UINT32_MAX));
}

uint32_t Session::ReadFile(std::span<uint8_t> destination, uint32_t size, uint32_t offset,
                           uint32_t flags) const {
  const size_t want = std::min<size_t>(size, destination.size());
  std::fill_n(destination.begin(), want, uint8_t{0});
  if (!open_ || offset >= bytes_.size()) return 0;
  const size_t got = std::min(want, bytes_.size() - offset);
  std::memcpy(destination.data(), bytes_.data() + offset, got);
  return static_cast<uint32_t>(got);
}

Session& SharedSession() {
  static Session session;
  return session;
}

bool LunarOpenFile(const std::filesystem::path& romPath, int mode) {
  return SharedSession().Open(romPath, mode);
}

void LunarCloseFile() {
  SharedSession().Close();
}

uint32_t LunarDecompress(std::span<uint8_t> destination, uint32_t offset, uint32_t maxSize, uint32_t format,
                         uint32_t format2, uint32_t* lastPosition) {
  return SharedSession().Decompress(destination, offset, maxSize, format, format2, lastPosition);
}

uint32_t LunarRecompress(std::span<const uint8_t> source, std::span<uint8_t> destination,
                         uint32_t sourceLength, uint32_t maxSize, uint32_t format, uint32_t format2) {
  if (format != kFormatGame || sourceLength > source.size()) return 0;
  const std::span<uint8_t> dst = destination.first(std::min<size_t>(destination.size(), maxSize));
  return static_cast<uint32_t>(CompressInto(source.first(sourceLength), dst));
}

uint32_t LunarReadFile(std::span<uint8_t> destination, uint32_t size, uint32_t offset, uint32_t flags) {
  return SharedSession().ReadFile(destination, size, offset, flags);
}

}  // namespace lunar
