#include <QApplication>
#include <QCommandLineParser>
#include <iostream>

#include "app/Program.h"
#include "app/SettingsCommand.h"
#include "app/windows/ProgramWindows.h"
#include "shell/Version.h"

int main(int argc, char** argv) {
  // Writing a settings file for a script, and the help text, need no window (nor a display).
  if (auto code = shell::RunHelpCommand(argc, argv, std::cout)) return *code;
  if (auto code = shell::RunVersionCommand(argc, argv, std::cout, shell::kProgramVersion)) return *code;
  // An argument not understood ends here, before a window would open and silently ignore it.
  if (auto code = shell::CheckArguments(argc, argv, std::cerr)) return *code;
  if (auto code = shell::RunSettingsCommand(argc, argv, std::cerr)) return *code;

  QApplication app(argc, argv);
  // Tool windows only hide when closed; the program ends when its main window closes.
  app.setQuitOnLastWindowClosed(false);

  // Escape held at start skips reopening the last image. The key state of a non-modifier key cannot be
  // read before the first window exists, so this option stands in for it.
  QCommandLineParser options;
  options.addOption({"no-reopen", "Do not reopen the last ROM image."});
  options.process(app);

  app::Program program;
  program.shell.ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
  shell::ProgramWindows windows(program);
  windows.RunStartup(options.isSet("no-reopen"));
  return app.exec();
}
