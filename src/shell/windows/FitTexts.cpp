#include "shell/windows/FitTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "shell/windows/WindowPlacement.h"

namespace shell {

namespace {

constexpr int kMargin = 4;       // between a frame's edge and what it holds
constexpr int kButtonPadding = 12;  // a push button's text and its bevel

// Plain holders of other controls; every other widget is one control (a combo box's own children are
// its business).
bool IsHolder(const QWidget& w) {
  const char* name = w.metaObject()->className();
  return w.layout() == nullptr &&
         (qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0 || qstrcmp(name, "QGroupBox") == 0);
}

// A holder's need: what its controls need and, for a group box, its heading.
QSize GrowHolder(QWidget& holder) {
  QSize need = GrowToFit(holder);
  if (const auto* box = qobject_cast<const QGroupBox*>(&holder); box && !box->title().isEmpty())
    need.setWidth(std::max(need.width(), box->fontMetrics().horizontalAdvance(box->title()) + 4 * kMargin));
  return need;
}

std::vector<QWidget*> Children(QWidget& container) {
  std::vector<QWidget*> kids;
  for (QWidget* w : container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!w->isWindow()) kids.push_back(w);
  }
  return kids;
}

}  // namespace

// The line breaker may break a word after a "/" or a "-" even where the whole word would fit on a line of
// its own: inside a path, that splits a folder's name. So a path (a word with a "/") is glued (a word
// joiner between its characters) and breaks only where we allow it: a word wider than the label may break
// after a separator (only after a "/" in `pathsOnly`), and where a piece between them is still too wide,
// after any character.
QString BreakableWords(const QString& text, const QFontMetrics& metrics, int width, bool pathsOnly) {
  static const QChar kBreak(0x200B);  // zero-width space: a place to break, drawn as nothing
  static const QChar kJoin(0x2060);   // word joiner: no break here, drawn as nothing
  QString out;
  QString word;
  auto glued = [&word](const QString& piece) {
    if (!word.contains(u'/')) return piece;
    QString g;
    for (qsizetype i = 0; i < piece.size(); ++i) {
      if (i > 0 && !piece[i].isLowSurrogate()) g += kJoin;
      g += piece[i];
    }
    return g;
  };
  auto flush = [&] {
    if (metrics.horizontalAdvance(word) <= width) {
      out += glued(word);
    } else {
      QString piece;
      for (const QChar c : word) {
        piece += c;
        const bool separator = c == u'/' || (!pathsOnly && (c == u'\\' || c == u'_' || c == u'.' || c == u'-'));
        if (separator || metrics.horizontalAdvance(piece + c) > width) {
          out += glued(piece);
          out += kBreak;
          piece.clear();
        }
      }
      out += glued(piece);
    }
    word.clear();
  };
  for (const QChar c : text) {
    if (c.isSpace()) {
      flush();
      out += c;
    } else {
      word += c;
    }
  }
  flush();
  return out;
}

QString WithoutBreakMarks(QString text) {
  text.remove(QChar(0x200B));
  text.remove(QChar(0x2060));
  return text;
}

// The widest word of the texts that holds a "/", in pixels: a path.
int WidestPath(const QStringList& texts, const QFontMetrics& metrics) {
  int widest = 0;
  for (const QString& text : texts)
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      if (word.contains(u'/')) widest = std::max(widest, metrics.horizontalAdvance(word));
  return widest;
}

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
    need[i] = IsHolder(*kids[i]) ? GrowHolder(*kids[i]) : TextNeed(*kids[i]);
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

  // A picture larger than its container is shown in part on purpose (a view the window scrolls
  // itself): the container keeps its size around it.
  QSize holds = container.size();
  for (size_t i = 0; i < kids.size(); ++i) {
    const QRect g = kids[i]->geometry();
    const bool shownInPart = g.width() > container.width() || g.height() > container.height();
    if (shownInPart && g == before[i] && TextNeed(*kids[i]).isEmpty()) continue;
    holds = holds.expandedTo(QSize(g.right() + 1 + kMargin, g.bottom() + 1 + kMargin));
  }
  return holds;
}

