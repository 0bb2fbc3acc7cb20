/*
 * Records every request that the tool-window manager and the heartbeat make as a line in one
 * shared string log, and answers their questions from public fields that a test sets directly.
 * FakeWindows stands in for WindowSystem: most calls that change window state push a line such as
 * "Show 1" before acting, so a test compares the log with the sequence it expects. Rig builds the
 * Program, a Seams table, the fake, the ToolWindows manager and the Heartbeat in member order, so
 * each one exists before anything that refers to it. Tests then tap keys and run ticks.
 */
#pragma once
// A window system without windows: the tool windows' visibility, titles and menu marks as plain
// values, and a log of everything the manager and the heartbeat asked of it.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "shell/Heartbeat.h"
#include "shell/Seams.h"
#include "shell/ToolWindows.h"

namespace shell::testing {

using Log = std::vector<std::string>;

class FakeWindows : public WindowSystem {
 public:
  // Titles start as the table's titles, and every window starts with a builder, so a test takes
  // one away by index, as with built[kFxEditor] = false.
  explicit FakeWindows(Log& log) : log_(log) {
    for (int i = 0; i < kToolWindowCount; ++i) titles[i] = ToolWindowTable()[i].title;
    built.fill(true);
  }

  // Unloading a tool window and activating the main window both reset this to the main title,
  // while activating a tool window sets it to that window's title, so title recognition sees
  // whichever window was activated last.
  std::string foreground = " VANTO QX  OFFLINE";  // "" = another program is in front
  std::string activeForm = kMainWindowName;
  std::string activeControl;
  // FocusForm logs every name it is given, but only a name in this set changes activeForm and
  // returns true.
  std::set<std::string> forms = {kMainWindowName, "LevelEditor", "TileTable", "MapEditor1", "TilesetEditor"};
  std::array<bool, kToolWindowCount> built{};  // has a builder
  std::array<bool, kToolWindowCount> visible{};
  std::array<std::string, kToolWindowCount> titles;
  std::array<bool, kToolWindowCount> entryTicked{};
  bool logEntryTicked = false;
  std::map<MenuCheck, bool> menus;

  std::string ForegroundTitle() override { return foreground; }
  std::string ActiveFormName() override { return activeForm; }
  std::string ActiveControlName() override { return activeControl; }
  bool FormExists(const std::string& formName) override { return forms.count(formName) != 0; }
  bool FocusForm(const std::string& formName) override {
    log_.push_back("FocusForm " + formName);
    if (!forms.count(formName)) return false;
    activeForm = formName;
    return true;
  }
  bool FocusControl(const std::string& formName, const std::string& controlName) override {
    log_.push_back("FocusControl " + formName + " " + controlName);
    return true;
  }
  // A window reads as hidden unless its index is in range, it has a builder and it has been shown.
  bool IsToolWindowVisible(int index) override { return Valid(index) && built[index] && visible[index]; }
  // Each request is logged, even an out-of-range one, but only a built window becomes visible, so
  // an unbuilt window stays hidden and unticked.
  void ShowToolWindow(int index) override {
    log_.push_back("Show " + std::to_string(index));
    if (Valid(index) && built[index]) visible[index] = true;
  }
  // Clears both the window's entry tick and, for the task log, its second menu tick, then returns
  // the foreground to the main window.
  void UnloadToolWindow(int index) override {
    log_.push_back("Unload " + std::to_string(index));
    visible[index] = false;
    entryTicked[index] = false;
    if (index == kTaskLog) logEntryTicked = false;
    foreground = " VANTO QX  OFFLINE";
  }
  void ActivateMainWindow() override {
    log_.push_back("ActivateMain");
    foreground = " VANTO QX  OFFLINE";
  }
  void ActivateToolWindow(int index) override {
    log_.push_back("Activate " + std::to_string(index));
    foreground = titles[index];
  }
  // An unbuilt window reads as untitled, and a title set on it is logged but dropped.
  std::string ToolWindowTitle(int index) override { return built[index] ? titles[index] : ""; }
  void SetToolWindowTitle(int index, const std::string& title) override {
    log_.push_back("Title " + std::to_string(index));
    if (built[index]) titles[index] = title;
  }
  void LoadMap() override { log_.push_back("LoadMap"); }
  // The map's operator[] inserts false for a check no test has set, so unset menus read as
  // unticked.
  bool IsMenuTicked(MenuCheck menu) override { return menus[menu]; }
  bool IsWindowsEntryTicked(int index) override { return entryTicked[index]; }
  void SetWindowsEntryTicked(int index, bool ticked) override { entryTicked[index] = ticked; }
  void SetTaskLogEntryTicked(bool ticked) override { logEntryTicked = ticked; }
  // The key is logged one-based: ClickViewEntry(0) logs "Click F1".
  void ClickViewEntry(int fkey) override { log_.push_back("Click F" + std::to_string(fkey + 1)); }
  void SetTopmost(const std::string& formName, bool onTop) override {
    log_.push_back("Topmost '" + formName + "' " + (onTop ? "on" : "off"));
  }
  void SetFormsEnabled(const std::string& formName, bool enabled) override {
    log_.push_back(std::string(enabled ? "Enable '" : "Disable '") + formName + "'");
  }

 private:
  static bool Valid(int index) { return index >= 0 && index < kToolWindowCount; }
  Log& log_;
};

// The manager and the heartbeat over the fake, with every seam that a tick calls logging itself.
struct Rig {
  Log log;
  app::Program program;
  Seams seams;
  // Declared after log, so the reference it keeps is already constructed, and before tools and
  // heartbeat, which take it.
  FakeWindows windows{log};
  ToolWindows tools{program.shell, program.toolWindows, seams, windows};
  Heartbeat heartbeat{program.shell, program.toolWindows, seams, tools, program.keys};

  Rig() {
    seams.WatchROMData = [this](int16_t w) { log.push_back("WatchROMData " + std::to_string(w)); };
    seams.RoomKeyCommand = [this](int16_t key, int16_t shift, int16_t redraw, int16_t table) {
      log.push_back("RoomKeyCommand " + std::to_string(key) + " " + std::to_string(shift) + " " +
                    std::to_string(redraw) + " " + std::to_string(table));
    };
    // A non-empty ROM path makes OpenWindows load the map before it shows the map editor; clearing
    // the path skips that step.
    program.shell.RomPath = "/nonexistent/game.sfc";
  }

  // The two hooks that run on every tick log themselves too.
  void LogEveryTickHooks() {
    // Kept out of the constructor, so only tests that call this see these two lines in the log.
    seams.AnimateScrollPLMPreview = [this] { log.push_back("ScrollPLMPreview"); };
    seams.EasterEggTick = [this] { log.push_back("EasterEggTick"); };
  }

  // Taps a key: down and up again before the next tick.
  void Tap(int vk) {
    // Both transitions land before any tick runs, so the heartbeat sees only what the key state
    // kept of the press.
    program.keys.KeyDown(vk);
    program.keys.KeyUp(vk);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) heartbeat.Tick();
  }
};

}  // namespace shell::testing
