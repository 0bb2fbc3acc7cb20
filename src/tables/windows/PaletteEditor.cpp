#include "tables/windows/PaletteEditor.h"

#include <QComboBox>

namespace tables {

PaletteEditor::PaletteEditor(app::Program& program, shell::ToolWindowHost& host, QWidget* parent)
    : shell::ToolWindow(host, 5, "PaletteEditor", " Palette Editor", parent), program_(program) {
  setFixedSize(600, 420);
  for (int i = 0; i < 3; ++i) {
    PaletteCombo[i] = new QComboBox(this);
    PaletteCombo[i]->setObjectName(QStringLiteral("PaletteCombo(%1)").arg(i));
    PaletteCombo[i]->setGeometry(8, 8 + i * 28, 200, 22);
  }
  hide();
}

}  // namespace tables
