#pragma once
// The task log window, tool window 6: the log's one-line reports in the list LogList, and the menu
// that clears, saves and loads them. The lines live in the core (ShellState::log).
#include <QListWidget>
#include <array>
#include <string>
#include <vector>

#include "shell/ShellState.h"
#include "shell/windows/ToolWindowHost.h"

class QAction;
class QMenu;
class QMenuBar;

namespace shell {

class VantoLogEdit1 : public ToolWindow {
  Q_OBJECT
 public:
  VantoLogEdit1(ShellState& shell, ToolWindowHost& host, QWidget* parent = nullptr);

  // Shows these lines, in order (the list is only rebuilt when they changed).
  void ShowLines(const std::vector<std::string>& lines);
  // Shows the core's lines, rebuilding the list.
  void Refresh();

  // Menu handlers: index 0 "Save Log", 1 "Load Log".
  void mnuSaveLoadLog_Click(int index);
  void mnuClearLog_Click();
  void mnuClearLine_Click();

  QListWidget* LogList = nullptr;
  QMenuBar* LogMenuBar = nullptr;
  QMenu* mnuLogFile = nullptr;
  std::array<QAction*, 2> mnuSaveLoadLog{};
  QAction* mnuClearLog = nullptr;
  QAction* mnuClearLine = nullptr;

 private:
  ShellState& shell_;
};

}  // namespace shell
