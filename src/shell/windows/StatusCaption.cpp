#include "shell/windows/StatusCaption.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QWidget>

#include "shell/TaskLog.h"

namespace shell {

QString ShowStatusCaption(QWidget& window, const QString& name, const QString& message, TaskLog& log) {
  const QString title = message.isEmpty() ? name : name + " - " + message;
  window.setWindowTitle(title);
  if (!message.isEmpty()) log.LogLine(title.trimmed().toStdString());
  return title;
}

bool TitleFits(const QWidget& window, const QString& title) {
  // The bar's icon and its three buttons take about this much of it.
  constexpr int kBarButtons = 120;
  return window.fontMetrics().horizontalAdvance(title.trimmed()) <= window.width() - kBarButtons;
}

namespace {

void Box(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
  box.setObjectName("RefusalBox");
  box.exec();
}

}  // namespace

QString ShowRefusalCaption(QWidget& window, const QString& name, const QString& message, TaskLog& log) {
  const QString title = ShowStatusCaption(window, name, message, log);
  if (!message.isEmpty() && !TitleFits(window, title)) Box(&window, name, message);
  return title;
}

void ShowRefusalTitle(QWidget& window, const QString& name, const QString& title) {
  window.setWindowTitle(title);
  if (!TitleFits(window, title)) Box(&window, name, title.simplified());
}

void ShowRefusalBox(QWidget* parent, const QString& title, const std::string& text, TaskLog& log) {
  log.LogLine(text);
  Box(parent, title, QString::fromStdString(text));
}

}  // namespace shell
