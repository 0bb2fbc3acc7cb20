#include "room/LevelPointerAgreement.h"

#include "room/RomOpenInfo.h"
#include "room/RoomWorkingSet.h"
#include "room/ScrambleTable.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace room {

namespace {

int BitNow(uint8_t flags) {
  return (flags & kScrambledPointersFlag) != 0 ? 1 : 0;
}

std::string StoredAs(int32_t depth) {
  if (depth == 0) return "plain";
  if (depth == 1) return "scrambled";
  if (depth == 2) return "scrambled twice";
  if (depth > 2) return "scrambled " + std::to_string(depth) + " times";
  if (depth == -1) return "unscrambled once from plain";
  return "unscrambled " + std::to_string(-depth) + " times from plain";
}

std::string Runs(const char* pass, int32_t times) {
  return std::string("run ") + pass + (times > 1 ? " " + std::to_string(times) + " times" : std::string());
}

}  // namespace

std::string LevelPointerDisagreement(const RomOpenInfo& info, uint8_t flagsNow) {
  if (LevelPointersReadRight(info, flagsNow)) return {};
  const int bit = BitNow(flagsNow);
  return "The level pointers are stored " + StoredAs(RecordScrambleDepth(info)) +
         ", but bit 2 of the byte at PC 0 is " + std::to_string(bit) + ", so rooms read them as " +
         (bit ? "scrambled" : "plain") + ".";
}

std::string LevelPointerRemedy(const RomOpenInfo& info, uint8_t flagsNow) {
  if (LevelPointersReadRight(info, flagsNow)) return {};
  const int32_t depth = RecordScrambleDepth(info);
  const int bit = BitNow(flagsNow);
  // Passes that bring the records to what bit 2 says.
  const std::string passes =
      depth > bit ? Runs("Decrypt Room Data", depth - bit) : Runs("Encrypt Room Data", bit - depth);
  if (depth == 0 || depth == 1) {
    const auto needed = static_cast<uint8_t>(depth ? (flagsNow | kScrambledPointersFlag)
                                                   : (flagsNow & ~kScrambledPointersFlag));
    return "Bit 2 at PC 0 must be " + std::to_string(depth) + ": set the byte at PC 0 from $" +
           shell::HexPad(flagsNow, 2) + " to $" + shell::HexPad(needed, 2) + " (or " + passes +
           " to store them " + StoredAs(bit) + ").";
  }
  std::string text = passes;
  text[0] = 'R';
  return text + " to store them " + StoredAs(bit) + " again, as bit 2 says.";
}

std::optional<uint8_t> FeatureFlagsNow(const shell::ShellState& s) {
  if (s.RomPath.empty()) return std::nullopt;
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) return std::nullopt;
  return rom->ReadByte(0);
}

std::optional<std::string> StateRecordWriteRefusal(const RomOpenInfo& info, const RoomWorkingSet& ws,
                                                   const shell::ShellState& s, const std::string& command) {
  const std::optional<uint8_t> flags = FeatureFlagsNow(s);
  const bool disagrees = flags && !LevelPointersReadRight(info, *flags);
  if (!disagrees && !ws.LevelPointerMisread) return std::nullopt;
  std::string text =
      command + " refused: nothing was written; the room on screen stays as it is, with its unsaved edits.";
  if (disagrees)
    text += " " + LevelPointerDisagreement(info, *flags) + " " + LevelPointerRemedy(info, *flags);
  if (ws.LevelPointerMisread) {
    text +=
        std::string(
            " The room on screen was loaded while bit 2 disagreed with the records, so its level data was "
            "read through a wrong pointer and its edits cannot be saved: ") +
        (disagrees ? "then load" : "load") +
        " the room again (pick it, or its state, and answer No to saving its changes); " + command +
        " is accepted for that load.";
  } else {
    text += " " + command + " is accepted as soon as they agree.";
  }
  return text;
}

bool RefuseStateRecordWrite(const RomOpenInfo& info, const RoomWorkingSet& ws, shell::ShellState& s,
                            const std::string& command) {
  const std::optional<std::string> why = StateRecordWriteRefusal(info, ws, s, command);
  if (!why) return false;
  s.log.LogLine(*why);
  s.alerts.ShowNotice(" " + command, *why);
  return true;
}

}  // namespace room
