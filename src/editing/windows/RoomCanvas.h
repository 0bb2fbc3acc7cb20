#pragma once
// The level editor's room canvas RoomLevel and the area that scrolls it. The canvas is only as large
// as the view: it holds the visible part of the room (Program.levelView.RoomLevel) and maps its own
// pixels to canvas pixels, so a room of 50 screens at 48 pixels per block costs what the window shows.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "editing/MarkerDrag.h"
#include "render/ViewGeometry.h"

class QFrame;
class QPushButton;
class QScrollBar;

class QPainter;

namespace tools {
class HiddenAnimationLayer;
}

namespace editing {

// Drags from the main window's pickers carry the name of the control they started from.
inline constexpr char kControlMimeType[] = "application/x-vanto-control";

class RoomCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit RoomCanvas(app::Program& program, QWidget* parent = nullptr);
  ~RoomCanvas() override;

  // The view's top-left corner in canvas pixels (the room's top-left is (0, 0)).
  QPoint CanvasOrigin() const;
  // Shows the room from block column `col`, row `row` (the bars' values), as far as the room reaches.
  void SetScrollBlocks(int32_t col, int32_t row);
  int32_t ScrollCol() const { return scrollCol_; }
  int32_t ScrollRow() const { return scrollRow_; }
  // The room's size on the canvas at the current zoom, in pixels.
  int64_t CanvasWidth() const;
  int64_t CanvasHeight() const;

  QPointF ToCanvas(const QPointF& widgetPos) const;
  // The canvas point lies on one of the room's blocks; the rest of the view beside and below a room
  // smaller than it is the window's own black frame.
  bool OnRoom(const QPointF& canvasPoint) const;
  // Keeps a child (a marker, a frame) at a rectangle of canvas pixels while the view scrolls.
  void PlaceOnCanvas(QWidget* child, const QRect& canvasRect);
  QRect CanvasRectOf(const QWidget* child) const;

  // Draws the whole view again.
  void RedrawAll();
  // A heartbeat tick moved the hidden creature or runner: draws where they were and are.
  void AnimationsTicked();

 signals:
  // Mouse events in canvas pixels: button 1 left, 2 right, 4 middle (a move: the held buttons);
  // shift bit 0 Shift, bit 1 Ctrl, bit 2 Alt.
  void MouseDown(int button, int shift, double x, double y);
  void MouseMove(int button, int shift, double x, double y);
  void MouseUp(int button, int shift, double x, double y);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ReleaseHeldMarker(int shift);
  void ApplyOrigin();
  void OpenMarkerEditor(const MarkerHit& hit);
  void PaintMarkers(QPainter& painter);
  void PlaceChildren();
  void ReportFrameHover();

  app::Program& program_;
  int32_t scrollCol_ = 0, scrollRow_ = 0;
  struct Placed {
    QPointer<QWidget> Child;
    QRect CanvasRect;
  };
  std::vector<Placed> placed_;
  // The buttons (1 left, 2 right, 4 middle) whose press the canvas's gestures took: a press beside the
  // room or on a marker is no canvas gesture, and its moves and release go nowhere, however the
  // platform delivers them (or drops them while a marker's modal editor is open).
  int canvasButtons_ = 0;
  std::unique_ptr<tools::HiddenAnimationLayer> animations_;
};

// RoomLevel with the bars MapHScroll1 (bottom) and MapVScroll1 (right) and the corner button
// MapClicker. The bars count blocks; their lengths are the visible canvas.
class RoomCanvasArea : public QWidget {
  Q_OBJECT
 public:
  explicit RoomCanvasArea(app::Program& program, QWidget* parent = nullptr);
  ~RoomCanvasArea() override;

  // The window part of SetRoomViewSize: sizes, scroll ranges, ViewScrollX/Y (lowered to the maxima)
  // written into the bars, then both Change handlers.
  render::RoomViewSize ApplyRoomViewSize(int zoom, int widthScreens, int heightScreens);
  // SetLevelTileSize up to the redraw: the zoom, the view size and the whole room. The caller checks
  // the menu item, sets the caption and scales its frames and markers by the returned zooms.
  std::optional<render::ZoomChange> SetLevelTileSize(int index, bool scrollPlmFlag);

  void MapHScroll1_Change();
  void MapVScroll1_Change();

  // Places the canvas, the bars and the corner button for the area's size: the bars' lengths are the
  // visible canvas. Runs on every resize; also callable while the window is hidden, when Qt holds the
  // resize event back until it is shown.
  void PlaceBars();

  // Hides or shows the canvas around a room load. Qt hands a hidden widget's keyboard to the next one
  // in the window; the canvas takes it back when shown again.
  void SetRoomLevelShown(bool shown);

  RoomCanvas* RoomLevel = nullptr;
  QScrollBar* MapHScroll1 = nullptr;
  QScrollBar* MapVScroll1 = nullptr;
  QPushButton* MapClicker = nullptr;
  // The cursor frame Target(1): it shows the core's frame and lets the mouse through to the canvas.
  QFrame* Target1 = nullptr;

  static constexpr int kBarThickness = 17;  // 255 twips
  // The bars' thickness here: at least the design's, and enough for the corner button's text.
  int BarThickness() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The wheel over the room (and over the Mode 7 canvas, which passes it on) moves MapVScroll1, with
  // Shift MapHScroll1.
  void wheelEvent(QWheelEvent* event) override;
  // The window's frame FakeFrame1 around the canvas (the bars, the corner button) reports the hover;
  // the canvases' wheel events are handled as the area's own.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // After a window resize: new ranges for the bars' lengths, the view where it was.
  void Refit();
  // Hands the canvas's mouse events to the gestures and gives them the bars and the frame.
  void WireGestures();
  void ShowCursorFrame();

  app::Program& program_;
  int wheelRest_ = 0;  // wheel turn not yet a whole notch
  bool canvasHadKeyboard_ = false;  // the canvas was its window's keyboard widget when it was hidden
};

}  // namespace editing
