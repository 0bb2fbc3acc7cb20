#pragma once
// Paths and program-wide flags owned by the application shell.
#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/Alerts.h"

namespace shell {

struct ShellState {
  // Folder holding the program; Files/ lies inside it.
  std::filesystem::path ProgramFolder;

  // The open image: full path (empty when none is open) and copier-header size + 1.
  std::filesystem::path RomPath;
  int16_t RomBase = 1;

  // Three-byte pointer scratch handed to PointerToPc.
  uint8_t PtrLo = 0, PtrHi = 0, PtrBank = 0;

  // Busy and guard flags.
  bool IsLoadingForm = false;

  // Numbered alerts and their "Don't show this again" masks.
  Alerts alerts;
};

}  // namespace shell
