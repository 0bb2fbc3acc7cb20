#pragma once
// The main window's "Pointers" section: the eleven pointer boxes with their bank and name labels, the
// SNES/PC converter, "Save Pointers" with "Overwrite Data", and the button that opens the level-data
// address list. The boxes show program.room.PointerPanel; the room load refreshes them through its
// ReloadRoomPointers hook.
#include <QObject>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "room/PointerPanel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class MainWindow;
}

namespace room {

class PointerPanelWindows : public QObject {
  Q_OBJECT
 public:
  explicit PointerPanelWindows(shell::MainWindow& main);

  // Fills the boxes for the room whose header is at headerPc and colours every name label.
  void ReloadRoomPointers(int32_t headerPc);
  void ValidPointer(int16_t box);
  void InvalidPointer(int16_t box);
  // "Save Pointers".
  SavePointersOutcome CmdSavePointersCheck_Click();
  // Opens level_entries.txt in the desktop's editor. False when there is no such file or nothing opened.
  bool EditLevelPointers_Click();

  // Opens a file in an editor; the desktop's by default (tests replace it).
  std::function<bool(const std::filesystem::path&)> OpenInEditor;

  std::array<QLineEdit*, kPointerBoxCount> PointerText1{};
  std::array<QLabel*, kPointerBoxCount> PointerTextLabel{};  // 9 is the main window's PointerTextLabel9
  std::array<QLabel*, kPointerBoxCount> PointerLabel{};
  std::array<QLineEdit*, 2> SNESPCAddress{};  // (0) SNES, (1) PC
  QPushButton* CmdSavePointersCheck = nullptr;
  QCheckBox* PointerCopy = nullptr;  // "Overwrite Data"
  QPushButton* EditLevelPointers = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // Shows the panel's state (boxes, labels, validity colours) as the core holds it.
  void ShowPanel();

 private:
  void ShowLabel(int box);
  void PointerText1_Click(int box);
  void ConverterChanged(int box);

  shell::MainWindow& main_;
  bool showing_ = false;         // boxes set by code: their Change handler does not run
  bool converterGuard_ = false;  // the converter box set by code
};

}  // namespace room
