#pragma once
// Fixed-size records read from and written to the image at a PC offset.
#include <array>
#include <cstdint>

#include "shell/RomFile.h"

namespace room {

// Bytes past the end of the image read as 0, as every image read does.
template <class Record>
Record ReadRecord(shell::RomFile& rom, int64_t pc) {
  std::array<uint8_t, Record::kSize> b{};
  rom.Read(pc, b);
  return Record::Read(b);
}

// Refused (false) when the file is read-only or the record would not lie inside it.
template <class Record>
bool WriteRecord(shell::RomFile& rom, int64_t pc, const Record& r) {
  return rom.Write(pc, r.Bytes());
}

}  // namespace room
