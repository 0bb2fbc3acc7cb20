#include "app/windows/LiquidLineWiring.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/RoomCanvasTool.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "shell/HexText.h"

namespace editing {

namespace {

constexpr char kLiquidCaption[] = "       Liquid Surface = $";
constexpr char kLineName[] = "LiquidLine";

int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// The bars Layer3Picture1 (left, 8 pixels) and Layer3Picture2 (right, 9 pixels) on the canvas. They
// stand at the left and right edges of the visible part of the room whatever the view shows, twice the
// room's height tall, and let every press through to the canvas.
class LiquidLine : public QObject {
 public:
  LiquidLine(shell::MainWindow& w, RoomCanvasArea& area) : QObject(area.RoomLevel), w_(w), area_(area) {
    setObjectName(kLineName);
    for (size_t i = 0; i < bars_.size(); ++i) {
      auto* bar = new QFrame(area.RoomLevel);
      bar->setObjectName(i == 0 ? "Layer3Picture1" : "Layer3Picture2");
      bar->setAutoFillBackground(true);
      QPalette pal = bar->palette();
      pal.setColor(QPalette::Window, QColor(255, 192, 0));
      bar->setPalette(pal);
      bar->setAttribute(Qt::WA_TransparentForMouseEvents);
      bar->hide();
      bars_[i] = bar;
    }
    // The canvas moves the bars with the room; a sideways scroll or a new view size brings them back
    // to the view's edges (the area's own handler has moved the room first).
    connect(area.MapHScroll1, &QScrollBar::valueChanged, this, [this] { Place(); });
    area.RoomLevel->installEventFilter(this);
  }

  // The FX editor showed an entry: the line goes to its base height.
  void FromEditor() {
    const app::Program& p = w_.program();
    gameTop_ = p.objects.fx.CurrentFX1BaseY();
    top_ = p.objects.liquidBars.Layer3Picture1.top;
    zoom_ = Zoom();
    Place();
  }

  // A Shift+left press or move at canvas y: the line follows, within the room's top and twice its
  // height, and the surface in game pixels goes to the title and to the FX editor's base height.
  void Move(double level) {
    app::Program& p = w_.program();
    if (p.objects.fx.FX1Present != -1) return;
    const int t = Zoom();
    // Clamped in the room's own pixels: a surface above the room is 0, never a negative height.
    level = std::clamp(level, 0.0, 2.0 * static_cast<double>(RoomHeight()));
    top_ = static_cast<int>(RoundEven(level));
    zoom_ = t;
    gameTop_ = level * 16 / t;
    Place();
    const int64_t value = RoundEven(level * 16) / t;
    ShowValueInTitle(value, false);
    p.objects.fx.SetCurrentFX1BaseY(static_cast<int16_t>(value));
    if (w_.toolWindows().Exists(shell::kFxEditor)) {
      auto* fx = static_cast<objects::FX1Editor1*>(w_.toolWindows().Window(shell::kFxEditor));
      fx->FXLiquidOption(0)->setText(shell::HexPadText(static_cast<uint16_t>(value), 4));
    }
  }

  // A key on the canvas: Shift alone shows the line with its surface in the title, anything else hides
  // it. Shift pressed while a marker is held does not turn the drag into a liquid-line drag.
  void Show(bool shown) {
    app::Program& p = w_.program();
    if (p.canvas.MarkerDragging != 0 || p.objects.fx.FX1Present != -1) shown = false;
    Place();
    if (shown) ShowValueInTitle(RoundEven(static_cast<double>(top_) * 16) / Zoom(), true);
    for (QFrame* bar : bars_) bar->setVisible(shown);
    p.canvas.LiquidLineShown = shown;
    if (top_ < 0) {
      top_ = 0;
      gameTop_ = 0;
      Place();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == area_.RoomLevel && event->type() == QEvent::Resize) Place();
    return QObject::eventFilter(watched, event);
  }

 private:
  int Zoom() const { return std::max<int>(1, w_.program().levelView.LevelTileSize); }
  int64_t RoomHeight() const { return int64_t{w_.program().levelView.RoomHeightBlocks} * Zoom(); }
  int64_t RoomWidth() const { return int64_t{w_.program().levelView.RoomWidthBlocks} * Zoom(); }

