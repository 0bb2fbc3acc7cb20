#pragma once
// The program on the demo image after the script's first start: the level editor open on its first
// room, for tests that act on the room canvas.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QDialog>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DemoProgram.h"

namespace editing_test {

// Scrolls the level editor so that the canvas point stands inside its view (two blocks in), and returns
// it in the canvas widget's pixels.
inline QPoint ShowCanvasPoint(editing::LevelEditor& editor, int tileSize, QPointF canvasPoint) {
  editing::RoomCanvasArea* area = editor.RoomArea;
  area->MapHScroll1->setValue(std::max(0, static_cast<int>(canvasPoint.x()) / tileSize - 2));
  area->MapVScroll1->setValue(std::max(0, static_cast<int>(canvasPoint.y()) / tileSize - 2));
  QApplication::processEvents();
  const QPointF w = canvasPoint - QPointF(area->RoomLevel->CanvasOrigin());
  EXPECT_TRUE(area->RoomLevel->rect().contains(w.toPoint())) << w.x() << "," << w.y();
  return w.toPoint();
}

// A mouse event on the canvas at widget pixel `at`.
inline void SendCanvasMouse(editing::RoomCanvas* canvas, QEvent::Type type, QPoint at, Qt::MouseButton button,
                            Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), button, held, mods);
  QApplication::sendEvent(canvas, &e);
}

// Right-clicks the marker with canvas rectangle `marker` and runs `act` on the modal editor it opens,
// closing that editor afterwards if `act` did not. True when an editor came up.
inline bool RightClickMarker(editing::LevelEditor& editor, int tileSize, QRectF marker,
                             std::function<void(QDialog&)> act) {
  const QPoint at = ShowCanvasPoint(editor, tileSize, marker.center());
  bool seen = false;
  QTimer::singleShot(0, [&seen, act] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    seen = true;
    act(*d);
    if (auto* still = qobject_cast<QDialog*>(QApplication::activeModalWidget())) still->done(0);
  });
  editing::RoomCanvas* canvas = editor.RoomArea->RoomLevel;
  SendCanvasMouse(canvas, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  SendCanvasMouse(canvas, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
  return seen;
}

class LevelEditorTest : public ::testing::Test {
 protected:
  LevelEditorTest() {
    p.WriteFirstStartSettings();
    p.Start();
  }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  editing::LevelEditor& editor() { return main().toolWindows().LevelEditor(); }
  editing::RoomCanvas* canvas() { return editor().RoomArea->RoomLevel; }

  fixtures::DemoProgram p;
};

}  // namespace editing_test
