/*
 * Turns the text typed in one converter box into the text for the other box, using the
 * LoROM/ExLoROM helpers of Addresses.
 */
#include "shell/AddressConverter.h"

#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace shell {

std::optional<std::string> SnesPcAddressChange(int changedBox, std::string_view snesText,
                                               std::string_view pcText, bool largeRom) {
  if (changedBox != kSnesBox && changedBox != kPcBox) return std::nullopt;
  const std::string_view typed = changedBox == kSnesBox ? snesText : pcText;
  if (typed.size() < 6) return std::nullopt;
  // Text that is not six hex digits (a "." or pasted words) converts to nothing.
  const auto value = typed.size() == 6 ? ParseHex(typed) : std::nullopt;
  if (!value) return std::string();
  if (changedBox == kSnesBox) {
    // Outside a large ROM, a SNES address must be $800000 or above and lie in the upper half of
    // its bank. For example, $8F8000 converts, while $0F8000 and $8F7FFF give empty text. In a
    // large ROM only the bank half is checked.
    const uint32_t limit = largeRom ? 0 : 0x800000;
    if (*value < limit || (*value & 0xFFFF) < 0x8000) return std::string();
    const auto pc = AddressTextToPc(typed, largeRom);
    if (!pc) return std::string();
    return HexPad(*pc, 6);
  }
  // PC offsets of $400000 or more are refused unless the ROM is large; in a large ROM the limit is
  // $800000.
  const uint32_t limit = largeRom ? 0x800000 : 0x400000;
  if (*value >= limit) return std::string();
  const auto snes = PcToSnesText(typed);
  if (!snes) return std::string();
  return HexPad(*snes, 6);
}

}  // namespace shell
