#include "shell/windows/FitTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace shell {

namespace {

constexpr int kMargin = 4;       // between a frame's edge and what it holds
constexpr int kButtonPadding = 12;  // a push button's text and its bevel

// Plain holders of other controls; every other widget is one control (a combo box's own children are
// its business).
bool IsHolder(const QWidget& w) {
  const char* name = w.metaObject()->className();
  return w.layout() == nullptr && (qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0);
}

std::vector<QWidget*> Children(QWidget& container) {
  std::vector<QWidget*> kids;
  for (QWidget* w : container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!w->isWindow()) kids.push_back(w);
  }
  return kids;
}

}  // namespace

QSize TextNeed(const QWidget& w) {
  if (const auto* label = qobject_cast<const QLabel*>(&w)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
    if (label->wordWrap()) return {label->width(), label->heightForWidth(label->width())};
    return label->sizeHint();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&w)) {
    if (button->text().isEmpty()) return {};
    const QFontMetrics fm = button->fontMetrics();
    return {fm.horizontalAdvance(button->text()) + kButtonPadding, fm.height() + 2};
  }
  if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w)) {
    const auto* button = static_cast<const QAbstractButton*>(&w);
    if (button->text().isEmpty()) return {};
    return button->sizeHint();
  }
  return {};
}

namespace {

// Grows each control along one axis to its need, in order along that axis. A control that grows
// pushes everything that starts at or past its old far edge, on every row (or column), so the columns
// (or rows) of a form stay aligned.
void GrowAlong(const std::vector<QWidget*>& kids, const std::vector<QSize>& need, Qt::Orientation axis) {
  const bool across = axis == Qt::Horizontal;
  auto start = [across](const QWidget* w) { return across ? w->x() : w->y(); };
  auto length = [across](const QWidget* w) { return across ? w->width() : w->height(); };
  std::vector<size_t> order(kids.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return start(kids[a]) < start(kids[b]); });
  for (size_t i : order) {
    QWidget* k = kids[i];
    const int wanted = across ? need[i].width() : need[i].height();
    const int grow = wanted - length(k);
    if (grow <= 0) continue;
    const int farEdge = start(k) + length(k) - 1;
    for (QWidget* o : kids) {
      if (o == k || start(o) < farEdge - 1) continue;
      o->move(o->pos() + (across ? QPoint(grow, 0) : QPoint(0, grow)));
    }
    k->resize(across ? wanted : k->width(), across ? k->height() : wanted);
  }
}

}  // namespace

QSize GrowToFit(QWidget& container) {
  const std::vector<QWidget*> kids = Children(container);
  std::vector<QSize> need(kids.size());
  for (size_t i = 0; i < kids.size(); ++i) {
    need[i] = IsHolder(*kids[i]) ? GrowToFit(*kids[i]) : TextNeed(*kids[i]);
  }
  std::vector<QRect> before;
  for (QWidget* k : kids) before.push_back(k->geometry());
  // Widths first, so that a text that then fits on one line needs no more height.
  GrowAlong(kids, need, Qt::Horizontal);
  GrowAlong(kids, need, Qt::Vertical);
  // Controls stacked at one place (pages of which one is raised) stay one size, so none shows past the
  // one in front.
  for (size_t i = 0; i < kids.size(); ++i) {
    QSize stack = kids[i]->size();
    for (size_t j = 0; j < kids.size(); ++j)
      if (before[j] == before[i]) stack = stack.expandedTo(kids[j]->size());
    for (size_t j = 0; j < kids.size(); ++j)
      if (before[j] == before[i] && kids[j]->pos() == kids[i]->pos()) kids[j]->resize(stack);
  }

  QSize holds = container.size();
  for (QWidget* k : kids) {
    const QRect g = k->geometry();
    holds = holds.expandedTo(QSize(g.right() + 1 + kMargin, g.bottom() + 1 + kMargin));
  }
  return holds;
}

namespace {

// A title bar's icon, its buttons and its margins; the window manager draws them, so this is a guess
// on the generous side.
constexpr int kTitleBarExtras = 110;

class FitOnShow : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      const Qt::WindowType type = w->windowType();
      // The main window (the one without a parent) fits its own texts and keeps its stored place.
      if (w->isWindow() && w->parentWidget() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
          type != Qt::Desktop)
        FitWindow(*w);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int TitleNeed(const QWidget& window) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kTitleBarExtras;
}

void FitWindow(QWidget& window) {
  QSize fit(TitleNeed(window), 0);
  // Controls placed by the window itself; a layout sizes its own.
  QWidget* holder = &window;
  if (auto* main = qobject_cast<QMainWindow*>(&window)) holder = main->centralWidget();
  if (holder && !holder->layout()) fit = fit.expandedTo(GrowToFit(*holder) + (window.size() - holder->size()));
  // A first show sizes a window to at most two thirds of the screen, which may cut what its layout holds.
  if (window.layout()) fit = fit.expandedTo(window.minimumSizeHint());
  const QScreen* screen = window.screen();
  if (screen) fit = fit.boundedTo(screen->availableGeometry().size());
  const QSize need = window.size().expandedTo(fit);
  if (need == window.size()) return;
  if (window.minimumSize() == window.maximumSize()) {
    window.setFixedSize(need);
  } else {
    window.resize(need.boundedTo(window.maximumSize()));
  }
  // A dialog grown past the screen's edge comes back inside it; other windows keep their places.
  if (screen && qobject_cast<QDialog*>(&window)) {
    const QRect a = screen->availableGeometry();
    QPoint p = window.pos();
    p.setX(std::max(a.left(), std::min(p.x(), a.right() + 1 - window.frameGeometry().width())));
    p.setY(std::max(a.top(), std::min(p.y(), a.bottom() + 1 - window.frameGeometry().height())));
    if (p != window.pos()) window.move(p);
  }
}

void FitEveryWindowOnShow(QObject& owner) {
  qApp->installEventFilter(new FitOnShow(&owner));
}

}  // namespace shell
