#include <QApplication>
#include <QCommandLineParser>
#include <iostream>

#include "editing/windows/ClipboardSection.h"
#include "room/windows/RomOpenController.h"
#include "room/windows/RoomLoadWindows.h"
#include "shell/Program.h"
#include "shell/SettingsCommand.h"
#include "shell/windows/MainWindow.h"

int main(int argc, char** argv) {
  // Writing a settings file for a script needs no window (nor a display).
  if (auto code = shell::RunSettingsCommand(argc, argv, std::cerr)) return *code;

  QApplication app(argc, argv);
  // The main window is hidden while a closed tool window is the last one visible; exit is explicit.
  app.setQuitOnLastWindowClosed(false);

  // Escape held at start skips reopening the last image. The key state of a non-modifier key cannot be
  // read before the first window exists, so this option stands in for it.
  QCommandLineParser options;
  options.addOption({"no-reopen", "Do not reopen the last ROM image."});
  options.process(app);

  shell::Program program;
  program.shell.ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
  shell::MainWindow window(program);
  const bool noReopen = options.isSet("no-reopen");
  window.seams().IsEscapeHeld = [noReopen] { return noReopen; };
  room::RomOpenController romOpen(window);  // "Open ROM" and the reopen at start-up
  romOpen.CurrentStateTileset = [&program] { return program.room.CurrentStateData.Tileset; };
  romOpen.ShowRoomLevel = [&window](bool on) { window.RoomLoad().Hooks().ShowRoomLevel(on); };
  editing::ClipboardSection clipboard(window, romOpen.Dialogs());  // the brush's section of the main window
  window.RunStartup();
  return app.exec();
}
