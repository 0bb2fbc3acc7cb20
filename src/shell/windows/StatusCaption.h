#pragma once
// Outcomes shown in a window's title: the outcome right after the window's name, so the start that a
// title bar keeps when it cuts a long title says what happened, and the whole text in the task log,
// where a cut title can still be read.
#include <QString>
#include <string>

class QWidget;

namespace shell {

struct TaskLog;

// `window`'s title becomes `name`, then " - " and `message`; an empty message gives the plain name and
// logs nothing. Returns the title.
QString ShowStatusCaption(QWidget& window, const QString& name, const QString& message, TaskLog& log);

// True when `title` fits `window`'s title bar at the window's width, beside the bar's buttons.
bool TitleFits(const QWidget& window, const QString& title);

// A refused save: shown as ShowStatusCaption shows it and, when the title bar cannot hold it whole (the
// window manager would cut it, maybe in the middle), in a message box as well (object name "RefusalBox").
QString ShowRefusalCaption(QWidget& window, const QString& name, const QString& message, TaskLog& log);

// The same for a tool window that builds its title itself and whose titles the heartbeat's caption step
// puts in the task log: `title` as it is, and a message box titled `name` when the bar cannot hold it.
// The box shows the title's parts (they stand apart by gaps of three spaces or more) without the name,
// each its own sentence on its own line: two refusals in one title are two sentences.
void ShowRefusalTitle(QWidget& window, const QString& name, const QString& title);
// The same with the box whatever the bar holds: a save refused for a reason the user must act on (the
// image cannot be written) is told in one box, as every other save of the image tells it.
void ShowRefusalTitleAndBox(QWidget& window, const QString& name, const QString& title);

// A refusal the window has no title for: whole into the task log and into a warning message box titled
// `title` (object name "RefusalBox").
void ShowRefusalBox(QWidget* parent, const QString& title, const std::string& text, TaskLog& log);

}  // namespace shell
