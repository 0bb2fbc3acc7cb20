#pragma once
// Every window of the program, wired as the program runs: the main window with its tool windows, the
// image opener and the clipboard section. main() and the window tests build the program through this
// one class, so a test drives the same wiring a user does.
#include <filesystem>
#include <memory>

#include "app/Program.h"
#include "shell/windows/OpenSave.h"

namespace room {
class RomOpenController;
}
namespace editing {
class ClipboardSection;
}
namespace app {
class RoomTools;
}

namespace shell {

class MainWindow;

class ProgramWindows {
 public:
  // dialogs: the file dialogs (null: the real ones); tests give a scripted provider.
  explicit ProgramWindows(app::Program& program, std::shared_ptr<IDialogProvider> dialogs = {});
  ~ProgramWindows();

  MainWindow& Main() { return *main_; }
  room::RomOpenController& RomOpen() { return *romOpen_; }
  editing::ClipboardSection& Clipboard() { return *clipboard_; }
  app::RoomTools& RoomTools() { return *roomTools_; }

  // The program's start-up; noReopen stands in for Escape held at start.
  void RunStartup(bool noReopen = false);

 private:
  app::Program& program_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<room::RomOpenController> romOpen_;
  std::unique_ptr<editing::ClipboardSection> clipboard_;
  app::RoomTools* roomTools_ = nullptr;  // owned by the main window
};

}  // namespace shell
