/*
 * Finds a PLM type's kind by scanning the instruction list named by its bank $84 header for the
 * first known instruction word, and patches the argument after that word. Detection reads one
 * bounded block of the list in a single call, then examines the word starting at each byte
 * position. ShowPLMKind turns a detection into the dialog's frame texts. SavePLMInstructions
 * detects again before writing, so the write only goes where the shown kind's argument lies now.
 */
#include "objects/PlmKinds.h"

#include <algorithm>
#include <array>
#include <vector>

#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace objects {

namespace {

constexpr uint8_t kPlmBank = 0x84;
constexpr uint16_t kStandardWord = 0x86BC;
constexpr uint16_t kSkipWord = 0x86C1;
constexpr int kScanPositions = 256;

struct KindWord {
  uint16_t word;
  PLMKind kind;
};
// Each word appears once, and KindOfWord returns the kind of the first equal entry.
constexpr std::array<KindWord, 12> kKindWords{{
    {0x88B0, PLMKind::Upgrade},   {0x88F3, PLMKind::Upgrade},   {0x891A, PLMKind::Upgrade},
    {0x8941, PLMKind::Upgrade},   {0x8968, PLMKind::Expansion}, {0x8986, PLMKind::Expansion},
    {0x89A9, PLMKind::Expansion}, {0x89D2, PLMKind::Expansion}, {0x89FB, PLMKind::Expansion},
    {0x8A91, PLMKind::Door},      {0x8B55, PLMKind::Scroll},    {0x8CF1, PLMKind::SaveStation},
}};

std::optional<PLMKind> KindOfWord(uint16_t w) {
  for (const auto& k : kKindWords)
    if (k.word == w) return k.kind;
  return std::nullopt;
}

// The address's low and high bytes with bank $84 give the PC.
int64_t BankPc(uint16_t address) {
  return shell::PointerToPc(static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), kPlmBank, false);
}

// First PC past both bank $84 and the image.
int64_t ReadLimit(const shell::RomFile& rom) {
  const int64_t bankEnd = BankPc(0xFFFF) + 1;
  const int64_t imageEnd = rom.Length() - (rom.RomBase() - 1);
  return std::min(bankEnd, imageEnd);
}

}  // namespace

std::string_view PLMKindTag(PLMKind kind) {
  static constexpr std::array<std::string_view, 6> tags{"Stnd", "Upgd", "Exps", "Door", "Scrl", "Save"};
  // The array is indexed by the enum's value, so its order must match Standard = 0 through
  // SaveStation = 5.
  return tags[static_cast<size_t>(kind)];
}

int PLMArgumentBytes(PLMKind kind) {
  switch (kind) {
    case PLMKind::Upgrade:
    case PLMKind::Expansion: return 2;
    case PLMKind::Door: return 1;
    default: return 0;
  }
}

