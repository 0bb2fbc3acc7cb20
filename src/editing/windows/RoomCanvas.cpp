#include "editing/windows/RoomCanvas.h"

#include "editing/ScrollEditor.h"

#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QToolTip>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "app/ProgramDrawing.h"
#include "editing/MarkerDrag.h"
#include "editing/RoomCanvasTool.h"
#include "editing/ScrollEditor.h"
#include "objects/windows/PLMForm.h"
#include "objects/windows/SpeciesForm.h"
#include "platform/win/VirtualKeys.h"
#include "render/LevelRenderer.h"
#include "room/Markers.h"
#include "tools/windows/HiddenAnimationLayer.h"
#include "shell/windows/TargetFrame.h"

namespace editing {

namespace {

int ButtonCode(Qt::MouseButtons buttons) {
  return ((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0) |
         ((buttons & Qt::MiddleButton) ? 4 : 0);
}

int ShiftCode(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
         ((m & Qt::AltModifier) ? 4 : 0);
}

}  // namespace

RoomCanvas::RoomCanvas(app::Program& program, QWidget* parent)
    : QWidget(parent), program_(program), animations_(std::make_unique<tools::HiddenAnimationLayer>(program)) {
  setObjectName("RoomLevel");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  QFont font("Verdana");
  font.setPointSizeF(9.75);
  setFont(font);
  // A hook that outlives its canvas does nothing.
  program_.levelView.Hooks.Refresh = [canvas = QPointer<RoomCanvas>(this)] {
    if (canvas) canvas->update();
  };
  // The blocks the gestures and key commands change are drawn here.
  program_.canvas.Hooks.DrawRoomLevel = [&program](int32_t start, int w, int h, bool neighbourhood) {
    render::DrawRoomLevel(program, start, w, h, neighbourhood);
  };
  render::UseTilesetSheets(program_);
}

RoomCanvas::~RoomCanvas() {
  program_.levelView.Hooks.Refresh = nullptr;
  program_.canvas.Hooks.DrawRoomLevel = nullptr;
}

QPoint RoomCanvas::CanvasOrigin() const {
  const render::CanvasSurface& s = program_.levelView.RoomLevel;
  return {s.OriginX, s.OriginY};
}

int64_t RoomCanvas::CanvasWidth() const {
  return int64_t{program_.levelView.RoomWidthBlocks} * program_.levelView.LevelTileSize;
}

int64_t RoomCanvas::CanvasHeight() const {
  return int64_t{program_.levelView.RoomHeightBlocks} * program_.levelView.LevelTileSize;
}

void RoomCanvas::SetScrollBlocks(int32_t col, int32_t row) {
  scrollCol_ = col;
  scrollRow_ = row;
  ApplyOrigin();
}

void RoomCanvas::ApplyOrigin() {
  const render::LevelView& v = program_.levelView;
  const int32_t x = render::CanvasOffsetForScroll(scrollCol_, v.LevelTileSize, CanvasWidth(), width());
  const int32_t y = render::CanvasOffsetForScroll(scrollRow_, v.LevelTileSize, CanvasHeight(), height());
  render::MoveRoomLevel(program_.levelView, program_.room, x, y);
  PlaceChildren();
}

QPointF RoomCanvas::ToCanvas(const QPointF& widgetPos) const {
  return widgetPos + QPointF(CanvasOrigin());
}

bool RoomCanvas::OnRoom(const QPointF& c) const {
  return c.x() >= 0 && c.y() >= 0 && c.x() < static_cast<double>(CanvasWidth()) &&
         c.y() < static_cast<double>(CanvasHeight());
}

void RoomCanvas::ReportFrameHover() {
  if (program_.canvas.Hooks.RememberHoverFocus)
    program_.canvas.Hooks.RememberHoverFocus("LevelEditor", "FakeFrame1");
}

void RoomCanvas::PlaceOnCanvas(QWidget* child, const QRect& canvasRect) {
  if (!child) return;
  auto it = std::find_if(placed_.begin(), placed_.end(), [&](const Placed& p) { return p.Child == child; });
  if (it == placed_.end()) {
    if (child->parentWidget() != this) child->setParent(this);
    placed_.push_back({child, canvasRect});
  } else {
    it->CanvasRect = canvasRect;
  }
  child->setGeometry(canvasRect.translated(-CanvasOrigin()));
}

QRect RoomCanvas::CanvasRectOf(const QWidget* child) const {
  for (const Placed& p : placed_) {
    if (p.Child == child) return p.CanvasRect;
  }
  return {};
}

void RoomCanvas::PlaceChildren() {
  const QPoint origin = CanvasOrigin();
  std::erase_if(placed_, [](const Placed& p) { return p.Child.isNull(); });
  for (const Placed& p : placed_) p.Child->setGeometry(p.CanvasRect.translated(-origin));
}

void RoomCanvas::RedrawAll() {
  render::DrawRoomLevel(program_.levelView, program_.room, -1, 0, 0, false);
}

void RoomCanvas::AnimationsTicked() {
  const QRegion moved = animations_->Moved();
  if (!moved.isEmpty()) update(moved.translated(-CanvasOrigin()));
}

void RoomCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const render::PixelBuffer& image = program_.levelView.RoomLevel.Image;
  if (image.IsEmpty()) {
    painter.fillRect(event->rect(), Qt::black);
    return;
  }
  // A widget larger than the image (between a resize and its redraw) shows black around it.
  if (image.Width() < width() || image.Height() < height()) painter.fillRect(event->rect(), Qt::black);
  painter.drawImage(event->rect().topLeft(), image.Image(), event->rect());
  PaintMarkers(painter);
  animations_->Paint(painter, CanvasOrigin());
}

// Markers sit at canvas pixels; PLMs first so that enemies stand in front of them. They show on the
// room only, where they can be pressed.
void RoomCanvas::PaintMarkers(QPainter& painter) {
  const QPoint origin = CanvasOrigin();
  painter.save();
  painter.setClipRect(QRectF(
      QPointF(-origin), QSizeF(static_cast<double>(CanvasWidth()), static_cast<double>(CanvasHeight()))));
  auto paint = [&](const room::Marker& m) {
    if (!m.Shown() || m.Picture.isNull()) return;
    painter.drawImage(m.Rect().translated(-origin), m.Picture);
  };
  for (const room::Marker& m : program_.room.Markers.PLMBox) paint(m);
  for (const room::Marker& m : program_.room.Markers.EnemyBox) paint(m);
  painter.restore();
}

void RoomCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  render::ResizeRoomLevel(program_.levelView, program_.room, width(), height());
  ApplyOrigin();
}

