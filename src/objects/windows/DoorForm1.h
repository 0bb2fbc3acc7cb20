#pragma once
// The door editor: the loaded room's doors one record at a time, with the saved doors (the door
// clipboard) to link a door to. "Save Door Link" writes the shown door to its record in bank $83 at
// once; closing the dialog any other way writes nothing.
// Modal over the level editor, which it brings to the front when it closes.
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "app/Program.h"
#include "objects/DoorEditor.h"

namespace objects {

class DoorForm1 : public QDialog {
  Q_OBJECT
 public:
  // cursorBlockIndex: the block under the level editor's cursor; its door is shown first.
  DoorForm1(app::Program& program, int cursorBlockIndex, QWidget* levelEditor);
  int SelectedDoor() const { return DoorList1->currentRow(); }

 protected:
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RefreshCurrentDoor(int n);
  void RefreshCloneDoor(int n);
  void ShowModel();
  void cmdSaveDoors_Click();
  void TransferClone_Click();
  void ClearClones_Click();

  app::Program& program_;
  QWidget* levelEditor_;
  DoorFieldModel model_;
  bool cloneShown_ = false;  // a saved door has been shown in the saved-door boxes

  QListWidget* DoorList1;
  std::array<QLineEdit*, kDoorFieldCount> DoorProp1{};
  std::array<QRadioButton*, 4> Door1{};
  QButtonGroup* directionGroup_;
  QLabel* Bubble1;
  QPushButton* cmdSaveDoors;
  QListWidget* CloneDoorList1;
  std::array<QLineEdit*, kDoorFieldCount> CloneDoor1{};
  QPushButton* TransferClone;
  QPushButton* ClearClones;
};

}  // namespace objects
