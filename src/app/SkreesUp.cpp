#include "app/SkreesUp.h"

#include "app/Program.h"
#include "app/RomWidePass.h"
#include "tools/DebugCommands.h"

namespace app {

SkreesUpResult SkreesUp2px(Program& program, shell::Seams& seams) {
  SkreesUpResult result;
  bool writable = true;
  RomWidePassOptions options;
  options.Command = "Skrees Up 2px";
  const RomWidePassResult pass = RunRomWidePass(program, seams, [&](const PassStateVisit& v) {
    if (!v.Loaded || !writable) return;
    // The scan-only load has set the state's population label.
    const int32_t population = program.room.EnemyLabel;
    if (population == 0 || result.MovedPopulations.count(population) > 0) return;
    const int moved = tools::MoveSkreesInImage(program.shell, population);
    if (moved < 0) writable = false;
    if (moved <= 0) return;
    result.MovedPopulations.insert(population);
    ++result.Populations;
    result.Enemies += static_cast<size_t>(moved);
  }, options);
  result.Ran = pass.Ran && writable;
  result.Rooms = pass.Rooms;
  result.FailedLoads = pass.FailedLoads;
  // Back on the user's room and state, with the snapshot restored.
  room::RoomWorkingSet& w = program.room;
  if (pass.UserRoomBack && w.EnemyLabel != 0 && result.MovedPopulations.count(w.EnemyLabel) > 0)
    result.RoomOnScreenMoved = tools::MoveSkreesUp(w.EnemyPopulation) > 0;
  return result;
}

}  // namespace app
