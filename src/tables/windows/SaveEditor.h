#pragma once
// The save station editor: one save station's load record at a time, chosen by area and station.
// "Save" writes the seven boxes to that record at once; "Cancel" closes without writing. Opened from
// the main menu (no station) and from the PLM editor (the station in ScratchWord), which also offers
// to fill the record from the room's save-station PLM.
#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "app/Program.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shell {
class KeptRead;
class MainWindow;
}

namespace tables {

class SaveEditor : public QDialog {
  Q_OBJECT
 public:
  // areas: the main window's area names; area: the current room's area (its index there).
  SaveEditor(app::Program& program, const QStringList& areas, int area, QWidget* parent = nullptr);

  QComboBox* SaveArea = nullptr;
  QComboBox* SaveIndex = nullptr;
  std::array<QLineEdit*, 7> SaveRoomData{};
  std::array<QPushButton*, 2> SaveCancel{};
  QPushButton* SaveDoorSearch = nullptr;
  QPushButton* ReadPLMSave = nullptr;

 private:
  void SaveArea_Click();
  void SaveIndex_Click();
  void Save_Click();
  void SaveDoorSearch_Click();
  void ReadPLMSave_Click();
  void ShowStatus(const QString& message);
  std::optional<uint16_t> CurrentRoomWord();

  app::Program& program_;
  std::optional<int32_t> stationListPc_;  // the list of the record read last; none: nothing to save into
  std::shared_ptr<shell::KeptRead> kept_;  // what was read of it, for Save to write over only while the file holds it
};

// Fills the main menu's and the PLM editor's entry to this editor.
void WireSaveEditor(shell::MainWindow& w);

}  // namespace tables