namespace {

// A title bar's icon, its buttons and its margins; the window manager draws them, so this is a guess
// on the generous side.
constexpr int kTitleBarExtras = 110;
// The least a scrolled window may be made.
constexpr int kLeastScrolledSide = 200;
constexpr const char* kScrolledProperty = "ScrolledToScreen";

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


// A window whose controls, placed by hand in `holder`, need more than the screen: they go into a
// scroll area that fills the window, keeping their places and the size `need` they want, and the window
// becomes as large as the screen allows (and resizable up to that need). False when it fits.
bool ScrollWhenLarger(QWidget& window, QWidget& holder, const QSize& need, const QSize& screen) {
  const QSize room = screen - FrameExtras(window);
  if (need.width() <= room.width() && need.height() <= room.height()) return false;
  const QSize inside = need - (window.size() - holder.size());  // what the holder's controls want
  auto* area = new QScrollArea;
  area->setObjectName(window.objectName() + QStringLiteral("Scroll"));
  area->setFrameShape(QFrame::NoFrame);
  if (auto* main = qobject_cast<QMainWindow*>(&window)) {
    QWidget* central = main->takeCentralWidget();
    central->setFixedSize(inside.expandedTo(central->size()));
    area->setWidget(central);
    main->setCentralWidget(area);
  } else {
    auto* content = new QWidget;
    content->setObjectName(window.objectName() + QStringLiteral("Contents"));
    for (QWidget* kid : Children(window)) {
      const bool shown = !kid->isHidden();
      const QRect place = kid->geometry();
      kid->setParent(content);
      kid->setGeometry(place);
      if (shown) kid->show();
    }
    content->setFixedSize(inside);
    area->setWidget(content);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
  }
  // Room for the bars the area shows while the window is smaller than its controls.
  const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QSize most = need + QSize(bar, bar);
  window.setMinimumSize(QSize(std::min(most.width(), kLeastScrolledSide), std::min(most.height(), kLeastScrolledSide)));
  window.setMaximumSize(most);
  window.resize(most.boundedTo(room));
  window.setProperty(kScrolledProperty, true);
  return true;
}

// The widest a message box makes itself on `screen` (Qt's own rule), wrapping its text to it.
int MessageBoxWidest(const QScreen& screen) {
  const int w = screen.availableGeometry().width();
  return w <= 1024 ? w : std::min(w - 480, 1000);
}

// A message box whose text names a path: as wide as its longest path, up to the widest the box makes
// itself, and a path breaks only where BreakableWords lets it (never inside a folder's name).
void FitMessageBoxPaths(QMessageBox& box, const QScreen& screen) {
  const QMargins m = box.layout()->contentsMargins();
  int beside = 0;  // the icon and the gap after it
  if (const auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")); icon && !icon->isHidden())
    beside = icon->sizeHint().width() + std::max(0, box.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
  const int most = MessageBoxWidest(screen) - m.left() - m.right() - beside;
  for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
    auto* label = box.findChild<QLabel*>(QLatin1String(name));
    if (!label || label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
    const QString plain = WithoutBreakMarks(label->text());
    const int widest = WidestPath({plain}, label->fontMetrics());
    if (widest == 0) continue;
    const int width = std::max(1, std::min(widest + 2, most));
    label->setMinimumWidth(std::max(label->minimumWidth(), width));
    label->setText(BreakableWords(plain, label->fontMetrics(), width, true));
  }
}

}  // namespace

int TitleNeed(const QWidget& window) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kTitleBarExtras;
}

void FitWindow(QWidget& window) {
  if (window.property(kScrolledProperty).toBool()) return;  // its controls have their room in the scroll area
  QSize fit(TitleNeed(window), 0);
  // Controls placed by the window itself; a layout sizes its own.
  QWidget* holder = &window;
  if (auto* main = qobject_cast<QMainWindow*>(&window)) holder = main->centralWidget();
  if (holder && !holder->layout()) fit = fit.expandedTo(GrowToFit(*holder) + (window.size() - holder->size()));
  // A first show sizes a window to at most two thirds of the screen, which may cut what its layout holds.
  if (window.layout()) fit = fit.expandedTo(window.minimumSizeHint());
  const QScreen* screen = window.screen();
  if (screen && holder && !holder->layout() && ScrollWhenLarger(window, *holder, window.size().expandedTo(fit),
                                                                  screen->availableGeometry().size()))
    return;
  if (screen) fit = fit.boundedTo(screen->availableGeometry().size());
  // A message box sets its own fixed size from its layout each time it is shown or laid out again, so
  // its title's need goes into the layout, as the button row's least width. Never past the widest the
  // box makes itself (it wraps its text to that): a row wider still would reach past the box's edge
  // and take its buttons out of view.
  if (auto* box = qobject_cast<QMessageBox*>(&window); box && box->layout() && screen) {
    FitMessageBoxPaths(*box, *screen);
    if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
      const QMargins m = box->layout()->contentsMargins();
      const int row = std::min(fit.width(), MessageBoxWidest(*screen)) - m.left() - m.right();
      buttons->setMinimumWidth(std::max(buttons->minimumWidth(), row));
    }
  }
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

namespace {

// The widget holding the controls a window places by hand; nothing where a layout places them.
QWidget* HandPlaced(QWidget& window) {
  QWidget* holder = &window;
  if (auto* main = qobject_cast<QMainWindow*>(&window)) holder = main->centralWidget();
  return holder && !holder->layout() ? holder : nullptr;
}

bool Scrolled(const QWidget& window) {
  return window.property(kScrolledProperty).toBool();
}

// The size a window with a layout had before ShrinkToScroll first made it smaller.
constexpr const char* kUnshrunkProperty = "SizeBeforeShrink";

}  // namespace

QSize LeastScrolledSize(QWidget& window) {
  const QSize least(kLeastScrolledSide, kLeastScrolledSide);
  if (Scrolled(window)) return window.minimumSize();
  if (HandPlaced(window)) return window.size().boundedTo(least);
  if (window.minimumSize() == window.maximumSize()) return window.size();
  return window.minimumSizeHint().expandedTo(window.minimumSize()).expandedTo(QSize(TitleNeed(window), 0))
      .boundedTo(window.size());
}

QSize WantedSize(const QWidget& window) {
  if (Scrolled(window)) return window.maximumSize();
  const QVariant unshrunk = window.property(kUnshrunkProperty);
  return unshrunk.isValid() ? unshrunk.toSize() : window.size();
}

void ShrinkToScroll(QWidget& window, const QSize& most) {
  const QSize size = most.expandedTo(LeastScrolledSize(window));
  if (Scrolled(window) || !HandPlaced(window)) {
    if (window.minimumSize() == window.maximumSize()) return;
    if (!Scrolled(window) && !window.property(kUnshrunkProperty).isValid())
      window.setProperty(kUnshrunkProperty, window.size());
    window.resize(size.boundedTo(WantedSize(window)));
    return;
  }
  if (size.width() >= window.width() && size.height() >= window.height()) return;
  ScrollWhenLarger(window, *HandPlaced(window), window.size(), size + FrameExtras(window));
  // Sized for this place rather than for the screen.
  window.resize(size.boundedTo(window.maximumSize()));
}

void FitEveryWindowOnShow(QObject& owner) {
  qApp->installEventFilter(new FitOnShow(&owner));
  // A label's text copied (Ctrl+C, its menu, a selection) carries the marks it holds: the copy loses
  // them, so that a path pasted into a terminal or a file dialog is the path. Only a copy of a label
  // of the program's is changed.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    QObject::connect(clipboard, &QClipboard::changed, &owner, [clipboard](QClipboard::Mode mode) {
      const QString text = clipboard->text(mode);
      if (!text.contains(QChar(0x200B)) && !text.contains(QChar(0x2060))) return;
      const QList<QWidget*> widgets = QApplication::allWidgets();
      const bool ours = std::any_of(widgets.begin(), widgets.end(), [&text](const QWidget* w) {
        const auto* label = qobject_cast<const QLabel*>(w);
        return label && label->text().contains(text);
      });
      if (ours) clipboard->setText(WithoutBreakMarks(text), mode);
    });
  }
}

}  // namespace shell
