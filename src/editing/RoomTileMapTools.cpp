/*
 * Whole-room edits on the working set and the room export file. ClearRoomTilemap and
 * ApplyDefaultTileTypes rewrite the layer words and BTS in place and record one undo step.
 * AddRemoveLayer2 resizes Layer2 and marks the room changed instead. RoomExportBytes writes
 * header, state, layer 1, BTS, layer 2 and both populations as little-endian words and raw entry
 * bytes. WriteRoomExport hands those bytes to the whole-file write and then appends whatever the
 * file already held past their end.
 */
#include "editing/RoomTileMapTools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "room/UndoRedo.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"

namespace editing {

namespace {

constexpr uint16_t kEmptyBlock = 0x00FF;  // block 255, no flips, type 0
// The first 1024 bytes give a type per block number, the next 1024 its BTS, indexed by the 10-bit
// block number.
constexpr size_t kDefaultsSetBytes = 2048;

// Low byte first: 0x1234 goes out as 34 12.
void PutWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// A count word, then every entry's bytes; with `empty` set the count is 0 but the entries still
// follow.
template <class Entry>
void PutEntries(std::vector<uint8_t>& out, const std::vector<Entry>& entries, bool empty) {
  PutWord(out, empty ? 0 : static_cast<uint16_t>(entries.size()));
  for (const Entry& e : entries) {
    const auto bytes = e.Bytes();
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
}

}  // namespace

bool ClearRoomTilemap(room::RoomWorkingSet& ws) {
  if (ws.Layer1.empty()) return false;
  std::fill(ws.Layer1.begin(), ws.Layer1.end(), kEmptyBlock);
  std::fill(ws.Bts.begin(), ws.Bts.end(), uint8_t{0});
  // A Layer2 of at most one word stands for a room without layer 2 and is left as it is.
  if (ws.Layer2.size() > 1) std::fill(ws.Layer2.begin(), ws.Layer2.end(), kEmptyBlock);
  room::RecordUndoStep(ws, 1);
  return true;
}

DefaultsOutcome ApplyDefaultTileTypes(room::RoomWorkingSet& ws, const std::filesystem::path& valFile) {
  if (ws.Layer1.empty()) return DefaultsOutcome::NoRoom;
  const shell::FileBytes file = shell::ReadFileBounded(valFile, kDefaultsSetBytes, true);
  // A short or unreadable file returns before any block changes, so no undo step is recorded.
  if (!file.ok() || file.bytes.size() < kDefaultsSetBytes) return DefaultsOutcome::FileUnusable;
  const auto byteAt = [&file](size_t i) { return static_cast<uint8_t>(file.bytes[i]); };
  for (size_t i = 0; i < ws.Layer1.size(); ++i) {
    const uint16_t word = ws.Layer1[i];
    // At most 0x3FF, so both byteAt(block) and byteAt(1024 + block) stay inside the 2048 bytes
    // read.
    const size_t block = word & 0x3FF;
    const uint8_t type = byteAt(block);
    uint8_t bts = byteAt(1024 + block);
    // The type nibble goes into bits 12-15 and bits 8-11 are kept: word 0x0C05 with type 0x01
    // gives high 0x1C and word 0x1C05.
    const uint8_t high = static_cast<uint8_t>(((type & 0x0F) << 4) | ((word >> 8) & 0x0F));
    ws.Layer1[i] = static_cast<uint16_t>((high << 8) | (word & 0xFF));
    // Bit 10 (X flip) toggles BTS bit 6 and bit 11 (Y flip) toggles bit 7: BTS 0x05 on an
    // X-flipped slope becomes 0x45.
    if ((type & 0x0F) == 1) {  // a slope faces the way the block is flipped
      const bool x = word & 0x0400, y = word & 0x0800;
      if (x) bts ^= 0x40;
      if (y) bts ^= 0x80;
    }
    // Words past the end of Bts still get their type, but no BTS is stored for them.
    if (i < ws.Bts.size()) ws.Bts[i] = bts;
  }
  room::RecordUndoStep(ws, 1);
  return DefaultsOutcome::Applied;
}

bool AddRemoveLayer2(room::RoomWorkingSet& ws, int index) {
  if (index == 0) {
    if (ws.Layer2.size() > 1 || ws.Layer1.size() <= 1) return false;
    // The one element of a room without layer 2 is no block: the new layer starts empty.
    ws.Layer2.assign(ws.Layer1.size(), 0);
  } else if (index == 1) {
    // Already without layer 2 (empty or one zero word); a single nonzero word still counts as a
    // layer and is reset.
    if (ws.Layer2.size() <= 1 && (ws.Layer2.empty() || ws.Layer2[0] == 0)) return false;
    ws.Layer2.assign(1, 0);
  } else {
    return false;
  }
  // No undo step is recorded for either change.
  ws.RoomChanged = true;
  return true;
}

std::vector<uint8_t> RoomExportBytes(const room::RoomWorkingSet& ws) {
  std::vector<uint8_t> out;
  const auto header = ws.CurrentRoomHeader.Bytes();
  out.insert(out.end(), header.begin(), header.end());
  const auto state = ws.CurrentStateData.Bytes();
  out.insert(out.end(), state.begin(), state.end());
  // The last index, not the count: a one-word layer writes 0.
  PutWord(out, static_cast<uint16_t>(ws.Layer1.size() - 1));
  for (uint16_t w : ws.Layer1) PutWord(out, w);
  // One BTS byte per layer-1 word, 0 wherever Bts is shorter.
  for (size_t i = 0; i < ws.Layer1.size(); ++i) out.push_back(i < ws.Bts.size() ? ws.Bts[i] : 0);
  // A room without layer 2 is written as one zero word with count 0.
  const std::vector<uint16_t> layer2 = ws.Layer2.empty() ? std::vector<uint16_t>(1) : ws.Layer2;
  PutWord(out, static_cast<uint16_t>(layer2.size() - 1));
  for (uint16_t w : layer2) PutWord(out, w);
  const auto& enemies = ws.EnemyPopulation;
  // An enemy list whose first species is 0 or 0xFFFF is counted as empty.
  PutEntries(out, enemies, enemies.empty() || enemies[0].Species == 0 || enemies[0].Species == 0xFFFF);
  const auto& plms = ws.PlmPopulation;
  PutEntries(out, plms, plms.empty() || plms[0].Plm == 0);
  return out;
}

std::filesystem::path RoomExportPath(const std::filesystem::path& romPath, int32_t headerPc) {
  // Header 0x12345 gives "_Room $12345.RTM".
  return shell::RomPathWithExtension(romPath, "_Room $" + shell::HexPad(static_cast<uint32_t>(headerPc), 5) + ".RTM");
}

platform::WholeFileStatus WriteRoomExport(const std::filesystem::path& file,
                                          const std::vector<uint8_t>& bytes) {
  // After the export, the lambda reads the file under that name from the export's length on and
  // feeds each chunk to the same sink.
  return platform::WriteWholeFileBy(file, [&file, &bytes](const platform::WholeFileSink& sink) {
    if (!sink(bytes)) return false;
    // An existing longer file keeps its bytes past the export's end. The write has made sure it is a
    // regular file; no blocking open, should something else have taken its name since.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // No file there means no tail to keep and the write stands; any other open failure fails it.
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    // A failed fstat or a non-regular file leaves ok false, so the loop is skipped and the write
    // fails.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::array<uint8_t, 65536> chunk{};
    // A file no longer than the export copies nothing.
    for (off_t at = static_cast<off_t>(bytes.size()); ok && at < st.st_size;) {
      const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), at);
      // An interrupted read is retried at the same offset.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the file was cut since: what it has is kept
      // A failed sink write ends the loop and fails the write.
      ok = sink(std::span<const uint8_t>(chunk.data(), static_cast<size_t>(n)));
      at += n;
    }
    ::close(fd);
    return ok;
  });
}

}  // namespace editing
