/*
 * Helpers that find the enemy editor's child widgets by object name and drive them with mouse
 * events sent straight to a widget, so tests act as a user would without moving the real pointer.
 * Find flags a missing name as a test failure but still returns null to the caller.
 */
#pragma once
// The enemy editor's widgets found by name and acted on as the user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QString>

namespace enemy_test {

template <class T>
T* Find(QWidget& w, const QString& name) {
  auto* c = w.findChild<T*>(name);
  EXPECT_TRUE(c) << name.toStdString();
  return c;
}
inline QLineEdit* Box(QWidget& w, const char* name) {
  return Find<QLineEdit>(w, name);
}
inline QPoint RowPoint(QListWidget* l, int row) {
  return l->visualItemRect(l->item(row)).center();
}
// `button` is the button that changed, `held` the buttons down after the event; the global point
// is mapped from the widget so both positions agree.
inline void SendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(to, &e);
}
// Follows Qt's order for a real double-click: press, release, double-click, release. Handlers for
// the first press or release see it before the double-click.
inline void DoubleClick(QListWidget* l, int row) {
  const QPoint at = RowPoint(l, row);
  SendMouse(l->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(l->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  SendMouse(l->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(l->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
// Chooses lower page n (the pages not chosen are disabled).
inline void Page(QWidget& w, int n) {
  Find<QRadioButton>(w, QString("EnemyExtraPage(%1)").arg(n))->click();
}

}  // namespace enemy_test
