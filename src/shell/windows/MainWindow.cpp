/*
 * Creates the main window with its object name, its title and an 800 by 600 size.
 */
#include "shell/windows/MainWindow.h"

namespace shell {

MainWindow::MainWindow(Program& program, QWidget* parent) : QMainWindow(parent), program_(program) {
  setObjectName("MainForm");
  setWindowTitle(" VANTO");
  resize(800, 600);
}

}  // namespace shell
