#pragma once
// Paths and program-wide flags owned by the application shell.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/Alerts.h"
#include "shell/LocatedPaths.h"
#include "shell/Settings.h"
#include "shell/TaskLog.h"

namespace shell {

// The help guide's address until a setting names another.
inline constexpr const char* kDefaultHelpGuideAddress = "https://vanto-qx.github.io/help/";

struct ShellState {
  // Folder holding the program; Files/ lies inside it.
  std::filesystem::path ProgramFolder;

  // The open image: full path (empty when none is open) and copier-header size + 1.
  std::filesystem::path RomPath;
  int16_t RomBase = 1;

  // Three-byte pointer scratch handed to PointerToPc.
  uint8_t PtrLo = 0, PtrHi = 0, PtrBank = 0;

  // The image's file name without folder and extension, cut before its first "_" (not a leading one);
  // it keys the override folder Files/Custom/<RomBaseName>/. RomFolder is RomPath's folder, ending "/".
  std::string RomBaseName;
  std::filesystem::path RomFolder;
  // Data files and folders chosen by the locators.
  LocatedPaths Located;

  // Busy and guard flags.
  bool IsLoadingForm = false;

  // Start-up, room choice and exit.
  bool ReopenedLastRom = false;  // the main window's Load reopened the last image
  bool RoomLoadFailed = false;   // no room could be read while IsLoadingForm was set
  bool FollowingDoor = false;    // a door is being followed: the view keeps its scroll position
  int32_t ViewScrollX = 0, ViewScrollY = 0;  // the level editor's saved scroll position, in blocks
  // Where the next room load places the view, in blocks (none: at ViewScrollX/Y). The load takes it
  // whatever its outcome; only a load that puts its room on screen moves ViewScrollX/Y there.
  std::optional<std::array<int32_t, 2>> NextLoadView;
  bool ScrollPlmMode = false;    // a scroll PLM's change list is being edited
  // The station the save station editor selects when it opens: -1 (none) from the main menu, the low
  // byte of the PLM's variable from the PLM editor.
  int16_t ScratchWord = -1;
  bool CheckLevelSize = false;   // set by the main window's Load; room saving reads it
  int16_t LevelCaptionAge = 0;   // heartbeat ticks since the level editor's title changed
  std::string LastMdbText;       // the last room chosen: five characters, left-aligned

  // "VANTO QX Help Guide" opens this address (http or https only).
  std::string HelpGuideAddress = kDefaultHelpGuideAddress;
  // The test room's emulator and its save-RAM folder live in Settings (EmulatorPath, SrmFolder).

  // Numbered alerts and their "Don't show this again" masks.
  Alerts alerts;

  // Lines of the task log.
  TaskLog log;

  // The settings as last read or written. Values no window holds yet (paths B-D, the quick slots, the
  // object defaults, the custom level size, unopened windows' places) are kept here and written back.
  SettingsData Settings;
};

}  // namespace shell
