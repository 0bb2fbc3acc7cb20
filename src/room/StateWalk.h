#pragma once
// The walk over the state entries that follow a room header: codes are looked up in the state list
// for their entry length, counted into occurrences, and the walk ends after the default entry (the
// entry of length 2). Bad data stops it with a failure instead of looping or reading outside the
// header's bank.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "room/RoomStateEntry.h"
#include "room/StateList.h"

namespace shell {
class RomFile;
}

namespace room {

struct WalkedState {
  int32_t Pc = 0;              // PC of the entry
  RoomStateEntry Entry;        // its code, parameter bytes and state pointer
  size_t ListIndex = 0;        // the state-list item that gave its length
  std::string Text;            // that item's entry text
  uint16_t Occurrence = 1;     // n-th entry with this code, from 1
  int32_t StateDataPc = 0;     // PC of its RoomStateData
  std::array<uint8_t, 4> E{};  // the four bytes after Condition when L > 4, else all 0

  // The state list's item for this entry: the entry text, a space and the occurrence ("... 2").
  std::string ItemText() const { return Text + " " + std::to_string(Occurrence); }
  std::string CodeText() const { return StateCodeText(Entry.Condition); }
};

enum class StateWalkFailure {
  None,
  UnknownCode,     // a code that is not in the state list
  BadEntryLength,  // the list gives the code a length of 0, 1 or 3
  PastBankEnd,     // the header, an entry or the default state record runs past the end of its bank
  NoTerminator,    // no default entry within kMaxStateEntries entries
};

struct StateWalkResult {
  static constexpr size_t kMaxStateEntries = 256;

  std::vector<WalkedState> States;  // in list order; on a failure, those read before it
  StateWalkFailure Failure = StateWalkFailure::None;
  int32_t FailurePc = 0;     // PC of the entry the walk stopped at
  uint16_t FailureCode = 0;  // its condition code

  bool Ok() const { return Failure == StateWalkFailure::None; }
  // The entry with this code and occurrence; nullptr when the room has no such state.
  const WalkedState* Find(uint16_t code, uint16_t occurrence) const;
};

// Reads `out.size()` bytes at a PC offset; bytes outside the image read as 0.
using PcReader = std::function<void(int64_t pc, std::span<uint8_t> out)>;

StateWalkResult WalkStates(const PcReader& read, int32_t headerPc, const StateList& states);
StateWalkResult WalkStates(shell::RomFile& rom, int32_t headerPc, const StateList& states);
// Over an image held in memory, indexed by PC offset (no copier header).
StateWalkResult WalkStates(std::span<const uint8_t> image, int32_t headerPc, const StateList& states);

}  // namespace room
