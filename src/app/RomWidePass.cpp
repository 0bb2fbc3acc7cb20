#include "app/RomWidePass.h"

#include <vector>

#include "app/Program.h"
#include "app/RoomSnapshot.h"
#include "app/StateSelection.h"
#include "shell/HexText.h"
#include "shell/Addresses.h"
#include "shell/Alerts.h"
#include "shell/Seams.h"

namespace app {

namespace {

constexpr int32_t kAlertCorruptedRoomHeader = 5;

// Everything the pass changes outside the room records, undone in reverse order on every way out.
class PassScope {
 public:
  PassScope(Program& program, shell::Seams& seams, bool bitmap)
      : program_(program), seams_(seams), bitmap_(bitmap) {
    seams_.DisableForms("");
    SetFlag(true);
    room::StashRoom(program_, -1);
  }
  ~PassScope() {
    try {
      Finish();
    } catch (...) {
      // A destructor must not throw; the room on screen, flags and windows below are put back regardless.
    }
    if (program_.roomStash.Snapshot.Taken) {
      try {
        room::PutRoomSnapshotBack(program_, program_.roomStash.Snapshot, false);
      } catch (...) {
      }
    }
    SetFlag(false);
    if (silenced_) program_.shell.alerts.AlertSuppressMask &= ~shell::AlertBitFor(kAlertCorruptedRoomHeader);
    program_.mainForm.TestCodeList1Tag = 0;
    seams_.EnableForms("");
  }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

  bool UserRoomBack() const { return userRoomBack_; }

  // A room that does not load shows the loader's alert once; for the rest of the pass the others are
  // counted only (a hack with many such rooms would otherwise ask once a room, windows disabled).
  void LoadFailed() {
    shell::Alerts& a = program_.shell.alerts;
    const uint32_t bit = shell::AlertBitFor(kAlertCorruptedRoomHeader);
    if (silenced_ || (a.AlertSuppressMask & bit) != 0) return;
    a.AlertSuppressMask |= bit;
    silenced_ = true;
  }

  // The user's room and state loaded again from the image, so the windows show that room (its tileset,
  // its size), then the room on screen given back whole over it. When the load fails, or no room was on
  // screen, the room on screen comes back all the same: no room of the pass stays loaded for a save.
  void Finish() {
    if (finished_) return;
    finished_ = true;
    const room::RoomWorkingSet& kept = program_.roomStash.Snapshot.Room;
    bool loadedAgain = false;
    if (kept.LoadedHeaderPc >= 0) {
      // A picture pass's loads end before the populations and leave the canvas hidden: the user's
      // room comes back by a full load.
      if (bitmap_) SetFlag(false);
      // The state list's selection is set by the load under its Tag guard, so no state is chosen by
      // its handler; as another state of the same room, it leaves the area map (and its edits) alone.
      program_.mainForm.TestCodeList1Tag = bitmap_ ? 2 : 1;
      const room::RoomWorkingSet& w = program_.room;
      loadedAgain = seams_.LoadRoom(kept.LoadedHeaderPc, kept.LoadedStateCode,
                                    static_cast<int16_t>(kept.LoadedOccurrence)) &&
                    w.LoadedHeaderPc == kept.LoadedHeaderPc && w.LoadedStateCode == kept.LoadedStateCode &&
                    w.LoadedOccurrence == kept.LoadedOccurrence;
      program_.mainForm.TestCodeList1Tag = 0;
    }
    userRoomBack_ = room::PutRoomSnapshotBack(program_, program_.roomStash.Snapshot, loadedAgain).RoomRestored &&
                    loadedAgain;
  }

 private:
  void SetFlag(bool on) { (bitmap_ ? program_.tools.BitmapPass : program_.tools.ScanOnly) = on; }

  Program& program_;
  shell::Seams& seams_;
  bool bitmap_;
  bool finished_ = false;
  bool userRoomBack_ = false;
  bool silenced_ = false;  // alert 5 silenced by the pass, not by the user
};

}  // namespace

std::string SkippedEntryLine(const std::string& command, const std::string& entry) {
  return (command.empty() ? std::string() : command + ": ") + "room list entry \"" + entry +
         "\" is not a room header's PC offset in hex; skipped";
}

RomWidePassResult RunRomWidePass(Program& program, shell::Seams& seams,
                                 const std::function<void(const PassStateVisit&)>& visit,
                                 const RomWidePassOptions& options) {
  RomWidePassResult result;
  if (program.shell.RomPath.empty()) return result;
  result.Ran = true;
  PassScope scope(program, seams, options.Bitmap);
  room::RoomWorkingSet& w = program.room;
  // A copy: a load may not change the list being walked.
  const std::vector<std::string> rooms = program.romInfo.RoomList;
  for (size_t i = 0; i < rooms.size(); ++i) {
    PassStateVisit v;
    v.RoomIndex = i;
    v.RoomText = rooms[i];
    const auto pc = shell::ParseHex(rooms[i]);
    if (!pc || *pc > 0xFFFFFF) {
      ++result.Skipped;
      program.shell.log.LogLine(SkippedEntryLine(options.Command, rooms[i]));
      v.NotAnAddress = true;
      v.FirstOfRoom = true;
      if (visit) visit(v);
      continue;
    }
    v.HeaderPc = static_cast<int32_t>(*pc);
    if (options.VisitRoom && !options.VisitRoom(v.HeaderPc)) continue;
    ++result.Rooms;
    v.FirstOfRoom = true;
    v.Loaded = seams.LoadRoom(v.HeaderPc, "", 1) && w.LoadedHeaderPc == v.HeaderPc;
    if (!v.Loaded) {
      ++result.FailedLoads;
      scope.LoadFailed();
      if (visit) visit(v);
      continue;
    }
    if (options.Bitmap) {
      v.StateItem = w.TestCodeList1.SelectedText();
      ++result.States;
      if (visit) visit(v);
      continue;
    }
    const std::vector<std::string> states = w.TestCodeList1.Items;
    // The default state is the last entry and loaded already; the others from the last to the first.
    for (size_t k = states.size(); k-- > 0;) {
      v.StateItem = states[k];
      v.FirstOfRoom = k + 1 == states.size();
      if (!v.FirstOfRoom) {
        const auto item = room::ParseStateItem(states[k]);
        v.Loaded = item && seams.LoadRoom(v.HeaderPc, states[k].substr(0, 4), static_cast<int16_t>(item->Occurrence)) &&
                   w.LoadedHeaderPc == v.HeaderPc && w.LoadedStateCode == states[k].substr(0, 4) &&
                   w.LoadedOccurrence == item->Occurrence;
      }
      if (v.Loaded) {
        ++result.States;
      } else {
        ++result.FailedLoads;
        scope.LoadFailed();
      }
      if (visit) visit(v);
    }
  }
  scope.Finish();
  result.UserRoomBack = scope.UserRoomBack();
  return result;
}

}  // namespace app
