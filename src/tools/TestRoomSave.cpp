/*
 * Fills slot 0 of a save-RAM template for the test room and lists the single-byte option writes
 * for the image copy. FillTestRoomSave puts the settings' fields at fixed slot offsets, then the
 * start state's event or boss byte, then the listed events ORed in. Last it writes SlotChecksum
 * and its complement, each twice. The checksum must be computed after every slot write, since it
 * covers those bytes.
 */
#include "tools/TestRoomSave.h"

namespace tools {

namespace {

void PutWord(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Reinterprets the bits: -1 becomes $FFFF.
uint16_t U(int16_t v) { return static_cast<uint16_t>(v); }

// The event's byte inside slot 0, or nothing for an event with no bit there.
std::optional<size_t> EventByte(int event) {
  if (!EventHasBit(event)) return std::nullopt;
  // Event 10 lands in byte $70 + 1 = $71, at bit 10 % 8 = 2.
  return kEventBytes + static_cast<size_t>(event) / 8;
}

}  // namespace

std::vector<OptionByte> TestRoomOptionPatches(const TestRoomSettings& settings) {
  std::vector<OptionByte> out;
  // Any nonzero field turns an option on.
  if (settings.Fields[kFieldInvulnerable] != 0) {
    for (int64_t pc : {0x85DF1, 0x86889, 0x86AEA, 0x875F3}) out.push_back({pc, 0xA9});
  }
  if (settings.Fields[kFieldRevealMaps] != 0) {
    for (int64_t pc : {0x82AAC, 0x82AD3, 0x82B10}) out.push_back({pc, 0x80});
    out.push_back({0x11ECA, 0x00});
  }
  return out;
}

uint16_t SlotChecksum(std::span<const uint8_t> saveRam) {
  uint32_t sum = 0;
  // Sums little-endian words from $10 up to the slot's end, or to the buffer's end if that comes
  // first. The sum is truncated to 16 bits.
  for (size_t at = kSlotStart; at + 1 < kSlotStart + kSlotSize && at + 1 < saveRam.size(); at += 2)
    sum += static_cast<uint32_t>(saveRam[at] | saveRam[at + 1] << 8);
  return static_cast<uint16_t>(sum & 0xFFFF);
}

TestSaveResult FillTestRoomSave(std::vector<uint8_t>& b, const TestRoomSettings& settings,
                                const TestRoomState& state) {
  TestSaveResult r;
  // The refusal comes before any write, so the buffer stays as it was.
  if (b.size() < kSaveRamSize) {
    r.Problem = "the save-RAM template has " + std::to_string(b.size()) + " bytes, fewer than the 8192 of a save";
    return r;
  }
  std::array<int16_t, kTestRoomFieldCount> f = settings.Fields;
  // An all-zero settings file, as a missing one reads, still starts with 99 energy.
  if (f[kFieldEnergy] < 1) f[kFieldEnergy] = 99;

  PutWord(b, 0x10, U(f[kFieldEquippedItems]));
  PutWord(b, 0x12, U(f[kFieldCollectedItems]));
  PutWord(b, 0x14, U(f[kFieldEquippedBeams]));
  PutWord(b, 0x16, U(f[kFieldCollectedBeams]));
  // Fields 0-7 fill the words $30-$3E in field order.
  for (int i = 0; i <= 7; ++i) PutWord(b, 0x30 + 2 * static_cast<size_t>(i), U(f[static_cast<size_t>(i)]));
  PutWord(b, 0x40, 0);
  PutWord(b, 0x42, U(f[kFieldMaxReserve]));
  PutWord(b, 0x44, U(f[kFieldReserve]));
  if (f[kFieldMaxReserve] != 0) PutWord(b, 0x2E, 1);
  for (size_t at : {0x48, 0x4A, 0x4C, 0x4E}) PutWord(b, at, 0);
  // The reveal-maps field's value is copied into all four words.
  for (size_t at : {0x158, 0x15A, 0x15C, 0x15E}) PutWord(b, at, U(f[kFieldRevealMaps]));

  // The state's own condition: its event byte is replaced, or its area's boss bits.
  const int v = state.Argument & 0xFF;
  if (state.Code == "E612") {
    // The state's event byte is replaced whole by its one bit, clearing that byte's other bits.
    // The listed events are ORed in afterwards, so they survive it.
    if (const auto at = EventByte(v)) b[*at] = static_cast<uint8_t>(1u << (v % 8));
  } else if (state.Code == "E629") {
    // An area of -1, or one of 8 and above, writes no boss byte.
    if (state.Area >= 0 && state.Area < kAreaCount) b[kBossBytes + static_cast<size_t>(state.Area)] = static_cast<uint8_t>(v);
  }
  for (int16_t e : settings.Events) {
    const auto at = EventByte(e);
    // Negative events, and events past the slot's last byte, are reported rather than written.
    if (!at) {
      r.SkippedEvents.push_back(e);
      continue;
    }
    b[*at] = static_cast<uint8_t>(b[*at] | (1u << (e % 8)));
  }

  const uint16_t sum = SlotChecksum(b);
  PutWord(b, 0x00, sum);
  PutWord(b, 0x1FF0, sum);
  PutWord(b, 0x08, sum ^ 0xFFFF);
  PutWord(b, 0x1FF8, sum ^ 0xFFFF);
  r.Ok = true;
  return r;
}

}  // namespace tools
