#pragma once
#include <QPushButton>
#include <QWidget>

namespace shell {

// Enter in a box presses no button: the dialogs that call this act only through a click, and Qt would
// otherwise make their first button the default one.
inline void NoDefaultButtons(QWidget* dialog) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}

}  // namespace shell
