#pragma once
// Paths and program-wide flags owned by the application shell.
#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/Alerts.h"
#include "shell/LocatedPaths.h"
#include "shell/TaskLog.h"

namespace shell {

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

  // Numbered alerts and their "Don't show this again" masks.
  Alerts alerts;

  // Lines of the task log.
  TaskLog log;
};

}  // namespace shell
