#include "objects/windows/DoorForm1.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "objects/DoorSelect.h"
#include "objects/windows/DialogHelpers.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace objects {

DoorForm1::DoorForm1(app::Program& program, std::span<const uint16_t> doorPcs, int cursorBlockIndex,
                     QWidget* levelEditor)
    : QDialog(levelEditor) {
  setObjectName("DoorForm1");
  setWindowTitle(" Door Editor");
  setModal(true);
  DoorList1 = new QListWidget(this);
  DoorList1->setObjectName("DoorList1");
  for (const auto& row : DoorListRows(doorPcs)) DoorList1->addItem(QString::fromStdString(row));
  auto* top = new QVBoxLayout(this);
  top->addWidget(DoorList1);
  const auto& room = program.room;
  DoorList1->setCurrentRow(
      DoorToShow(room.Layer1, room.Bts, cursorBlockIndex, static_cast<int>(doorPcs.size())));
}

int DoorForm1::SelectedDoor() const {
  return DoorList1->currentRow();
}

}  // namespace objects
