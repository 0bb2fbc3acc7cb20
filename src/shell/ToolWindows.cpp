#include "shell/ToolWindows.h"

#include "shell/Seams.h"
#include "shell/ShellState.h"

namespace shell {

namespace {

constexpr size_t kTitlePrefixLength = 9;
constexpr size_t kRoomSizeTextLength = 29;
constexpr int16_t kHoverRestTicks = 15;
constexpr int16_t kTabFocusPause = 100;

const std::array<const char*, kActiveWindowCount> kTitlePrefixes = {
    " VANTO QX", " Level Ed", " Tile Tab", " Map Edit", " FX Edito",
    " Tileset ", " Palette ", " Task Log", " PLM Edit", " Enemy Ed",
};

}  // namespace

const std::array<ToolWindowInfo, kToolWindowCount>& ToolWindowTable() {
  static const std::array<ToolWindowInfo, kToolWindowCount> table = {{
      {"LevelEditor", "Level Editor", " Level Editor"},
      {"TileTable", "Tile Table", " Tile Table"},
      {"MapEditor1", "Map Editor", " Map Editor"},
      {"FX1Editor1", "FX Editor", " FX Editor"},
      {"TilesetEditor", "Tileset Editor", " Tileset Editor"},
      {"PaletteEditor", "Palette Editor", " Palette Editor"},
      {"VantoLogEdit1", "Task Log", " Task Log"},
  }};
  return table;
}

std::optional<int16_t> ActiveWindowIndexForTitle(std::string_view title) {
  const std::string_view prefix = title.substr(0, kTitlePrefixLength);
  for (size_t i = 0; i < kTitlePrefixes.size(); ++i) {
    if (prefix == kTitlePrefixes[i]) return static_cast<int16_t>(i);
  }
  return std::nullopt;
}

ToolWindows::ToolWindows(ShellState& shell, ToolWindowState& state, Seams& seams, WindowSystem& windows)
    : shell_(shell), state_(state), seams_(seams), windows_(windows) {}

void ToolWindows::OpenWindows(int16_t index, int16_t force) {
  if (index < 0 || index >= kToolWindowCount) return;
  if (windows_.IsWindowsEntryTicked(index) && force == 0) {
    windows_.UnloadToolWindow(index);
    return;
  }
  // Without an image there is no map to load; the editor is still shown.
  if (index == kMapEditor && !shell_.RomPath.empty()) windows_.LoadMap();
  windows_.ShowToolWindow(index);
  // A window that does not exist yet cannot be shown, and its entry stays unticked.
  if (!windows_.IsToolWindowVisible(index)) return;
  if (index == kTaskLog) windows_.SetTaskLogEntryTicked(true);
  windows_.SetWindowsEntryTicked(index, true);
  SetAlwaysOnTop("", windows_.IsMenuTicked(MenuCheck::AlwaysOnTop));
}

bool ToolWindows::IsOwnWindowActive() {
  const auto index = ActiveWindowIndexForTitle(windows_.ForegroundTitle());
  if (!index) return false;
  state_.ActiveWindowIndex = *index;
  return true;
}

void ToolWindows::CycleWindows() {
  ToolWindowState& s = state_;
  int16_t index = s.ActiveWindowIndex;
  // Index 0 always ends the walk, so it ends within one round.
  for (;;) {
    ++index;
    if (index > kTaskLog + 1) index = kActiveMainWindow;
    if (index == kActiveMainWindow) {
      windows_.ActivateMainWindow();
      break;
    }
    const int tool = index - 1;
    if (windows_.IsToolWindowVisible(tool)) {
      windows_.ActivateToolWindow(tool);
      break;
    }
  }
  s.AutoFocusPause = kTabFocusPause;
}

void ToolWindows::RememberHoverFocus(const std::string& formName, const std::string& controlName) {
  if (!windows_.IsMenuTicked(MenuCheck::AutoFocus) || !IsOwnWindowActive()) return;
  ToolWindowState& s = state_;
  if (windows_.ActiveFormName() == formName) {
    if (windows_.ActiveControlName() == controlName) {
      s.HoverCount = 0;
      return;
    }
    s.HoverCount = kHoverRestTicks;
  }
  if (!windows_.FormExists(formName)) return;
  if (s.HoverCount != 0 && s.HoverForm == formName) {
    // Same window, perhaps another control: focus goes where the mouse is now, not where it was.
    s.HoverControl = controlName;
    return;
  }
  s.HoverForm = formName;
  s.HoverControl = controlName;
  s.HoverCount = 1;
}

void ToolWindows::AutoFocusTick() {
  if (!windows_.IsMenuTicked(MenuCheck::AutoFocus)) return;
  ToolWindowState& s = state_;
  if (s.AutoFocusPause > 0) {
    --s.AutoFocusPause;
    return;
  }
  if (s.HoverCount == 0) return;
  // Never take the focus back from another program the user has gone to.
  if (windows_.ForegroundTitle().empty()) {
    s.HoverCount = 0;
    return;
  }
  // Focus failures (a control that cannot take it, a name that matches nothing) are ignored.
  if (windows_.ActiveFormName() != s.HoverForm) {
    if (s.HoverCount < kHoverRestTicks) ++s.HoverCount;
    if (s.HoverCount >= kHoverRestTicks) {
      windows_.FocusForm(s.HoverForm);
      s.HoverCount = 0;
      windows_.FocusControl(s.HoverForm, s.HoverControl);
    }
    return;
  }
  windows_.FocusControl(s.HoverForm, s.HoverControl);
  s.HoverCount = 0;
}

void ToolWindows::SetAlwaysOnTop(const std::string& formName, bool onTop) {
  windows_.SetTopmost(formName, onTop);
}

void ToolWindows::EnableForms(const std::string& formName) {
  windows_.SetFormsEnabled(formName, true);
}

void ToolWindows::DisableForms(const std::string& formName) {
  windows_.SetFormsEnabled(formName, false);
}

std::string ToolWindows::RoomSizeText(int16_t sizeArg) {
  ToolWindowState& s = state_;
  if (!windows_.IsMenuTicked(MenuCheck::ShowRoomSize)) {
    s.RoomSizeCaption.clear();
    return {};
  }
  std::string text = "    Room Size = " + seams_.GetLevelDataSizeText(sizeArg) + std::string(8, ' ');
  // Padded as well as cut, so a short size text does not shift the status message after it.
  text.resize(kRoomSizeTextLength, ' ');
  s.RoomSizeCaption = text;
  return text;
}

void ToolWindows::UpdateRoomSizeCaption(int16_t sizeArg) {
  if (!windows_.IsMenuTicked(MenuCheck::ShowRoomSize)) return;
  ToolWindowState& s = state_;
  // The status message is what follows the old room-size text, measured by that old text.
  const size_t oldPrefix = s.CaptionBase.size() + s.RoomSizeCaption.size();
  const std::string message = s.LevelCaption.size() > oldPrefix ? s.LevelCaption.substr(oldPrefix) : "";
  const std::string text = RoomSizeText(sizeArg);
  s.LevelCaption = s.CaptionBase + text + message;
  s.LevelCaptionSeen = s.LevelCaption;
}

std::string ToolWindows::PlainLevelCaption() const {
  const ToolWindowState& s = state_;
  return s.CaptionBase + s.RoomSizeCaption;
}

void ToolWindows::AssignSeams() {
  seams_.OpenWindows = [this](int16_t index, int16_t force) { OpenWindows(index, force); };
  seams_.SetAlwaysOnTop = [this](const std::string& name, bool onTop) { SetAlwaysOnTop(name, onTop); };
  seams_.EnableForms = [this](const std::string& name) { EnableForms(name); };
  seams_.DisableForms = [this](const std::string& name) { DisableForms(name); };
  seams_.RememberHoverFocus = [this](const std::string& form, const std::string& control) {
    RememberHoverFocus(form, control);
  };
  seams_.RoomSizeText = [this](int16_t sizeArg) { return RoomSizeText(sizeArg); };
  seams_.UpdateRoomSizeCaption = [this](int16_t sizeArg) { UpdateRoomSizeCaption(sizeArg); };
}

}  // namespace shell
