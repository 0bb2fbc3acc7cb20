#pragma once
// The level editor's Mode 7 canvas Mode7Level: the tileset's 128 x 128 Mode 7 map as 64 x 64 cells of
// 2 x 2 tiles, over the room canvas in the Mode 7 layout. It shares the room canvas's bars: like
// RoomLevel it is only as large as the view and shows the part of the 64 x zoom square picture the
// bars point at. The left button paints the tile table's selected custom entry, the right one picks a
// cell into it, the middle one drags the map.
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "app/Program.h"

class QFrame;

namespace editing {

class RoomCanvasArea;

class Mode7Level : public QWidget {
  Q_OBJECT
 public:
  Mode7Level(app::Program& program, RoomCanvasArea& area);
  ~Mode7Level() override;

  // DrawMode7Map: -1 draws the whole map at the current zoom; a cell index pastes the selected
  // custom entry into that cell and draws it.
  void DrawMode7Map(int cell);
  // The whole picture (64 x zoom square), brought up to date first.
  const QImage& Picture();
  // After a zoom change: the frame keeps its cell at the new size, and the map is drawn again.
  void FollowZoom();
  // The view's top-left corner in picture pixels.
  QPoint CanvasOrigin() const;

  // The handlers, x and y in picture pixels; button 1 left, 2 right, 4 middle (a move: those held).
  void Mode7Level_MouseDown(int button);
  void Mode7Level_MouseMove(int button, double x, double y);
  void Mode7Level_KeyDown(int16_t key, int16_t shift);

  // The tile table's picture of the 256 Mode 7 tiles (Mode7Picture), and its showing of the selected
  // entry after a pick (labels, preview, custom-table square). The wiring fills both.
  std::function<const QImage*()> TilePicture;
  std::function<void()> ShowSelectedEntry;

  QFrame* Target0 = nullptr;  // Target(0), the cell frame

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // RoomLevel's moves and resizes: this canvas covers the same view.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The picture point lies on the 64 x 64 cells of the map.
  bool OnMap(const QPointF& canvasPoint) const;
  void EnsureDrawn();
  void PlaceTarget();
  // The frame's top-left in picture pixels (CursorCellPos entries 0 and 1) at the current zoom.
  QPoint FrameCorner();
  QPointF ToCanvas(const QPointF& widgetPos) const;

  app::Program& program_;
  RoomCanvasArea& area_;
  QImage picture_;
  int drawnZoom_ = 0;
  int frameZoom_ = 0;  // the zoom CursorCellPos was set at
  int mapButtons_ = 0;  // the buttons pressed on the map, not beside it
  uint32_t drawnSerial_ = 0;
  bool drawn_ = false;
  int sheetsListener_ = 0;
};

}  // namespace editing
