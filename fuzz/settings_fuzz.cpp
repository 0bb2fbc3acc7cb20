// Settings reader on arbitrary bytes: it must stay inside its input, keep every menu index inside its
// menu, and what it read must write and read back the same.
#include <cstdint>
#include <span>
#include <vector>

#include "shell/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exact-size copy so AddressSanitizer sees any read past the end.
  const std::vector<uint8_t> bytes(data, data + size);
  const shell::SettingsData d = shell::ParseSettingsBytes(bytes);
  if (d.LevelSizeIndex > 4 || d.LevelSizeIndex == 3) __builtin_trap();
  if (d.LevelTileSizeIndex > 5 || d.LevelTileSizeIndex == 4) __builtin_trap();
  if (d.TableTileSizeIndex > 1 || d.MapTileSizeIndex > 1 || d.FullMapSetting > 1) __builtin_trap();
  if (d.BrightnessIndex > 2 || d.PaletteTypeIndex > 2) __builtin_trap();
  if (!d.LastMdbText.empty() && d.LastMdbText.size() != 5) __builtin_trap();
  if (d.RomPath.size() > size) __builtin_trap();

  const std::vector<uint8_t> again = shell::BuildSettingsBytes(d);
  if (again.size() < shell::kSettingsFixedSize) __builtin_trap();
  if (!(shell::ParseSettingsBytes(again) == d)) __builtin_trap();
  // What the program writes always decodes as a settings file.
  if (shell::SettingsBytesProblem(again)) __builtin_trap();
  (void)shell::SettingsBytesProblem(bytes);
  return 0;
}
