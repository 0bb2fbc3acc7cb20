#include "app/RoomDataPasses.h"

#include <array>
#include <optional>
#include <set>
#include <string>

#include "app/Program.h"
#include "app/RomWidePass.h"
#include "room/LevelPointerAgreement.h"
#include "room/RomOpenInfo.h"
#include "room/RoomStateData.h"
#include "room/ScrambleTable.h"
#include "room/StateList.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace room {

namespace {

constexpr int32_t kAlertCorruptedRoomHeader = 5;

const char* WalkFailureText(StateWalkFailure f) {
  switch (f) {
    case StateWalkFailure::UnknownCode:
      return "a state code the state list does not know";
    case StateWalkFailure::BadEntryLength:
      return "a state entry length of 0, 1 or 3";
    case StateWalkFailure::PastBankEnd:
      return "its state list runs past the end of its bank";
    case StateWalkFailure::NoTerminator:
      return "no default state";
    case StateWalkFailure::None:
      break;
  }
  return "";
}

// A pass the image did not take: its reason in the task log and in one box, as nothing else says so.
void NothingConverted(shell::ShellState& s, const std::string& command, const std::string& why) {
  const std::string text = command + ": nothing was converted - " + why;
  s.log.LogLine(text);
  s.alerts.ShowNotice(" " + command, text);
}

}  // namespace

LevelPointerPassResult ConvertLevelPointers(app::Program& program, LevelPointerPass pass) {
  LevelPointerPassResult result;
  shell::ShellState& s = program.shell;
  const RoomWorkingSet& w = program.room;
  if (s.RomPath.empty()) return result;
  const bool scramble = pass == LevelPointerPass::Scramble;
  const std::string command = scramble ? "Encrypt Room Data" : "Decrypt Room Data";

  // The pass's own copy of the state list, read again when its file changed: the room on screen keeps
  // the list its save walks.
  StateList states = w.MDBStates;
  std::optional<StateListStamp> stamp = w.MDBStatesStamp;
  shell::LocateMdbStateFile(s);
  const shell::FileReadStatus statesRead = ReloadStateList(s.Located.MdbStatePath, states, stamp);
  if (statesRead != shell::FileReadStatus::Ok && statesRead != shell::FileReadStatus::Missing) {
    s.log.LogLine(shell::FileReadLogLine("State list", s.Located.MdbStatePath, statesRead));
    s.log.LogLine(command + ": nothing was converted");
    return result;
  }
  // Every record is converted or none is: a pass cut short must not leave rooms read both ways.
  shell::ImageWriteBatch batch(s.RomPath);
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::ReadWrite);
  if (!rom) {
    batch.Fail();
    NothingConverted(s, command, shell::SaveRefusal(batch, s.RomPath));
    return result;
  }
  result.Ran = true;
  const ScrambleTable& table = program.romInfo.LevelKeys;

  std::set<int32_t> seen;
  std::vector<int32_t> converted;  // the records written back, in the order the pass took them
  for (const std::string& item : program.romInfo.RoomList) {
    const auto pc = shell::ParseHex(item);
    if (!pc || *pc > 0xFFFFFF) {
      s.log.LogLine(app::SkippedEntryLine(command, item));
      continue;
    }
    const auto headerPc = static_cast<int32_t>(*pc);
    ++result.Rooms;
    const StateWalkResult walk = WalkStates(*rom, headerPc, states);
    if (!walk.Ok()) {
      result.FailedRooms.push_back(headerPc);
      s.log.LogLine(command + ": room " + shell::HexPad(static_cast<uint32_t>(headerPc), 5) + " not converted (" +
                    WalkFailureText(walk.Failure) + ")");
      s.alerts.ShowMessage(kAlertCorruptedRoomHeader, shell::kAlertMaySuppress);
      continue;
    }
    // Last to first, as the state list is walked by the command.
    for (auto it = walk.States.rbegin(); it != walk.States.rend(); ++it) {
      const int32_t recordPc = it->StateDataPc;
      if (!seen.insert(recordPc).second) {
        ++result.SharedEntries;
        continue;
      }
      std::array<uint8_t, RoomStateData::kSize> record{};
      bool ok = rom->Read(recordPc, record);
      if (ok) {
        const uint32_t stored = record[0] | uint32_t{record[1]} << 8 | uint32_t{record[2]} << 16;
        const uint32_t next = scramble ? ScrambleLevelPointer(table, stored) : UnscrambleLevelPointer(table, stored);
        for (int k = 0; k < 3; ++k) record[static_cast<size_t>(k)] = static_cast<uint8_t>(next >> (8 * k));
        ok = rom->Write(recordPc, record);
      }
      if (ok) {
        converted.push_back(recordPc);
      } else {
        ++result.RecordsRefused;
        s.log.LogLine(command + ": room " + shell::HexPad(static_cast<uint32_t>(headerPc), 5) +
                      ", state record at " + shell::HexPad(static_cast<uint32_t>(recordPc), 6) +
                      " lies outside the image; left as it was");
      }
    }
  }
  const bool flushed = rom->Flush();
  rom.reset();
  if (!batch.Finish() || !flushed) {
    NothingConverted(s, command, shell::SaveRefusal(batch, s.RomPath));
    return result;
  }

  // How the records hold their pointers now, whatever bit 2 says: exactly the records converted changed,
  // and loads and saves judge each record by its own form.
  result.RecordsConverted = converted.size();
  LevelPointerForms& forms = program.romInfo.LevelForms;
  for (int32_t pc : converted) forms.Depths[pc] = forms.DepthOf(pc) + (scramble ? 1 : -1);
  if (!converted.empty()) forms.LastPass = std::move(converted);

  std::string line = command + ": " + std::to_string(result.RecordsConverted) + " state records of " +
                     std::to_string(result.Rooms) + " rooms " + (scramble ? "scrambled" : "unscrambled");
  if (!result.FailedRooms.empty()) line += ", " + std::to_string(result.FailedRooms.size()) + " rooms left out";
  s.log.LogLine(line);
  // The byte at PC 0 decides how the pointers are read; the command leaves it to the user.
  if (result.RecordsConverted > 0) {
    if (const auto flags = FeatureFlagsNow(s); flags && !LevelPointersReadRight(program.romInfo, *flags))
      s.log.LogLine(LevelPointerDisagreement(program.romInfo, *flags) + " " +
                    LevelPointerRemedy(program.romInfo, *flags));
  }
  return result;
}

}  // namespace room
