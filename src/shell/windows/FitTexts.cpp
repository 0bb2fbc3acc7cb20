#include "shell/windows/FitTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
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

QSize GrowToFit(QWidget& container) {
  std::vector<QWidget*> kids = Children(container);
  std::vector<QSize> need(kids.size());
  for (size_t i = 0; i < kids.size(); ++i) {
    need[i] = IsHolder(*kids[i]) ? GrowToFit(*kids[i]) : TextNeed(*kids[i]);
  }

  // Widths first, left to right: a control that grows pushes everything that starts at or past its old
  // right edge, on every row, so the columns of a form stay aligned.
  std::vector<size_t> order(kids.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return kids[a]->x() < kids[b]->x(); });
  for (size_t i : order) {
    QWidget* k = kids[i];
    const int grow = need[i].width() - k->width();
    if (grow <= 0) continue;
    const QRect old = k->geometry();
    for (QWidget* o : kids) {
      if (o != k && o->x() >= old.right() - 1) o->move(o->x() + grow, o->y());
    }
    k->resize(need[i].width(), k->height());
  }

  // Then heights, top to bottom, pushing everything that starts at or below the old bottom edge.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return kids[a]->y() < kids[b]->y(); });
  for (size_t i : order) {
    QWidget* k = kids[i];
    const int grow = need[i].height() - k->height();
    if (grow <= 0) continue;
    const QRect old = k->geometry();
    for (QWidget* o : kids) {
      if (o != k && o->y() >= old.bottom() - 1) o->move(o->x(), o->y() + grow);
    }
    k->resize(k->width(), need[i].height());
  }

  QSize holds = container.size();
  for (QWidget* k : kids) {
    const QRect g = k->geometry();
    holds = holds.expandedTo(QSize(g.right() + 1 + kMargin, g.bottom() + 1 + kMargin));
  }
  // Only a holder without a design size of its own takes what it holds; a section keeps its rules.
  return holds;
}

}  // namespace shell
