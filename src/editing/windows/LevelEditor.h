#pragma once
// The level editor window, tool window 0. Its title is kept in the core (ToolWindowState::LevelCaption,
// set by whoever reports a status there); the window shows it.
#include <QTimer>
#include <optional>

#include "app/Program.h"
#include "shell/windows/ToolWindowHost.h"

namespace editing {

class RoomCanvasArea;

class LevelEditor : public shell::ToolWindow {
  Q_OBJECT
 public:
  LevelEditor(app::Program& program, shell::ToolWindowHost& host, QWidget* parent = nullptr);

  // Shows the title the core holds.
  void ShowCaption();

  // Sizes the window for a room area of width x height pixels (the bars' lengths), the size chosen in
  // the size menu: Qt sizes the inner area, so that is the room area plus the bars; the window's border
  // and title come on top. Where the window's frame would not fit in the room it is given (at first
  // the screen's available area), the room area shrinks until it does.
  void SetRoomAreaSize(int width, int height);
  // The most the window's frame may take; the room area shrinks to it, or grows back to the chosen size.
  void LimitFrameSize(const QSize& most);
  QSize ChosenRoomArea() const { return chosen_; }
  // The frame of the window showing a room area of `area` pixels.
  QSize FrameSizeFor(const QSize& area) const;

  // The room canvas RoomLevel with its scroll bars, covering the window.
  RoomCanvasArea* RoomArea = nullptr;
  // Runs down the BTS typing window; it ticks as the program's other "1 ms" timers do.
  QTimer* BTSTimer = nullptr;

 protected:
  // FakeFrame1's keys: the window has the keyboard while its canvas has not.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ApplyRoomArea();

  app::Program& program_;
  QSize chosen_;
  std::optional<QSize> most_;
};

}  // namespace editing
