#pragma once
// Values the ROM tools, ROM-wide passes, the test room and the hidden features share with the rest of
// the program.
#include <filesystem>

#include "tools/DataWatch.h"
#include "tools/EasterEgg.h"

namespace tools {

struct RomToolState {
  // (A ROM-wide pass reads its rooms with a reader of its own, so no flag tells the room load about it.)
  // Set while "Encrypt Room Data" or "Decrypt Room Data" converts every state record.
  bool ScramblePass = false;
  bool UnscramblePass = false;
  // (PlmSearchPass, set while the PLM index search loads rooms, lives with the populations it
  // governs, in the room working set.)
  // (The debug page's layer unlock is the level view's LayersUnlocked; the emulator, assembler and
  // save-RAM paths live in the settings.)

  HiddenAnimationState EasterEgg;
  DataWatcherState DataWatcher;
};

}  // namespace tools
