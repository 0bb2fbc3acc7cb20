#pragma once
// Calls the start-up, room choice and exit make into code that is built elsewhere. Each entry keeps
// the procedure's own name; whoever builds the procedure assigns it here. Until then an entry does
// nothing, and an entry that reports an outcome reports that nothing was done.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
  // The same as the Yes of an unsaved-changes question: true only when the save left nothing out; a
  // save's box then says that No goes on without what was not saved.
  std::function<bool()> SaveRoomAnswered = [] { return false; };
  // The map editor's Save Map. Returns true when the map was written.
  std::function<bool()> SaveMap_Click = [] { return false; };
  // Brings the tileset editor up to date after a room choice.
  std::function<void()> GraphicSetCombo1_Click = [] {};

  // Shows or hides tool window `index` (force -1 always shows).
  std::function<void(int16_t index, int16_t force)> OpenWindows = [](int16_t, int16_t) {};

  // The tool-window manager's calls for code that holds only the seams; the manager assigns them.
  // Every window named formName ("" = every window) placed topmost or not.
  std::function<void(const std::string& formName, bool onTop)> SetAlwaysOnTop = [](const std::string&, bool) {
  };
  // Every window named formName ("" = every window) enabled, or disabled (around modal work).
  std::function<void(const std::string& formName)> EnableForms = [](const std::string&) {};
  std::function<void(const std::string& formName)> DisableForms = [](const std::string&) {};
  // The mouse is over control controlName of window formName (auto focus).
  std::function<void(const std::string& formName, const std::string& controlName)> RememberHoverFocus =
      [](const std::string&, const std::string&) {};
  // The room-size part of the level editor's title, and its renewal in the title.
  std::function<std::string(int16_t sizeArg)> RoomSizeText = [](int16_t) { return std::string(); };
  std::function<void(int16_t sizeArg)> UpdateRoomSizeCaption = [](int16_t) {};

  // Heartbeat hooks, called on every tick.
  // The scroll-PLM hover preview's step.
  std::function<void()> AnimateScrollPLMPreview = [] {};
  // The hidden animations' step.
  std::function<void()> EasterEggTick = [] {};
  // Check mark of the data watcher's box DataCheckEnabled(element), element 0 or 1.
  std::function<bool(int16_t element)> DataCheckEnabled = [](int16_t) { return false; };
  // Checks the watched bytes of watch 0 or 2 and reports a change.
  std::function<void(int16_t watch)> WatchROMData = [](int16_t) {};
  // "Auto Save Settings": the bytes the settings file would hold now (empty: nothing to write), and
  // their writing, true when the file holds them. The heartbeat writes only bytes that changed.
  std::function<std::vector<uint8_t>()> BuildSettingsBytes = [] { return std::vector<uint8_t>(); };
  std::function<bool(const std::vector<uint8_t>&)> WriteSettingsBytes = [](const std::vector<uint8_t>&) {
    return false;
  };
  // The room key dispatcher (key code, shift state, record-and-redraw flag, tile-table flag).
  std::function<void(int16_t key, int16_t shift, int16_t recordAndRedraw, int16_t tileTableKeys)>
      RoomKeyCommand = [](int16_t, int16_t, int16_t, int16_t) {};
  // The room's compressed level-data size and its space, for the level editor's title ("" = none).
  std::function<std::string(int16_t force)> GetLevelDataSizeText = [](int16_t) { return std::string(); };
  // The task log's lines, for its window (nullptr until the log exists).
  std::function<const std::vector<std::string>*()> TaskLogLines = [] {
    return static_cast<const std::vector<std::string>*>(nullptr);
  };

  // True when Escape is held while the program starts (the last image is then not reopened).
  std::function<bool()> IsEscapeHeld = [] { return false; };
};

}  // namespace shell
