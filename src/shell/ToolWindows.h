#pragma once
// The tool-window manager: the seven tool windows around the main window by their Windows-menu number,
// recognising the program's own windows by their titles, always-on-top, enabling and disabling the
// windows, the auto-focus memory and the room-size part of the level editor's title. The windows
// themselves come in through WindowSystem, so all of this runs headless.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct ShellState;
struct Seams;

// Tool windows by their Windows-menu entry (also the settings file's numbering).
enum ToolWindowIndex : int {
  kLevelEditor = 0,
  kTileTable = 1,
  kMapEditor = 2,
  kFxEditor = 3,
  kTilesetEditor = 4,
  kPaletteEditor = 5,
  kTaskLog = 6,
};
inline constexpr int kToolWindowCount = 7;

struct ToolWindowInfo {
  const char* name;       // designer name, also the Qt object name
  const char* menuEntry;  // text of its Windows-menu entry
  const char* title;      // its plain title
};
const std::array<ToolWindowInfo, kToolWindowCount>& ToolWindowTable();

// ActiveWindowIndex numbering: 0 main window, 1-7 the tool windows 0-6, 8 PLM editor, 9 enemy editor.
inline constexpr int16_t kActiveMainWindow = 0;
inline constexpr int kActiveWindowCount = 10;
// The ActiveWindowIndex of a window whose title is `title`, by its first 9 characters; nullopt when the
// title is not one of the program's.
std::optional<int16_t> ActiveWindowIndexForTitle(std::string_view title);

// The name of the main window, for RememberHoverFocus and the form-name calls.
inline constexpr const char* kMainWindowName = "VANTO";
inline constexpr const char* kLevelEditorTitle = " Level Editor";

// State of the manager and the heartbeat, kept in Program.
struct ToolWindowState {
  // The program's window in front at the last look (see ActiveWindowIndexForTitle).
  int16_t ActiveWindowIndex = 0;

  // Auto focus: the window and control under the mouse, ticks it has rested there (0 idle, up to 15),
  // and ticks left during which auto focus waits (after Tab).
  std::string HoverForm;
  std::string HoverControl;
  int16_t HoverCount = 0;
  int16_t AutoFocusPause = 0;

  // Hotkeys: -1 while the key has been seen down, so that each press acts once.
  int16_t TabKeyDown = 0;
  std::array<int16_t, 9> FKeyDown{};  // F1 to F9

  // The level editor's title. Its plain form is CaptionBase + RoomSizeCaption; status messages follow.
  // The title lives here so core code can set it; the level editor window shows it.
  std::string CaptionBase = kLevelEditorTitle;
  std::string RoomSizeCaption;
  std::string LevelCaption = kLevelEditorTitle;
  std::string LevelCaptionSeen;  // LevelCaptionAge is in ShellState
  int16_t CaptionHeld = 0;       // -1 while a held key shows a temporary title

  // Tileset and palette editors' titles, as last seen, and ticks since they changed.
  int16_t TilesetCaptionAge = 0;
  std::string TilesetCaptionSeen;
  // What a message gives way to in the tileset editor's title: its name, marked while a tile table
  // holds an edit the image does not (empty: the name alone).
  std::string TilesetPlainCaption;
  int16_t PaletteCaptionAge = 0;
  std::string PaletteCaptionSeen;

  // Set to 100 by a forced save; counted down each tick; room saving reads it.
  int16_t ForceSaveCountdown = 0;
};

// Check marks of the menus the manager and the heartbeat read.
enum class MenuCheck {
  AlwaysOnTop,   // mnuAlwaysOnTop
  AutoFocus,     // mnuAutoFocus
  SaveSettings,  // mnuSaveSettings, "Auto Save Settings"
  ShowRoomSize,  // mnuShowRoomSize
};

