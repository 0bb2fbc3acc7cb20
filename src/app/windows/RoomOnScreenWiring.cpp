/*
 * Connects the main window's controls to the room working set. TakeRoomWindowValues copies the
 * header boxes, state, music and layer lists and the scroll bars into one RoomWindowValues, so
 * edits not yet saved travel as a value. ViewOnScreen reads the level editor's scroll position,
 * which the reload functions pass on to keep the view. When the reload fails, ShowSavedRoomAgain
 * draws the working set through the RoomLoad hooks instead. WireRoomOnScreen installs a hook that
 * reads the marker menus each time it is called.
 */
#include "app/windows/RoomOnScreenWiring.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include "app/StateSelection.h"
#include "app/windows/MainWindow.h"
#include "app/windows/PointerPanelWindows.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "objects/windows/FX1Editor1.h"
#include "room/Markers.h"
#include "tables/windows/MapEditor1.h"

namespace room {

namespace {

// An index of -1 (no selection, as SelectTileset leaves for a byte with no tileset) or one above
// 255 gives no value.
std::optional<uint8_t> Selected(const QComboBox* list) {
  const int i = list->currentIndex();
  if (i < 0 || i > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(i);
}

std::vector<std::string> Items(const QComboBox* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
  return items;
}

// Enabled unless disabled itself: a pass takes the values with every window disabled.
bool EnabledOfItsOwn(const QWidget* widget) {
  // WA_ForceDisabled is set only when this widget itself is disabled, while isEnabled() is also
  // false when an ancestor is disabled.
  return !widget->testAttribute(Qt::WA_ForceDisabled);
}

}  // namespace

RoomWindowValues TakeRoomWindowValues(shell::MainWindow& w) {
  RoomWindowValues v;
  RoomHeaderBoxes& h = v.Header;
  h.RegionIndex = w.RegionCombo1->currentIndex();
  // The region text is taken only when no item is selected; the placeholder then holds the area
  // text that ShowHeaderBoxes put there.
  h.RegionText = h.RegionIndex < 0 ? w.RegionCombo1->placeholderText().toStdString() : std::string();
  h.WidthText1 = w.WidthText1->text().toStdString();
  h.HeightText1 = w.HeightText1->text().toStdString();
  h.XText1 = w.XText1->text().toStdString();
  h.YText1 = w.YText1->text().toStdString();
  h.UpScrollerText1 = w.UpScrollerText1->text().toStdString();
  h.DownScrollerText1 = w.DownScrollerText1->text().toStdString();
  h.RoomIndexText1 = w.RoomIndexText1->text().toStdString();
  h.Unknown4Text1 = w.Unknown4Text1->text().toStdString();
  v.Tileset = Selected(w.StateGraphicSetCombo1);
  v.CreSet = Selected(w.StateCRESetCombo1);
  v.CreSetEnabled = EnabledOfItsOwn(w.StateCRESetCombo1);
  v.Condition.Items = Items(w.RoomStatesCombo);
  v.Condition.Selected = w.RoomStatesCombo->currentIndex();
  v.Condition.Enabled = EnabledOfItsOwn(w.RoomStatesCombo);
  for (size_t i = 0; i < v.Condition.StateChecker1.size(); ++i)
    v.Condition.StateChecker1[i] = w.StateChecker1[i]->text().toStdString();
  v.MusicTrackItems = Items(w.MusicTrack1);
  v.MusicTrack1 = w.MusicTrack1->currentIndex();
  v.MusicControlItems = Items(w.MusicControl1);
  v.MusicControl1 = w.MusicControl1->currentIndex();
  for (size_t i = 0; i < 2; ++i) {
    v.XYScroll1[i] = w.XYScroll1[i]->value();
    v.CountBars[i] = w.EnemyPLMScroll1[i]->value();
  }
  v.BgData = w.Layer2TypeCheck[1]->isChecked();
  v.SaveWarning = w.mnuSaveWarning->isChecked();
  v.ViewScroll = ViewOnScreen(w);
  return v;
}

std::optional<std::array<int32_t, 2>> ViewOnScreen(shell::MainWindow& w) {
  // No value while the level editor has not been created or has no canvas area.
  if (!w.toolWindows().Exists(shell::kLevelEditor)) return std::nullopt;
  const editing::RoomCanvasArea* area = w.toolWindows().LevelEditor().RoomArea;
  if (!area) return std::nullopt;
  return std::array<int32_t, 2>{area->MapHScroll1->value(), area->MapVScroll1->value()};
}

bool ReloadRoomOnScreen(shell::MainWindow& w) {
  return ReloadRoomOnScreen(w.program(), w.seams(), ViewOnScreen(w));
}

bool ShowSavedRoomAgain(shell::MainWindow& w) {
  const std::optional<std::array<int32_t, 2>> view = ViewOnScreen(w);
  // A successful reload has already restored the view, so nothing more is done.
  if (ReloadRoomOnScreen(w.program(), w.seams(), view)) return true;
  // The room saved stays on screen, at the size it was saved at, the view where the user looked.
  if (view && !w.program().shell.FollowingDoor) {
    w.program().shell.ViewScrollX = (*view)[0];
    w.program().shell.ViewScrollY = (*view)[1];
  }
  ShowRoomLevelAtItsSize(w);
  return false;
}

void ShowRoomLevelAtItsSize(shell::MainWindow& w) {
  app::Program& program = w.program();
  const RoomWorkingSet& ws = program.room;
  const LoadRoomHooks& hooks = w.RoomLoad().Hooks();
  // This runs only with a loaded room (a layer 1 and a header address). Any hook may be empty, so
  // each one is checked before it is called. The view is sized to the header's width and height
  // before the level is drawn, and the level is shown only after that.
  if (!ws.Layer1.empty() && ws.LoadedHeaderPc >= 0) {
    if (hooks.SetMode7View) hooks.SetMode7View();
    if (hooks.SetRoomViewSize)
      hooks.SetRoomViewSize(program.levelView.LevelTileSize, ws.CurrentRoomHeader.Width, ws.CurrentRoomHeader.Height);
    if (hooks.DrawRoomLevel) hooks.DrawRoomLevel();
    if (hooks.ShowRoomLevel) hooks.ShowRoomLevel(true);
  }
  if (w.toolWindows().Exists(shell::kLevelEditor)) {
    // The canvas is repainted even when nothing was drawn.
    if (editing::RoomCanvasArea* area = w.toolWindows().LevelEditor().RoomArea) area->RoomLevel->update();
  }
}

void WireRoomOnScreen(shell::MainWindow& w) {
  app::Program& program = w.program();
  // Window and program are captured by reference, so the menu ticks are read at each call and not
  // at wiring time.
  program.canvas.Hooks.MarkerContextNow = [&w, &program] {
    return MarkerContextFor(program.shell, program.levelView.LevelTileSize, w.mnuEnemies->isChecked(),
                            w.mnuViewPLM->isChecked());
  };
  // The program may outlive the window.
  QObject::connect(&w, &QObject::destroyed, [&program] { program.canvas.Hooks.MarkerContextNow = nullptr; });
}

}  // namespace room
