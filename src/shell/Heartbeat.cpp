#include "shell/Heartbeat.h"

#include "shell/Seams.h"
#include "shell/ShellState.h"

namespace shell {

namespace win = platform::win;

namespace {

constexpr int kFunctionKeys = 9;  // F1 to F9
constexpr int16_t kEscapeKey = 27;
constexpr int16_t kSettingsRetryTicks = 500;

// Sets a flag for the life of a scope, also when a step leaves early.
class TickGuard {
 public:
  explicit TickGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~TickGuard() { flag_ = false; }
  TickGuard(const TickGuard&) = delete;
  TickGuard& operator=(const TickGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

Heartbeat::Heartbeat(ShellState& shell, ToolWindowState& toolWindowState, Seams& seams, ToolWindows& toolWindows, win::KeyStateTracker& keys)
    : shell_(shell), toolWindowState_(toolWindowState), seams_(seams), toolWindows_(toolWindows), keys_(keys) {}

bool Heartbeat::Tick() {
  if (shell_.IsLoadingForm || inTick_) return false;
  TickGuard guard(inTick_);
  ToolWindowState& s = toolWindowState_;

  HotkeysTick();
  toolWindows_.AutoFocusTick();
  LevelEditorCaptionTimeout();
  TilesetEditorCaptionTimeout();
  PaletteEditorCaptionTimeout();
  seams_.AnimateScrollPLMPreview();
  seams_.EasterEggTick();
  if (s.ForceSaveCountdown > 0) --s.ForceSaveCountdown;
  if (seams_.DataCheckEnabled(0)) seams_.WatchROMData(0);
  if (seams_.DataCheckEnabled(1)) seams_.WatchROMData(2);
  if (toolWindows_.windows().IsMenuTicked(MenuCheck::SaveSettings)) AutoSaveSettings();
  // Both keys are asked, so neither keeps a stale press for the next tick.
  const bool escape = keys_.AsyncKeyDown(win::VK_ESCAPE);
  const bool shift = keys_.AsyncKeyDown(win::VK_SHIFT);
  if (escape && shift) seams_.RoomKeyCommand(kEscapeKey, 1, -1, 0);
  return true;
}

void Heartbeat::HotkeysTick() {
  ToolWindowState& s = toolWindowState_;
  if (!toolWindows_.IsOwnWindowActive()) {
    // A key pressed in a window that is not one of the tool windows (an alert) must not act later.
    keys_.ForgetPress(win::VK_TAB);
    for (int i = 0; i < kFunctionKeys; ++i) keys_.ForgetPress(win::VK_F1 + i);
    return;
  }
  const bool tab = keys_.AsyncKeyDown(win::VK_TAB);
  if (tab && s.TabKeyDown == 0) toolWindows_.CycleWindows();
  s.TabKeyDown = tab ? -1 : 0;

  const bool noImage = shell_.RomPath.empty();
  for (int i = 0; i < kFunctionKeys; ++i) {
    if (!keys_.AsyncKeyDown(win::VK_F1 + i)) {
      s.FKeyDown[i] = 0;
      continue;
    }
    if (s.FKeyDown[i] == -1) continue;
    s.FKeyDown[i] = -1;
    // Ctrl as the key went down: a quick Ctrl+F2 may be released before this tick.
    if (keys_.HeldAtPress(win::VK_F1 + i, win::VK_CONTROL)) {
      if (i >= kToolWindowCount) continue;  // Ctrl+F8 and Ctrl+F9 do nothing
      if (i == kMapEditor && noImage) continue;
      toolWindows_.OpenWindows(static_cast<int16_t>(i), 0);
    } else {
      if (noImage) continue;  // the view entries redraw the room
      toolWindows_.windows().ClickViewEntry(i);
    }
  }
}

void Heartbeat::LevelEditorCaptionTimeout() {
  ToolWindowState& s = toolWindowState_;
  int16_t& age = shell_.LevelCaptionAge;
  if (s.CaptionHeld == -1) return;
  const std::string plain = toolWindows_.PlainLevelCaption();
  if (s.LevelCaption == plain) {
    age = 0;
    return;
  }
  if (s.LevelCaption != s.LevelCaptionSeen) {
    s.LevelCaptionSeen = s.LevelCaption;
    age = 1;
  } else if (s.ForceSaveCountdown == 0 && age <= kCaptionTimeoutTicks) {
    ++age;  // a forced-save message stays while the countdown runs
  }
  if (age > kCaptionTimeoutTicks) s.LevelCaption = plain;
}

void Heartbeat::EditorCaptionTimeout(int index, const std::string& plainTitle, int16_t& age, std::string& seen) {
  if (shell_.RomPath.empty()) return;
  WindowSystem& windows = toolWindows_.windows();
  const std::string title = windows.ToolWindowTitle(index);
  if (title == plainTitle) {
    age = 0;
    return;
  }
  if (title != seen) {
    seen = title;
    age = 1;
    // A title bar may cut a long message; the task log keeps all of it.
    const size_t first = title.find_first_not_of(' ');
    if (first != std::string::npos) shell_.log.LogLine(title.substr(first));
  } else if (age <= kCaptionTimeoutTicks) {
    ++age;  // held at the limit, so a title that cannot be set back never overflows the count
  }
  if (age > kCaptionTimeoutTicks) windows.SetToolWindowTitle(index, plainTitle);
}

void Heartbeat::TilesetEditorCaptionTimeout() {
  ToolWindowState& s = toolWindowState_;
  const std::string plain = s.TilesetPlainCaption.empty() ? ToolWindowTable()[kTilesetEditor].title : s.TilesetPlainCaption;
  EditorCaptionTimeout(kTilesetEditor, plain, s.TilesetCaptionAge, s.TilesetCaptionSeen);
}

void Heartbeat::PaletteEditorCaptionTimeout() {
  ToolWindowState& s = toolWindowState_;
  EditorCaptionTimeout(kPaletteEditor, ToolWindowTable()[kPaletteEditor].title, s.PaletteCaptionAge,
                       s.PaletteCaptionSeen);
}

void Heartbeat::AutoSaveSettings() {
  std::vector<uint8_t> bytes = seams_.BuildSettingsBytes();
  if (bytes.empty()) return;
  if (settingsWritten_ && bytes == lastSettingsBytes_) return;
  if (bytes == lastSettingsBytes_ && settingsRetryWait_ > 0) {
    --settingsRetryWait_;  // the same bytes failed to write: try again after a while, not every tick
    return;
  }
  if (seams_.WriteSettingsBytes(bytes)) {
    settingsWritten_ = true;
    settingsRetryWait_ = 0;
  } else {
    settingsWritten_ = false;
    settingsRetryWait_ = kSettingsRetryTicks;
  }
  lastSettingsBytes_ = std::move(bytes);
}

}  // namespace shell