// What the manager needs of the windows. Every use of a tool window creates it, hidden, when it does
// not exist yet; a tool window without a builder (index out of range, a window not built yet) counts
// as hidden, and showing it does nothing.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Title of the window in front when it belongs to the program; empty when another program's is.
  virtual std::string ForegroundTitle() = 0;
  // Name of the active window ("" for none) and of its focused control ("" for none).
  virtual std::string ActiveFormName() = 0;
  virtual std::string ActiveControlName() = 0;
  // A window named `formName` exists.
  virtual bool FormExists(const std::string& formName) = 0;
  // Brings the window named `formName` to the front with the focus; false when it could not.
  virtual bool FocusForm(const std::string& formName) = 0;
  // Gives the focus to control `controlName` of window `formName`; false when it could not.
  virtual bool FocusControl(const std::string& formName, const std::string& controlName) = 0;

  virtual bool IsToolWindowVisible(int index) = 0;
  virtual void ShowToolWindow(int index) = 0;
  // The tool window's unload handler: it hides, the main window comes to the front, its entries lose
  // their marks.
  virtual void UnloadToolWindow(int index) = 0;
  // Brings the main window to the front.
  virtual void ActivateMainWindow() = 0;
  // Brings tool window `index` to the front.
  virtual void ActivateToolWindow(int index) = 0;
  virtual std::string ToolWindowTitle(int index) = 0;
  virtual void SetToolWindowTitle(int index, const std::string& title) = 0;
  // The map editor's "Load Map" (run before it is shown).
  virtual void LoadMap() = 0;

  virtual bool IsMenuTicked(MenuCheck menu) = 0;
  virtual bool IsWindowsEntryTicked(int index) = 0;
  virtual void SetWindowsEntryTicked(int index, bool ticked) = 0;
  // The Help menu's "Task Log" entry mnuLog, the visible twin of Windows entry 6.
  virtual void SetTaskLogEntryTicked(bool ticked) = 0;
  // Runs the Click handler of the View menu entry for F1 + `fkey` (0-8).
  virtual void ClickViewEntry(int fkey) = 0;

  // Every existing window named `formName` ("" = every window) placed topmost or not, without moving.
  virtual void SetTopmost(const std::string& formName, bool onTop) = 0;
  // Every existing window named `formName` ("" = every window) enabled or disabled.
  virtual void SetFormsEnabled(const std::string& formName, bool enabled) = 0;
};

class ToolWindows {
 public:
  ToolWindows(ShellState& shell, ToolWindowState& state, Seams& seams, WindowSystem& windows);

  // Shows or closes tool window `index`; force -1 always shows. Indices outside 0-6 do nothing.
  void OpenWindows(int16_t index, int16_t force);
  // True when the window in front is one of the program's; then ActiveWindowIndex names it.
  bool IsOwnWindowActive();
  // Tab: brings the next visible window of the program (from ActiveWindowIndex) to the front.
  void CycleWindows();
  // The mouse is over control `controlName` of window `formName` (a blank matches no control).
  void RememberHoverFocus(const std::string& formName, const std::string& controlName);
  // One tick of auto focus.
  void AutoFocusTick();

  void SetAlwaysOnTop(const std::string& formName, bool onTop);
  void EnableForms(const std::string& formName);
  void DisableForms(const std::string& formName);

  // The room-size part of the level editor's title, exactly 29 characters (or empty while "Show
  // Current Room Size" is off); also kept in RoomSizeCaption.
  std::string RoomSizeText(int16_t sizeArg);
  // Renews the room-size part of the level editor's title, keeping the status message after it.
  void UpdateRoomSizeCaption(int16_t sizeArg);
  // CaptionBase + RoomSizeCaption.
  std::string PlainLevelCaption() const;

  // Assigns OpenWindows, SetAlwaysOnTop, EnableForms, DisableForms, RememberHoverFocus, RoomSizeText
  // and UpdateRoomSizeCaption of the seams to this manager, for callers that hold only the seams.
  void AssignSeams();

  WindowSystem& windows() { return windows_; }

 private:
  ShellState& shell_;
  ToolWindowState& state_;
  Seams& seams_;
  WindowSystem& windows_;
};

}  // namespace shell
