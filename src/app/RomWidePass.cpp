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

// What the scan-only loads replace in the working set. The reload of the user's room puts it back
// from the image; when that reload fails, these go back instead so the records still match the
// arrays on screen.
struct KeptRoomRecords {
  room::RoomHeader Header;
  room::RoomStateData State;
  room::RoomPointers Pointers;
  room::StateListView StateList;
  room::RoomStateTypes StateTypes;
  uint32_t RoomListColour = 0;
  int32_t StateDataPos = 0, EnemyLabel = 0, PLMLabel = 0, LoadedHeaderPc = -1;
  uint8_t EnemyPopulationBank = 0;
  std::string LoadedStateCode;
  uint16_t LoadedOccurrence = 0;
  // A picture pass loads level data too.
  std::vector<uint16_t> Layer1, Layer2;
  std::vector<uint8_t> Bts;
  uint16_t Layer1Size = 0;

  explicit KeptRoomRecords(const room::RoomWorkingSet& w)
      : Header(w.CurrentRoomHeader), State(w.CurrentStateData), Pointers(w.RoomPointers),
        StateList(w.TestCodeList1), StateTypes(w.RoomStatesCombo), RoomListColour(w.MDBComboBackColor),
        StateDataPos(w.StateDataPos), EnemyLabel(w.EnemyLabel), PLMLabel(w.PLMLabel),
        LoadedHeaderPc(w.LoadedHeaderPc), EnemyPopulationBank(w.EnemyPopulationBank),
        LoadedStateCode(w.LoadedStateCode), LoadedOccurrence(w.LoadedOccurrence), Layer1(w.Layer1),
        Layer2(w.Layer2), Bts(w.Bts), Layer1Size(w.Layer1Size) {}

  void PutBack(room::RoomWorkingSet& w) const {
    w.CurrentRoomHeader = Header;
    w.CurrentStateData = State;
    w.RoomPointers = Pointers;
    w.TestCodeList1 = StateList;
    w.RoomStatesCombo = StateTypes;
    w.MDBComboBackColor = RoomListColour;
    w.StateDataPos = StateDataPos;
    w.EnemyLabel = EnemyLabel;
    w.PLMLabel = PLMLabel;
    w.LoadedHeaderPc = LoadedHeaderPc;
    w.EnemyPopulationBank = EnemyPopulationBank;
    w.LoadedStateCode = LoadedStateCode;
    w.LoadedOccurrence = LoadedOccurrence;
    w.Layer1 = Layer1;
    w.Layer2 = Layer2;
    w.Bts = Bts;
    w.Layer1Size = Layer1Size;
  }
};

// Everything the pass changes outside the room records, undone in reverse order on every way out.
class PassScope {
 public:
  PassScope(Program& program, shell::Seams& seams, bool stash, bool bitmap)
      : program_(program), seams_(seams), stash_(stash), bitmap_(bitmap), kept_(program.room) {
    seams_.DisableForms("");
    SetFlag(true);
    if (stash_) room::StashRoom(program_, -1);
  }
  ~PassScope() {
    try {
      Finish();
    } catch (...) {
      // A destructor must not throw; the snapshot, flags and windows below are put back regardless.
    }
    if (stash_ && !stashBack_) {
      try {
        room::StashRoom(program_, 0);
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

  // The user's room and state again (still in the pass's mode), then the snapshot.
  void Finish() {
    if (finished_) return;
    finished_ = true;
    room::RoomWorkingSet& w = program_.room;
    if (kept_.LoadedHeaderPc >= 0) {
      const std::string code = kept_.LoadedStateCode;
      // A picture pass's loads end before the populations and leave the canvas hidden: the user's
      // room comes back by a full load, with its markers and its canvas shown and taking keys.
      if (bitmap_) SetFlag(false);
      // The state list's selection is set by the load under its Tag guard, so no state is chosen by
      // its handler; as another state of the same room, it leaves the area map (and its edits) alone.
      program_.mainForm.TestCodeList1Tag = bitmap_ ? 2 : 1;
      userRoomBack_ = seams_.LoadRoom(kept_.LoadedHeaderPc, code, static_cast<int16_t>(kept_.LoadedOccurrence)) &&
                      w.LoadedHeaderPc == kept_.LoadedHeaderPc && w.LoadedStateCode == kept_.LoadedStateCode &&
                      w.LoadedOccurrence == kept_.LoadedOccurrence;
      program_.mainForm.TestCodeList1Tag = 0;
      if (userRoomBack_) {
        // Pointer-panel values not saved yet are the user's, not the image's.
        w.RoomPointers = kept_.Pointers;
      } else {
        kept_.PutBack(w);
      }
    } else {
      // No room was on screen: the last room the pass visited must not stay loaded, or a Save Room
      // would write its scan-only records back.
      kept_.PutBack(w);
    }
    if (stash_) {
      stashBack_ = true;
      room::StashRoom(program_, 0);
    }
  }

 private:
  void SetFlag(bool on) { (bitmap_ ? program_.tools.BitmapPass : program_.tools.ScanOnly) = on; }

  Program& program_;
  shell::Seams& seams_;
  bool stash_;
  bool bitmap_;
  KeptRoomRecords kept_;
  bool finished_ = false;
  bool userRoomBack_ = false;
  bool silenced_ = false;  // alert 5 silenced by the pass, not by the user
  bool stashBack_ = false;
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
  PassScope scope(program, seams, options.Stash, options.Bitmap);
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