PLMKindFound DetectPLMKind(shell::RomFile& rom, uint16_t plmType) {
  PLMKindFound found;
  // Every early return gives the default record: Standard, with no list (ListPointerPc -1) and no
  // argument.
  if (plmType < 0x8000) return found;
  const int64_t limit = ReadLimit(rom);
  const int64_t headerPc = BankPc(plmType);
  // The header's list pointer is its word at offset 2, so four header bytes must lie before the
  // limit.
  if (headerPc + 4 > limit) return found;
  const uint16_t list = rom.ReadWord(headerPc + 2);
  if (list < 0x8000) return found;
  found.ListAddress = list;
  found.ListPointerPc = headerPc + 2;

  // The scan looks at words up to position 255 and an argument two bytes past it; nothing beyond the
  // bank or the image is read.
  const int64_t listPc = BankPc(list);
  // 259 bytes cover the last position 255: its word takes bytes 255-256 and a two-byte argument
  // 257-258. A list starting at or past the limit gives 0 bytes, and the scan then reads nothing.
  const int64_t avail = std::clamp<int64_t>(limit - listPc, 0, kScanPositions + 3);
  std::vector<uint8_t> bytes(static_cast<size_t>(avail));
  rom.Read(listPc, bytes);
  const auto wordAt = [&](int64_t i) { return static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)); };

  // The scan moves one byte at a time, so words are also read at odd offsets inside other words.
  for (int64_t i = 0; i < kScanPositions; ++i) {
    if (i + 2 > avail) break;  // the list runs out at the end of the bank or the image
    const uint16_t w = wordAt(i);
    // A standard word ends the scan as Standard, but the list address found above is kept.
    if (w == kStandardWord) return found;
    if (w == kSkipWord) {
      // Together with the loop's step this moves two bytes, so the skip word's second byte is not
      // read as the start of a word.
      ++i;
      continue;
    }
    const auto kind = KindOfWord(w);
    if (!kind) continue;
    const int argBytes = PLMArgumentBytes(*kind);
    // A known word whose argument would run past the bytes read ends the scan as Standard instead
    // of trying later positions.
    if (i + 2 + argBytes > avail) break;  // an argument cut off by the end is no argument
    found.Kind = *kind;
    found.Word = w;
    if (argBytes > 0) {
      found.ArgumentPc = listPc + i + 2;
      // A door's argument is the single hit-count byte after the word; upgrade and expansion
      // arguments are little-endian words.
      found.Argument = argBytes == 2 ? wordAt(i + 2) : bytes[i + 2];
      found.ArgumentText = shell::HexPad(found.Argument, argBytes * 2);
    }
    if (*kind == PLMKind::Upgrade) {
      found.UpgradeLabel = w == 0x88B0   ? "Item Bitflag    Beam"
                           : w == 0x88F3 ? "Item Bitflag    Suit"
                                         : "Item Bitflag    HUD";
      found.UpgradeInfoLabel = w == 0x88B0 ? "Bitflag Sets $09A6 - $09A8" : "Bitflag Sets $09A2 - $09A4";
    }
    return found;
  }
  // No known word in the first 256 positions leaves the type Standard, with its list address still
  // recorded.
  return found;
}

void ShowPLMKind(PLMKindFrameState& frames, shell::RomFile& rom, uint16_t plmType) {
  frames.Found = DetectPLMKind(rom, plmType);
  frames.PLMKindTag = std::string(PLMKindTag(frames.Found.Kind));
  // Only the boxes of the found kind get new text; the others keep what they showed before.
  switch (frames.Found.Kind) {
    case PLMKind::Upgrade:
      frames.PLMUpgFlag = frames.Found.ArgumentText;
      frames.PLMUpgradeLabel = frames.Found.UpgradeLabel;
      frames.PLMUpgradeInfoLabel = frames.Found.UpgradeInfoLabel;
      break;
    case PLMKind::Expansion: frames.PLMExpValue = frames.Found.ArgumentText; break;
    case PLMKind::Door: frames.PLMDoorHits = frames.Found.ArgumentText; break;
    default: break;
  }
}

std::optional<uint16_t> PLMArgumentFromText(PLMKind kind, std::string_view text) {
  const int bytes = PLMArgumentBytes(kind);
  // A door takes at most 2 digits and upgrade or expansion at most 4, so "1FF" for a door is
  // refused.
  if (bytes == 0 || text.size() > static_cast<size_t>(bytes * 2)) return std::nullopt;
  if (text.empty()) return uint16_t{0};  // an emptied box writes 0, as an empty hex value reads
  const auto v = shell::ParseHex(text);
  if (!v) return std::nullopt;
  return static_cast<uint16_t>(*v);
}

PLMPatchStatus SavePLMInstructions(shell::RomFile& rom, uint16_t plmType, PLMKind shownKind, uint16_t value) {
  if (plmType < 0x8000) return PLMPatchStatus::TypeRefused;
  if (PLMArgumentBytes(shownKind) == 0) return PLMPatchStatus::NoArgument;
  // Found anew, so the write lands only on the argument of the word the dialog showed.
  const PLMKindFound now = DetectPLMKind(rom, plmType);
  // Any change of kind, or a lost argument, since the dialog's detection stops the write.
  if (now.Kind != shownKind || now.ArgumentPc < 0) return PLMPatchStatus::KindChanged;
  const bool ok = PLMArgumentBytes(shownKind) == 2
                      ? rom.WriteWord(now.ArgumentPc, value)
                      : rom.WriteByte(now.ArgumentPc, static_cast<uint8_t>(value));
  // The write and the flush must both succeed for Written.
  if (!ok || !rom.Flush()) return PLMPatchStatus::WriteFailed;
  return PLMPatchStatus::Written;
}

}  // namespace objects
