/*
 * Implements the level editor tool window: a black, fixed-size frame whose layout holds only the
 * room canvas area with its bars. The window's size is derived from the chosen room area, capped
 * by a frame limit or else by the screen's available area. A heartbeat timer drives the BTS typing
 * countdown, and key presses the canvas does not take are handed to the FakeFrame1 handler.
 */
#include "editing/windows/LevelEditor.h"

#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QVBoxLayout>

#include "editing/RoomCanvasTool.h"
#include "editing/windows/RoomCanvas.h"
#include "platform/win/VirtualKeys.h"
#include "shell/Heartbeat.h"
#include "shell/windows/WindowPlacement.h"

namespace editing {

LevelEditor::LevelEditor(app::Program& program, shell::ToolWindowHost& host, QWidget* parent)
    : shell::ToolWindow(host, shell::kLevelEditor, "LevelEditor", shell::kLevelEditorTitle, parent),
      program_(program) {
  // Fixed tool-window border, black.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // The black window colour fills any space the room area leaves uncovered.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  RoomArea = new RoomCanvasArea(program_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(RoomArea);
  // The "2x1" size until the size menu sets another.
  SetRoomAreaSize(512, 256);
  ShowCaption();

  BTSTimer = new QTimer(this);
  BTSTimer->setObjectName("BTSTimer");
  BTSTimer->setInterval(shell::kHeartbeatIntervalMs);
  // The timer keeps running for the whole life of the window, independent of focus or visibility.
  connect(BTSTimer, &QTimer::timeout, this, [this] { BTSTimer_Timer(program_.canvas); });
  BTSTimer->start();
}

void LevelEditor::keyPressEvent(QKeyEvent* event) {
  const int vk = platform::win::VirtualKeyFromEvent(*event);
  const int shift = platform::win::ShiftBits(event->modifiers());
  // A key with neither a virtual-key code nor shift bits is left to the base tool window.
  if (vk == 0 && shift == 0) return shell::ToolWindow::keyPressEvent(event);
  FakeFrame1_KeyDown(program_.Editing(), static_cast<int16_t>(vk), static_cast<int16_t>(shift));
}

void LevelEditor::ShowCaption() {
  const QString caption = QString::fromStdString(program_.toolWindows.LevelCaption);
  // The title is only set when it differs, so repeated calls cost nothing.
  if (windowTitle() != caption) setWindowTitle(caption);
}

}  // namespace editing

namespace editing {

void LevelEditor::SetRoomAreaSize(int width, int height) {
  chosen_ = QSize(width, height);
  ApplyRoomArea();
}

void LevelEditor::LimitFrameSize(const QSize& most) {
  most_ = most;
  ApplyRoomArea();
}

QSize LevelEditor::FrameSizeFor(const QSize& area) const {
  // The bars take one thickness on both axes: the horizontal bar's height and the vertical bar's
  // width.
  const int b = RoomArea->BarThickness();
  return area + QSize(b, b) + shell::FrameExtras(*this);
}

void LevelEditor::ApplyRoomArea() {
  // An explicit limit wins over the screen. With neither, `most` stays an invalid QSize and the
  // room area is not capped.
  QSize most = most_.value_or(QSize());
  if (!most_) {
    if (const QScreen* s = screen()) most = s->availableGeometry().size();
  }
  QSize area = chosen_;
  if (most.isValid()) {
    // The bars and the corner button stay inside the window; the room shows as much as is left.
    constexpr int kLeastSide = 16;
    // For example, with `most` 800 x 600 and an empty area's frame of 40 x 60, the cap is 760 x
    // 540, so a chosen 1024 x 512 becomes 760 x 512. Each side of the cap is at least 16, even
    // when the frame leaves less room.
    area = area.boundedTo((most - (FrameSizeFor(QSize(0, 0)))).expandedTo(QSize(kLeastSide, kLeastSide)));
  }
  const int b = RoomArea->BarThickness();
  // Only the inner size is fixed: the title and border come on top of this.
  setFixedSize(area.width() + b, area.height() + b);
  // The layout and the resize events wait until the window is shown; the bars' lengths are read now.
  RoomArea->setGeometry(0, 0, area.width() + b, area.height() + b);
  RoomArea->PlaceBars();
}

}  // namespace editing
