#pragma once
// One entry of the state list after the room header. Its length L is not stored in the image: the
// state list (mdb_state.txt) gives it for the entry's condition code.
//   L = 2: the default entry, Condition only; its state record follows it directly.
//   L >= 4: Condition, L - 4 parameter bytes, StatePtr (always the last two bytes).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace room {

struct RoomStateEntry {
  static constexpr uint16_t kDefaultCondition = 0xE5E6;

  uint16_t Condition = kDefaultCondition;  // bank-$8F address of the game's test routine
  std::vector<uint8_t> Param;              // the bytes between Condition and StatePtr
  std::optional<uint16_t> StatePtr;        // bank-$8F pointer to the RoomStateData; none when L = 2

  // Lengths 0, 1 and 3 cannot be walked: the walk would not advance or would take the state pointer
  // from inside the condition code.
  static constexpr bool IsValidLength(size_t length) { return length == 2 || length >= 4; }

  // `entry` holds exactly the entry's L bytes; nullopt for a length that is not valid.
  static std::optional<RoomStateEntry> Read(std::span<const uint8_t> entry);
  // Writes Length() bytes; false, and nothing written, when `out` is shorter.
  bool Write(std::span<uint8_t> out) const;
  std::vector<uint8_t> Bytes() const;

  size_t Length() const { return StatePtr ? Param.size() + 4 : 2; }
  bool IsDefault() const { return !StatePtr; }
  // PC of the state record: right after a default entry, else StatePtr in bank $8F.
  int32_t StateDataPc(int32_t entryPc) const;

  bool operator==(const RoomStateEntry&) const = default;
};

}  // namespace room
