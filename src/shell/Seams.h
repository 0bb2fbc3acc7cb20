#pragma once
// Calls the start-up, room choice and exit make into pieces that are built elsewhere. Each entry keeps
// the procedure's own name; whoever builds the procedure assigns it here. Until then an entry does
// nothing, and an entry that reports an outcome reports that nothing was done.
#include <cstdint>
#include <functional>
#include <string>

namespace shell {

struct Seams {
  // Reads the settings file and applies it. Its first use of the main window must run the window's
  // Load handler (MainWindow::EnsureLoaded); the main window assigns that much until the settings
  // reader exists.
  std::function<void()> LoadSettings = [] {};
  // Writes the settings file.
  std::function<void()> SaveSettings = [] {};

  // "Open ROM": the user picks an image and it is opened.
  std::function<void()> mnuOpen_Click = [] {};
  // Reopens the last image named in the settings file (room list filled, no room loaded yet).
  // Returns true when it reopened it; ReopenedLastRom takes the result. The default reopens nothing.
  std::function<bool()> mnuOpenLast_Click = [] { return false; };

  // Draws the slope picker from the given base (the Load handler passes 0 and -1).
  std::function<void(int16_t base, int16_t flag)> DrawSlopePalette = [](int16_t, int16_t) {};
  // Forgets the saved doors: one element that holds no door.
  std::function<void()> ResetSavedDoors = [] {};
  // Creates the level editor with its 32 enemy and 40 PLM markers and brings its cursor frame
  // Target(1) to the front.
  std::function<void()> PrepareLevelEditor = [] {};

  // Loads the room at PC `pc` in the state named `stateText` ("" = its default state), occurrence
  // `occurrence`. Returns true when a room was loaded; the default loads nothing.
  std::function<bool(int32_t pc, const std::string& stateText, int16_t occurrence)> LoadRoom =
      [](int32_t, const std::string&, int16_t) { return false; };
  // Save Room. Returns true only when the room was written and RoomChanged was cleared by it; a save
  // that was refused (dimensions, corrupted header, level data not written) returns false.
  std::function<bool()> mnuSaveRoom_Click = [] { return false; };
  // The map editor's Save Map. Returns true when the map was written.
  std::function<bool()> SaveMap_Click = [] { return false; };
  // Brings the tileset editor up to date after a room choice.
  std::function<void()> GraphicSetCombo1_Click = [] {};

  // Shows or hides tool window `index` (force -1 always shows).
  std::function<void(int16_t index, int16_t force)> OpenWindows = [](int16_t, int16_t) {};

  // True when Escape is held while the program starts (the last image is then not reopened).
  std::function<bool()> IsEscapeHeld = [] { return false; };
};

}  // namespace shell
