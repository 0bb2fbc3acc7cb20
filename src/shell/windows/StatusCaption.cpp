#include "shell/windows/StatusCaption.h"

#include <QWidget>

#include "shell/TaskLog.h"

namespace shell {

QString ShowStatusCaption(QWidget& window, const QString& name, const QString& message, TaskLog& log) {
  const QString title = message.isEmpty() ? name : name + " - " + message;
  window.setWindowTitle(title);
  if (!message.isEmpty()) log.LogLine(title.trimmed().toStdString());
  return title;
}

}  // namespace shell
