#pragma once
// "QuickPlay Settings" (menu "SRM Settings"): the test room's energy, ammunition, equipment and
// events, read from testroom/QuickPlay.ini when it opens and written whole by "Save SRM".
#include <QDialog>
#include <array>
#include <filesystem>
#include <optional>

#include "tools/TestRoomSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tools {

class QuickPlaySettingsDialog : public QDialog {
  Q_OBJECT
 public:
  QuickPlaySettingsDialog(std::filesystem::path file, QWidget* parent = nullptr);

  // The settings as the boxes hold them (fields 10-14, and boxes not typed in, as read); nothing,
  // with the reason in `problem`, when a typed value does not fit 16 bits.
  std::optional<TestRoomSettings> FromBoxes(QString* problem = nullptr) const;

 private:
  void ShowSettings(const TestRoomSettings& s);
  void SyncBoxes(int field);
  void BoxClicked(int field, uint16_t bit, bool on);
  void AddEvent();
  void RemoveEvent();
  void SaveSrm();

  std::filesystem::path file_;
  TestRoomSettings read_;
  std::array<QLineEdit*, kTestRoomFieldCount> SRMVariable{};  // fields 0-9 and 15-18
  std::array<QCheckBox*, 2> SRMVariableCheck{};
  std::array<QCheckBox*, 22> ItemsCheck{};
  std::array<QCheckBox*, 10> BeamsCheck{};
  std::array<QPushButton*, 2> MainPage{};
  std::array<QPushButton*, 5> ItemPage{};
  QStackedWidget* mainFrames_ = nullptr;
  QStackedWidget* settingsFrames_ = nullptr;
  QLineEdit* EventValue = nullptr;
  QComboBox* EventList = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace tools
