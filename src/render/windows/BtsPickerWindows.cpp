#include "render/windows/BtsPickerWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QPixmap>

#include "render/BtsOverlay.h"
#include "render/LevelRenderer.h"
#include "shell/windows/MainWindow.h"

namespace render {

namespace {

QPixmap PixmapOf(const PixelBuffer& picture) {
  if (picture.IsEmpty()) return {};
  return QPixmap::fromImage(picture.Image().copy());
}

}  // namespace

void ShowSlopePicker(shell::MainWindow& w, bool withSlots) {
  BtsPickerState& p = w.program().btsPickers;
  w.Slopes1->setPixmap(PixmapOf(p.Slopes1));
  if (!withSlots) return;
  for (size_t i = 0; i < w.QuickBTS.size(); ++i) {
    if (!w.QuickBTS[i]) continue;
    w.QuickBTS[i]->setPixmap(PixmapOf(p.QuickBTS[i]));
    w.QuickBTS[i]->setProperty("Tag", QString::fromStdString(p.QuickBtsSlots[i].Tag()));
  }
}

void SetQuickBtsSlot(shell::MainWindow& w, int slot, int16_t word) {
  BtsPickerState& p = w.program().btsPickers;
  if (slot < 0 || slot >= static_cast<int>(p.QuickBtsSlots.size())) return;
  p.QuickBtsSlots[slot] = QuickBtsSlot::FromWord(word);
  DrawQuickBtsSlot(p, slot);
  ShowSlopePicker(w, true);
}

void WireBtsPickers(shell::MainWindow& w) {
  shell::Program& program = w.program();
  InstallBtsOverlay(program);
  // The picker's Tag is the flip base its cells are drawn for.
  w.Slopes1->setProperty("Tag", program.btsPickers.Slopes1Base);
  w.seams().DrawSlopePalette = [&w](int16_t base, int16_t refreshSlots) {
    DrawSlopePalette(w.program().btsPickers, static_cast<uint8_t>(base), refreshSlots != 0);
    ShowSlopePicker(w, refreshSlots != 0);
  };

  // The flip boxes choose the base the slope picker's cells are drawn for.
  for (QCheckBox* box : w.BTSMenuFlip) {
    QObject::connect(box, &QCheckBox::toggled, &w, [&w] {
      const int base = ((w.BTSMenuFlip[0]->isChecked() ? 0x40 : 0) + (w.BTSMenuFlip[1]->isChecked() ? 0x80 : 0)) & 0xFF;
      w.program().btsPickers.Slopes1Base = static_cast<uint8_t>(base);
      w.Slopes1->setProperty("Tag", base);
      w.seams().DrawSlopePalette(static_cast<int16_t>(base), 0);
    });
  }
  // "Set Slope" and the BTS box as the canvas's drops read them; the box takes hex digits only.
  QObject::connect(w.SetSlope1, &QCheckBox::toggled, &w, [&program](bool on) { program.canvas.SetSlope1 = on; });
  w.BTS_List1->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,2}"), w.BTS_List1));
  program.canvas.BTS_List1 = w.BTS_List1->text().toStdString();
  QObject::connect(w.BTS_List1, &QLineEdit::textChanged, &w,
                   [&program](const QString& text) { program.canvas.BTS_List1 = text.toStdString(); });

  // The overlay follows View > "BTS" and the room is drawn again when it changes.
  program.levelView.Switches.mnuGrid = w.mnuGrid->isChecked();
  QObject::connect(w.mnuGrid, &QAction::toggled, &w, [&program](bool on) {
    if (program.levelView.Switches.mnuGrid == on) return;
    program.levelView.Switches.mnuGrid = on;
    DrawRoomLevel(program, -1, 0, 0, false);
  });
}

}  // namespace render
