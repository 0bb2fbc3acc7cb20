#pragma once
// Lists in the image live inside one 32 KB bank; a list read or written past its bank's end would run
// into unrelated data of the next bank.
#include <cstdint>

namespace room {

// The first PC after the bank holding `pc` (LoROM and ExLoROM banks are both 32 KB, aligned).
constexpr int64_t BankEndPc(int64_t pc) {
  return (pc | 0x7FFF) + 1;
}
// True when `count` bytes at `pc` lie inside pc's bank.
constexpr bool FitsInBank(int64_t pc, int64_t count) {
  return pc >= 0 && count >= 0 && pc + count <= BankEndPc(pc);
}

}  // namespace room