// A left press on a marker grabs it; the moves and the release of that button then belong to the
// marker, everything else goes to the canvas.
void RoomCanvas::mousePressEvent(QMouseEvent* event) {
  const QPointF p = ToCanvas(event->position());
  const int button = ButtonCode(event->button()), shift = ShiftCode(event->modifiers());
  // Buttons no longer held end their gestures, whatever became of their releases.
  canvasButtons_ &= ButtonCode(event->buttons());
  // A left press, or any press without the left button, means the held marker's release was lost.
  if (MarkerHeld(program_.Editing()) && (button == kLeftButton || !(event->buttons() & Qt::LeftButton)))
    ReleaseHeldMarker(shift);
  if (MarkerHeld(program_.Editing())) return;
  if (!OnRoom(p)) return;
  // While the liquid line shows, a press on a marker moves the line, so it can cross the markers.
  const bool markersGrabbable = !program_.canvas.LiquidLineShown;
  if (const std::optional<MarkerHit> hit =
          markersGrabbable ? MarkerAt(program_.Editing(), p.x(), p.y()) : std::nullopt) {
    if (MarkerPress(program_.Editing(), *hit, button, shift, p.x(), p.y())) return;
    if (button == kRightButton && program_.canvas.MarkerDragging == 0) return OpenMarkerEditor(*hit);
  }
  canvasButtons_ |= button;
  emit MouseDown(button, shift, p.x(), p.y());
}

void RoomCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = ToCanvas(event->position());
  const int shift = ShiftCode(event->modifiers());
  const int held = ButtonCode(event->buttons());
  canvasButtons_ &= held;
  animations_->PointerMoved(p.x(), p.y());
  if (MarkerHeld(program_.Editing()) && !(event->buttons() & Qt::LeftButton)) ReleaseHeldMarker(shift);
  if (MarkerHeld(program_.Editing())) {
    if (event->buttons() & Qt::LeftButton) {
      MarkerDragMove(program_.Editing(), shift, p.x(), p.y(), program_.canvas.SnapEnemies);
      const int t = std::max<int>(1, program_.levelView.LevelTileSize);
      MarkerEdgeScroll(program_.Editing(), width() / t, height() / t);
      update();
    }
    return;
  }
  // A drag that began beside the room, or on a marker, belongs to that place; so does a move there.
  if ((held != 0 && canvasButtons_ == 0) || (held == 0 && !OnRoom(p))) return ReportFrameHover();
  if (held == 0 && !program_.canvas.LiquidLineShown) {
    if (const std::optional<MarkerHit> hit = MarkerAt(program_.Editing(), p.x(), p.y())) {
      // Resting on a marker moves the frame there; a scroll PLM's marker arms the preview of its
      // change list.
      MarkerHoverFrame(program_.Editing(), p.x(), p.y());
      if (hit->Kind == MarkerKind::Plm)
        HoverPlmMarker(program_.scrollEditor, program_.canvas.ScrollPlmHover, program_.room.PlmPopulation,
                       hit->Index);
      return;
    }
  }
  emit MouseMove(held, shift, p.x(), p.y());
}

void RoomCanvas::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = ToCanvas(event->position());
  if (MarkerHeld(program_.Editing())) {
    if (event->button() == Qt::LeftButton) ReleaseHeldMarker(ShiftCode(event->modifiers()));
    return;
  }
  const int button = ButtonCode(event->button());
  if ((canvasButtons_ & button) == 0) return;
  canvasButtons_ &= ~button;
  emit MouseUp(button, ShiftCode(event->modifiers()), p.x(), p.y());
}

// The held marker is dropped where it stands: by its left release, or when that release went elsewhere
// (a message box took it, the window was hidden) and the next event shows the button up.
void RoomCanvas::ReleaseHeldMarker(int shift) {
  const std::optional<MarkerDrag>& held = program_.canvas.HeldMarker;
  if (!held) return;
  if (held->Kind == MarkerKind::Enemy && !program_.canvas.LiquidLineShown)
    animations_->EnemyMarkerReleased(held->Index);
  MarkerRelease(program_.Editing(), shift);
  update();
}

void RoomCanvas::hideEvent(QHideEvent* event) {
  // Hidden (its window closed or toggled away), the canvas gets no release.
  ReleaseHeldMarker(0);
  QWidget::hideEvent(event);
}

// The enemy or PLM editor on the marker's entry, modal over the level editor; the marker is placed
// again from its entry when the editor has closed.
void RoomCanvas::OpenMarkerEditor(const MarkerHit& hit) {
  room::RoomWorkingSet& ws = program_.room;
  const QString tag = QString::number(hit.Index);
  if (hit.Kind == MarkerKind::Enemy) {
    objects::PopulationAccess<objects::EnemyEntryFields> access;
    access.count = [&ws] { return static_cast<int>(ws.EnemyPopulation.size()); };
    access.get = [&ws](int i) {
      const room::EnemyPopulationEntry& e = ws.EnemyPopulation.at(static_cast<size_t>(i));
      return objects::EnemyEntryFields{e.Species, e.Tilemaps, e.Special, e.Graphics, e.Speed, e.Speed2};
    };
    access.store = [&ws](int i, const objects::EnemyEntryFields& f) {
      if (i < 0 || static_cast<size_t>(i) >= ws.EnemyPopulation.size()) return;
      room::EnemyPopulationEntry& e = ws.EnemyPopulation[static_cast<size_t>(i)];
      e.Species = f.Species;
      e.Tilemaps = f.Tilemaps;
      e.Special = f.Special;
      e.Graphics = f.Graphics;
      e.Speed = f.Speed;
      e.Speed2 = f.Speed2;
    };
    objects::SpeciesForm form(program_, access, tag, window());
    form.exec();
  } else {
    objects::PopulationAccess<objects::PlmEntryFields> access;
    access.count = [&ws] { return static_cast<int>(ws.PlmPopulation.size()); };
    access.get = [&ws](int i) {
      const room::PLMPopulationEntry& e = ws.PlmPopulation.at(static_cast<size_t>(i));
      return objects::PlmEntryFields{e.Plm, e.Variable};
    };
    access.store = [&ws](int i, const objects::PlmEntryFields& f) {
      if (i < 0 || static_cast<size_t>(i) >= ws.PlmPopulation.size()) return;
      ws.PlmPopulation[static_cast<size_t>(i)].Plm = f.Plm;
      ws.PlmPopulation[static_cast<size_t>(i)].Variable = f.Variable;
    };
    objects::PLMForm form(program_, access, tag, window());
    form.EditScrollData = [this](int index) {
      if (program_.canvas.Hooks.EditPlmScrollData) program_.canvas.Hooks.EditPlmScrollData(index);
    };
    form.EditSaveStation = [this] {
      if (program_.canvas.Hooks.EditSaveStation) program_.canvas.Hooks.EditSaveStation();
    };
    form.exec();
  }
  if (program_.canvas.Hooks.MarkerContextNow) {
    const room::MarkerContext ctx = program_.canvas.Hooks.MarkerContextNow();
    if (hit.Kind == MarkerKind::Enemy) {
      room::PlaceEnemyMarker(ws, hit.Index, ctx);
    } else {
      room::PlacePLMMarker(ws, hit.Index, ctx);
    }
  }
  update();
}

