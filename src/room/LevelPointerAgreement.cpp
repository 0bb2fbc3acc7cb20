/*
 * Decides how a state record's level pointer is read and whether a record may be written now. It
 * compares the depth most records of the last converting pass hold with the scrambled-pointers bit
 * of the byte at PC 0. PassesDepth gives the passes' depth and LevelPointersReadRight compares it
 * with the bit. HowToRead, the disagreement and remedy texts and the write refusal all build on
 * that comparison. StateRecordWritten stores a saved record's new depth in RomOpenInfo, so later
 * checks see the form just written. RefuseStateRecordWrite reads the byte from the image, then
 * logs and shows any refusal.
 */
#include "room/LevelPointerAgreement.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "room/RomOpenInfo.h"
#include "room/RoomWorkingSet.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace room {

namespace {

// The bit read as a depth: 1 means pointers are read scrambled once, 0 means plain.
int BitNow(uint8_t flags) {
  return (flags & kScrambledPointersFlag) != 0 ? 1 : 0;
}

// Positive depths count scrambles and negative ones count unscrambles from plain: 3 gives
// "scrambled 3 times" and -2 gives "unscrambled 2 times from plain". The 64-bit abs cannot
// overflow on the lowest int32.
std::string StoredAs(int32_t depth) {
  if (depth == 0) return "plain";
  if (depth == 1) return "scrambled";
  if (depth == 2) return "scrambled twice";
  std::string text = depth > 0 ? "scrambled " : "unscrambled ";
  if (depth == -1) return text.append("once from plain");
  text.append(std::to_string(std::abs(static_cast<int64_t>(depth)))).append(" times");
  return depth > 0 ? text : text.append(" from plain");
}

// The count is named only above one: Runs("X", 1) is "run X" and Runs("X", 3) is "run X 3 times".
std::string Runs(const char* pass, int32_t times) {
  std::string text = "run ";
  text.append(pass);
  if (times > 1) text.append(" ").append(std::to_string(times)).append(" times");
  return text;
}

// A form bit 2 can give: plain or scrambled once.
bool BitCanGive(int32_t depth) { return depth == 0 || depth == 1; }

}  // namespace

int32_t PassesDepth(const LevelPointerForms& forms, uint8_t flagsNow) {
  if (forms.LastPass.empty()) return forms.AtOpen;
  // Counts how many of the last pass's records hold each depth. A tie goes to the depth nearer the
  // bit, and a tie in distance keeps the lower depth because the map ascends and better needs a
  // strict win. Example: depths {0, 0, 1, 1} with bit 1 give 1.
  std::map<int32_t, size_t> counts;
  for (int32_t pc : forms.LastPass) ++counts[forms.DepthOf(pc)];
  const int32_t bit = BitNow(flagsNow);
  const auto better = [bit](const std::pair<const int32_t, size_t>& a, const std::pair<const int32_t, size_t>& b) {
    if (a.second != b.second) return a.second > b.second;
    return std::abs(static_cast<int64_t>(a.first) - bit) < std::abs(static_cast<int64_t>(b.first) - bit);
  };
  auto best = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (better(*it, *best)) best = it;
  return best->first;
}

bool LevelPointersReadRight(const RomOpenInfo& info, uint8_t flagsNow) {
  return PassesDepth(info.LevelForms, flagsNow) == BitNow(flagsNow);
}

// Example: while the bit disagrees, a record whose own depth is 0 is read at depth 1 with Misread
// true. A record already at depth 1 is read at 1 and is not misread.
LevelPointerReading HowToRead(const RomOpenInfo& info, int32_t recordPc, uint8_t flagsNow) {
  const int32_t own = info.LevelForms.DepthOf(recordPc);
  if (LevelPointersReadRight(info, flagsNow)) return {own, false};
  const int32_t bit = BitNow(flagsNow);
  return {bit, bit != own};
}

// Only one loop runs: a positive depth unscrambles that many times, a negative depth scrambles
// -depth times. At 0 the stored value comes back masked to 24 bits.
uint32_t PlainLevelPointer(const ScrambleTable& t, uint32_t stored, int32_t depth) {
  uint32_t p = stored & 0xFFFFFF;
  for (int32_t i = 0; i < depth; ++i) p = UnscrambleLevelPointer(t, p);
  for (int32_t i = depth; i < 0; ++i) p = ScrambleLevelPointer(t, p);
  return p;
}

// The record now holds the bit's depth, 0 or 1, so HowToRead and the refusal treat it as
// converted.
void StateRecordWritten(RomOpenInfo& info, int32_t recordPc, uint8_t flagsWritten) {
  info.LevelForms.Depths[recordPc] = BitNow(flagsWritten);
}

std::string LevelPointerDisagreement(const RomOpenInfo& info, uint8_t flagsNow) {
  if (LevelPointersReadRight(info, flagsNow)) return {};
  const int bit = BitNow(flagsNow);
  std::string text = "The level pointers are stored ";
  text.append(StoredAs(PassesDepth(info.LevelForms, flagsNow)))
      .append(", but bit 2 of the byte at PC 0 is ")
      .append(std::to_string(bit))
      .append(", so rooms read them as ")
      .append(bit ? "scrambled" : "plain")
      .append(".");
  return text;
}

