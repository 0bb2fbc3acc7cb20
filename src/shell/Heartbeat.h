#pragma once
// The main window's heartbeat: on every tick of SystemTimer1, in a fixed order, the hotkeys, auto
// focus, the title restores of three editors, the other windows' per-tick hooks, the forced-save
// countdown, the data watchers, "Auto Save Settings" and Shift+Escape. Counts are in ticks; a tick is
// kHeartbeatIntervalMs long, so 500 ticks keep their real duration of about 8 seconds.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/KeyState.h"
#include "shell/ToolWindows.h"

namespace shell {

struct ShellState;
struct Seams;

inline constexpr int kHeartbeatIntervalMs = 16;
// Ticks a status message stays in a title after it last changed.
inline constexpr int16_t kCaptionTimeoutTicks = 500;

class Heartbeat {
 public:
  Heartbeat(ShellState& shell, ToolWindowState& toolWindowState, Seams& seams, ToolWindows& toolWindows, platform::win::KeyStateTracker& keys);

  // One tick. Does nothing and returns false while IsLoadingForm is set, and when called from inside a
  // tick that is still running (a dialog opened by a step lets the timer fire again); else true.
  bool Tick();

  // Steps of a tick, also callable one by one.
  // F1-F9, Ctrl+F1-F7 and Tab, only while one of the program's windows is in front. Keys that need an
  // image (the view entries, Ctrl+F3's map) do nothing while none is open.
  void HotkeysTick();
  void LevelEditorCaptionTimeout();
  void TilesetEditorCaptionTimeout();
  void PaletteEditorCaptionTimeout();
  // Writes the settings bytes when they differ from the last bytes written.
  void AutoSaveSettings();

  bool InTick() const { return inTick_; }

 private:
  void EditorCaptionTimeout(int index, const std::string& plainTitle, int16_t& age, std::string& seen);

  ShellState& shell_;
  ToolWindowState& toolWindowState_;
  Seams& seams_;
  ToolWindows& toolWindows_;
  platform::win::KeyStateTracker& keys_;
  bool inTick_ = false;
  std::vector<uint8_t> lastSettingsBytes_;
  bool settingsWritten_ = false;
  int16_t settingsRetryWait_ = 0;  // ticks before a failed write of the same bytes is tried again
};

}  // namespace shell
