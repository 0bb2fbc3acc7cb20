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
  // Set while "Encrypt Room Data" or "Decrypt Room Data" converts every state record (with ScanOnly).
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
