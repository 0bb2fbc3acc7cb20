#pragma once
// Tool windows: created on first use, hidden when closed, never destroyed before the program ends.
#include <QCloseEvent>
#include <QWidget>

namespace shell {

class ToolWindowHost {
 public:
  virtual ~ToolWindowHost() = default;
  // A tool window's unload: it has hidden itself; the main window comes to the front and entry
  // `toolWindowIndex` of the Windows menu loses its check mark.
  virtual void ToolWindowUnloaded(int toolWindowIndex) = 0;
};

class ToolWindow : public QWidget {
 public:
  ToolWindow(ToolWindowHost& host, int toolWindowIndex, const QString& name, const QString& title,
             QWidget* parent)
      : QWidget(parent, Qt::Tool), host_(host), index_(toolWindowIndex) {
    setObjectName(name);
    setWindowTitle(title);
  }

  // The unload handler: the unload is always cancelled; the window hides instead.
  void Form_Unload(bool& cancel) {
    cancel = true;
    hide();
    host_.ToolWindowUnloaded(index_);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel) event->ignore();
  }

 private:
  ToolWindowHost& host_;
  int index_;
};

}  // namespace shell
