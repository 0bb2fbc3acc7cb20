/*
 * Locates, reads and writes each area's save-station records and finds the room data a save point
 * needs. SaveStationListPc follows a fixed operand to a per-area pointer table in bank $80 and
 * checks that the area's whole list fits. ReadSaveStation and WriteSaveStation then address
 * records by index in that list. SaveStationPlaceFromPlms derives positions from the station PLM,
 * and FindLoadDoor finds a bank $83 door record for a room word.
 */
#include "tables/SaveStation.h"

#include "shell/Addresses.h"

namespace tables {

namespace {
// Record counts for areas 0-7; any other area counts 0 and has no list.
constexpr std::array<int, 8> kStationCounts = {19, 19, 23, 18, 20, 18, 17, 17};
constexpr int32_t kBank80EndPc = 0x8000;
constexpr int kDoorDirectionOffset = 3, kDoorCodeOffset = 10;

bool InFile(const shell::RomFile& rom, int64_t pc, int64_t count) {
  // The range must end by the PC offset just past the image's last byte.
  return pc >= 0 && pc + count <= rom.Length() - (rom.RomBase() - 1);
}

int32_t Bank80Pc(uint16_t address) {
  return shell::PointerToPc(static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8), 0x80, false);
}
}  // namespace

int SaveStationCount(int area) {
  return area >= 0 && area < static_cast<int>(kStationCounts.size()) ? kStationCounts[static_cast<size_t>(area)] : 0;
}

SaveStationRecord SaveStationRecord::Read(std::span<const uint8_t> bytes) {
  SaveStationRecord r;
  for (size_t i = 0; i < r.Words.size(); ++i) {
    // Words are little-endian, and bytes missing from a short span read as 0.
    const uint8_t lo = 2 * i < bytes.size() ? bytes[2 * i] : 0;
    const uint8_t hi = 2 * i + 1 < bytes.size() ? bytes[2 * i + 1] : 0;
    r.Words[i] = static_cast<uint16_t>(lo | hi << 8);
  }
  return r;
}

std::array<uint8_t, SaveStationRecord::kSize> SaveStationRecord::Bytes() const {
  std::array<uint8_t, kSize> out{};
  for (size_t i = 0; i < Words.size(); ++i) {
    out[2 * i] = static_cast<uint8_t>(Words[i] & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(Words[i] >> 8);
  }
  return out;
}

std::optional<int32_t> SaveStationListPc(shell::RomFile& rom, int area) {
  const int count = SaveStationCount(area);
  if (count == 0 || !InFile(rom, kSaveStationTableOperandPc, 2)) return std::nullopt;
  // Bank $80 below $8000 is not the image: a table or list there is none.
  const uint16_t tableAddress = rom.ReadWord(kSaveStationTableOperandPc);
  if (tableAddress < 0x8000) return std::nullopt;
  const int32_t table = Bank80Pc(tableAddress);
  const int32_t entry = table + 2 * area;
  // Example: area 2 reads the third table word, at table + 4.
  if (entry + 2 > kBank80EndPc || !InFile(rom, entry, 2)) return std::nullopt;
  const uint16_t listAddress = rom.ReadWord(entry);
  if (listAddress < 0x8000) return std::nullopt;
  const int32_t list = Bank80Pc(listAddress);
  const int64_t bytes = int64_t{count} * static_cast<int64_t>(SaveStationRecord::kSize);
  // The whole list of count x kSize bytes must end by $8000 in bank $80 and inside the image.
  if (list + bytes > kBank80EndPc || !InFile(rom, list, bytes)) return std::nullopt;
  return list;
}

std::optional<SaveStationRecord> ReadSaveStation(shell::RomFile& rom, int32_t listPc, int station) {
  const int64_t pc = listPc + int64_t{station} * static_cast<int64_t>(SaveStationRecord::kSize);
  // Only the image bounds the index; it is not checked against the area's count.
  if (station < 0 || !InFile(rom, pc, SaveStationRecord::kSize)) return std::nullopt;
  return SaveStationRecord::Read(rom.Read(pc, SaveStationRecord::kSize));
}

bool WriteSaveStation(shell::RomFile& rom, int32_t listPc, int station, const SaveStationRecord& record) {
  if (station < 0 || listPc < 0) return false;
  const int64_t pc = listPc + int64_t{station} * static_cast<int64_t>(SaveStationRecord::kSize);
  const auto bytes = record.Bytes();
  // The flush runs only after the write succeeds.
  return rom.Write(pc, bytes) && rom.Flush();
}

std::optional<SaveStationPlace> SaveStationPlaceFromPlms(std::span<const room::PLMPopulationEntry> plms) {
  for (const room::PLMPopulationEntry& e : plms) {
    if (e.Plm != kSaveStationPlm) continue;
    SaveStationPlace p;
    // PLM X and Y count 16-pixel units. Example: X 0x17 and Y 0x0B give screen X 256, Samus X 0,
    // screen Y 0 and Samus Y 152. An X remainder below 7 gives a negative Samus X that wraps in 16
    // bits.
    p.ScreenX = static_cast<uint16_t>((e.X / 16) * 256);
    p.ScreenY = static_cast<uint16_t>((e.Y / 16) * 256);
    p.SamusY = static_cast<uint16_t>((e.Y % 16) * 16 - 24);
    p.SamusX = static_cast<uint16_t>(((e.X % 16) - 7) * 16);
    return p;
  }
  // Only the first station PLM counts; a list without one gives none.
  return std::nullopt;
}

std::optional<int32_t> FindLoadDoor(shell::RomFile& rom, int32_t rememberedDoorPc, uint16_t roomWord) {
  // A remembered door outside bank $83 cannot be a save record's door word.
  if (rememberedDoorPc >= kDoorBankPc && rememberedDoorPc + 2 <= kDoorBankEndPc &&
      rom.ReadWord(rememberedDoorPc) == roomWord)
    return rememberedDoorPc;
  // Only offsets whose door code word still lies inside bank $83.
  const int32_t last = kDoorBankEndPc - kDoorCodeOffset - 2;
  std::vector<uint8_t> bank = rom.Read(kDoorBankPc, static_cast<size_t>(kDoorBankEndPc - kDoorBankPc));
  auto word = [&bank](int32_t at) { return static_cast<uint16_t>(bank[static_cast<size_t>(at)] | bank[static_cast<size_t>(at) + 1] << 8); };
  // Every byte offset is tried, not only record starts. The first offset wins whose word matches
  // the room word, whose byte at +3 is 7 or less, and whose code word at +10 is 0 or at least
  // $8000.
  for (int32_t pc = kDoorBankPc; pc <= last; ++pc) {
    const int32_t i = pc - kDoorBankPc;
    if (word(i) != roomWord) continue;
    if (bank[static_cast<size_t>(i + kDoorDirectionOffset)] > 7) continue;
    const uint16_t code = word(i + kDoorCodeOffset);
    if (code == 0 || code >= 0x8000) return pc;
  }
  return std::nullopt;
}

std::optional<uint16_t> RoomWordOfHeaderPc(int32_t headerPc) {
  // Only headers in the 32 KiB from PC 0x78000 qualify. The room word is the low 16 bits of the
  // SNES address, the value FindLoadDoor compares with door words.
  if (headerPc < 0x78000 || headerPc >= 0x80000) return std::nullopt;
  return static_cast<uint16_t>(shell::PcToSnes(static_cast<uint32_t>(headerPc)) & 0xFFFF);
}

}  // namespace tables
