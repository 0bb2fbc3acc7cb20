#pragma once
// The Preferences menu's "Level Editor Size" entries mnuLevelSize: the presets and the custom size,
// applied to the level editor window.
#include <QObject>
#include <cstdint>
#include <functional>

namespace shell {

class MainWindow;

class LevelSizeMenu : public QObject {
  Q_OBJECT
 public:
  // Connects the five entries; the object is a child of the window, named "LevelSizeMenu".
  explicit LevelSizeMenu(MainWindow& window);

  // The entries' Click handler, also run by the settings at start-up (then the custom size is only
  // clamped, without the dialog). An entry that gives no size (the separator, the dialog cancelled)
  // leaves the window, the ticks and the captions as they were.
  void mnuLevelSize_Click(int16_t index);

  // Shows LevelSizeForm1 modally and returns its result (the product of the sides, 0 for Cancel).
  std::function<int32_t()> ShowDialog;

  // The entry ticked by the last size applied.
  int16_t Ticked() const { return ticked_; }

 private:
  void ShowTicks(bool captions);

  MainWindow& window_;
  int16_t ticked_ = 0;
};

}  // namespace shell
