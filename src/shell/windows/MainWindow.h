/*
 * Declares the main window, which keeps a reference to the program it was made with.
 */
#pragma once
#include <QMainWindow>

#include "shell/Program.h"

namespace shell {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(Program& program, QWidget* parent = nullptr);

 private:
  Program& program_;
};

}  // namespace shell
