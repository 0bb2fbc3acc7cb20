/*
 * Converts between SNES three-byte addresses, PC offsets and the hex text typed in boxes.
 * PointerToPc does the LoROM/ExLoROM arithmetic. AddressTextToPc decides from the length and value
 * of the text whether it is already a PC offset or a SNES address. The hex parsers underneath
 * either reject non-digit characters or stop at the first one.
 */
#include "shell/Addresses.h"

#include <system_error>

namespace shell {

bool IsLargeRom(const ShellState& s) {
  std::error_code ec;
  const auto len = std::filesystem::file_size(s.RomPath, ec);
  // A ROM whose file size cannot be read counts as not large.
  if (ec) return false;
  return IsLargeRomLength(static_cast<int64_t>(len), s.RomBase);
}

int32_t PointerToPc(uint8_t lo, uint8_t hi, uint8_t bank, bool largeRom) {
  int32_t address = hi * 256 + lo;
  // An address in the lower half of a bank is taken as its mirror in the upper half.
  if (address < 0x8000) address += 0x8000;
  int32_t extra = 0;
  int32_t b = bank;
  if (b >= 0x80) {
    b -= 0x80;
  } else if (largeRom) {
    extra = 0x400000;
  }
  // Example: bank $8F, hi $80, lo $00 gives $0F * $8000 = $78000. Bank $0F in a large ROM gives
  // $478000.
  return b * 0x8000 + address - 0x8000 + extra;
}

int32_t PointerToPc(const ShellState& s, uint8_t lo, uint8_t hi, uint8_t bank) {
  return PointerToPc(lo, hi, bank, IsLargeRom(s));
}

int32_t PointerToPc(ShellState& s) { return PointerToPc(s, s.PtrLo, s.PtrHi, s.PtrBank); }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<uint32_t> ParseHex(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : text) {
    const int d = HexDigitValue(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

uint32_t LeadingHexValue(std::string_view text, size_t maxDigits) {
  uint32_t v = 0;
  for (size_t i = 0; i < text.size() && i < maxDigits; ++i) {
    const int d = HexDigitValue(text[i]);
    if (d < 0) break;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

std::optional<int32_t> AddressTextToPc(std::string_view text, bool largeRom, ShellState* scratch) {
  auto v = ParseHex(text);
  if (!v) return std::nullopt;
  if (text.size() < 6) return static_cast<int32_t>(*v);
  if (text.size() > 6) return std::nullopt;
  // Six digits below $800000 are taken as a PC offset. The exception is a large ROM where the low
  // word is $8000 or more: that is read as an ExLoROM address in banks $00-$7F.
  if (*v < 0x800000 && (!largeRom || (*v & 0xFFFF) < 0x8000)) return static_cast<int32_t>(*v);
  const auto bank = static_cast<uint8_t>(*v >> 16), hi = static_cast<uint8_t>(*v >> 8),
             lo = static_cast<uint8_t>(*v);
  if (scratch) {
    scratch->PtrBank = bank;
    scratch->PtrHi = hi;
    scratch->PtrLo = lo;
  }
  return PointerToPc(lo, hi, bank, largeRom);
}

std::optional<int32_t> AddressTextToPc(ShellState& s, std::string_view text) {
  return AddressTextToPc(text, IsLargeRom(s), &s);
}

std::optional<uint32_t> PcToSnesText(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  auto v = ParseHex(text);
  if (!v) return std::nullopt;
  const uint32_t hh = *v >> 16, llll = *v & 0xFFFF;
  // Example: PC text 012345 gives hh $01 and llll $2345, so $800000 + $20000 + $2345 + $8000 =
  // $82A345.
  return (0x800000u + hh * 0x20000u + llll + 0x8000u) | 0x8000u;
}

}  // namespace shell
