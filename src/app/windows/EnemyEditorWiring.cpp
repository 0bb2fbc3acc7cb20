/*
 * Fills the enemy editor's hooks with lambdas that read or write main-window controls when they
 * are called, so each one sees the menus as they stand at that moment. The window and the dialog
 * services are captured by reference and must outlive the hooks.
 */
#include "app/windows/EnemyEditorWiring.h"

#include <QAction>
#include <QLineEdit>

#include "app/windows/MainWindow.h"
#include "app/windows/PointerPanelWindows.h"
#include "shell/windows/OpenSave.h"
#include "tables/PaletteFile.h"

namespace objects {

void WireEnemyEditor(shell::MainWindow& w, const shell::DialogServices& dialogs) {
  // False when the action does not exist.
  w.program().objects.AlwaysOnTop = [&w] { return w.mnuAlwaysOnTop != nullptr && w.mnuAlwaysOnTop->isChecked(); };
  EnemyEditorHooks& hooks = w.program().objects.enemyHooks;
  hooks.SetEnemyGfxPointer = [&w](const std::string& text) {
    if (QLineEdit* box = w.PointerPanel().PointerText1[room::kEnemyGfxBox]) box->setText(QString::fromStdString(text));
  };
  hooks.PaletteFileType = [&w] {
    for (size_t i = 0; i < w.mnuPaletteType.size(); ++i)
      if (w.mnuPaletteType[i] && w.mnuPaletteType[i]->isChecked()) return static_cast<int>(i);
    // Gives the index of the first ticked palette entry, or kPaletteTypeNone when none is ticked.
    return tables::kPaletteTypeNone;
  };
  hooks.PickPaletteFile = [&dialogs]() -> std::filesystem::path {
    shell::OpenSave dialog(dialogs);
    dialog.SetDialogTitle(QStringLiteral("Import Palette"));
    dialog.SetFilter(QStringLiteral("Usable Palettes|*.TPL;*.PAL;*.FPL"));
    // A cancelled dialog gives an empty path.
    if (!dialog.ShowOpen()) return {};
    QString name = dialog.FileName();
    // The chosen name is cut at its first NUL.
    if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0) name.truncate(nul);
    return std::filesystem::path(name.toStdString());
  };
}

}  // namespace objects
