/*
 * Keeps the program's RoomList and MDBCombo in step: each change writes RoomList first, then
 * changes the combo with MDBComboTag at 1, so the combo's handling takes it as a change by code
 * and loads no room.
 */
#include "app/windows/RoomList.h"

#include <QComboBox>

#include "app/windows/MainWindow.h"

namespace shell {

void SetRoomList(MainWindow& w, std::vector<std::string> entries) {
  app::Program& p = w.program();
  p.romInfo.RoomList = std::move(entries);
  p.mainForm.MDBComboTag = 1;
  w.MDBCombo->clear();
  for (const std::string& e : p.romInfo.RoomList) w.MDBCombo->addItem(QString::fromStdString(e));
  w.MDBCombo->setCurrentIndex(-1);
  p.mainForm.MDBComboTag = 0;
}

int AddRoomListEntry(MainWindow& w, const std::string& entry) {
  app::Program& p = w.program();
  p.romInfo.RoomList.push_back(entry);
  p.mainForm.MDBComboTag = 1;  // adding is not choosing
  w.MDBCombo->addItem(QString::fromStdString(entry));
  p.mainForm.MDBComboTag = 0;
  // The new entry is last, so count() - 1 is its index in both lists.
  return w.MDBCombo->count() - 1;
}

}  // namespace shell
