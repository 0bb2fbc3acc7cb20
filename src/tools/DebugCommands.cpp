/*
 * Carries out the debug commands on the loaded room and on the image. SaveRawRoom and LoadRawRoom
 * share the layout RawRoomDump builds: the scroll bytes, then three fixed 12800-element sections,
 * so where layer 2 and BTS lie depends only on the scroll length. Each write opens an
 * ImageWriteBatch before the read-write RomFile and closes the file before batch.Finish, whose
 * result decides success. TileDefaultsFromRoom builds tileset defaults from layer 1, the skree
 * functions lower one enemy kind's Y, and CountAllDoors sums door counts through a scratch working
 * set.
 */
#include "tools/DebugCommands.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "room/BankEnd.h"
#include "room/Doors.h"
#include "room/Populations.h"
#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace tools {

namespace {

constexpr size_t kBlocks = kRawRoomBlocks;
// Block numbers take ten bits: the low two bits of the high byte and all of the low byte, giving
// 0-1023.
constexpr size_t kLastFilledBlock = 767;

std::string Hex6(int64_t v) { return shell::HexPad(static_cast<uint32_t>(v), 6); }

// The typed offset: hex digits only, at most six of them.
std::optional<int64_t> TypedOffset(const std::string& text) {
  // Seven or more characters are refused before parsing, so an offset never exceeds $FFFFFF.
  if (text.empty() || text.size() > 6) return std::nullopt;
  const auto v = shell::ParseHex(text);
  if (!v) return std::nullopt;
  return static_cast<int64_t>(*v);
}

// The image's length in PC bytes (without a copier header).
int64_t ImageBytes(const shell::RomFile& rom) {
  // RomBase - 1 is the number of bytes before PC offset 0. With RomBase 513, a file of $100200
  // bytes gives $100000. A file shorter than its header gives 0.
  return std::max<int64_t>(rom.Length() - (rom.RomBase() - 1), 0);
}

// Little-endian: $1234 is stored as $34 then $12.
void PutWord(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

uint16_t GetWord(const std::vector<uint8_t>& in, size_t at) {
  return static_cast<uint16_t>(in[at] | in[at + 1] << 8);
}

bool IsSkree(uint16_t species) {
  return std::find(std::begin(kSkreeSpecies), std::end(kSkreeSpecies), species) != std::end(kSkreeSpecies);
}

}  // namespace

int64_t RawRoomDumpLength(const room::RoomWorkingSet& w) {
  // Two words and one byte per block, plus the scroll bytes. With 50 scroll bytes the length is 50
  // + 64000 = 64050 ($FA32).
  return static_cast<int64_t>(w.ScrollData.Screens.size()) + int64_t{kRawRoomBlocks} * 5;
}

std::vector<uint8_t> RawRoomDump(const room::RoomWorkingSet& w) {
  const size_t scroll = w.ScrollData.Screens.size();
  std::vector<uint8_t> out(static_cast<size_t>(RawRoomDumpLength(w)), 0);
  std::copy(w.ScrollData.Screens.begin(), w.ScrollData.Screens.end(), out.begin());
  // Layer 1 starts right after the scroll bytes, layer 2 starts 25600 bytes later, and BTS starts
  // 51200 bytes after layer 1.
  const size_t layer1 = scroll, layer2 = layer1 + 2 * kBlocks, bts = layer2 + 2 * kBlocks;
  // Elements past 12800 are dropped, and slots past a shorter array stay 0.
  for (size_t i = 0; i < std::min(w.Layer1.size(), kBlocks); ++i) PutWord(out, layer1 + 2 * i, w.Layer1[i]);
  for (size_t i = 0; i < std::min(w.Layer2.size(), kBlocks); ++i) PutWord(out, layer2 + 2 * i, w.Layer2[i]);
  for (size_t i = 0; i < std::min(w.Bts.size(), kBlocks); ++i) out[bts + i] = w.Bts[i];
  return out;
}

DebugResult SaveRawRoom(const shell::ShellState& s, const room::RoomWorkingSet& w, const std::string& addressText) {
  const auto pc = TypedOffset(addressText);
  if (!pc) return {false, "Save Raw: nothing written - the address is not a hex PC offset of up to six digits"};
  // Without a room the dump would be zeros over whatever lies at the offset.
  if (w.Layer1.empty()) return {false, "Save Raw: nothing written - no room is loaded"};
  // The batch is created before the file is opened for writing and must outlive it. Finish is
  // called only after the file is closed.
  shell::ImageWriteBatch batch(s.RomPath);
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::ReadWrite);
  if (!rom) return {false, "Save Raw: nothing written - " + shell::SaveRefusal(batch, s.RomPath)};
  const std::vector<uint8_t> dump = RawRoomDump(w);
  const auto n = static_cast<int64_t>(dump.size());
  // The whole dump must end at or before the image's last byte, so a write never grows the file.
  if (*pc + n > ImageBytes(*rom)) {
    return {false, "Save Raw: nothing written - $" + Hex6(*pc) + " (Size $" + Hex6(n) +
                       ") runs past the end of the ROM"};
  }
  // The && skips Flush when Write fails.
  const bool written = rom->Write(*pc, dump) && rom->Flush();
  // The file is closed before Finish. If either the write or Finish fails, the message is the
  // batch's refusal text.
  rom.reset();
  if (!batch.Finish() || !written)
    return {false, "Save Raw: nothing written - " + shell::SaveRefusal(batch, s.RomPath)};
  return {true, "Save Raw: room data written to $" + Hex6(*pc) + " (Size $" + Hex6(n) + ")"};
}

