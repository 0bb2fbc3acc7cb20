#pragma once
// Outcomes shown in a window's title: the outcome right after the window's name, so the start that a
// title bar keeps when it cuts a long title says what happened, and the whole text in the task log,
// where a cut title can still be read.
#include <QString>

class QWidget;

namespace shell {

struct TaskLog;

// `window`'s title becomes `name`, then " - " and `message`; an empty message gives the plain name and
// logs nothing. Returns the title.
QString ShowStatusCaption(QWidget& window, const QString& name, const QString& message, TaskLog& log);

}  // namespace shell
