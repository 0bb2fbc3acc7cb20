#pragma once
// Values the ROM tools, ROM-wide passes, the test room and the hidden features share with the rest of
// the program.
#include <filesystem>

#include "tools/DataWatch.h"
#include "tools/EasterEgg.h"

namespace tools {

struct RomToolState {
  // (A ROM-wide pass, "Encrypt Room Data" and "Decrypt Room Data" among them, reads its rooms with a
  // reader of its own, so no flag tells the room load about it.)
  // (PlmSearchPass is the PLM index search's own, on the working set it reads each state's PLMs into.)
  // (The debug page's layer unlock is the level view's LayersUnlocked; the emulator, assembler and
  // save-RAM paths live in the settings.)

  HiddenAnimationState EasterEgg;
  DataWatcherState DataWatcher;
};

}  // namespace tools
