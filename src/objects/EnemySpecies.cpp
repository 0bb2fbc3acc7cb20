/*
 * Maps the enemy editor's header boxes onto the 64-byte species header and reads and writes
 * species records through bank-checked PC offsets. kSpeciesHeaderBoxes gives each box's offset and
 * width. SpeciesHeaderToTexts and SpeciesHeaderFromTexts convert between those bytes and the box
 * texts. BankRecordPc gates every read and write, so a record starting below $8000 or running past
 * $FFFF is refused. Each read opens the image for that call alone, and each write is one ranged
 * image write.
 */
#include "objects/EnemySpecies.h"

#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace objects {

// Offsets run without gaps: each is the previous offset plus its width, and the last two-byte box
// ends at byte 64.
const std::array<SpeciesHeaderBox, kHeaderBoxCount> kSpeciesHeaderBoxes = {{
    {"EnemyGFXSize1", "GFX Size", 0, 2},
    {"EnemyPalette1", "Enemy Palette Pointer", 2, 2},
    {"EnemyEnergy1", "Energy", 4, 2},
    {"EnemyDamage1", "Damage", 6, 2},
    {"EnemyWidth1", "Width", 8, 2},
    {"EnemyHeight1", "Height", 10, 2},
    {"EnemyBank1", "AI Bank", 12, 1},
    {"EnemyHurt1", "Hurt Flash", 13, 1},
    {"EnemySound1", "Sound", 14, 2},
    {"EnemyUnusedPointer1(0)", "Boss Value", 16, 2},
    {"EnemyInitAI1", "Initiation AI", 18, 2},
    {"EnemyParts1", "Possessors", 20, 2},
    {"EnemyUnusedPointer1(1)", "$0016, X", 22, 2},
    {"EnemyMainAI1", "Main AI", 24, 2},
    {"EnemyGrappleAI1", "Grapple AI", 26, 2},
    {"EnemyHurtAI1", "Hurt AI", 28, 2},
    {"EnemyFrozenAI1", "Frozen AI", 30, 2},
    {"EnemyXRayAI1", "X-Ray AI", 32, 2},
    {"EnemyDeath1", "Death", 34, 2},
    {"EnemyUnusedPointer1(2)", "$0024, X", 36, 2},
    {"EnemyUnusedPointer1(3)", "$0026, X", 38, 2},
    {"EnemyPBAI1", "PB AI", 40, 2},
    {"EnemyUnusedPointer1(4)", "$002A, X", 42, 2},
    {"EnemyUnusedPointer1(5)", "$002C, X", 44, 2},
    {"EnemyUnusedPointer1(6)", "$002E, X", 46, 2},
    {"EnemyTouchAI1", "Touch AI", 48, 2},
    {"EnemyShotAI1", "Shot AI", 50, 2},
    {"EnemyUnusedPointer1(7)", "$0034, X", 52, 2},
    {"EnemyGFX1", "Enemy Graphics Pointer", 54, 3},
    {"EnemyLayer1", "Layer Priority", 57, 1},
    {"EnemyDrops1", "Drops Pointer", 58, 2},
    {"EnemyWeak1", "Weakness Pointer", 60, 2},
    {"EnemyName1", "Name Pointer", 62, 2},
}};

// AI bank, name pointer, energy, damage, sound, death, width, height, hurt flash, layer priority, the
// initiation, main, shot, hurt, touch, PB, grapple, X-ray and frozen AI, the eight extra words, graphics
// pointer, GFX size, possessors, drops, palette and weakness pointers.
const std::array<uint8_t, kHeaderBoxCount> kDnaOrder = {6,  32, 2,  3,  8,  18, 4,  5,  7,  29, 10,
                                                        13, 26, 15, 25, 21, 14, 17, 16, 9,  12, 19,
                                                        20, 22, 23, 24, 27, 28, 0,  11, 30, 1,  31};

namespace {

uint32_t LeadingHex(std::string_view t) {
  return shell::LeadingHexValue(t);
}

// Pads with zeros, then keeps the last `digits` characters: "1A" at 4 gives "001A", and "12345" at
// 4 gives "2345".
std::string Padded(std::string_view text, int digits) {
  std::string t = std::string(static_cast<size_t>(digits), '0') + std::string(text);
  return t.substr(t.size() - static_cast<size_t>(digits));
}

bool LargeRom(const shell::ShellState& s) { return shell::IsLargeRom(s); }

std::optional<shell::RomFile> OpenImage(const shell::ShellState& s, shell::RomFile::Mode mode) {
  if (s.RomPath.empty()) return std::nullopt;
  return shell::RomFile::Open(s.RomPath, s.RomBase, mode);
}

SpeciesWrite WriteAt(const shell::ShellState& s, int32_t pc, std::span<const uint8_t> bytes) {
  return shell::WriteImageRanges(s.RomPath, s.RomBase, {{pc, bytes}}) ? SpeciesWrite::Ok : SpeciesWrite::Failed;
}

}  // namespace

