#pragma once
// The door editor: the room's doors, the one under the cursor first.
// Modal over the level editor, which it brings to the front when it closes.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <span>

#include "app/Program.h"
#include "objects/PopulationEdit.h"

namespace objects {

class DoorForm1 : public QDialog {
  Q_OBJECT
 public:
  // doorPcs: the room's door pointers in list order. The door shown first is the one named by the
  // block under cursorBlockIndex when that block is a door.
  DoorForm1(app::Program& program, std::span<const uint16_t> doorPcs, int cursorBlockIndex,
            QWidget* levelEditor);
  int SelectedDoor() const;

 private:
  QListWidget* DoorList1;
};

}  // namespace objects