std::string LevelPointerRemedy(const RomOpenInfo& info, uint8_t flagsNow) {
  if (LevelPointersReadRight(info, flagsNow)) return {};
  const int32_t depth = PassesDepth(info.LevelForms, flagsNow);
  const int bit = BitNow(flagsNow);
  // Passes that bring the records to what bit 2 says.
  std::string passes =
      depth > bit ? Runs("Decrypt Room Data", depth - bit) : Runs("Encrypt Room Data", bit - depth);
  // A depth of 0 or 1 can be matched by the bit alone, so the new byte value comes first and the
  // passes are the alternative. Example: passes' depth 2 with bit 1 gives the passes text "run
  // Decrypt Room Data".
  if (BitCanGive(depth)) {
    // Only the flag bit is set or cleared; the byte's other bits stay as they are.
    const auto needed = static_cast<uint8_t>(depth ? (flagsNow | kScrambledPointersFlag)
                                                   : (flagsNow & ~kScrambledPointersFlag));
    std::string text = "Bit 2 at PC 0 must be ";
    text.append(std::to_string(depth))
        .append(": set the byte at PC 0 from $")
        .append(shell::HexPad(flagsNow, 2))
        .append(" to $")
        .append(shell::HexPad(needed, 2))
        .append(" (or ")
        .append(passes)
        .append(" to store them ")
        .append(StoredAs(bit))
        .append(").");
    return text;
  }
  // No byte value gives such a depth, so the pass text becomes the sentence. Example: depth 3 with
  // bit 1 reads "Run Decrypt Room Data 2 times to store them scrambled again, as bit 2 says."
  passes[0] = 'R';
  return passes.append(" to store them ").append(StoredAs(bit)).append(" again, as bit 2 says.");
}

// Opens the image again to read the byte as it is on disk now. An empty path or a failed open
// gives nothing.
std::optional<uint8_t> FeatureFlagsNow(const shell::ShellState& s) {
  if (s.RomPath.empty()) return std::nullopt;
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) return std::nullopt;
  return rom->ReadByte(0);
}

std::optional<std::string> StateRecordWriteRefusal(const RomOpenInfo& info, const RoomWorkingSet& ws,
                                                   const shell::ShellState& s, const std::string& command) {
  const std::optional<uint8_t> flags = FeatureFlagsNow(s);
  // Without the byte no disagreement is claimed, and only a misread load can refuse.
  const bool disagrees = flags && !LevelPointersReadRight(info, *flags);
  const int32_t own = info.LevelForms.DepthOf(ws.StateDataPos);
  // Bit 2 agrees with the passes' records, but this one was left as it was and holds a form the
  // write cannot give it in line with them.
  const bool ownFormLeft = flags && !disagrees && !BitCanGive(own) && !ws.LevelPointerMisread;
  // There are three grounds, added in this order: the bit disagrees, the room was loaded through a
  // wrong pointer, or its record holds a depth other than 0 or 1. The last two never appear
  // together.
  if (!disagrees && !ws.LevelPointerMisread && !ownFormLeft) return std::nullopt;
  std::string text = command;
  text.append(" refused: nothing was written; the room on screen stays as it is, with its unsaved edits.");
  if (disagrees) {
    text.append(" ").append(LevelPointerDisagreement(info, *flags));
    text.append(" ").append(LevelPointerRemedy(info, *flags));
  }
  if (ws.LevelPointerMisread) {
    text.append(
            " The room on screen was loaded while bit 2 disagreed with the records, so its level data was "
            "read through a wrong pointer and its edits cannot be saved: ")
        .append(disagrees ? "then load" : "load")
        .append(" the room again (pick it, or its state, and answer No to saving its changes); ")
        .append(command)
        .append(" is accepted for that load.");
  } else if (ownFormLeft) {
    // A negative header PC is printed as zero.
    text.append(" The state record of room $")
        .append(shell::HexPad(static_cast<uint32_t>(std::max(ws.LoadedHeaderPc, 0)), 5))
        .append(" state ")
        .append(ws.LoadedStateCode)
        .append(" (at $")
        .append(shell::HexPad(static_cast<uint32_t>(ws.StateDataPos), 6))
        .append(") holds its level pointer ")
        .append(StoredAs(own))
        .append(", unlike the records the last Encrypt Room Data or Decrypt Room Data converted: a pass left "
                "it as it was (its room was left out, as the task log says, or was not in the room list when "
                "the pass ran). Bit 2 at PC 0 cannot say that form, so the record cannot be written in line "
                "with the others. How each record holds its pointer is known only until the image is opened "
                "again.");
  } else {
    text.append(" ").append(command).append(" is accepted as soon as they agree.");
  }
  return text;
}

// True after the refusal is logged and shown as a notice. False, with nothing shown, when the
// write may go on.
bool RefuseStateRecordWrite(const RomOpenInfo& info, const RoomWorkingSet& ws, shell::ShellState& s,
                            const std::string& command) {
  const std::optional<std::string> why = StateRecordWriteRefusal(info, ws, s, command);
  if (!why) return false;
  s.log.LogLine(*why);
  s.alerts.ShowNotice(" " + command, *why);
  return true;
}

}  // namespace room