// Pairs are read most significant first; e.g. "1A2B" at 4 gives $1A2B, while "1Z2B" gives $012B
// because the pair "1Z" reads only up to the Z.
uint32_t PaddedBoxValue(std::string_view text, int digits) {
  const std::string t = Padded(text, digits);
  uint32_t v = 0;
  for (int i = 0; i < digits; i += 2) v = v * 256 + LeadingHex(std::string_view(t).substr(static_cast<size_t>(i), 2));
  return v;
}

SpeciesHeaderTexts SpeciesHeaderToTexts(const SpeciesHeaderBytes& b) {
  SpeciesHeaderTexts texts;
  for (size_t i = 0; i < kSpeciesHeaderBoxes.size(); ++i) {
    const SpeciesHeaderBox& box = kSpeciesHeaderBoxes[i];
    std::string t;
    // Bytes are printed from the box's last byte down, so the stored $2B, $1A shows as "1A2B".
    for (int k = box.bytes - 1; k >= 0; --k) t += shell::HexPad(b[box.offset + static_cast<size_t>(k)], 2);
    texts[i] = t;
  }
  return texts;
}

SpeciesHeaderBytes SpeciesHeaderFromTexts(const SpeciesHeaderTexts& texts) {
  SpeciesHeaderBytes b{};
  for (size_t i = 0; i < kSpeciesHeaderBoxes.size(); ++i) {
    const SpeciesHeaderBox& box = kSpeciesHeaderBoxes[i];
    const uint32_t v = PaddedBoxValue(texts[i], box.bytes * 2);
    // Byte k takes bits 8k to 8k+7, so the low byte lands at the box's offset.
    for (int k = 0; k < box.bytes; ++k) b[box.offset + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
  }
  return b;
}

std::optional<uint16_t> PointerBoxValue(std::string_view text) {
  // Only four characters pass, so "800" and "08000" give no value even though they are hex.
  if (text.size() != 4) return std::nullopt;
  const auto v = shell::ParseHex(text);
  if (!v) return std::nullopt;
  return static_cast<uint16_t>(*v);
}

std::optional<int32_t> BankRecordPc(uint8_t bank, uint16_t address, int length, bool largeRom) {
  // The record must start at $8000 or above and end by $10000: with length 64, $FFC0 is accepted
  // and $FFC1 is refused. A length of 0 is refused too.
  if (length <= 0 || address < 0x8000 || int32_t{address} + length > 0x10000) return std::nullopt;
  return shell::PointerToPc(static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), bank, largeRom);
}

std::optional<int32_t> SpeciesHeaderPc(uint16_t id, bool largeRom) {
  // IsEditableSpecies already rejects ids above $FFC0, where the 64 bytes would no longer fit in
  // the bank.
  if (!IsEditableSpecies(id)) return std::nullopt;
  return BankRecordPc(kSpeciesHeaderBank, id, kSpeciesHeaderSize, largeRom);
}

Weakness DecodeWeakness(uint8_t b) {
  Weakness w;
  // The flag needs the high nibble to be exactly 8: $8A is Kill, Don't Freeze with multiplier 10,
  // but $9A sets neither flag.
  w.multiplier = b & 0x0F;
  w.killDontFreeze = (b >> 4) == 0x8;
  // $FF overrides the nibble reading, giving multiplier 0 and Freeze, Don't Kill, while
  // killDontFreeze stays false.
  if (b == 0xFF) {
    w.multiplier = 0;
    w.freezeDontKill = true;
  }
  return w;
}

uint8_t EncodeWeakness(const Weakness& w) {
  uint8_t b = w.multiplier & 0x0F;
  if (w.killDontFreeze) b = static_cast<uint8_t>(b + 0x80);
  // Freeze, Don't Kill replaces everything else, so decoding $FF and encoding it again gives $FF
  // back.
  if (w.freezeDontKill) b = 0xFF;
  return b;
}

