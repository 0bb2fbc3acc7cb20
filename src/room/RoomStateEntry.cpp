/*
 * Converts one state-list entry between its stored bytes and the struct; Length() sets the size in
 * both directions, and StateDataPc finds where the entry's state record lies.
 */
#include "room/RoomStateEntry.h"

#include "room/LittleEndian.h"
#include "shell/Addresses.h"

namespace room {

std::optional<RoomStateEntry> RoomStateEntry::Read(std::span<const uint8_t> b) {
  if (!IsValidLength(b.size())) return std::nullopt;
  RoomStateEntry e;
  e.Condition = le::U16(b, 0);
  if (b.size() >= 4) {
    // Parameters are whatever lies between the condition word and the last two bytes, so there are
    // none when L = 4.
    e.Param.assign(b.begin() + 2, b.end() - 2);
    e.StatePtr = le::U16(b, b.size() - 2);
  }
  return e;
}

bool RoomStateEntry::Write(std::span<uint8_t> b) const {
  const size_t n = Length();
  if (b.size() < n) return false;
  le::Put16(b, 0, Condition);
  if (StatePtr) {
    for (size_t i = 0; i < Param.size(); ++i) b[2 + i] = Param[i];
    le::Put16(b, n - 2, *StatePtr);
  }
  return true;
}

std::vector<uint8_t> RoomStateEntry::Bytes() const {
  std::vector<uint8_t> v(Length());
  Write(v);
  return v;
}

int32_t RoomStateEntry::StateDataPc(int32_t entryPc) const {
  if (!StatePtr) return entryPc + 2;
  return shell::PointerToPc(static_cast<uint8_t>(*StatePtr), static_cast<uint8_t>(*StatePtr >> 8), 0x8F,
                            false);
}

}  // namespace room
