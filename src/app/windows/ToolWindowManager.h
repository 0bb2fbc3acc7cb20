#pragma once
// The tool windows of the main window and its two timers: windows 0-6 created on first use and never
// destroyed, closing that only hides, the heartbeat SystemTimer1 and the marker-drag throttle
// ScrollTimer1. The rules live in the core (ToolWindows, Heartbeat); this is their window side.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/Program.h"
#include "shell/Heartbeat.h"
#include "shell/Seams.h"
#include "shell/ToolWindows.h"

class QTimer;
class QWidget;

namespace editing {
class LevelEditor;
}
namespace platform::win {
class KeyStateFilter;
}

namespace shell {

class MainWindow;
class VantoLogEdit1;

class ToolWindowManager : public QObject, public WindowSystem {
  Q_OBJECT
 public:
  // Assigns the manager's seams of the main window (OpenWindows, SetAlwaysOnTop, EnableForms,
  // DisableForms, RememberHoverFocus, RoomSizeText, UpdateRoomSizeCaption, PrepareLevelEditor) and
  // starts the heartbeat, which does nothing while IsLoadingForm is set.
  ToolWindowManager(app::Program& program, MainWindow& main);
  ~ToolWindowManager() override;

  // Builds tool window `index`, parented to the main window. The FX editor's slot (kFxEditor) is empty
  // until its window exists: SetFactory(kFxEditor, [&] { return new objects::FX1Editor1(program, &main); }).
  using Factory = std::function<QWidget*()>;
  void SetFactory(int index, Factory factory);

  // Tool window `index`, created hidden on first use; nullptr when it has no builder.
  QWidget* Window(int index);
  // Whether tool window `index` has been created (does not create it).
  bool Exists(int index) const;
  editing::LevelEditor& LevelEditor();
  VantoLogEdit1& TaskLog();

  ToolWindows& core() { return core_; }
  Heartbeat& heartbeat() { return heartbeat_; }

  // Timer handlers. SystemTimer1's runs one heartbeat tick and then shows what the tick changed in
  // the core (the level editor's title, the task log's lines).
  void SystemTimer1_Timer();
  void ScrollTimer1_Timer();
  void ShowCoreState();

  // The level editor's size was chosen anew: it fits its space again (its automatic place beside the
  // main window, or the place it was moved to), and the tool windows whose places are automatic take
  // new ones around it (hidden ones when they are next shown).
  void LevelEditorResized();

  // At start-up, once every tool window is at its stored place (`stored`: it has one): a place whose
  // whole frame lies on the screen clear of the main window's menus, room list and tabs is kept as
  // the user's; any other is replaced by the window's place in the arrangement, and the task log names
  // the window.
  void CheckStoredPlaces(const std::array<bool, kToolWindowCount>& stored);

  // SystemTimer1 every kHeartbeatIntervalMs. ScrollTimer1 is disabled by its first tick and runs at
  // 15 ms after it: marker dragging scrolls only while it is stopped, then starts it.
  QTimer* SystemTimer1 = nullptr;
  QTimer* ScrollTimer1 = nullptr;

  // WindowSystem
  std::string ForegroundTitle() override;
  std::string ActiveFormName() override;
  std::string ActiveControlName() override;
  bool FormExists(const std::string& formName) override;
  bool FocusForm(const std::string& formName) override;
  bool FocusControl(const std::string& formName, const std::string& controlName) override;
  bool IsToolWindowVisible(int index) override;
  // The first show of a window without a stored place puts it beside the main window.
  void ShowToolWindow(int index) override;
  void UnloadToolWindow(int index) override;
  void ActivateMainWindow() override;
  void ActivateToolWindow(int index) override;
  std::string ToolWindowTitle(int index) override;
  void SetToolWindowTitle(int index, const std::string& title) override;
  void LoadMap() override;
  bool IsMenuTicked(MenuCheck menu) override;
  bool IsWindowsEntryTicked(int index) override;
  void SetWindowsEntryTicked(int index, bool ticked) override;
  void SetTaskLogEntryTicked(bool ticked) override;
  void ClickViewEntry(int fkey) override;
  void SetTopmost(const std::string& formName, bool onTop) override;
  void SetFormsEnabled(const std::string& formName, bool enabled) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The program's windows named formName ("" = all of them).
  QList<QWidget*> NamedWindows(const std::string& formName) const;
  void WatchHoverFrames();
  // The level editor sized for its space: the screen when it has a place of its own (it moves onto the
  // screen rather than shrinks), else beside the main window.
  void FitLevelEditor(bool placed);
  // Sized to its texts as its show will size it.
  void FitBeforeShow(QWidget& w);
  // A window's frame as the window manager draws it, guessed before it has framed the window.
  QSize FrameExtrasOf(const QWidget& w) const;
  QRect FrameOf(const QWidget& w) const;
  // The main window's menu bar, room list and page tabs.
  QRect MainWindowHead() const;
  // The arrangement of every tool window for the screen now, the windows the user put somewhere
  // staying; with shownAsThere, every shown window but `placing` stays too.
  std::array<QRect, kToolWindowCount> Arrange(int placing, bool shownAsThere);
  void TakeArrangedPlace(int index, const QRect& frame);
  // Tool window `index` at its place and size in the arrangement; that frame.
  QRect PlaceFromArrangement(int index);
  // Every shown window still at its automatic place to its place and size in the arrangement now.
  void MoveAutomaticWindows();
  // `w` was moved, resized, shown or drawn: where the window manager's frame around it turns out larger
  // than the arrangement took, the windows at their automatic places are arranged again.
  void FrameMayHaveChanged(QWidget& w);

  app::Program& program_;
  MainWindow& main_;
  ToolWindows core_;
  Heartbeat heartbeat_;
  std::array<Factory, kToolWindowCount> factories_;
  std::array<QPointer<QWidget>, kToolWindowCount> windows_;
  platform::win::KeyStateFilter* keyFilter_ = nullptr;
  // The desktop's frame the last arrangement was made with, and whether another is waiting to be made.
  QSize arrangedWith_;
  bool arrangeAgain_ = false;
  // Each disabled window's keyboard widget, given back when the window is enabled again.
  std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> keyboardWhileDisabled_;
};

}  // namespace shell
