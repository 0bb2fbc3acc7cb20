#pragma once
// The settings file between the main window and its tool windows: applied at start-up, collected for
// writing at exit and by the heartbeat's auto-save.
#include <cstdint>

#include "shell/Settings.h"

class QWidget;

namespace shell {

class MainWindow;

// Fills the window's seams LoadSettings, SaveSettings, BuildSettingsBytes and WriteSettingsBytes with
// the functions below.
void InstallSettings(MainWindow& window);

// Reads the settings file (defaults when it is missing or damaged), takes its values into the program
// and applies them; the first use of the window runs its Load handler, which may reopen the last image.
void LoadSettings(MainWindow& window);

// The start-up steps after reading, in order: level editor size, brightness, check marks, room size,
// always on top, palette type, tile sizes, sections, first page, main window place; then, only when
// the last image was reopened: the last room, the Windows-menu ticks and the tool windows' places.
void ApplySettings(MainWindow& window, const SettingsData& data);

// The last steps of a start that reopened its image: the Windows-menu ticks and the tool windows'
// places (the windows created hidden); the ticked ones are then opened by the caller.
void RestoreToolWindows(MainWindow& window, const SettingsData& data);

// The values of the menus and windows as they stand, over the values last read for what no window
// holds yet. A tool window never created keeps the place last read.
SettingsData CollectSettings(MainWindow& window);

// Writes the collected values; true when the file was written.
bool SaveSettings(MainWindow& window);

// The opener's SelectLastRoom over the window's room list MDBCombo (entries as the opener listed them in
// RomOpenInfo::RoomList): the index of the room loaded, or -1. A try that loads nothing leaves
// RoomLoadFailed set.
int SelectLastRoom(MainWindow& window, int16_t mode);

// Tool window `index` (ToolWindowIndex) when it exists; with create, windows this build has are created
// hidden first. Null for an index outside 0-6 or a window not made (yet).
QWidget* ToolWindowForSettings(MainWindow& window, int index, bool create);

}  // namespace shell
