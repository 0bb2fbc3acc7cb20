#pragma once
#include <filesystem>
// Ctrl+E on a block that is not a door: the image is copied to Files/temp/QuickPlay.SFC, the room on
// screen with its unsaved edits is saved into the copy, the copy is patched to boot into that room at
// the block under the cursor, the save file is built from the template and the settings, and the
// user's emulator is started on the copy. A room no door leads into is entered through a door record
// of the copy rewritten to lead there (named in the task log). The open image, the room's edits and
// their unsaved state stay as they were.
#include <string>

#include "app/RoomSaver.h"
#include "shell/windows/OpenSave.h"

namespace shell {
class MainWindow;
}

namespace tools {

enum class LaunchOutcome {
  Started,
  NoRoom,             // no image open or no room loaded
  NoEmulator,         // the emulator dialog was cancelled: nothing was written
  Refused,            // a file could not be read or written, or no door record could lead into the room
  EmulatorNotStarted,
};

struct LaunchResult {
  LaunchOutcome Outcome = LaunchOutcome::NoRoom;
  std::string Problem;  // what was reported, when not Started
  bool Ok() const { return Outcome == LaunchOutcome::Started; }
};

LaunchResult LaunchTestRoom(shell::MainWindow& window, const shell::DialogServices& dialogs);

// The room with its unsaved edits saved into the image copy `copy` as Save Room would write it, from a
// copy of the room on screen: the program (RomPath, the room on screen, the caption) and every window
// are as before afterwards, however the save ends; only the task log and the alerts' "Don't show this
// again" keep what the save added. Shows no box: what it refused or left out is the launch's to say.
room::SaveRoomResult SaveRoomInto(shell::MainWindow& window, const std::filesystem::path& copy);

// Fills the main window's TestRoomLauncher (Ctrl+E) and the "SRM Settings" menu entry.
void WireTestRoom(shell::MainWindow& window, const shell::DialogServices& dialogs);

}  // namespace tools
