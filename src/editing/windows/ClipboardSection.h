#pragma once
// The behaviour of the main window's "Clipboard" section: the preview PreviewClip shows the brush and a
// press on it toggles a cell, the flip boxes mirror the brush, the copy options stay exclusive, and
// "Save Clip" / "Load Clip" write and read clipboard files. The brush itself lives in the core
// (Program::clipboard); this object shows it and hands the clicks on.
#include <QObject>

#include "shell/windows/OpenSave.h"

namespace app {
struct Program;
}
namespace shell {
class MainWindow;
}  // namespace shell

namespace editing {

// A child of the window: created with new it is deleted with the window; on the stack it must go first.
class ClipboardSection : public QObject {
  Q_OBJECT
 public:
  ClipboardSection(shell::MainWindow& window, const shell::DialogServices& dialogs);
  ~ClipboardSection() override;

  // Click of ClipCommand1(index): 0 saves the brush, 1 loads one. True when a file was written or read.
  bool ClipCommand1_Click(int index);
  // Shows the brush's preview and the switches' states in the controls.
  void ShowClipboard();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool SaveClip();
  bool LoadClip();
  // The chosen name, cut at its first NUL; empty when nothing was chosen.
  QString ChooseFile(bool save);
  void ReportCaption(const char* text);

  shell::MainWindow& window_;
  app::Program& program_;
  shell::DialogServices dialogs_;
  int listener_ = 0;
};

}  // namespace editing
