#pragma once
// The save stations' load records: where a saved game puts the player (room, entry door, screen and
// position), eight lists of fixed length, one an area, found through a table in bank $80.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "room/PLMPopulationEntry.h"
#include "shell/RomFile.h"

namespace tables {

inline constexpr int32_t kSaveStationTableOperandPc = 0x4458;  // $80:C458
inline constexpr uint16_t kSaveStationPlm = 0xB76F;
inline constexpr int kSaveStationWords = 7;

// Stations of area 0-7; 0 for any other area (the counts are the game's, not read from the image).
int SaveStationCount(int area);

// Room ID, Door DDB, Door BTS, Screen X, Screen Y, Samus Y, Samus X.
struct SaveStationRecord {
  static constexpr size_t kSize = 14;
  std::array<uint16_t, kSaveStationWords> Words{};

  static SaveStationRecord Read(std::span<const uint8_t> bytes);  // missing bytes read as 0
  std::array<uint8_t, kSize> Bytes() const;
  bool operator==(const SaveStationRecord&) const = default;
};

// The PC of area a's list; none for an area without stations or a list that does not fit in bank $80
// and the image.
std::optional<int32_t> SaveStationListPc(shell::RomFile& rom, int area);
// Station s of the list at listPc (s below the area's count). False when it lies outside the image.
std::optional<SaveStationRecord> ReadSaveStation(shell::RomFile& rom, int32_t listPc, int station);
bool WriteSaveStation(shell::RomFile& rom, int32_t listPc, int station, const SaveStationRecord& record);

// The load position of the room's first save-station PLM: Room ID, Door BTS 0, the screen and the
// player's position; the Door DDB word is left to the caller. None without such a PLM.
struct SaveStationPlace {
  uint16_t ScreenX = 0, ScreenY = 0, SamusY = 0, SamusX = 0;
};
std::optional<SaveStationPlace> SaveStationPlaceFromPlms(std::span<const room::PLMPopulationEntry> plms);

// The door record (PC offset in bank $83) that leads into the room whose header is at bank-$8F
// address roomWord: the remembered door when it leads there, else the first match of a byte-by-byte
// scan of bank $83 (direction 0-7, door code 0 or $8000 and above). The scan stays inside the bank.
inline constexpr int32_t kDoorBankPc = 0x18000;
inline constexpr int32_t kDoorBankEndPc = 0x20000;
std::optional<int32_t> FindLoadDoor(shell::RomFile& rom, int32_t rememberedDoorPc, uint16_t roomWord);

// The bank-$8F address of a room header PC; none outside bank $8F (a save record cannot name it).
std::optional<uint16_t> RoomWordOfHeaderPc(int32_t headerPc);

}  // namespace tables
