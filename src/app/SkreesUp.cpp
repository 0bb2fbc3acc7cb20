#include "app/SkreesUp.h"

#include "app/Program.h"
#include "app/RomWidePass.h"
#include "shell/HexText.h"
#include "tools/DebugCommands.h"

namespace app {

SkreesUpResult SkreesUp2px(Program& program, shell::Seams& seams) {
  SkreesUpResult result;
  RomWidePassOptions options;
  options.Command = "Skrees Up 2px";
  const RomWidePassResult pass = RunRomWidePass(program, seams, [&](const PassStateVisit& v) {
    if (!v.Loaded) return;
    const int32_t population = v.Room->EnemyLabel;
    if (population == 0 || result.MovedPopulations.count(population) > 0 ||
        result.FailedPopulations.count(population) > 0)
      return;
    // A population that cannot be written is named and the pass goes on with the others.
    std::string why;
    const int moved = tools::MoveSkreesInImage(program.shell, population, &why);
    if (moved < 0 && result.FailureReason.empty()) result.FailureReason = why;
    if (moved < 0) result.FailedPopulations.insert(population);
    if (moved <= 0) return;
    result.MovedPopulations.insert(population);
    ++result.Populations;
    result.Enemies += static_cast<size_t>(moved);
  }, options);
  result.Ran = pass.Ran;
  result.Rooms = pass.Rooms;
  result.FailedLoads = pass.FailedLoads;
  // What the pass wrote for the room on screen's population reaches it as a step of its own: its skrees
  // take the same move, over its unsaved edits.
  room::RoomWorkingSet& w = program.room;
  if (w.LoadedHeaderPc >= 0 && w.EnemyLabel != 0 && result.MovedPopulations.count(w.EnemyLabel) > 0)
    result.RoomOnScreenMoved = tools::MoveSkreesUp(w.EnemyPopulation) > 0;
  return result;
}

std::string SkreesUpLogLine(const SkreesUpResult& r) {
  std::string line = "Skrees Up 2px: " + std::to_string(r.Enemies) + " enemies in " + std::to_string(r.Populations) +
                     " populations of " + std::to_string(r.Rooms) + " rooms moved up 2 pixels";
  if (!r.FailedPopulations.empty()) {
    line += "; " + std::to_string(r.FailedPopulations.size()) + " populations could not be written, left as they were:";
    for (int32_t pc : r.FailedPopulations) line += " $" + shell::HexPad(static_cast<uint32_t>(pc), 6);
    if (!r.FailureReason.empty()) line += " (" + r.FailureReason + ")";
  }
  if (r.FailedLoads > 0) line += "; " + std::to_string(r.FailedLoads) + " rooms or states could not be read";
  return line;
}

}  // namespace app
