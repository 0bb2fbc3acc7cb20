#pragma once
// The main window's side of opening an image: "Open ROM" (mnuOpen) with its file dialog, the reopen at
// start-up (mnuOpenLast_Click), and the controls and editors the opening fills. It assigns the main
// window's seams for both commands.
#include <functional>
#include <memory>

#include "app/RomOpen.h"
#include "shell/windows/OpenSave.h"

namespace shell {
class MainWindow;
}
namespace objects {
class FX1Editor1;
}

namespace room {

class RomOpenController {
 public:
  // dialogs: the file dialogs to use (tests give a scripted one); null uses the real ones.
  explicit RomOpenController(shell::MainWindow& window, std::shared_ptr<shell::IDialogProvider> dialogs = {});
  ~RomOpenController();

  // Click handler of mnuOpen.
  OpenOutcome mnuOpen_Click();
  // The reopen at start-up. True when the image was reopened.
  bool mnuOpenLast_Click();

  // Data-file steps of other parts, called in the opening's order; each part assigns its own.
  std::function<void()> LoadAreaNames, LoadLevelKeyTable, LoadMusicLists;
  // Shows or hides the level editor's canvas RoomLevel while the image is being opened.
  std::function<void(bool)> ShowRoomLevel;
  // The state's tileset byte for the reopen's tileset list (0 before any room has been loaded).
  std::function<int()> CurrentStateTileset;

  // The FX editor tool window, created hidden on first use (until the tool-window manager owns it).
  objects::FX1Editor1& FX1Editor1();
  // The dialog services every OpenSave of the main window uses.
  const shell::DialogServices& Dialogs() const { return *services_; }
  RomOpenHooks& Hooks() { return hooks_; }

 private:
  void BuildHooks();

  shell::MainWindow& window_;
  std::shared_ptr<shell::IDialogProvider> provider_;
  std::unique_ptr<shell::TopLevelFormsSeam> forms_;
  std::unique_ptr<shell::DialogServices> services_;
  RomOpenHooks hooks_;
  bool windowsRestored_ = false;  // the tool windows of the settings, by an Open ROM after an empty start
};

}  // namespace room
