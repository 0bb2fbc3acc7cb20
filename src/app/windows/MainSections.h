#pragma once
// The main window's pages and collapsible sections, and the pattern highlight boxes on "Tiles".
#include <QObject>
#include <array>
#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QFrame;

namespace shell {

class MainWindow;

class MainSections : public QObject {
  Q_OBJECT
 public:
  // Connects the page buttons, the section toggles and the pattern boxes of `main`; a child of it.
  explicit MainSections(MainWindow& main);

  // Shows page 0..2 and sizes the window to it.
  void PageOption_Click(int page);
  // Applies section `slot`'s toggle (0-3 "Tiles & BTS", 4-8 "Room MDB", 9-13 "ROM Stuff").
  void ShowHideSection(int slot);
  // The pattern boxes' Click handlers.
  void PatternHFlipCheck_Click();
  void PatternVFlipCheck_Click();
  void PatternHVFlipCheck_Click();
  void PatternPreviewCheck_Click();

  // Set while a handler changes the other flip boxes, so those do not redraw again.
  int16_t FlipCheckBusy = 0;

 private:
  void CopyPatternSwitches();
  void RedrawRoom();
  // A flip box was clicked: clear the boxes it excludes, then redraw once.
  void FlipClicked(std::initializer_list<QCheckBox*> cleared);

  MainWindow& main_;
};

}  // namespace shell
