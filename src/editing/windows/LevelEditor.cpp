#include "editing/windows/LevelEditor.h"

#include <QPalette>
#include <QVBoxLayout>

#include "editing/windows/RoomCanvas.h"

namespace editing {

namespace {

constexpr int Px(int twips) {
  return twips / 15;
}

}  // namespace

LevelEditor::LevelEditor(shell::Program& program, shell::ToolWindowHost& host, QWidget* parent)
    : shell::ToolWindow(host, shell::kLevelEditor, "LevelEditor", shell::kLevelEditorTitle, parent),
      program_(program) {
  // Fixed tool-window border, black; the "2x1" size until the size menu sets another.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(Px(8025), Px(4455));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  RoomArea = new RoomCanvasArea(program_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(RoomArea);
  ShowCaption();
}

void LevelEditor::ShowCaption() {
  const QString caption = QString::fromStdString(program_.toolWindows.LevelCaption);
  if (windowTitle() != caption) setWindowTitle(caption);
}

}  // namespace editing
