#include "app/Startup.h"

#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/RuntimeFolders.h"

namespace shell {

namespace {

constexpr int32_t kAlertSaveMapChanges = 8;
constexpr int32_t kAlertSaveRoomChanges = 9;

// One Yes/No/Cancel question about unsaved work. Yes saves through `save`; a save that did not
// complete keeps the work, as Cancel does.
UnsavedAnswer AskOne(Alerts& alerts, int32_t alertId, const std::function<bool()>& save) {
  const int16_t answer = alerts.ShowMessage(alertId, kAlertAlwaysShow);
  if (answer == kAlertNo) return UnsavedAnswer::GoOn;
  if (answer == kAlertYes) return save() ? UnsavedAnswer::GoOn : UnsavedAnswer::Cancel;
  return UnsavedAnswer::Cancel;  // Cancel, the close box, or anything unexpected
}

}  // namespace

std::filesystem::path SpecialPickerPicture(const std::filesystem::path& programFolder) {
  return RuntimeFolderPath(programFolder, RuntimeFolder::Images) / "bts_special.gif";
}

void MainFormLoad(app::Program& program, Seams& seams, MainFormHost& host) {
  ShellState& s = program.shell;
  s.ReopenedLastRom = true;
  if (seams.IsEscapeHeld()) {
    s.ReopenedLastRom = false;
  } else {
    s.ReopenedLastRom = seams.mnuOpenLast_Click();
  }
  seams.DrawSlopePalette(0, -1);
  host.LoadSpecialPicker(SpecialPickerPicture(s.ProgramFolder));
  seams.ResetSavedDoors();
  program.room.Layer2.assign(1, 0);  // one element: no layer 2
  seams.PrepareLevelEditor();
  s.CheckLevelSize = true;
}

void Main(app::Program& program, Seams& seams, MainFormHost& host) {
  ShellState& s = program.shell;
  s.IsLoadingForm = true;
  seams.LoadSettings();
  host.EnableHelpMenu();
  host.ShowMainWindow();
  host.HideDebugSection();
  s.LevelCaptionAge = 280;
  // The task log (index 6) is never reopened.
  for (int16_t i = 0; i <= 5; ++i) {
    if (host.IsWindowsEntryTicked(i)) seams.OpenWindows(i, -1);
  }
  s.IsLoadingForm = false;
}

UnsavedAnswer AskUnsavedChanges(app::Program& program, Seams& seams) {
  Alerts& alerts = program.shell.alerts;
  if (program.room.RoomChanged &&
      AskOne(alerts, kAlertSaveRoomChanges, seams.SaveRoomAnswered) == UnsavedAnswer::Cancel) {
    return UnsavedAnswer::Cancel;
  }
  if (program.areaMap.MapModified &&
      AskOne(alerts, kAlertSaveMapChanges, seams.SaveMap_Click) == UnsavedAnswer::Cancel) {
    return UnsavedAnswer::Cancel;
  }
  program.room.RoomChanged = false;
  program.areaMap.MapModified = false;
  return UnsavedAnswer::GoOn;
}

UnsavedAnswer AskRoomChanges(app::Program& program, Seams& seams) {
  return AskRoomChanges(program, seams, program.room.RoomChanged);
}

UnsavedAnswer AskRoomChanges(app::Program& program, Seams& seams, bool unsaved) {
  if (unsaved &&
      AskOne(program.shell.alerts, kAlertSaveRoomChanges, seams.SaveRoomAnswered) == UnsavedAnswer::Cancel) {
    return UnsavedAnswer::Cancel;
  }
  program.room.RoomChanged = false;
  return UnsavedAnswer::GoOn;
}

bool MainFormUnload(app::Program& program, Seams& seams, MainFormHost& host) {
  if (host.IsSaveWarningTicked() && AskUnsavedChanges(program, seams) == UnsavedAnswer::Cancel) {
    return true;
  }
  ShellState& s = program.shell;
  s.IsLoadingForm = true;  // stops the heartbeat
  seams.SaveSettings();
  return false;
}

RoomPick MDBCombo_Click(app::Program& program, Seams& seams, MainFormHost& host, const std::string& listText) {
  MainFormState& form = program.mainForm;
  ShellState& s = program.shell;
  if (form.MDBComboTag != 0) return RoomPick::Ignored;
  // Where the view goes once the room is loaded: where a followed door says, else the top left. Taken
  // before the question, whose save may load the room on screen again.
  const std::optional<std::array<int32_t, 2>> view =
      s.FollowingDoor ? s.NextLoadView : std::optional(std::array<int32_t, 2>{0, 0});
  // The list goes back to the room on screen, so that it never names another room than a save writes.
  auto showRoomOnScreen = [&] {
    form.MDBComboTag = 1;
    host.SetRoomListText(form.NewMDBText1);
    form.MDBComboTag = 0;
  };
  // `listText` is the pick, taken before the question: a save in between may load the room on screen
  // again at a new size, which moves the list back to it.
  if (host.IsSaveWarningTicked() && AskUnsavedChanges(program, seams) == UnsavedAnswer::Cancel) {
    showRoomOnScreen();
    return RoomPick::Kept;
  }
  const auto pc = ParseHex(listText);
  if (!pc || *pc > 0xFFFFFF) {
    showRoomOnScreen();
    return RoomPick::NotLoaded;
  }
  form.MDBComboTag = 1;
  host.SetRoomListText(listText);
  form.MDBComboTag = 0;
  form.TestCodeList1Tag = 1;
  ToolWindowState& titles = program.toolWindows;
  const std::string formerPlain = titles.CaptionBase + titles.RoomSizeCaption;
  const std::string formerCaption = titles.LevelCaption;
  s.NextLoadView = view;
  const bool loaded = seams.LoadRoom(static_cast<int32_t>(*pc), "", 1);
  if (!loaded || s.RoomLoadFailed) {
    // Nothing was loaded, so nothing will count the state list's guard down.
    form.TestCodeList1Tag = 0;
    showRoomOnScreen();
    return RoomPick::NotLoaded;
  }
  // A message in the level editor's title was about the room before; one the load set stays.
  // The load renews the room-size part and keeps what follows it.
  const std::string plain = titles.CaptionBase + titles.RoomSizeCaption;
  const std::string formerMessage =
      formerCaption.size() > formerPlain.size() ? formerCaption.substr(formerPlain.size()) : std::string();
  if (titles.LevelCaption == formerCaption || titles.LevelCaption == plain + formerMessage)
    titles.LevelCaption = plain;
  form.NewMDBText1Visible = false;
  // The load named the room and state now on screen (NewMDBText1, NewStateText1).
  s.LastMdbText = listText.substr(0, 5);
  s.LastMdbText.resize(5, ' ');
  seams.GraphicSetCombo1_Click();
  return RoomPick::Loaded;
}

}  // namespace shell
