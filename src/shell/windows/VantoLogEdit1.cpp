#include "shell/windows/VantoLogEdit1.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QVBoxLayout>

#include "shell/ToolWindows.h"

namespace shell {

namespace {

constexpr int Px(int twips) {
  return twips / 15;
}

}  // namespace

VantoLogEdit1::VantoLogEdit1(ShellState& shell, ToolWindowHost& host, QWidget* parent)
    : ToolWindow(host, kTaskLog, "VantoLogEdit1", ToolWindowTable()[kTaskLog].title, parent),
      shell_(shell) {
  // Sizable tool window without minimize or maximize buttons.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(Px(5940), Px(3195));

  LogMenuBar = new QMenuBar(this);
  LogMenuBar->setObjectName("LogMenuBar");
  LogMenuBar->setNativeMenuBar(false);
  mnuLogFile = LogMenuBar->addMenu("Log");
  mnuLogFile->setObjectName("mnuLogFile");
  const char* saveLoad[2] = {"Save Log", "Load Log"};
  for (int i = 0; i < 2; ++i) {
    mnuSaveLoadLog[i] = mnuLogFile->addAction(saveLoad[i]);
    mnuSaveLoadLog[i]->setObjectName(QStringLiteral("mnuSaveLoadLog(%1)").arg(i));
    connect(mnuSaveLoadLog[i], &QAction::triggered, this, [this, i] { mnuSaveLoadLog_Click(i); });
  }
  mnuLogFile->addSeparator();
  mnuClearLine = mnuLogFile->addAction("Clear Line");
  mnuClearLine->setObjectName("mnuClearLine");
  connect(mnuClearLine, &QAction::triggered, this, [this] { mnuClearLine_Click(); });
  mnuClearLog = mnuLogFile->addAction("Clear Log");
  mnuClearLog->setObjectName("mnuClearLog");
  connect(mnuClearLog, &QAction::triggered, this, [this] { mnuClearLog_Click(); });

  LogList = new QListWidget(this);
  LogList->setObjectName("LogList");
  QPalette pal = LogList->palette();
  pal.setColor(QPalette::Text, QColor(0x40, 0x40, 0x40));
  LogList->setPalette(pal);

  // The list fills the window below its menu as the window is resized.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(LogMenuBar);
  layout->addWidget(LogList);
  Refresh();
}

void VantoLogEdit1::ShowLines(const std::vector<std::string>& lines) {
  // Between the menu's commands the log only grows at its end, so its length and last line tell a
  // change; this runs every tick and must not walk a long log.
  const int count = LogList->count();
  if (count == static_cast<int>(lines.size()) &&
      (count == 0 || LogList->item(count - 1)->text() == QString::fromStdString(lines.back()))) {
    return;
  }
  LogList->clear();
  for (const std::string& line : lines) LogList->addItem(QString::fromStdString(line));
  LogList->scrollToBottom();
}

void VantoLogEdit1::Refresh() {
  LogList->clear();
  ShowLines(shell_.log.Lines);
}

void VantoLogEdit1::mnuSaveLoadLog_Click(int index) {
  TaskLog& log = shell_.log;
  const auto file = TaskLogFile(shell_.ProgramFolder);
  if (index == 0) {
    if (!log.Save(file)) log.LogLine("Task Log Not Saved: " + file.string());
  } else if (index == 1) {
    if (log.Load(file) == TaskLogLoad::Failed) log.LogLine("Task Log Not Loaded: " + file.string());
  }
  Refresh();
}

void VantoLogEdit1::mnuClearLog_Click() {
  shell_.log.ClearLog();
  Refresh();
}

void VantoLogEdit1::mnuClearLine_Click() {
  // Only a selected line is removed; the list's rows are the log's lines.
  const QList<QListWidgetItem*> selected = LogList->selectedItems();
  if (selected.isEmpty()) return;
  if (shell_.log.ClearLine(LogList->row(selected.front()))) Refresh();
}

}  // namespace shell
