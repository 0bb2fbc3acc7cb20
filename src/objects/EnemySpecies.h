#pragma once
// Enemy species records: the 64-byte header in bank $A0 (addressed by the species id), and the name,
// drops and weakness table in bank $B4 that it points to. The enemy editor's boxes are the working
// copy; this file turns their texts into bytes and back and reads and writes the records in place.
// Every pointer is checked against its bank before it is followed or written through: a record that
// would start below $8000 or run past the bank's end is refused, so a typed pointer can never reach
// into another bank's data.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ShellState.h"

namespace objects {

inline constexpr int kSpeciesHeaderSize = 64;
inline constexpr uint8_t kSpeciesHeaderBank = 0xA0;
inline constexpr uint8_t kSpeciesDataBank = 0xB4;  // names, drops, weaknesses
inline constexpr int kEnemyNameSize = 10;
inline constexpr int kEnemyDropCount = 6;
inline constexpr int kHeaderBoxCount = 33;

// A box of the header: its designer name, caption, byte offset and width (1, 2 or the 3-byte
// graphics pointer). In offset order.
struct SpeciesHeaderBox {
  const char* name;
  const char* caption;
  uint8_t offset;
  uint8_t bytes;
};
extern const std::array<SpeciesHeaderBox, kHeaderBoxCount> kSpeciesHeaderBoxes;

// Indexes into kSpeciesHeaderBoxes of the boxes other code reacts to.
enum HeaderBoxIndex : int {
  kBoxGfxSize = 0,
  kBoxPalette = 1,
  kBoxAiBank = 6,
  kBoxBossValue = 9,
  kBoxGfxPointer = 28,
  kBoxDrops = 30,
  kBoxWeakness = 31,
  kBoxNamePointer = 32,
};

// The order in which the DNA buttons copy the boxes (indexes into kSpeciesHeaderBoxes): the boxes are
// filled in this order on Paste, so their reloads run in it too.
extern const std::array<uint8_t, kHeaderBoxCount> kDnaOrder;

using SpeciesHeaderBytes = std::array<uint8_t, kSpeciesHeaderSize>;
using SpeciesHeaderTexts = std::array<std::string, kHeaderBoxCount>;  // in kSpeciesHeaderBoxes order

// Box texts of a header: a word high byte first ("1A2B" for $2B, $1A), a byte as two digits, the
// graphics pointer as bank, high, low.
SpeciesHeaderTexts SpeciesHeaderToTexts(const SpeciesHeaderBytes& bytes);
// The header built from box texts: each text is left-padded with zeros to its width (a longer one keeps
// its last digits) and split into two-digit bytes, each read up to its first character that is not a
// hex digit (an empty pair is 0).
SpeciesHeaderBytes SpeciesHeaderFromTexts(const SpeciesHeaderTexts& texts);
// The value of a box as the header save reads it (digits = 2, 4 or 6).
uint32_t PaddedBoxValue(std::string_view text, int digits);

// A pointer box used as an address: exactly four hex digits, else no value.
std::optional<uint16_t> PointerBoxValue(std::string_view text);

// The PC offset of `length` bytes at bank:address when they lie in the bank's upper half
// ($8000-$FFFF) without running past its end; no value otherwise.
std::optional<int32_t> BankRecordPc(uint8_t bank, uint16_t address, int length, bool largeRom);
// The header of species `id`: refused below $8000, for the list's end mark $FFFF and where the 64
// bytes would run past the bank.
std::optional<int32_t> SpeciesHeaderPc(uint16_t id, bool largeRom);
constexpr bool IsEditableSpecies(uint16_t id) {
  return id >= 0x8000 && id != 0xFFFF && id <= 0x10000 - kSpeciesHeaderSize;
}

// The weakness byte: the low digit is the damage multiplier, $80 added means "Kill, Don't Freeze", the
// whole byte $FF "Freeze, Don't Kill".
struct Weakness {
  uint8_t multiplier = 0;
  bool killDontFreeze = false;
  bool freezeDontKill = false;
  bool operator==(const Weakness&) const = default;
};
Weakness DecodeWeakness(uint8_t b);
uint8_t EncodeWeakness(const Weakness& w);

// The weapon rows of the weakness table. An image whose word at kExtendedWeaponListPc is
// kExtendedWeaponListMark has the 26-row table; the row index is the byte offset in both.
inline constexpr int32_t kExtendedWeaponListPc = 0x9802D;
inline constexpr uint16_t kExtendedWeaponListMark = 0xC3C1;
std::vector<std::string> WeaponRows(bool extended);

// Where a write went.
enum class SpeciesWrite {
  Ok,
  BadSpecies,  // the species id names no header that may be written
  BadPointer,  // the record would lie outside its bank
  Failed,      // the image could not be opened for writing or the record is not inside the file
};

// Reads and writes of the records on the open image (RomPath, RomBase). A read gives no value when
// the record lies outside its bank or the image cannot be read; bytes past the file's end read as 0.
std::optional<SpeciesHeaderBytes> ReadSpeciesHeader(const shell::ShellState& s, uint16_t id);
std::optional<std::string> ReadEnemyName(const shell::ShellState& s, uint16_t namePointer);  // Latin-1
std::optional<std::array<uint8_t, kEnemyDropCount>> ReadEnemyDrops(const shell::ShellState& s, uint16_t pointer);
// Byte `row` of a weakness table of `rowCount` rows; the whole table must lie in the bank.
std::optional<uint8_t> ReadWeaknessByte(const shell::ShellState& s, uint16_t pointer, int row, int rowCount);
bool ReadExtendedWeaponList(const shell::ShellState& s);

SpeciesWrite WriteSpeciesHeader(const shell::ShellState& s, uint16_t id, const SpeciesHeaderBytes& bytes);
SpeciesWrite WriteEnemyDrops(const shell::ShellState& s, uint16_t pointer,
                             const std::array<uint8_t, kEnemyDropCount>& drops);
SpeciesWrite WriteWeaknessByte(const shell::ShellState& s, uint16_t pointer, int row, int rowCount, uint8_t b);

// The DNA clipboard: the header box texts in kDnaOrder, copied unchanged. It starts empty and outlives
// the enemy editor, which is opened anew for every enemy.
struct DnaClipboard {
  std::array<std::string, kHeaderBoxCount> texts;
};

}  // namespace objects