bool RoomCanvas::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QPointF p = ToCanvas(QPointF(help->pos()));
    if (const std::optional<MarkerHit> hit = MarkerAt(program_.Editing(), p.x(), p.y())) {
      QToolTip::showText(help->globalPos(), QString::fromStdString(MarkerToolTip(*hit)), this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

// A modifier key's own press holds that modifier and its release does not, whatever the platform
// reports with the event (the liquid line shows while Shift alone is held).
static int ModifierKeyBit(int key) {
  return key == Qt::Key_Shift ? 1 : key == Qt::Key_Control ? 2 : key == Qt::Key_Alt ? 4 : 0;
}

void RoomCanvas::keyPressEvent(QKeyEvent* event) {
  const int vk = platform::win::VirtualKeyFromEvent(*event);
  const int shift = ShiftCode(event->modifiers()) | ModifierKeyBit(event->key());
  if (vk == 0 && shift == 0) return QWidget::keyPressEvent(event);
  RoomLevel_KeyDown(program_.Editing(), static_cast<int16_t>(vk), static_cast<int16_t>(shift));
}

void RoomCanvas::keyReleaseEvent(QKeyEvent* event) {
  // A held key repeats its press only, as the keyboard's own repeat does.
  if (event->isAutoRepeat()) return;
  const int vk = platform::win::VirtualKeyFromEvent(*event);
  const int shift = ShiftCode(event->modifiers()) & ~ModifierKeyBit(event->key());
  RoomLevel_KeyUp(program_.Editing(), static_cast<int16_t>(vk), static_cast<int16_t>(shift));
}

void RoomCanvas::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kControlMimeType)) event->acceptProposedAction();
}

void RoomCanvas::dragMoveEvent(QDragMoveEvent* event) {
  if (!OnRoom(ToCanvas(event->position()))) {
    ReportFrameHover();
  } else if (program_.canvas.Hooks.RememberHoverFocus) {
    program_.canvas.Hooks.RememberHoverFocus("LevelEditor", "RoomLevel");
  }
  if (event->mimeData()->hasFormat(kControlMimeType)) event->acceptProposedAction();
}

void RoomCanvas::dropEvent(QDropEvent* event) {
  const QByteArray source = event->mimeData()->data(kControlMimeType);
  const QPointF p = ToCanvas(event->position());
  const RoomCanvasState& s = program_.canvas;
  if (RoomLevel_DragDrop(program_.Editing(), source.toStdString(), p.x(), p.y(), s.SetSlope1, s.BTS_List1)) {
    event->acceptProposedAction();
  }
}

RoomCanvasArea::RoomCanvasArea(app::Program& program, QWidget* parent)
    : QWidget(parent), program_(program) {
  setObjectName("RoomCanvasArea");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  RoomLevel = new RoomCanvas(program_, this);
  MapHScroll1 = new QScrollBar(Qt::Horizontal, this);
  MapHScroll1->setObjectName("MapHScroll1");
  MapVScroll1 = new QScrollBar(Qt::Vertical, this);
  MapVScroll1->setObjectName("MapVScroll1");
  for (QScrollBar* bar : {MapHScroll1, MapVScroll1}) {
    bar->setRange(0, 0);
    bar->setPageStep(16);
  }
  MapClicker = new QPushButton("__", this);
  MapClicker->setObjectName("MapClicker");
  // A mouse button only: with the keyboard it would take the room keys, and Space would jump the view.
  MapClicker->setFocusPolicy(Qt::NoFocus);

  connect(MapHScroll1, &QScrollBar::valueChanged, this, [this] { MapHScroll1_Change(); });
  connect(MapVScroll1, &QScrollBar::valueChanged, this, [this] { MapVScroll1_Change(); });
  // The corner button jumps to the room's bottom-right corner.
  connect(MapClicker, &QPushButton::clicked, this, [this] {
    MapVScroll1->setValue(MapVScroll1->maximum());
    MapHScroll1->setValue(MapHScroll1->maximum());
  });
  Target1 = shell::MakeTargetFrame(RoomLevel, "Target(1)", QColor(128, 255, 128));
  for (QWidget* part : std::initializer_list<QWidget*>{this, MapHScroll1, MapVScroll1, MapClicker}) {
    part->setMouseTracking(true);
    part->installEventFilter(this);
  }
  RoomLevel->installEventFilter(this);  // the wheel over the room
  WireGestures();
}

