#pragma once
// What the object editors (enemy, PLM, door and FX editors) share with the rest of the program.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "objects/EnemySpecies.h"
#include "objects/Fx1List.h"

namespace objects {

// What the enemy editor needs of the main window.
struct EnemyEditorHooks {
  // Puts a pointer into the " Enemy GFX" box, which validates it.
  std::function<void(const std::string&)> SetEnemyGfxPointer;
  // The "Palette Format" menu's marked item (-1 for none).
  std::function<int()> PaletteFileType;
  // The open-file dialog for a palette file; empty when cancelled.
  std::function<std::filesystem::path()> PickPaletteFile;
};

struct ObjectEditorState {
  // "Use As Default" of the PLM and enemy editors; Save Room gives new population entries these values.
  // Kept in the settings file at positions 121 and 123.
  int16_t DefaultPlmId = 0;
  int16_t DefaultEnemySpecies = 0;
  // The enemy editor's DNA clipboard, kept from one opening of the editor to the next.
  DnaClipboard dna;

  // The FX editor's list, type names and shown entry.
  Fx1State fx;
  // The liquid bars as the FX editor last placed them; the level editor shows or hides them.
  LiquidBars liquidBars;
  EnemyEditorHooks enemyHooks;
  // The main window's "Always On Top" mark, which the PLM and enemy editors follow when they open.
  std::function<bool()> AlwaysOnTop;
};

}  // namespace objects
