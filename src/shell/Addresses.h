#pragma once
// PC offsets, file positions and SNES addresses (LoROM, ExLoROM above 4 MB).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "shell/ShellState.h"

namespace shell {

// True when the image's game data is 4 MB or more plus one byte: length - RomBase >= $400000.
// Measured anew on every call, so header changes and expansion take effect at once.
bool IsLargeRom(const ShellState& s);
// The same rule for a known file length.
constexpr bool IsLargeRomLength(int64_t fileLength, int romBase) { return fileLength - romBase >= 0x400000; }

// A three-byte SNES pointer as the game stores it (low, high, bank) to a PC offset.
int32_t PointerToPc(uint8_t lo, uint8_t hi, uint8_t bank, bool largeRom);
int32_t PointerToPc(const ShellState& s, uint8_t lo, uint8_t hi, uint8_t bank);
// The scratch pointer PtrLo/PtrHi/PtrBank of the shell state.
int32_t PointerToPc(ShellState& s);

// A PC offset to its LoROM SNES address ($80:8000 is PC 0); above $3FFFFF the bank wraps to
// the ExLoROM banks $00-$7F when the caller keeps the last six hex digits.
constexpr uint32_t PcToSnes(uint32_t pc) { return (0x800000u + (pc / 0x8000u) * 0x10000u + (pc % 0x8000u) + 0x8000u) & 0xFFFFFFu; }

// Typed address text: fewer than 6 hex digits is a PC offset; six digits follow the LoROM/ExLoROM
// rules. Text that is not hexadecimal (empty, ".", pasted words) gives no value.
std::optional<int32_t> AddressTextToPc(ShellState& s, std::string_view text);
std::optional<int32_t> AddressTextToPc(std::string_view text, bool largeRom, ShellState* scratch = nullptr);

// The main window's converter box PPPPPP to SNES (LoROM only).
std::optional<uint32_t> PcToSnesText(std::string_view text);

// Parses fixed-width hex text as typed in the boxes; nullopt for anything that is not hex digits.
std::optional<uint32_t> ParseHex(std::string_view text);

// 0-15 for a hex digit of either case, -1 for any other character.
int HexDigitValue(char c);
// The value of the text's leading hex digits, at most maxDigits of them, as the old readers take a
// box or a data line: they stop at the first character that is not a digit, and no digit at all is 0.
uint32_t LeadingHexValue(std::string_view text, size_t maxDigits = 8);

}  // namespace shell