void RoomCanvasArea::SetRoomLevelShown(bool shown) {
  if (!shown) {
    if (RoomLevel->isHidden()) return;
    // The window's keyboard widget, also while another window is in front.
    canvasHadKeyboard_ = window()->focusWidget() == RoomLevel;
    RoomLevel->hide();
    return;
  }
  RoomLevel->show();
  // In another window's front the canvas only becomes its window's keyboard widget again.
  if (canvasHadKeyboard_ && RoomLevel->focusPolicy() != Qt::NoFocus)
    RoomLevel->setFocus(Qt::OtherFocusReason);
  canvasHadKeyboard_ = false;
}

void RoomCanvasArea::wheelEvent(QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  // Some desktops turn Shift+wheel into a sideways wheel themselves.
  const bool sideways = event->modifiers().testFlag(Qt::ShiftModifier) || (angle.y() == 0 && angle.x() != 0);
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  if (delta == 0) return event->ignore();
  QScrollBar* bar = sideways ? MapHScroll1 : MapVScroll1;
  // A notch (120) moves as many blocks as the desktop scrolls lines; partial notches add up.
  wheelRest_ += delta;
  const int notches = wheelRest_ / 120;
  wheelRest_ -= notches * 120;
  bar->setValue(bar->value() - notches * QApplication::wheelScrollLines());
  event->accept();
}

bool RoomCanvasArea::eventFilter(QObject* watched, QEvent* event) {
  // The canvases report their own hover; only their wheel comes here.
  const bool canvas = watched == RoomLevel || watched->objectName() == QLatin1String("Mode7Level");
  if (!canvas && (event->type() == QEvent::MouseMove || event->type() == QEvent::DragMove)) {
    if (program_.canvas.Hooks.RememberHoverFocus)
      program_.canvas.Hooks.RememberHoverFocus("LevelEditor", "FakeFrame1");
  }
  // The canvases' wheel is the area's; the bars turn their own.
  if (event->type() == QEvent::Wheel && watched != MapHScroll1 && watched != MapVScroll1) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return event->isAccepted();
  }
  return QWidget::eventFilter(watched, event);
}

RoomCanvasArea::~RoomCanvasArea() {
  RoomCanvasHooks& hooks = program_.canvas.Hooks;
  hooks.GetScroll = nullptr;
  hooks.SetScroll = nullptr;
  hooks.FrameChanged = nullptr;
}

void RoomCanvasArea::WireGestures() {
  RoomCanvasHooks& hooks = program_.canvas.Hooks;
  hooks.GetScroll = [this] {
    return CanvasScroll{MapHScroll1->value(), MapHScroll1->minimum(), MapHScroll1->maximum(),
                        MapVScroll1->value(), MapVScroll1->minimum(), MapVScroll1->maximum()};
  };
  hooks.SetScroll = [this](int32_t h, int32_t v) {
    MapHScroll1->setValue(h);
    MapVScroll1->setValue(v);
  };
  hooks.FrameChanged = [this] { ShowCursorFrame(); };
  // A press first brings the cursor to the pressed point, as the pointer always arrives before a
  // button goes down; the press then acts on the frame's block there.
  connect(RoomLevel, &RoomCanvas::MouseDown, this, [this](int button, int shift, double x, double y) {
    RoomLevel_MouseMove(program_.Editing(), 0, shift, x, y);
    RoomLevel_MouseDown(program_.Editing(), button, shift, x, y);
  });
  connect(RoomLevel, &RoomCanvas::MouseMove, this, [this](int button, int shift, double x, double y) {
    RoomLevel_MouseMove(program_.Editing(), button, shift, x, y);
  });
  connect(RoomLevel, &RoomCanvas::MouseUp, this, [this](int button, int shift, double x, double y) {
    RoomLevel_MouseUp(program_.Editing(), button, shift, x, y);
  });
  ShowCursorFrame();
}

