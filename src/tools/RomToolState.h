#pragma once
// Values the ROM tools, ROM-wide passes, the test room and the hidden features share with the rest of
// the program.
#include <filesystem>

#include "tools/DataWatch.h"
#include "tools/EasterEgg.h"

namespace tools {

struct RomToolState {
  // Set while a ROM-wide pass loads rooms: with ScanOnly the room load stops after the header, the
  // state list, the state data and the population labels; with BitmapPass after drawing the room.
  bool ScanOnly = false;
  bool BitmapPass = false;
  // (PlmSearchPass, set while the PLM index search loads rooms, lives with the populations it
  // governs, in the room working set.)
  // The debug page's layer command is unlocked: overlay and markers are drawn with layer 1 hidden.
  bool LayersUnlocked = false;

  // Chosen in the test-room and patch menus; empty when never chosen.
  std::filesystem::path EmulatorPath;
  std::filesystem::path AssemblerPath;
  std::filesystem::path SrmFolder;

  HiddenAnimationState EasterEgg;
  DataWatcherState DataWatcher;
};

}  // namespace tools