DebugResult LoadRawRoom(const shell::ShellState& s, room::RoomWorkingSet& w, const std::string& addressText) {
  const auto pc = TypedOffset(addressText);
  if (!pc) return {false, "Load Raw: nothing read - the address is not a hex PC offset of up to six digits"};
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) return {false, "Load Raw: nothing read - the ROM could not be opened"};
  const int64_t n = RawRoomDumpLength(w);
  if (*pc + n > ImageBytes(*rom)) {
    return {false, "Load Raw: nothing read - $" + Hex6(*pc) + " (Size $" + Hex6(n) + ") runs past the end of the ROM"};
  }
  std::vector<uint8_t> dump(static_cast<size_t>(n));
  if (!rom->Read(*pc, dump)) return {false, "Load Raw: nothing read - the ROM could not be read"};
  rom.reset();

  const size_t scroll = w.ScrollData.Screens.size();
  // The dump was read with this room's own length, so it always holds at least the scroll bytes.
  std::copy(dump.begin(), dump.begin() + static_cast<std::ptrdiff_t>(scroll), w.ScrollData.Screens.begin());
  const size_t layer1 = scroll, layer2 = layer1 + 2 * kBlocks, bts = layer2 + 2 * kBlocks;
  // A room without layer 2 keeps its placeholder element.
  const bool hasLayer2 = w.Layer2.size() > 1;
  // The loop runs over layer 1, capped at 12800 blocks. BTS and layer 2 slots past their own
  // arrays are skipped.
  for (size_t i = 0; i < std::min(w.Layer1.size(), kBlocks); ++i) {
    w.Layer1[i] = GetWord(dump, layer1 + 2 * i);
    if (i < w.Bts.size()) w.Bts[i] = dump[bts + i];
    if (hasLayer2 && i < w.Layer2.size()) w.Layer2[i] = GetWord(dump, layer2 + 2 * i);
  }
  w.RoomChanged = true;
  return {true, "Load Raw: room data read from $" + Hex6(*pc) + " (Size $" + Hex6(n) + ")"};
}

tileset::TileDefaultsBytes TileDefaultsFromRoom(const room::RoomWorkingSet& w) {
  constexpr size_t kBlockCount = tileset::kTileDefaultsBlocks;
  tileset::TileDefaultsBytes out{};
  for (size_t i = 0; i < w.Layer1.size(); ++i) {
    // Example: word $1D05 gives h $1D and l $05. That is block 1 * 256 + 5 = 261, type 1, and
    // flips ($1D & $0C) << 4 = $C0.
    const uint8_t h = static_cast<uint8_t>(w.Layer1[i] >> 8), l = static_cast<uint8_t>(w.Layer1[i]);
    const size_t block = size_t{h & 3u} * 256 + l;
    // Numbers from 768 on are left at 0: the tables those blocks come from are shared by every tileset.
    if (block > kLastFilledBlock) continue;
    const auto type = static_cast<uint8_t>(h >> 4);
    const auto flips = static_cast<uint8_t>((h & 0x0C) << 4);
    uint8_t bts = i < w.Bts.size() ? w.Bts[i] : 0;
    // XOR puts the flip bits into the BTS for type 1 only. With flips $C0 and BTS $01 the stored
    // value is $C1.
    if (type == 1) bts ^= flips;
    // Type bytes come first in each half, then the BTS bytes, each indexed by block number.
    for (size_t half : {size_t{0}, size_t{tileset::kTileDefaultsHalf}}) {
      out[half + block] = type;
      out[half + kBlockCount + block] = bts;
    }
  }
  return out;
}

