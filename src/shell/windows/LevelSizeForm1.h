#pragma once
// The dialog "Level Editor Size": the custom size of the level editor in screens, 1-9 each. Modal;
// exec() returns the product of the sides taken (0: cancelled or not a size, nothing changed).
#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class LevelSizeForm1 : public QDialog {
  Q_OBJECT
 public:
  // The sides are read into the boxes at Load and written back only by an OK with a size.
  LevelSizeForm1(int16_t& customWidth, int16_t& customHeight, QWidget* parent = nullptr);

  // Index 0 OK, 1 Cancel.
  void cmdOKCancel_Click(int index);

  QLabel* InfoLabel = nullptr;
  QLineEdit* WidthText1 = nullptr;
  QLineEdit* HeightText1 = nullptr;
  std::array<QPushButton*, 2> cmdOKCancel{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int16_t& width_;
  int16_t& height_;
};

}  // namespace shell
