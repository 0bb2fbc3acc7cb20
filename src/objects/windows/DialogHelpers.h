#pragma once
// Small parts the object editors' dialogs share: their hex boxes, buttons that Enter does not press,
// the type lists' scroll rule, "Always On Top", the info box's text and bringing the owner to the front.
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QValidator>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/windows/HexKeys.h"
#include "shell/windows/NoDefaultButtons.h"

namespace objects {

using shell::UpperHexValidator;

// A box of at most maxDigits hex digits.
inline QLineEdit* HexBox(const char* name, QWidget* parent, int maxDigits = 4) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxDigits);
  e->setValidator(new UpperHexValidator(e));
  return e;
}

// The locked "$" box in front of a hex box.
inline QLineEdit* DollarBox(QWidget* parent, const char* name = nullptr) {
  auto* e = new QLineEdit(QStringLiteral("$"), parent);
  if (name) e->setObjectName(name);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("$$")) + 8);
  return e;
}

// Box text as a 16-bit value; an empty box is 0, text that is not hex has no value.
inline std::optional<uint16_t> BoxValue(const QLineEdit* e) {
  const std::string t = e->text().toStdString();
  if (t.empty()) return uint16_t{0};
  const auto v = shell::ParseHex(t);
  if (!v || *v > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*v);
}

using shell::NoDefaultButtons;

// Choosing a row six or more rows below the list's top visible row scrolls the list down by one row.
// The scroll waits until the list has handled the mouse press that chose the row: scrolled under the
// pressed mouse, the list would select the row that moved there. One choice scrolls once, however many
// handlers report it.
inline void ScrollDownOneRowWhenLow(QListWidget* list, int row) {
  constexpr int kScrollRows = 6;
  constexpr const char* kPending = "oneRowScrollPending";
  const int top = list->indexAt(QPoint(1, 1)).row();
  if (top < 0 || row - top < kScrollRows || list->property(kPending).toBool()) return;
  list->setProperty(kPending, true);
  QMetaObject::invokeMethod(
      list,
      [list] {
        list->setProperty(kPending, false);
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(bar->value() + 1);
      },
      Qt::QueuedConnection);
}

// A mouse press selects the row it chose after the handlers of that choice ran: when one of them chose
// another row (the blank last row chooses the one above), that row is selected again once the press is
// handled, so the highlight shows the row in use.
inline void ReselectCurrentAfterPress(QListWidget* list) {
  QMetaObject::invokeMethod(
      list,
      [list] {
        QListWidgetItem* item = list->currentItem();
        if (item && !item->isSelected()) list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
      },
      Qt::QueuedConnection);
}

// The dialog stays over every other window while the main window's "Always On Top" is ticked.
inline void FollowAlwaysOnTop(QWidget* dialog, const std::function<bool()>& ticked) {
  if (ticked && ticked()) dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// The box's text as typed, line breaks as "\n": toPlainText would also turn no-break spaces into blanks.
inline QString TypedText(const QPlainTextEdit* box) {
  QString t = box->document()->toRawText();
  for (QChar& c : t)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
  return t;
}

inline void ToFront(QWidget* w) {
  if (!w) return;
  w->raise();
  w->activateWindow();
}

}  // namespace objects
