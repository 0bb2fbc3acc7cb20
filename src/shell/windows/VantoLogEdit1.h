#pragma once
// The task log window, tool window 6: the log's one-line reports in the list LogList.
#include <string>
#include <vector>

#include "shell/windows/ToolWindowHost.h"

class QListWidget;

namespace shell {

class VantoLogEdit1 : public ToolWindow {
  Q_OBJECT
 public:
  explicit VantoLogEdit1(ToolWindowHost& host, QWidget* parent = nullptr);

  // Shows these lines, in order (the list is only rebuilt when they changed).
  void ShowLines(const std::vector<std::string>& lines);

  QListWidget* LogList = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace shell
