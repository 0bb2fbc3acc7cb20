#include "shell/windows/VantoLogEdit1.h"

#include <QListWidget>
#include <QPalette>

#include "shell/ToolWindows.h"

namespace shell {

namespace {

constexpr int Px(int twips) {
  return twips / 15;
}

}  // namespace

VantoLogEdit1::VantoLogEdit1(ToolWindowHost& host, QWidget* parent)
    : ToolWindow(host, kTaskLog, "VantoLogEdit1", ToolWindowTable()[kTaskLog].title, parent) {
  resize(Px(5940), Px(3195));
  LogList = new QListWidget(this);
  LogList->setObjectName("LogList");
  QPalette pal = LogList->palette();
  pal.setColor(QPalette::Text, QColor(0x40, 0x40, 0x40));
  LogList->setPalette(pal);
  LogList->setGeometry(0, 0, width(), height());
}

void VantoLogEdit1::ShowLines(const std::vector<std::string>& lines) {
  // The log only grows at its end or is cleared, so its length and last line tell a change; this runs
  // every tick and must not walk a long log.
  const int count = LogList->count();
  if (count == static_cast<int>(lines.size()) &&
      (count == 0 || LogList->item(count - 1)->text() == QString::fromStdString(lines.back()))) {
    return;
  }
  LogList->clear();
  for (const std::string& line : lines) LogList->addItem(QString::fromStdString(line));
  LogList->scrollToBottom();
}

void VantoLogEdit1::resizeEvent(QResizeEvent* event) {
  ToolWindow::resizeEvent(event);
  // The list is 225 twips narrower and 690 twips lower than the window's outer size; Qt sizes the
  // inner area, so the list fills it.
  LogList->setGeometry(0, 0, width(), height());
}

}  // namespace shell