std::vector<std::string> WeaponRows(bool extended) {
  std::vector<std::string> rows = {"Power Beam",       "Wave Beam",         "Ice Beam",
                                   "Wave / Ice",       "Spazer Beam",       "Wave / Spazer",
                                   "Ice / Spazer",     "Wave / Ice / Spazer", "Plasma Beam",
                                   "Wave / Plasma",    "Ice / Plasma",      "Wave / Ice / Plasma",
                                   "Missiles",         "Super Missiles",    "Bombs",
                                   "Power Bombs",      "Speedbooster",      "Shinespark",
                                   "Screw Attack",     "Charged / Hyper",   "Charged Spin Attack",
                                   "Unused"};
  if (!extended) return rows;
  // The four missile and bomb rows move to the end; the spazer and plasma mixes take their places.
  std::vector<std::string> moved(rows.begin() + 12, rows.begin() + 16);
  rows.erase(rows.begin() + 12, rows.begin() + 16);
  rows.insert(rows.begin() + 12, {"Spazer / Plasma", "Wave / Spazer / Plasma", "Ice / Spazer / Plasma",
                                  "Wave / Ice / Spazer / Plasma"});
  // Missiles then sits at row 22 and Power Bombs at row 25, after Unused at row 21.
  rows.insert(rows.end(), moved.begin(), moved.end());
  return rows;
}

std::optional<SpeciesHeaderBytes> ReadSpeciesHeader(const shell::ShellState& s, uint16_t id) {
  const auto pc = SpeciesHeaderPc(id, LargeRom(s));
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  if (!pc || !rom) return std::nullopt;
  SpeciesHeaderBytes b{};
  rom->Read(*pc, b);
  return b;
}

std::optional<std::string> ReadEnemyName(const shell::ShellState& s, uint16_t namePointer) {
  const auto pc = BankRecordPc(kSpeciesDataBank, namePointer, kEnemyNameSize, LargeRom(s));
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  if (!pc || !rom) return std::nullopt;
  const std::vector<uint8_t> bytes = rom->Read(*pc, kEnemyNameSize);
  // The ten bytes become characters one for one, with nothing trimmed.
  return std::string(bytes.begin(), bytes.end());
}

std::optional<std::array<uint8_t, kEnemyDropCount>> ReadEnemyDrops(const shell::ShellState& s, uint16_t pointer) {
  const auto pc = BankRecordPc(kSpeciesDataBank, pointer, kEnemyDropCount, LargeRom(s));
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  if (!pc || !rom) return std::nullopt;
  std::array<uint8_t, kEnemyDropCount> d{};
  rom->Read(*pc, d);
  return d;
}

std::optional<uint8_t> ReadWeaknessByte(const shell::ShellState& s, uint16_t pointer, int row, int rowCount) {
  // The row is checked before the image is opened, and the whole table of rowCount bytes, not just
  // the one byte, must lie in the bank.
  if (row < 0 || row >= rowCount) return std::nullopt;
  const auto pc = BankRecordPc(kSpeciesDataBank, pointer, rowCount, LargeRom(s));
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  if (!pc || !rom) return std::nullopt;
  return rom->ReadByte(*pc + row);
}

bool ReadExtendedWeaponList(const shell::ShellState& s) {
  auto rom = OpenImage(s, shell::RomFile::Mode::Read);
  // When no image can be opened, the standard 22-row list is used.
  return rom && rom->ReadWord(kExtendedWeaponListPc) == kExtendedWeaponListMark;
}

SpeciesWrite WriteSpeciesHeader(const shell::ShellState& s, uint16_t id, const SpeciesHeaderBytes& bytes) {
  const auto pc = SpeciesHeaderPc(id, LargeRom(s));
  // The header's address is the species id itself, so a bad location is reported as BadSpecies.
  if (!pc) return SpeciesWrite::BadSpecies;
  return WriteAt(s, *pc, bytes);
}

SpeciesWrite WriteEnemyDrops(const shell::ShellState& s, uint16_t pointer,
                             const std::array<uint8_t, kEnemyDropCount>& drops) {
  const auto pc = BankRecordPc(kSpeciesDataBank, pointer, kEnemyDropCount, LargeRom(s));
  if (!pc) return SpeciesWrite::BadPointer;
  return WriteAt(s, *pc, drops);
}

SpeciesWrite WriteWeaknessByte(const shell::ShellState& s, uint16_t pointer, int row, int rowCount, uint8_t b) {
  const auto pc = BankRecordPc(kSpeciesDataBank, pointer, rowCount, LargeRom(s));
  // A row outside the table also gives BadPointer, and nothing is written.
  if (!pc || row < 0 || row >= rowCount) return SpeciesWrite::BadPointer;
  const uint8_t one[1] = {b};
  // Only the row's one byte is written; the rest of the table is left as it is.
  return WriteAt(s, *pc + row, one);
}

}  // namespace objects
