#include <QApplication>

#include "shell/Program.h"
#include "shell/windows/MainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  shell::Program program;
  program.shell.ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
  shell::MainWindow window(program);
  window.show();
  return app.exec();
}
