/*
 * Walks the state entries that follow a room header, one entry per loop pass. Each pass reads the
 * two-byte little-endian code and looks it up in the state list for the entry length. It then
 * reads the entry, stores it with its occurrence count, and returns after the first entry of
 * length 2. All reads go through a PcReader, so the same walk serves a ROM file and an in-memory
 * image. Every failure returns the entries collected so far, together with the failure kind, PC
 * and code.
 */
#include "room/StateWalk.h"

#include <algorithm>
#include <map>

#include "room/RoomHeader.h"
#include "room/RoomStateData.h"
#include "shell/RomFile.h"

namespace room {

const WalkedState* StateWalkResult::Find(uint16_t code, uint16_t occurrence) const {
  for (const auto& s : States) {
    if (s.Entry.Condition == code && s.Occurrence == occurrence) return &s;
  }
  return nullptr;
}

StateWalkResult WalkStates(const PcReader& read, int32_t headerPc, const StateList& states) {
  StateWalkResult r;
  // Records the failure in r and returns a copy of it, so each early exit keeps the states already
  // pushed.
  auto fail = [&r](StateWalkFailure f, int32_t pc, uint16_t code) {
    r.Failure = f;
    r.FailurePc = pc;
    r.FailureCode = code;
    return r;
  };
  if (headerPc < 0) return fail(StateWalkFailure::PastBankEnd, headerPc, 0);
  // Every entry lies in the header's own bank; the game reads them with 16-bit addresses.
  const int64_t bankEnd = (int64_t{headerPc} / 0x8000 + 1) * 0x8000;
  int64_t pc = int64_t{headerPc} + RoomHeader::kSize;
  if (pc > bankEnd) return fail(StateWalkFailure::PastBankEnd, headerPc, 0);

  std::map<uint16_t, uint16_t> occurrences;
  for (size_t n = 0; n < StateWalkResult::kMaxStateEntries; ++n) {
    const auto at = static_cast<int32_t>(pc);
    if (pc + 2 > bankEnd) return fail(StateWalkFailure::PastBankEnd, at, 0);
    uint8_t codeBytes[2];
    read(pc, codeBytes);
    const auto code = static_cast<uint16_t>(codeBytes[0] | codeBytes[1] << 8);
    const auto index = states.Find(code);
    if (!index) return fail(StateWalkFailure::UnknownCode, at, code);
    const StateCode& item = states.Items()[*index];
    if (item.Length < 0 || !RoomStateEntry::IsValidLength(static_cast<size_t>(item.Length))) {
      return fail(StateWalkFailure::BadEntryLength, at, code);
    }
    const auto length = static_cast<size_t>(item.Length);
    const bool isDefault = length == 2;
    // The default entry's state record follows it and must not cross the bank end either.
    const int64_t end = pc + static_cast<int64_t>(isDefault ? length + RoomStateData::kSize : length);
    if (end > bankEnd) return fail(StateWalkFailure::PastBankEnd, at, code);

    std::vector<uint8_t> bytes(length);
    read(pc, bytes);
    WalkedState s;
    s.Pc = at;
    s.Entry = *RoomStateEntry::Read(bytes);
    s.ListIndex = *index;
    s.Text = item.Text;
    // Counts per code across the walk, so a second E612 entry gets Occurrence 2.
    // StateWalkResult::Find relies on this numbering.
    s.Occurrence = ++occurrences[code];
    s.StateDataPc = s.Entry.StateDataPc(at);
    // The four bytes after the code are kept only for entries longer than 4 bytes; shorter entries
    // leave E all zero.
    if (length > 4) read(pc + 2, s.E);
    r.States.push_back(std::move(s));
    if (isDefault) return r;
    pc += static_cast<int64_t>(length);
  }
  // Reached only after kMaxStateEntries entries were read without one of length 2. This bounds the
  // walk on data that never ends.
  return fail(StateWalkFailure::NoTerminator, static_cast<int32_t>(pc), 0);
}

StateWalkResult WalkStates(shell::RomFile& rom, int32_t headerPc, const StateList& states) {
  return WalkStates([&rom](int64_t pc, std::span<uint8_t> out) { rom.Read(pc, out); }, headerPc, states);
}

StateWalkResult WalkStates(std::span<const uint8_t> image, int32_t headerPc, const StateList& states) {
  return WalkStates(
      [image](int64_t pc, std::span<uint8_t> out) {
        for (size_t i = 0; i < out.size(); ++i) {
          const int64_t p = pc + static_cast<int64_t>(i);
          out[i] = p >= 0 && p < static_cast<int64_t>(image.size()) ? image[static_cast<size_t>(p)] : 0;
        }
      },
      headerPc, states);
}

}  // namespace room
