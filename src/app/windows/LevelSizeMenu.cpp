/*
 * Handles the level-size menu: every entry that is not a separator calls mnuLevelSize_Click with
 * its index when triggered. The click asks LevelSizeForEntry for a size, with ShowDialog as the
 * custom entry's dialog. It then resizes the level editor's room area, refits the tool windows,
 * records ticked_, re-ticks the entries and applies the room view size again. ShowTicks leaves
 * only the entry at ticked_ checked among the checkable ones.
 */
#include "app/windows/LevelSizeMenu.h"

#include <QAction>
#include <QScrollBar>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "shell/LevelSize.h"
#include "shell/windows/LevelSizeForm1.h"

namespace shell {

LevelSizeMenu::LevelSizeMenu(MainWindow& window) : QObject(&window), window_(window) {
  setObjectName("LevelSizeMenu");
  // The dialog opens with the stored custom width and height, and its exec result is returned.
  ShowDialog = [this] {
    SettingsData& s = window_.program().shell.Settings;
    LevelSizeForm1 form(s.CustomLevelWidth, s.CustomLevelHeight, &window_);
    return static_cast<int32_t>(form.exec());
  };
  for (size_t i = 0; i < window_.mnuLevelSize.size(); ++i) {
    QAction* a = window_.mnuLevelSize[i];
    if (!a || a->isSeparator()) continue;
    // i is captured by value and counts separators too, so the index is the action's position in
    // mnuLevelSize.
    connect(a, &QAction::triggered, this, [this, i] { mnuLevelSize_Click(static_cast<int16_t>(i)); });
  }
}

void LevelSizeMenu::mnuLevelSize_Click(int16_t index) {
  app::Program& program = window_.program();
  SettingsData& settings = program.shell.Settings;
  const std::optional<LevelEditorSize> size = LevelSizeForEntry(
      index, program.shell.IsLoadingForm, settings.CustomLevelWidth, settings.CustomLevelHeight, ShowDialog);
  if (!size) {
    // The click's own tick is taken back; the captions stay.
    ShowTicks(false);
    return;
  }
  editing::LevelEditor& editor = window_.toolWindows().LevelEditor();
  editing::RoomCanvasArea& area = *editor.RoomArea;
  // The view keeps its place in blocks while the area changes.
  program.shell.ViewScrollX = area.MapHScroll1->value();
  program.shell.ViewScrollY = area.MapVScroll1->value();
  editor.SetRoomAreaSize(size->RoomAreaWidth, size->RoomAreaHeight);
  // Fitted to the screen at its place, the tool windows around it.
  window_.toolWindows().LevelEditorResized();
  ticked_ = index;
  ShowTicks(true);
  const render::LevelView& v = program.levelView;
  // The room size in blocks is divided by 16; for example, 48 blocks give 3.
  area.ApplyRoomViewSize(v.LevelTileSize, v.RoomWidthBlocks / 16, v.RoomHeightBlocks / 16);
}

void LevelSizeMenu::ShowTicks(bool captions) {
  const SettingsData& settings = window_.program().shell.Settings;
  for (size_t i = 0; i < window_.mnuLevelSize.size(); ++i) {
    if (QAction* a = window_.mnuLevelSize[i]; a && a->isCheckable()) {
      // Only checkable entries are touched, and each is checked exactly when its index equals
      // ticked_.
      a->setChecked(static_cast<int16_t>(i) == ticked_);
    }
  }
  // The custom entry's caption is rewritten only when captions is true.
  if (QAction* custom = window_.mnuLevelSize[kLevelSizeCustom]; custom && captions) {
    custom->setText(QString::fromStdString(
        CustomLevelSizeCaption(ticked_, settings.CustomLevelWidth, settings.CustomLevelHeight)));
  }
}

}  // namespace shell
