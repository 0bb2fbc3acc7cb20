#pragma once
// The level-data pointers of an image may be stored scrambled (bit 2 of its byte at PC 0): each byte
// of the 24-bit pointer is mixed with a 16-byte table, T0-T2 first addends, T3-T5 first subtrahends,
// T6-T8 exclusive-or masks, T9-T11 second addends, T12-T14 second subtrahends (one of each triple per
// byte: low, high, bank) and T15 a final mask for all three. This hides the pointers from casual
// reading; it protects nothing.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace shell {
struct ShellState;
}

namespace room {

using ScrambleTable = std::array<uint8_t, 16>;

// The table of an image that brings none of its own.
inline constexpr ScrambleTable kBuiltInScrambleTable = {0x3A, 0x91, 0x5C, 0x17, 0xE4, 0x28, 0xA5, 0x6B,
                                                        0xD2, 0x4F, 0x83, 0x1E, 0x72, 0xC9, 0x0D, 0xB6};

inline constexpr uint8_t kScrambledPointersFlag = 0x04;

// Both work on the low 24 bits; the top byte of the argument is dropped.
uint32_t ScrambleLevelPointer(const ScrambleTable& t, uint32_t plain);
uint32_t UnscrambleLevelPointer(const ScrambleTable& t, uint32_t scrambled);

// The table file of an image: Files/Custom/<ROM base name>/Data/Encryption.vqx, nowhere else.
std::filesystem::path LevelKeyTablePath(const shell::ShellState& s);

struct LevelKeyTable {
  ScrambleTable Table = kBuiltInScrambleTable;
  bool FromFile = false;
  std::string LogLine;  // a table file that was there but not used says why; empty otherwise
};

// The image's own table when its file holds at least 16 bytes (only the first 16 count); the built-in
// table when there is no file or it is empty (silently) or shorter or unreadable (with a log line:
// guessing the missing entries would read every pointer wrong).
LevelKeyTable ReadLevelKeyTable(const shell::ShellState& s);

}  // namespace room
