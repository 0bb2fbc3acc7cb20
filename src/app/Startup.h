#pragma once
// The program's life cycle around the main window: start-up, the room list's choice and exit.
// The sequences run headless: the main window's side comes in through MainFormHost, the code
// built elsewhere through Seams.
#include <filesystem>
#include <string>

#include "app/Program.h"
#include "shell/Seams.h"

namespace shell {

// What the sequences need of the main window. Any use of it creates the window and runs its Load
// handler first, as the first use of a form does.
class MainFormHost {
 public:
  virtual ~MainFormHost() = default;
  // Check mark of "Check Unsaved Changes" (mnuSaveWarning).
  virtual bool IsSaveWarningTicked() = 0;
  // Check mark of entry `index` of the Windows menu mnuWindows.
  virtual bool IsWindowsEntryTicked(int index) = 0;
  // The special-block picker Special1 loads its picture (and the pickers take their drag icon).
  virtual void LoadSpecialPicker(const std::filesystem::path& picture) = 0;
  // The Help menu mnuHelp is enabled.
  virtual void EnableHelpMenu() = 0;
  // The main window is shown, then given its fixed tool-window frame and its caption again.
  virtual void ShowMainWindow() = 0;
  // The debug section ROMFrame(4) is given a height of 15 twips, which hides its contents.
  virtual void HideDebugSection() = 0;
  // Sets the room list's shown text (the caller guards with MDBComboTag).
  virtual void SetRoomListText(const std::string& text) = 0;
};

// Where the Load handler finds the special-block picture.
std::filesystem::path SpecialPickerPicture(const std::filesystem::path& programFolder);

// Start-up: IsLoadingForm on, settings (whose first use of the window runs its Load handler), Help
// menu, window shown, debug section hidden, the ticked tool windows 0-5 opened, IsLoadingForm off.
void Main(app::Program& program, Seams& seams, MainFormHost& host);

// The main window's Load handler: reopens the last image unless Escape is held, draws the pickers,
// resets the saved doors and layer 2, prepares the level editor, sets CheckLevelSize.
void MainFormLoad(app::Program& program, Seams& seams, MainFormHost& host);

enum class UnsavedAnswer { GoOn, Cancel };
// Alert 9 when RoomChanged, then alert 8 when MapModified: Yes saves, No goes on, Cancel stops. A Yes
// whose save is refused counts as Cancel, so the changes are kept. When both are passed, RoomChanged and
// MapModified are cleared. The caller asks only while "Check Unsaved Changes" is ticked.
UnsavedAnswer AskUnsavedChanges(app::Program& program, Seams& seams);
// Alert 9 alone, for a change of state within the room: asked when RoomChanged; Yes saves, and a
// refused save counts as Cancel. RoomChanged is cleared when the answer goes on.
UnsavedAnswer AskRoomChanges(app::Program& program, Seams& seams);
// The same, asked when `unsaved` says the room holds unsaved work (RoomChanged or more).
UnsavedAnswer AskRoomChanges(app::Program& program, Seams& seams, bool unsaved);

// The main window's Unload handler. Returns true to cancel the unload (the program keeps running);
// false when the exit steps ran and the application may quit.
bool MainFormUnload(app::Program& program, Seams& seams, MainFormHost& host);

enum class RoomPick {
  Ignored,    // the list's Tag was not 0: a change made by code
  Kept,       // an unsaved-changes question was cancelled; the previous entry is shown again
  NotLoaded,  // the loader loaded nothing (or the text is not a room address)
  Loaded,
};
// The room list's Click handler for the entry whose text is `listText`.
RoomPick MDBCombo_Click(app::Program& program, Seams& seams, MainFormHost& host, const std::string& listText);

}  // namespace shell