  void ShowValueInTitle(int64_t value, bool held) {
    app::Program& p = w_.program();
    p.toolWindows.LevelCaption = w_.toolWindows().core().PlainLevelCaption() + kLiquidCaption +
                                 shell::HexPad(static_cast<uint16_t>(value & 0xFFFF), 4);
    if (held) p.toolWindows.CaptionHeld = -1;
    w_.toolWindows().LevelEditor().ShowCaption();
  }

  // Puts both bars where the line stands now. After a zoom change the line keeps its height in game
  // pixels; without one the top stays exactly as it was set.
  void Place() {
    app::Program& p = w_.program();
    const int t = Zoom();
    if (zoom_ != t) {
      top_ = static_cast<int>(std::floor(gameTop_ * t / 16));
      zoom_ = t;
    }
    if (p.objects.fx.FX1Present != -1 && p.canvas.LiquidLineShown) {
      for (QFrame* bar : bars_) bar->hide();
      p.canvas.LiquidLineShown = false;
    }
    RoomCanvas* canvas = area_.RoomLevel;
    const int height = static_cast<int>(std::min<int64_t>(2 * RoomHeight(), QWIDGETSIZE_MAX / 2));
    const int visible = static_cast<int>(std::min<int64_t>(RoomWidth(), canvas->width()));
    const int left = canvas->CanvasOrigin().x();
    objects::LiquidBars& bars = p.objects.liquidBars;
    bars.Layer3Picture1 = {left, top_, 8, height};
    bars.Layer3Picture2 = {left + visible - 9, top_, 9, height};
    const std::array<objects::LiquidBar, 2> rects = {bars.Layer3Picture1, bars.Layer3Picture2};
    for (size_t i = 0; i < bars_.size(); ++i) {
      canvas->PlaceOnCanvas(bars_[i], QRect(rects[i].left, rects[i].top, rects[i].width, rects[i].height));
      bars_[i]->raise();
    }
  }

  shell::MainWindow& w_;
  RoomCanvasArea& area_;
  std::array<QFrame*, 2> bars_{};
  int top_ = 0;         // canvas pixels at zoom_
  int zoom_ = 16;
  double gameTop_ = 0;  // the same in game pixels
};

// The line of the level editor's canvas, made on first use.
LiquidLine& Line(shell::MainWindow& w) {
  RoomCanvasArea& area = *w.toolWindows().LevelEditor().RoomArea;
  if (auto* line = area.RoomLevel->findChild<QObject*>(kLineName, Qt::FindDirectChildrenOnly))
    return *static_cast<LiquidLine*>(line);
  return *new LiquidLine(w, area);
}

}  // namespace

void WireLiquidLine(shell::MainWindow& w) {
  RoomCanvasHooks& hooks = w.program().canvas.Hooks;
  hooks.MoveFX3Level = [&w](double y) { Line(w).Move(y); };
  hooks.ShowLiquidLine = [&w](bool shown) { Line(w).Show(shown); };
}

void AddLiquidLineHooks(shell::MainWindow& w, objects::FX1Editor1::Hooks& hooks) {
  hooks.levelView = [&w] {
    const app::Program& p = w.program();
    RoomCanvasArea& area = *w.toolWindows().LevelEditor().RoomArea;
    objects::FX1Editor1::LevelView v;
    v.levelTileSize = std::max<int>(1, p.levelView.LevelTileSize);
    const int64_t width = int64_t{p.levelView.RoomWidthBlocks} * v.levelTileSize;
    const int64_t height = int64_t{p.levelView.RoomHeightBlocks} * v.levelTileSize;
    v.canvasWidth = static_cast<int>(std::min<int64_t>(width, QWIDGETSIZE_MAX));
    v.canvasHeight = static_cast<int>(std::min<int64_t>(height, QWIDGETSIZE_MAX));
    v.canvasWiderThanWindow = width > area.RoomLevel->width();
    v.hScrollWidth = area.MapHScroll1->width();
    return v;
  };
  hooks.placeLiquidBars = [&w](const objects::LiquidBars&) { Line(w).FromEditor(); };
}

}  // namespace editing
