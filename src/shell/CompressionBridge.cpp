#include "shell/CompressionBridge.h"

#include <algorithm>

#include "platform/WholeFile.h"
#include "platform/lunar/Lunar.h"
#include "shell/KeptRead.h"

namespace shell {

namespace {

// The library counts file offsets from 0, copier header included: file position - 1.
bool LibraryOffset(int64_t position, uint32_t& offset) {
  if (position < 1 || position - 1 > int64_t{UINT32_MAX}) return false;
  offset = static_cast<uint32_t>(position - 1);
  return true;
}

struct Decoded {
  uint32_t size = 0;
  uint32_t last = 0;
};

Decoded Decode(const lunar::Session* session, uint32_t offset, std::span<uint8_t> buffer, uint32_t maxSize) {
  Decoded d;
  d.last = offset;
  d.size = session ? session->Decompress(buffer, offset, maxSize, lunar::kFormatGame, 0, &d.last)
                   : lunar::LunarDecompress(buffer, offset, maxSize, lunar::kFormatGame, 0, &d.last);
  return d;
}

}  // namespace

LunarFileScope::LunarFileScope(const std::filesystem::path& romPath)
    : open_(lunar::LunarOpenFile(romPath, 1)) {}

LunarFileScope::~LunarFileScope() {
  lunar::LunarCloseFile();
}

void DecompressToArray(int64_t position, std::vector<uint8_t>& destination, int32_t& size) {
  size = 0;
  uint32_t offset = 0;
  if (!LibraryOffset(position, offset)) return;
  std::vector<uint8_t> buffer(kDecompressBufferSize);
  const Decoded d = Decode(nullptr, offset, buffer, kMaxDecompressedSize);
  // More than the buffers hold is not game data; handing back a part of it would only mislead.
  if (d.size == 0 || d.size > static_cast<uint32_t>(kMaxDecompressedSize)) return;
  size = static_cast<int32_t>(d.size);
  destination.assign(buffer.begin(), buffer.begin() + d.size);
}

int32_t GetDecompressedSize(int64_t position) {
  uint32_t offset = 0;
  if (!LibraryOffset(position, offset)) return 0;
  uint8_t probe[2] = {};
  const Decoded d = Decode(nullptr, offset, probe, 2);
  return d.size > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(d.size);
}

int32_t GetCompressedSize(int64_t position) {
  uint32_t offset = 0;
  if (!LibraryOffset(position, offset)) return 0;
  uint8_t probe[2] = {};
  const Decoded d = Decode(nullptr, offset, probe, 2);
  if (d.size == 0 || d.last < offset) return 0;
  return static_cast<int32_t>(d.last - offset);
}

std::vector<uint8_t> DecompressFromImage(RomFile& rom, int64_t pc) {
  uint32_t offset = 0;
  if (pc < 0 || !LibraryOffset(int64_t{rom.RomBase()} + pc, offset)) return {};
  // The library refuses to open larger files; so does this.
  if (rom.Length() > static_cast<int64_t>(lunar::Session::kMaxOpenFileSize)) return {};
  if (int64_t{offset} >= rom.Length()) return {};
  // Every command of the format gives at least one byte for at most four of the stream's, so a stream
  // of 64 KB (and its end byte) lies within this much of its start; one that runs further gives more
  // than 64 KB and is refused either way.
  constexpr int64_t kMaxStream = 4 * int64_t{kMaxDecompressedSize} + 1;
  const int64_t limit = std::min<int64_t>(kMaxStream, rom.Length() - offset);
  // Read in growing chunks, most streams being a few KB: the decoder stops at the end byte, so a stream
  // that ends inside a chunk decodes as it would in the whole window.
  std::vector<uint8_t> stream;
  std::vector<uint8_t> buffer(kDecompressBufferSize);
  const std::span<uint8_t> out = std::span(buffer).first(static_cast<size_t>(kMaxDecompressedSize));
  lunar::DecompressResult r;
  {
    const PauseKeptReads pause;
    for (int64_t chunk = std::min<int64_t>(0x4000, limit);; chunk = std::min<int64_t>(2 * chunk, limit)) {
      const size_t had = stream.size();
      stream.resize(static_cast<size_t>(chunk));
      if (!rom.ReadAt(offset + static_cast<int64_t>(had), std::span(stream).subspan(had))) return {};
      r = lunar::Decompress(stream, 0, out);
      if (r.ok || chunk == limit || r.fullSize > static_cast<size_t>(kMaxDecompressedSize)) break;
    }
  }
  // What a save compares is the stream as stored, not the bytes after it.
  rom.KeepRead(offset, std::span(stream).first(std::min(r.endOffset, stream.size())));
  if (!r.ok || r.fullSize == 0 || r.fullSize > static_cast<size_t>(kMaxDecompressedSize)) return {};
  buffer.resize(r.fullSize);
  return buffer;
}

std::filesystem::path DecompressedFilePath(const std::filesystem::path& romPath, const std::string& suffix) {
  return std::filesystem::path(romPath.native() + suffix);
}

bool DecompressToFile(const ShellState& shell, int64_t pc, const std::string& suffix) {
  // The file sits beside the image: an empty suffix or a path in it would write over something else.
  if (shell.RomPath.empty() || suffix.empty() || suffix.find('/') != std::string::npos) return false;
  uint32_t offset = 0;
  if (pc < 0 || !LibraryOffset(int64_t{shell.RomBase} + pc, offset)) return false;

  // A handle of our own, so an image a caller has open in the library stays open.
  lunar::Session session;
  if (!session.Open(shell.RomPath, 1)) return false;
  std::vector<uint8_t> buffer(kDecompressBufferSize);
  const Decoded d = Decode(&session, offset, buffer, kMaxDecompressedSize);
  session.Close();
  if (d.size == 0 || d.size > static_cast<uint32_t>(kMaxDecompressedSize)) return false;
  buffer.resize(d.size);

  // Whole or not at all, never through a FIFO, a device or a link leading elsewhere: a part-written
  // file would be read as level data.
  return platform::WriteWholeFile(DecompressedFilePath(shell.RomPath, suffix), buffer) ==
         platform::WholeFileStatus::Ok;
}

int32_t CompressData(std::span<const uint8_t> source, std::vector<uint8_t>& destination) {
  if (source.size() > UINT32_MAX) return 0;
  std::vector<uint8_t> result(destination.size());
  const uint32_t n = lunar::LunarRecompress(source, result, static_cast<uint32_t>(source.size()),
                                            kMaxDecompressedSize, lunar::kFormatGame, 0);
  if (n == 0 || n > result.size()) return 0;
  result.resize(n);
  destination = std::move(result);
  return static_cast<int32_t>(n);
}

}  // namespace shell
