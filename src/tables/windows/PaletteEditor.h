#pragma once
// The palette editor window.
#include <array>

#include "app/Program.h"
#include "shell/windows/ToolWindowHost.h"

class QComboBox;

namespace tables {

class PaletteEditor : public shell::ToolWindow {
  Q_OBJECT
 public:
  PaletteEditor(app::Program& program, shell::ToolWindowHost& host, QWidget* parent = nullptr);

  // PaletteCombo(0)-(2); (2) lists the palettes named in palette_entries.txt.
  std::array<QComboBox*, 3> PaletteCombo{};

 private:
  app::Program& program_;
};

}  // namespace tables
