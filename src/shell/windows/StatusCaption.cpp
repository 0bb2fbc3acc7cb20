/*
 * Writes outcomes into a window's title and adds a plain-text warning box when the title bar
 * cannot hold them. ShowStatusCaption sets and logs the title; the refusal variants build on it or
 * on a ready-made title, and TitleFits decides whether a box is shown.
 */
#include "shell/windows/StatusCaption.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include "shell/TaskLog.h"

namespace shell {

// The log gets the trimmed title, e.g. "Map - Saved". An empty message sets the bare name and logs
// nothing.
QString ShowStatusCaption(QWidget& window, const QString& name, const QString& message, TaskLog& log) {
  const QString title = message.isEmpty() ? name : name + " - " + message;
  window.setWindowTitle(title);
  if (!message.isEmpty()) log.LogLine(title.trimmed().toStdString());
  return title;
}

bool TitleFits(const QWidget& window, const QString& title) {
  // The bar's icon and its three buttons take about this much of it.
  constexpr int kBarButtons = 120;
  // A window 120 pixels wide or less fits only a title that trims to empty.
  return window.fontMetrics().horizontalAdvance(title.trimmed()) <= window.width() - kBarButtons;
}

namespace {

void Box(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
  box.setObjectName("RefusalBox");
  box.setTextFormat(Qt::PlainText);  // a path's "<" is not markup, and a line break stays one
  box.exec();
}

// A tool window's title as the box shows it.
QString RefusalSentences(const QString& name, const QString& title) {
  // Splits on runs of three or more whitespace characters. With name "Tiles", the title "Tiles
  // Not saved   Full!" gives "Not saved." and "Full!" on two lines.
  static const QRegularExpression kGap(QStringLiteral("\\s{3,}"));
  QStringList sentences;
  for (QString part : title.split(kGap, Qt::SkipEmptyParts)) {
    part = part.simplified();
    if (part.isEmpty() || part == name) continue;
    if (!part.endsWith('.') && !part.endsWith('!') && !part.endsWith('?')) part += '.';
    sentences << part;
  }
  return sentences.join('\n');
}

}  // namespace

QString ShowRefusalCaption(QWidget& window, const QString& name, const QString& message, TaskLog& log) {
  const QString title = ShowStatusCaption(window, name, message, log);
  // The box holds only the message, titled with the name, and appears only for a non-empty message
  // the bar cannot hold.
  if (!message.isEmpty() && !TitleFits(window, title)) Box(&window, name, message);
  return title;
}

void ShowRefusalTitle(QWidget& window, const QString& name, const QString& title) {
  window.setWindowTitle(title);
  if (!TitleFits(window, title)) Box(&window, name, RefusalSentences(name, title));
}

void ShowRefusalTitleAndBox(QWidget& window, const QString& name, const QString& title) {
  window.setWindowTitle(title);
  Box(&window, name, RefusalSentences(name, title));
}

// The text is logged before the modal box blocks, so the log holds it even while the box is open.
void ShowRefusalBox(QWidget* parent, const QString& title, const std::string& text, TaskLog& log) {
  log.LogLine(text);
  Box(parent, title, QString::fromStdString(text));
}

}  // namespace shell
