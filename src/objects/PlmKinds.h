#pragma once
// The kind of a PLM type, found from the instruction words of its list in bank $84, and the patch of
// the one argument that follows the word for the upgrade, expansion and door kinds. The list is
// shared by every PLM of the type, so a patch changes the type across the whole game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/RomFile.h"

namespace objects {

enum class PLMKind : uint8_t { Standard = 0, Upgrade = 1, Expansion = 2, Door = 3, Scroll = 4, SaveStation = 5 };

// "Stnd", "Upgd", "Exps", "Door", "Scrl", "Save".
std::string_view PLMKindTag(PLMKind kind);
// Bytes of the argument after the instruction word: 2 upgrade and expansion, 1 door, 0 otherwise.
int PLMArgumentBytes(PLMKind kind);

// What the detection found for one type.
struct PLMKindFound {
  PLMKind Kind = PLMKind::Standard;
  uint16_t Word = 0;            // the instruction word that made the kind; 0 for a standard PLM
  uint16_t ListAddress = 0;     // bank-$84 address of the instruction list; 0 when the header was unusable
  int64_t ListPointerPc = -1;   // PC of the header's word that holds it, -1 with no list
  int64_t ArgumentPc = -1;      // PC of the argument (kinds 1-3), -1 otherwise
  uint16_t Argument = 0;        // its value: a word, or the door's hit-count byte
  std::string ArgumentText;     // HexPad(value, 4), or 2 digits for the door; empty without an argument
  // Upgrade kind only: the texts of PLMUpgradeLabel and PLMUpgradeInfoLabel(0).
  std::string UpgradeLabel, UpgradeInfoLabel;
  bool operator==(const PLMKindFound&) const = default;
};

// Reads the header at $84:type, then looks at the word starting at each of the list's first 256
// byte positions. A type or list address below $8000 (no ROM there in bank $84), a header or a word
// and its argument that would reach past the end of bank $84 or of the image: a standard PLM.
PLMKindFound DetectPLMKind(shell::RomFile& rom, uint16_t plmType);

// The PLM editor's kind frames as the dialog shows them: the kind found last, its tag, the three
// argument boxes and the upgrade labels. Boxes of kinds not found keep what they showed before.
struct PLMKindFrameState {
  PLMKindFound Found;
  std::string PLMKindTag = "Stnd";
  std::string PLMUpgFlag, PLMExpValue, PLMDoorHits;
  std::string PLMUpgradeLabel = "Item Bitflag    Suit";
  std::string PLMUpgradeInfoLabel = "Bitflag Sets $09A2 - $09A4";
  PLMKind VisibleFrame() const { return Found.Kind; }
};
// Detects the type's kind and fills the frame state from it.
void ShowPLMKind(PLMKindFrameState& frames, shell::RomFile& rom, uint16_t plmType);

// The value typed in the argument box of `kind`: hex, at most 2 digits for the door, 4 otherwise; an
// empty box is 0.
std::optional<uint16_t> PLMArgumentFromText(PLMKind kind, std::string_view text);

enum class PLMPatchStatus {
  Written,
  NoArgument,    // a kind without an argument (standard, scroll, save station): nothing to write
  TypeRefused,   // a type below $8000
  KindChanged,   // the image no longer shows the kind the dialog found: nothing written
  WriteFailed,   // the image refused the write (read-only, outside the file) or did not flush
};

// "Save PLM Instructions": detects the type anew and, when it still is `shownKind` with an argument,
// writes `value` (the low byte for a door) at the argument's place and nowhere else.
PLMPatchStatus SavePLMInstructions(shell::RomFile& rom, uint16_t plmType, PLMKind shownKind, uint16_t value);

}  // namespace objects
