/*
 * Implements the Mode 7 canvas that replaces the room canvas in the level editor. It shares the
 * area's bars, follows RoomLevel's geometry through an event filter, and keeps a cached picture of
 * the whole map that is redrawn in full when the zoom or the tile graphics serial changes. Mouse
 * events are converted to picture pixels. A press first moves the cell frame to the pointer and
 * then acts on the frame's cell: the left button pastes, the right button picks and the middle
 * button pans the bars.
 */
#include "editing/windows/Mode7Level.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "editing/Mode7Canvas.h"
#include "editing/RoomCanvasTool.h"
#include "editing/windows/RoomCanvas.h"
#include "platform/win/VirtualKeys.h"
#include "render/ViewGeometry.h"
#include "shell/windows/TargetFrame.h"

namespace editing {

namespace {

// Left, right and middle map to 1, 2 and 4, so several held buttons add up; for example, left and
// middle give 5.
int ButtonCode(Qt::MouseButtons buttons) {
  return ((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0) |
         ((buttons & Qt::MiddleButton) ? 4 : 0);
}

}  // namespace

Mode7Level::Mode7Level(app::Program& program, RoomCanvasArea& area)
    : QWidget(&area), program_(program), area_(area) {
  setObjectName("Mode7Level");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Wheel events on this canvas go to the area's filter, which turns them into bar steps.
  installEventFilter(&area);  // the wheel moves the bars, as over the room
  Target0 = shell::MakeTargetFrame(this, "Target(0)");
  hide();
  setEnabled(false);
  // The bars scroll this canvas as they do the room's.
  connect(area_.MapHScroll1, &QScrollBar::valueChanged, this, [this] {
    PlaceTarget();
    update();
  });
  connect(area_.MapVScroll1, &QScrollBar::valueChanged, this, [this] {
    PlaceTarget();
    update();
  });
  setGeometry(area_.RoomLevel->geometry());
  // RoomLevel's own moves and resizes are watched so this canvas stays exactly on top of it.
  area_.RoomLevel->installEventFilter(this);
  // A tileset load brings a new map and new tiles.
  sheetsListener_ = program_.tileset.Sheets.Subscribe([this] { update(); });
}

Mode7Level::~Mode7Level() {
  program_.tileset.Sheets.Unsubscribe(sheetsListener_);
}

void Mode7Level::EnsureDrawn() {
  const int zoom = program_.levelView.LevelTileSize;
  // The cached picture is reused only when it was drawn at this zoom from the current tile
  // graphics.
  if (drawn_ && drawnZoom_ == zoom && drawnSerial_ == program_.tileTable.Mode7GraphicsSerial) return;
  DrawMode7Map(-1);
}

const QImage& Mode7Level::Picture() {
  EnsureDrawn();
  return picture_;
}

void Mode7Level::DrawMode7Map(int cell) {
  if (cell != -1) {
    bool changed = false;
    // When the paste is refused, nothing is marked changed and nothing is redrawn.
    if (!PasteMode7Entry(program_.tileset.Mode7Map, program_.tileTable.Mode7CustomTable,
                         program_.tileTable.Mode7TilePreviewTag, cell, &changed))
      return;
    // The map is saved with the room: an unsaved paint must count for the unsaved-changes question.
    if (changed) program_.room.RoomChanged = true;
  }
  // The zoom is clamped to at least 1, which keeps the divisions by zoom here and elsewhere in
  // this file defined.
  const int zoom = std::max<int>(program_.levelView.LevelTileSize, 1);
  // A picture of another zoom or of older tiles is drawn whole.
  const bool whole = cell == -1 || !drawn_ || drawnZoom_ != zoom ||
                     drawnSerial_ != program_.tileTable.Mode7GraphicsSerial;
  if (whole) {
    picture_ = NewMode7Canvas(zoom);
    drawnZoom_ = zoom;
    drawnSerial_ = program_.tileTable.Mode7GraphicsSerial;
    drawn_ = true;
  }
  // Without the tile table's picture, the canvas is only cleared and the tiles are drawn later. A
  // whole redraw passes -1, so every cell is drawn rather than just the pasted one.
  const QImage* tiles = TilePicture ? TilePicture() : nullptr;
  if (tiles) DrawMode7Tiles(picture_, *tiles, program_.tileset.Mode7Map, zoom, whole ? -1 : cell);
  update();
}

QPoint Mode7Level::CanvasOrigin() const {
  const int zoom = std::max<int>(program_.levelView.LevelTileSize, 1);
  // The picture's side is computed in 64-bit so that 64 x zoom cannot overflow before it is passed
  // on.
  const int64_t side = int64_t{kMode7CanvasSide} * zoom;
  return {render::CanvasOffsetForScroll(area_.MapHScroll1->value(), zoom, side, width()),
          render::CanvasOffsetForScroll(area_.MapVScroll1->value(), zoom, side, height())};
}

QPointF Mode7Level::ToCanvas(const QPointF& widgetPos) const {
  return widgetPos + QPointF(CanvasOrigin());
}

void Mode7Level::FollowZoom() {
  PlaceTarget();
  update();
}

QPoint Mode7Level::FrameCorner() {
  const int zoom = std::max<int>(program_.levelView.LevelTileSize, 1);
  std::array<int32_t, 6>& pos = program_.canvas.CursorCellPos;
  // After a zoom change the frame keeps its cell.
  if (frameZoom_ != zoom) {
    if (frameZoom_ > 0) {
      // Integer division keeps the cell. For example, 96 at zoom 16 is cell 6, which becomes 192
      // at zoom 32. A zero frameZoom_ means the position was never scaled, so it is taken as it
      // stands.
      pos[0] = pos[0] / frameZoom_ * zoom;
      pos[1] = pos[1] / frameZoom_ * zoom;
    }
    frameZoom_ = zoom;
  }
  return {pos[0], pos[1]};
}

void Mode7Level::PlaceTarget() {
  const int zoom = std::max<int>(program_.levelView.LevelTileSize, 1);
  // The frame's picture position minus the view's origin gives its place in the widget.
  Target0->setGeometry(QRect(FrameCorner() - CanvasOrigin(), QSize(zoom, zoom)));
}

void Mode7Level::Mode7Level_MouseDown(int button) {
  const int zoom = std::max<int>(program_.levelView.LevelTileSize, 1);
  // The frame's cell, not the mouse pixel's.
  const QPoint frame = FrameCorner();
  // A frame off the map gives no cell, and the press does nothing.
  const std::optional<int> cell = Mode7CellAt(frame.x(), frame.y(), zoom);
  if (!cell) return;
  program_.canvas.CursorBlockIndex = *cell;
  if (button == 1) {
    DrawMode7Map(*cell);
  } else if (button == 2) {
    if (!PickMode7Entry(program_.tileset.Mode7Map, program_.tileTable.Mode7CustomTable,
                        program_.tileTable.Mode7TilePreviewTag, *cell))
      return;
    if (ShowSelectedEntry) ShowSelectedEntry();
  } else if (button == 4) {
    // The middle button records its starting cell, and later moves pan relative to it.
    program_.canvas.DragStartCol = frame.x() / zoom;
    program_.canvas.DragStartRow = frame.y() / zoom;
  }
}

void Mode7Level::Mode7Level_MouseMove(int button, double x, double y) {
  RoomCanvasHooks& hooks = program_.canvas.Hooks;
  if (hooks.RememberHoverFocus) hooks.RememberHoverFocus("LevelEditor", "Mode7Level");
  const int zoom = std::max<int>(program_.levelView.LevelTileSize, 1);
  const int side = kMode7CanvasSide * zoom;
  // Points off the 64 x zoom picture, or non-finite ones, change nothing, not even the frame.
  if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x > side - 1 || y > side - 1) return;
  // The point is snapped down to its cell's corner. For example, x 37.6 at zoom 16 rounds to 38,
  // giving cell 2 and pixel 32.
  const int gx = zoom * (static_cast<int>(std::nearbyint(x)) / zoom);
  const int gy = zoom * (static_cast<int>(std::nearbyint(y)) / zoom);
  // Only no button, left alone or right alone moves the frame. A left drag also paints every cell
  // it reaches. Combinations such as 3 fall through to nothing.
  if (button == 0 || button == 1 || button == 2) {
    program_.canvas.CursorCellPos[0] = gx;
    program_.canvas.CursorCellPos[1] = gy;
    frameZoom_ = zoom;
    PlaceTarget();
    if (button == 1) Mode7Level_MouseDown(1);
    return;
  }
  if (button == 4) {
    QScrollBar* h = area_.MapHScroll1;
    QScrollBar* v = area_.MapVScroll1;
    // Each bar is clamped to its range, so a long drag stops at the map's edge.
    h->setValue(std::clamp(h->value() + Mode7PanStep(gx / zoom, program_.canvas.DragStartCol), h->minimum(),
                           h->maximum()));
    v->setValue(std::clamp(v->value() + Mode7PanStep(gy / zoom, program_.canvas.DragStartRow), v->minimum(),
                           v->maximum()));
  }
}

void Mode7Level::Mode7Level_KeyDown(int16_t key, int16_t shift) {
  Mode7ViewKeyDown(program_.Editing(), key, shift);
}

bool Mode7Level::eventFilter(QObject* watched, QEvent* event) {
  // Only resizes and moves are handled here; the event always continues to the base filter.
  if (watched == area_.RoomLevel && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    setGeometry(area_.RoomLevel->geometry());
    PlaceTarget();
  }
  return QWidget::eventFilter(watched, event);
}

void Mode7Level::paintEvent(QPaintEvent* event) {
  EnsureDrawn();
  QPainter p(this);
  // The background fills the damaged area first; the picture is then copied from the view's
  // origin.
  p.fillRect(event->rect(), QColor::fromRgb(kMode7Background));
  const QPoint origin = CanvasOrigin();
  p.drawImage(QPoint(0, 0), picture_, QRect(origin, size()));
}

void Mode7Level::mousePressEvent(QMouseEvent* event) {
  const QPointF c = ToCanvas(event->position());
  // Beside a map smaller than the view lies the window's frame: a press there changes nothing.
  mapButtons_ &= ButtonCode(event->buttons());
  if (!OnMap(c)) return;
  mapButtons_ |= ButtonCode(event->button());
  // The pointer arrives before a button goes down: the frame is there first, the press acts on it.
  Mode7Level_MouseMove(0, c.x(), c.y());
  Mode7Level_MouseDown(ButtonCode(event->button()));
}

void Mode7Level::mouseMoveEvent(QMouseEvent* event) {
  const QPointF c = ToCanvas(event->position());
  const int held = ButtonCode(event->buttons());
  mapButtons_ &= held;
  // A move beside the map, or a drag begun there, is the window frame's.
  if ((held != 0 && mapButtons_ == 0) || (held == 0 && !OnMap(c))) {
    if (program_.canvas.Hooks.RememberHoverFocus)
      program_.canvas.Hooks.RememberHoverFocus("LevelEditor", "FakeFrame1");
    return;
  }
  Mode7Level_MouseMove(held, c.x(), c.y());
}

bool Mode7Level::OnMap(const QPointF& c) const {
  const int zoom = std::max<int>(program_.levelView.LevelTileSize, 1);
  // The point is floored so that fractional pixels just left of or above the map count as off it.
  return Mode7CellAt(std::floor(c.x()), std::floor(c.y()), zoom).has_value();
}

void Mode7Level::keyPressEvent(QKeyEvent* event) {
  const int vk = platform::win::VirtualKeyFromEvent(*event);
  const int shift = platform::win::ShiftBits(event->modifiers());
  // Unlike the level editor window, a key without a virtual-key code goes to the base widget even
  // when modifiers are held.
  if (vk == 0) return QWidget::keyPressEvent(event);
  Mode7Level_KeyDown(static_cast<int16_t>(vk), static_cast<int16_t>(shift));
}

}  // namespace editing