void RoomCanvasArea::ShowCursorFrame() {
  const CursorFrame& f = program_.canvas.Target1;
  RoomLevel->PlaceOnCanvas(Target1, QRect(f.Left, f.Top, f.Width, f.Height));
  Target1->setVisible(f.Visible);
  Target1->raise();
}

render::RoomViewSize RoomCanvasArea::ApplyRoomViewSize(int zoom, int widthScreens, int heightScreens) {
  shell::ShellState& shell = program_.shell;
  const render::RoomViewSize size = render::SetRoomViewSize(
      program_.levelView, zoom, widthScreens, heightScreens, RoomLevel->width(), RoomLevel->height(),
      program_.tileset.Mode7Active, shell.ViewScrollX, shell.ViewScrollY);
  for (auto [bar, max, value] : {std::tuple{MapHScroll1, size.Range.HMax, size.ScrollX},
                                 std::tuple{MapVScroll1, size.Range.VMax, size.ScrollY}}) {
    const QSignalBlocker block(bar);
    bar->setRange(0, max);
    bar->setValue(value);
  }
  MapHScroll1_Change();
  MapVScroll1_Change();
  return size;
}

std::optional<render::ZoomChange> RoomCanvasArea::SetLevelTileSize(int index, bool scrollPlmFlag) {
  const bool modeBefore = program_.shell.ScrollPlmMode;
  const std::optional<render::ZoomChange> change = render::SetLevelTileSize(
      program_.levelView, index, scrollPlmFlag, program_.shell.IsLoadingForm, program_.shell.ScrollPlmMode);
  if (!change) {
    // The mode changed at the same zoom: the scroll-PLM marks come or go.
    if (program_.shell.ScrollPlmMode != modeBefore) RoomLevel->RedrawAll();
    return change;
  }
  // The view keeps its place in blocks.
  program_.shell.ViewScrollX = MapHScroll1->value();
  program_.shell.ViewScrollY = MapVScroll1->value();
  const render::LevelView& v = program_.levelView;
  ApplyRoomViewSize(change->NewZoom, v.RoomWidthBlocks / 16, v.RoomHeightBlocks / 16);
  RoomLevel->RedrawAll();
  // The key commands read the frame: it stays on its block.
  ScaleCursorFrame(program_.Editing(), change->OldZoom, change->NewZoom);
  return change;
}

void RoomCanvasArea::MapHScroll1_Change() {
  RoomLevel->SetScrollBlocks(MapHScroll1->value(), RoomLevel->ScrollRow());
}

void RoomCanvasArea::MapVScroll1_Change() {
  RoomLevel->SetScrollBlocks(RoomLevel->ScrollCol(), MapVScroll1->value());
}

void RoomCanvasArea::Refit() {
  const render::LevelView& v = program_.levelView;
  const render::ScrollRange range =
      render::RoomScrollRange(v.RoomWidthBlocks, v.RoomHeightBlocks, v.LevelTileSize, RoomLevel->width(),
                              RoomLevel->height(), program_.tileset.Mode7Active && v.Switches.mnuEnableMode7);
  for (auto [bar, max] : {std::pair{MapHScroll1, range.HMax}, std::pair{MapVScroll1, range.VMax}}) {
    const QSignalBlocker block(bar);
    bar->setRange(0, max);  // lowers the value when it was beyond
  }
  RoomLevel->SetScrollBlocks(MapHScroll1->value(), MapVScroll1->value());
}

void RoomCanvasArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceBars();
}

int RoomCanvasArea::BarThickness() const {
  // The button's bevel is left out: at the design's font its two strokes fill the corner.
  const QFontMetrics fm = MapClicker->fontMetrics();
  return std::max({kBarThickness, fm.horizontalAdvance(MapClicker->text()) + 4, fm.height()});
}

void RoomCanvasArea::PlaceBars() {
  const int b = BarThickness();
  const int w = std::max(0, width() - b), h = std::max(0, height() - b);
  RoomLevel->setGeometry(0, 0, w, h);
  MapHScroll1->setGeometry(0, h, w, b);
  MapVScroll1->setGeometry(w, 0, b, h);
  MapClicker->setGeometry(w, h, b, b);
  Refit();
}

}  // namespace editing
