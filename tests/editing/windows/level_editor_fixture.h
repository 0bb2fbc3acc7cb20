#pragma once
// The program on the demo image after the script's first start: the level editor open on its first
// room, for tests that act on the room canvas.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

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