DebugResult WriteTileDefaultsFromRoom(const room::RoomWorkingSet& w, const std::filesystem::path& menusFolder,
                                      int tilesetIndex) {
  if (w.Layer1.empty()) return {false, "Make Tileset .Val: no room is loaded; nothing written"};
  std::error_code ec;
  // The error_code overload keeps is_directory from throwing.
  if (menusFolder.empty() || !std::filesystem::is_directory(menusFolder, ec))
    return {false, "Make Tileset .Val: no Menus folder; nothing written"};
  if (tilesetIndex < 0 || tilesetIndex > 0xFF) return {false, "Make Tileset .Val: no tileset chosen; nothing written"};
  const std::filesystem::path file = tileset::TileDefaultsFile(menusFolder, tilesetIndex);
  const tileset::TileDefaultsBytes bytes = TileDefaultsFromRoom(w);
  if (!shell::WriteFileWhole(file, std::span<const uint8_t>(bytes.data(), bytes.size())))
    return {false, "Make Tileset .Val: " + file.filename().string() + " could not be written"};
  return {true, "Make Tileset .Val: wrote " + file.filename().string()};
}

int MoveSkreesUp(std::vector<room::EnemyPopulationEntry>& population) {
  int moved = 0;
  for (room::EnemyPopulationEntry& e : population) {
    if (!IsSkree(e.Species)) continue;
    // The arithmetic wraps at 16 bits, so Y 1 becomes $FFFF.
    e.Y = static_cast<uint16_t>(e.Y - 2);
    ++moved;
  }
  return moved;
}

namespace {

// The skrees of the population at `populationPc`: where each one's Y word lies, and its new value.
std::vector<std::pair<int64_t, uint16_t>> SkreeYWords(shell::RomFile& rom, int32_t populationPc) {
  constexpr int64_t kEntry = room::EnemyPopulationEntry::kSize;
  std::vector<std::pair<int64_t, uint16_t>> words;
  for (int64_t k = 0; k < room::kMaxEnemies; ++k) {
    const int64_t at = populationPc + k * kEntry;
    // The list stays inside its own bank.
    if (populationPc < 0 || at + kEntry > room::BankEndPc(populationPc)) break;
    std::array<uint8_t, kEntry> bytes{};
    if (!rom.Read(at, bytes)) break;
    const room::EnemyPopulationEntry e = room::EnemyPopulationEntry::Read(bytes);
    if (e.Species == room::EnemyPopulationEntry::kEndOfList) break;
    // The Y word is at byte 4 of the entry. Its new value comes from the value just read.
    if (IsSkree(e.Species)) words.emplace_back(at + 4, static_cast<uint16_t>(e.Y - 2));
  }
  return words;
}

}  // namespace

int MoveSkreesInImage(const shell::ShellState& s, int32_t populationPc, std::string* why) {
  shell::ImageWriteBatch batch(s.RomPath);  // the population's skrees move together or not at all
  // The pass says why once, for all its populations: the batch shows no box of its own.
  auto refused = [&] {
    const std::string reason = shell::SaveRefusal(batch, s.RomPath);
    if (why) *why = reason;
    return -1;
  };
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::ReadWrite);
  // When the image cannot be opened for writing, a read-only open checks whether anything needed
  // moving. If that read fails too, the call counts as refused.
  if (!rom) {
    // Unwritable: a failure only where there was something to move.
    auto read = shell::RomFile::Open(s.RomPath, s.RomBase);
    if (read && SkreeYWords(*read, populationPc).empty()) return 0;
    return refused();
  }
  const auto words = SkreeYWords(*rom, populationPc);
  bool ok = true;
  // WriteWord is evaluated before && ok, so every word is still attempted after a failure.
  for (const auto& [pc, y] : words) ok = rom->WriteWord(pc, y) && ok;
  // Flush runs only when something was written.
  if (!words.empty()) ok = rom->Flush() && ok;
  rom.reset();
  ok = batch.Finish() && ok;  // a refused write puts the population's other skrees back
  // Returns the count of Y words written, or -1 with the refusal text in `why`.
  return ok ? static_cast<int>(words.size()) : refused();
}

int64_t CountAllDoors(const shell::ShellState& s, const std::vector<std::string>& roomList) {
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) return -1;
  int64_t total = 0;
  room::RoomWorkingSet scratch;
  for (const std::string& item : roomList) {
    const auto pc = shell::ParseHex(item);
    // Items that are not hex, or that exceed $FFFFFF, add nothing.
    if (!pc || *pc > 0xFFFFFF) continue;
    // Each load overwrites the scratch set, so the total adds the door count that load leaves
    // behind.
    room::LoadRoomHeaderAndDoors(*rom, scratch, static_cast<int32_t>(*pc));
    total += scratch.RoomDoorCount;
  }
  return total;
}

// The texts offer the opposite action: unlocked layers get a "Lock Layers" caption.
LayerLockTexts LayerLockTextsFor(bool unlocked) {
  if (unlocked) {
    return {"Lock Layers",
            "Prevent Layer 1, Layer 2 and BTS from being enabled or disabled independently of each other.",
            "       Layers Unlocked"};
  }
  return {"Unlock Layers",
          "Allows Layer 1, Layer 2 and BTS to be enabled or disabled independently of each other. ",
          "       Layers Locked"};
}

}  // namespace tools
