/*
 * Connects the main window's view, tools and help menu items to the program's state. The
 * constructor sets up a default dialog provider, a top-level forms seam that reads "Always On
 * Top", and the redraw and URL hooks, and then Connect wires every item; SetDialogs may later
 * replace the provider or the seam. Most handlers change program state such as the level switches,
 * markers, tileset brightness or settings, then redraw the room through DrawRoomLevelHook. They
 * repaint the level editor's canvas or caption only when that window already exists. Caption
 * changes are written to program_.toolWindows first and then shown by ShowLevelCaption.
 */
#include "app/windows/ViewMenusWindows.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "app/ProgramDrawing.h"
#include "app/ViewMenus.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "objects/windows/DoorForm1.h"
#include "render/LevelRenderer.h"
#include "render/TilesetRoad.h"
#include "render/windows/TilesetRoadWindows.h"
#include "room/Doors.h"
#include "room/Markers.h"
#include "room/SavedDoors.h"
#include "shell/RuntimeFolders.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"

namespace shell {

// The forms seam asks for "Always On Top" on every call and gets false when that item is absent.
ViewMenusWindows::ViewMenusWindows(MainWindow& main)
    : QObject(&main),
      main_(main),
      program_(main.program()),
      provider_(std::make_shared<QtDialogProvider>()),
      forms_(std::make_shared<TopLevelFormsSeam>(
          [this] { return main_.mnuAlwaysOnTop != nullptr && main_.mnuAlwaysOnTop->isChecked(); })) {
  // Both hooks are set before Connect because Connect ends with VScroll1_Change, which may redraw.
  DrawRoomLevelHook = [this] { render::DrawRoomLevel(program_, -1, 0, 0, false); };
  OpenUrlHook = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  Connect();
}

ViewMenusWindows::~ViewMenusWindows() = default;

void ViewMenusWindows::SetDialogs(std::shared_ptr<IDialogProvider> provider,
                                  std::shared_ptr<IFormsSeam> forms) {
  // A null argument keeps the current provider or seam.
  if (provider) provider_ = std::move(provider);
  if (forms) forms_ = std::move(forms);
}

DialogServices ViewMenusWindows::Dialogs() {
  // Built anew on each call, so the next dialog uses a provider or seam replaced by SetDialogs.
  return DialogServices{*provider_, *forms_, QString::fromStdString(program_.shell.ProgramFolder.string()),
                        &main_};
}

void ViewMenusWindows::Connect() {
  MainWindow& w = main_;
  render::LevelSwitches& sw = program_.levelView.Switches;

  for (int i = 0; i < static_cast<int>(w.mnuLevelTileSize.size()); ++i) {
    // Separators get no handler, but i still counts them, so the index passed on matches the
    // item's position in the list.
    if (w.mnuLevelTileSize[i]->isSeparator()) continue;
    connect(w.mnuLevelTileSize[i], &QAction::triggered, this, [this, i] { mnuLevelTileSize_Click(i); });
  }
  for (int i = 0; i < static_cast<int>(w.mnuTableTileSize.size()); ++i) {
    connect(w.mnuTableTileSize[i], &QAction::triggered, this, [this, i] { mnuTableTileSize_Click(i); });
  }

  // The renderer reads the switches; they follow the marks however those are set (the room load ticks
  // "Layer 1" again in a room without layer 2, the settings set "Enable Mode 7").
  sw.mnuLayer1 = w.mnuLayer1->isChecked();
  sw.mnuLayer2 = w.mnuLayer2->isChecked();
  sw.mnuScrollAreas = w.mnuScrollAreas->isChecked();
  sw.mnuEnableMode7 = w.mnuEnableMode7->isChecked();
  // These follow toggled rather than triggered, so marks set by code also reach the switches.
  connect(w.mnuLayer1, &QAction::toggled, this, [&sw](bool on) { sw.mnuLayer1 = on; });
  connect(w.mnuLayer2, &QAction::toggled, this, [&sw](bool on) { sw.mnuLayer2 = on; });
  connect(w.mnuEnableMode7, &QAction::toggled, this, [&sw](bool on) { sw.mnuEnableMode7 = on; });
  // Like "BTS" (render/windows/BtsPickerWindows): a change of the mark redraws the room.
  connect(w.mnuScrollAreas, &QAction::toggled, this, [this, &sw](bool on) {
    // The equality check skips the redraw when the switch already matches the mark, as after
    // mnuShowAll_Click has set the switch first.
    if (sw.mnuScrollAreas == on) return;
    sw.mnuScrollAreas = on;
    DrawRoomLevel();
  });
  // "Show Play Area" has no switch here; it only redraws.
  connect(w.mnuShowPlayArea, &QAction::triggered, this, [this] { DrawRoomLevel(); });

  // The layer items also have toggled handlers. Qt has flipped the mark before triggered runs, and
  // the click handler may flip it back.
  connect(w.mnuLayer1, &QAction::triggered, this, [this] { mnuLayer1_Click(); });
  connect(w.mnuLayer2, &QAction::triggered, this, [this] { mnuLayer2_Click(); });
  connect(w.mnuViewPLM, &QAction::triggered, this, [this] { mnuViewPLM_Click(); });
  connect(w.mnuEnemies, &QAction::triggered, this, [this] { mnuEnemies_Click(); });
  connect(w.mnuShowAll, &QAction::triggered, this, [this] { mnuShowAll_Click(); });
  connect(w.mnuHideAll, &QAction::triggered, this, [this] { mnuHideAll_Click(); });

  for (int i = 0; i < static_cast<int>(w.mnuLightBulb.size()); ++i) {
    connect(w.mnuLightBulb[i], &QAction::triggered, this, [this, i] { mnuLightBulb_Click(i); });
  }

  // Mode 7's triggered passes the new mark to the tileset road, while its toggled handler above
  // keeps the switch.
  connect(w.mnuEnableMode7, &QAction::triggered, this,
          [this](bool on) { main_.TilesetRoad().SetMode7ViewHook(on); });
  connect(w.mnuTestRoomProperties, &QAction::triggered, this,
          [this] { OpenEditor(ShowTestRoomSettings); });
  connect(w.mnuEmulator, &QAction::triggered, this, [this] { mnuEmulator_Click(); });
  connect(w.mnuSRMFolder, &QAction::triggered, this, [this] { mnuSRMFolder_Click(); });
  connect(w.mnuShowRoomSize, &QAction::triggered, this, [this] { mnuShowRoomSize_Click(); });
  connect(w.mnuAlwaysOnTop, &QAction::triggered, this,
          [this](bool on) { main_.seams().SetAlwaysOnTop(std::string(), on); });

  connect(w.mnuOffscreenPLM, &QAction::triggered, this, [this] { mnuOffscreenPLM_Click(); });
  connect(w.mnuOffscreenEnemies, &QAction::triggered, this, [this] { mnuOffscreenEnemies_Click(); });
  connect(w.mnuSaveEditor, &QAction::triggered, this,
          [this] {
            // The menu sets ScratchWord to -1 before opening; OpenSaveStationEditor itself leaves
            // it as it is.
            program_.shell.ScratchWord = -1;
            OpenSaveStationEditor();
          });
  connect(w.mnuMessageEditor, &QAction::triggered, this,
          [this] { OpenEditor(ShowMessageEditor); });
  connect(w.mnuMode7Editor, &QAction::triggered, this,
          [this] { OpenEditor(ShowMode7Editor); });
  connect(w.mnuHelpGuide, &QAction::triggered, this, [this] { mnuHelpGuide_Click(); });
  // EditBGData and VScroll1 are checked for null before use; the menu items are used without a
  // check.
  if (w.EditBGData)
    connect(w.EditBGData, &QPushButton::clicked, this,
            [this] { OpenEditor(ShowBGEditor); });

  if (w.VScroll1) {
    connect(w.VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    // Run once so the switch, the pattern text and the preview match the bar's starting value.
    VScroll1_Change();
  }
}

void ViewMenusWindows::OpenSaveStationEditor() {
  OpenEditor(ShowSaveEditor);
}

void ViewMenusWindows::DrawRoomLevel() {
  if (DrawRoomLevelHook) DrawRoomLevelHook();
}

void ViewMenusWindows::RefreshMarkers() {
  ToolWindowManager& tools = main_.toolWindows();
  // Exists does not create the window, so a missing level editor means there is nothing to
  // repaint.
  if (!tools.Exists(kLevelEditor)) return;
  // Only the room canvas widget is scheduled for a repaint; the room picture is not redrawn.
  if (editing::RoomCanvasArea* area = tools.LevelEditor().RoomArea) area->RoomLevel->update();
}

void ViewMenusWindows::ShowLevelCaption() {
  ToolWindowManager& tools = main_.toolWindows();
  if (tools.Exists(kLevelEditor)) tools.LevelEditor().ShowCaption();
}

void ViewMenusWindows::mnuLevelTileSize_Click(int index, bool scrollPlmFlag) {
  const auto zoom = render::LevelZoomOfIndex(index);
  if (!zoom) return;
  editing::RoomCanvasArea* area = main_.toolWindows().LevelEditor().RoomArea;
  const std::optional<render::ZoomChange> change = area->SetLevelTileSize(index, scrollPlmFlag);
  main_.mnuLevelTileSize[index]->setChecked(true);  // also when called without a click
  // The caption changes when the zoom changed or when scroll-PLM editing is asked for, but the
  // markers are placed again only for a real zoom change. For example, scrollPlmFlag with an
  // unchanged size gives "Editing Scroll PLM" plus the room-size text, and the markers stay where
  // they are.
  if (!change && !scrollPlmFlag) return;
  ToolWindowState& t = program_.toolWindows;
  t.CaptionBase = scrollPlmFlag ? " Level Editor - Editing Scroll PLM" : kLevelEditorTitle;
  t.LevelCaption = t.CaptionBase + t.RoomSizeCaption;
  ShowLevelCaption();
  if (!change) return;
  room::PlaceAllMarkers(program_.room,
                        room::MarkerContextFor(program_.shell, program_.levelView.LevelTileSize,
                                               main_.mnuEnemies->isChecked(), main_.mnuViewPLM->isChecked()));
  RefreshMarkers();
}

void ViewMenusWindows::mnuTableTileSize_Click(int index) {
  // Choosing a size does not make the tile table; a table made later takes the size then.
  tileset::TileTable* table = main_.TileTableExists() ? &main_.TileTable() : nullptr;
  // Mode 7 is passed as true only when the table exists and its Mode7Tiles is shown.
  const std::optional<render::TableTileLayout> layout = render::SetTableTileSize(
      program_.levelView, index, main_.RegionCombo1->currentIndex(),
      table != nullptr && table->Mode7Tiles != nullptr && !table->Mode7Tiles->isHidden());
  if (!layout) return;
  main_.mnuTableTileSize[index]->setChecked(true);
  if (table) ApplyTableTileLayout(*table, *layout);
}

void ViewMenusWindows::TileTableCreated(tileset::TileTable& table) {
  table.FileDialogs = TableFileDialogs;
  // A new table takes index 1 when TableTileSize is 32, else 0, and it is treated as not showing
  // Mode 7 tiles.
  const int index = program_.levelView.TableTileSize == 32 ? 1 : 0;
  const std::optional<render::TableTileLayout> layout =
      render::SetTableTileSize(program_.levelView, index, main_.RegionCombo1->currentIndex(), false);
  if (layout) ApplyTableTileLayout(table, *layout);
}

void ViewMenusWindows::ApplyTableTileLayout(tileset::TileTable& table,
                                            const render::TableTileLayout& layout) {
  table.SetPictureTileSize(layout.Size);
  table.PictureVScroll->setMaximum(layout.VScrollMax);
  // The height is fixed only when the layout gives one; otherwise the table keeps its height.
  if (layout.WindowHeight) table.setFixedHeight(*layout.WindowHeight);
  if (layout.ResetScroll) {
    table.PictureHScroll->setValue(0);
    table.PictureVScroll->setValue(0);
  }
  table.Target0->resize(layout.Size, layout.Size);
}

void ViewMenusWindows::OpenEditor(const std::function<void()>& open) {
  // An empty Show* function leaves its item doing nothing.
  if (open) open();
}

void ViewMenusWindows::RefuseLayerClick(const std::string& refusal) {
  ToolWindowState& t = program_.toolWindows;
  // The refusal goes after the plain caption and replaces anything that followed it.
  t.LevelCaption = main_.toolWindows().core().PlainLevelCaption() + refusal;
  ShowLevelCaption();
}

namespace {

// For example, if layer 1 was ticked and the click unticks it, isChecked() is false and clicked ==
// mnuLayer1 is true, so Layer1Ticked = (false != true) = true.
LayerState LayersBeforeClick(const app::Program& program, const MainWindow& w, QAction* clicked) {
  LayerState s;
  s.RoomHasLayer2 = program.room.Layer2.size() > 1;
  s.LayersUnlocked = program.levelView.LayersUnlocked;
  // Qt has already flipped the clicked item's mark: the rule is asked about the mark before the click.
  s.Layer1Ticked = w.mnuLayer1->isChecked() != (clicked == w.mnuLayer1);
  s.Layer2Ticked = w.mnuLayer2->isChecked() != (clicked == w.mnuLayer2);
  return s;
}

}  // namespace

void ViewMenusWindows::mnuLayer1_Click() {
  QAction* item = main_.mnuLayer1;
  const LayerState before = LayersBeforeClick(program_, main_, item);
  const LayerClick click = Layer1Click(before);
  if (!click.Flip) {
    // Setting the mark back fires toggled, which also restores the switch; the room is not
    // redrawn.
    item->setChecked(before.Layer1Ticked);
    RefuseLayerClick(click.Refusal);
    return;
  }
  // Matches Qt's own flip, so the switch write repeats what toggled did; then one redraw follows.
  item->setChecked(!before.Layer1Ticked);
  program_.levelView.Switches.mnuLayer1 = item->isChecked();
  DrawRoomLevel();
}

void ViewMenusWindows::mnuLayer2_Click() {
  QAction* item = main_.mnuLayer2;
  const LayerState before = LayersBeforeClick(program_, main_, item);
  const LayerClick click = Layer2Click(before);
  if (!click.Flip) {
    item->setChecked(before.Layer2Ticked);
    RefuseLayerClick(click.Refusal);
    return;
  }
  item->setChecked(!before.Layer2Ticked);
  program_.levelView.Switches.mnuLayer2 = item->isChecked();
  DrawRoomLevel();
}

void ViewMenusWindows::mnuViewPLM_Click() {
  // Uses the mark as Qt has already flipped it. Only the canvas repaints, because markers are not
  // part of the room picture drawn by DrawRoomLevel.
  ShowMarkersOfKind(program_.room.Markers.PLMBox, main_.mnuViewPLM->isChecked());
  RefreshMarkers();
}

void ViewMenusWindows::mnuEnemies_Click() {
  ShowMarkersOfKind(program_.room.Markers.EnemyBox, main_.mnuEnemies->isChecked());
  RefreshMarkers();
}

void ViewMenusWindows::mnuShowAll_Click() {
  render::LevelSwitches& sw = program_.levelView.Switches;
  // The switches first, so the marks' own redraws see nothing to do: the room is drawn once, below.
  sw.mnuLayer1 = sw.mnuLayer2 = sw.mnuGrid = sw.mnuScrollAreas = true;
  for (QAction* a : {main_.mnuLayer1, main_.mnuLayer2, main_.mnuGrid, main_.mnuViewPLM, main_.mnuEnemies,
                     main_.mnuScrollAreas}) {
    // setChecked does not emit triggered, so the PLM and enemy click handlers do not run; their
    // markers are shown directly below.
    a->setChecked(true);
  }
  ShowAllMarkers(program_.room.Markers.EnemyBox);
  ShowAllMarkers(program_.room.Markers.PLMBox);
  DrawRoomLevel();
  RefreshMarkers();
}

void ViewMenusWindows::mnuHideAll_Click() {
  render::LevelSwitches& sw = program_.levelView.Switches;
  // "Hide All" leaves layers 1 and 2 as they are; it clears the grid, the scroll areas and both
  // marker kinds.
  sw.mnuGrid = sw.mnuScrollAreas = false;
  for (QAction* a : {main_.mnuGrid, main_.mnuViewPLM, main_.mnuEnemies, main_.mnuScrollAreas}) {
    a->setChecked(false);
  }
  HideAllMarkers(program_.room.Markers.EnemyBox);
  HideAllMarkers(program_.room.Markers.PLMBox);
  DrawRoomLevel();
  RefreshMarkers();
}

void ViewMenusWindows::mnuLightBulb_Click(int index) {
  // An index outside the items is ignored.
  if (index < 0 || index >= static_cast<int>(main_.mnuLightBulb.size())) return;
  // A tileset must be chosen for its sheet to be rebuilt; choosing one loads it.
  QComboBox* tilesets = main_.StateGraphicSetCombo1;
  if (tilesets->currentIndex() < 0 && tilesets->count() > 0) tilesets->setCurrentIndex(0);

  render::TilesetState& tileset = program_.tileset;
  if (!BrightnessChoiceRebuilds(tileset.BrightnessLevel, index)) {
    // When the choice needs no rebuild, the mark returns to the current level clamped into 1..3.
    // For example, level 0 marks item 0 and level 5 marks item 2.
    main_.mnuLightBulb[std::clamp<int>(tileset.BrightnessLevel, 1, 3) - 1]->setChecked(true);
    return;
  }
  main_.mnuLightBulb[index]->setChecked(true);
  // The colour sheet alone (the mask does not depend on brightness); its listeners, the tile table
  // among them, show it.
  render::ApplyBrightnessLevel(program_.tileset, BrightnessLevelOfIndex(index), main_.TilesetRoad().IsArea6());

  DrawRoomLevel();
  // The tileset editor is refreshed only if it exists: its palette, a copy of the colour sheet for
  // the preview, and its four large 8x8 views.
  if (main_.TilesetEditorExists()) {
    tileset::TilesetEditor& editor = main_.TilesetEditor();
    editor.RefreshTileTablePalette();
    editor.GraphicsMenuPreview->SetImage(tileset.Sheets.ColorSheet.Image().copy());
    for (int q = 0; q < 4; ++q) editor.UpdateLarge8x8(q);
  }
}

void ViewMenusWindows::mnuEmulator_Click() {
  OpenSave dialog(Dialogs());
  dialog.SetDialogTitle("Choose Your Emulator");
  dialog.SetFilter("EXE|*.exe");
  if (!dialog.ShowOpen()) return;
  // When ChosenPath gives nothing, the setting keeps its old path.
  if (auto path = ChosenPath(dialog.FileName().toStdString())) program_.shell.Settings.EmulatorPath = *path;
}

void ViewMenusWindows::mnuSRMFolder_Click() {
  OpenSave dialog(Dialogs());
  dialog.SetDialogTitle("Choose Your SRM Folder");
  const QString folder = dialog.ShowFolder();
  // The folder dialog's result also goes through ChosenPath; there is no separate cancel check
  // here.
  if (auto path = ChosenPath(folder.toStdString())) program_.shell.Settings.SrmFolder = *path;
}

void ViewMenusWindows::mnuShowRoomSize_Click() {
  QAction* item = main_.mnuShowRoomSize;
  const bool wasOn = !item->isChecked();  // Qt has flipped the mark already
  ToolWindowState& t = program_.toolWindows;
  Seams& seams = main_.seams();
  // The room-size text measured with the option's old state.
  item->setChecked(wasOn);
  const size_t oldLength = wasOn ? seams.RoomSizeText(-1).size() : 0;
  item->setChecked(!wasOn);
  const std::string newText = seams.RoomSizeText(-1);
  t.LevelCaption = RoomSizeToggleCaption(t.LevelCaption, t.CaptionBase, oldLength, newText);
  // A status message still timing out keeps its time.
  if (program_.shell.LevelCaptionAge > 0) t.LevelCaptionSeen = t.LevelCaption;
  ShowLevelCaption();
}

void ViewMenusWindows::OffscreenToScreen(bool plms) {
  ToolWindowManager& tools = main_.toolWindows();
  if (!tools.Exists(kLevelEditor)) return;  // no canvas: no marker has been placed
  const editing::RoomCanvas* canvas = tools.LevelEditor().RoomArea->RoomLevel;
  // The visible part of the canvas, in picture pixels. For example, origin (-64, -32) gives Left
  // 64 and Top 32.
  RoomPictureView v;
  v.Width = canvas->CanvasWidth();
  v.Height = canvas->CanvasHeight();
  const QPoint origin = canvas->CanvasOrigin();
  v.Left = -origin.x();
  v.Top = -origin.y();
  v.LevelTileSize = program_.levelView.LevelTileSize;
  room::MarkerSet& markers = program_.room.Markers;
  const int moved =
      plms ? OffscreenMarkersToScreen(markers.PLMBox, v) : OffscreenMarkersToScreen(markers.EnemyBox, v);
  // Repaints only when at least one marker was moved.
  if (moved > 0) RefreshMarkers();
}

void ViewMenusWindows::mnuOffscreenPLM_Click() {
  OffscreenToScreen(true);
}

void ViewMenusWindows::mnuOffscreenEnemies_Click() {
  OffscreenToScreen(false);
}

void ViewMenusWindows::mnuHelpGuide_Click() {
  const std::optional<QUrl> url = HelpGuideUrl(program_.shell.HelpGuideAddress);
  // An address that is not http or https is only logged.
  if (!url) {
    program_.shell.log.LogLine("Help guide: the address is not an http or https address; nothing was opened");
    return;
  }
  if (OpenUrlHook) OpenUrlHook(*url);
}

void ViewMenusWindows::mnuDoorPopOptions_Click(int index) {
  if (index == 2) {
    // The door the key command checked, the block at CursorBlockIndex: after a right-drag or while the
    // pointer rests on a marker the frame stands elsewhere, and Save writes the door shown.
    objects::DoorForm1 editor(program_, program_.canvas.CursorBlockIndex, &main_.toolWindows().LevelEditor());
    editor.exec();
    return;
  }
  // Only indexes 0 and 2 act; any other index is ignored.
  if (index != 0) return;
  // With no hook set, or no frame under the cursor, nothing is saved.
  const std::optional<QPoint> cursor = CursorFrameHook ? CursorFrameHook() : std::nullopt;
  if (!cursor) return;
  const render::LevelView& v = program_.levelView;
  const auto tail = room::SaveDoorToClipboard(program_.room, main_.MDBCombo->currentText().toStdString(),
                                              cursor->x(), cursor->y(), v.LevelTileSize, v.RoomWidthBlocks);
  // When nothing is saved the caption stays as it was; otherwise the returned text follows the
  // plain caption.
  if (!tail) return;
  program_.toolWindows.LevelCaption = main_.toolWindows().core().PlainLevelCaption() + *tail;
  ShowLevelCaption();
}

void ViewMenusWindows::VScroll1_Change() {
  if (!main_.VScroll1) return;
  const int v = main_.VScroll1->value();
  // The scroll value is the block type index that the switch and the hook below use.
  program_.levelView.Switches.VScroll1 = v;
  if (main_.PatternText) {
    const std::string_view name = BlockTypeName(v);
    // The explicit size is passed because a string_view need not end in a NUL.
    main_.PatternText->setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
  if (main_.PatternPreview) {
    const auto picture = RuntimeFolderPath(program_.shell, RuntimeFolder::Images) / BlockTypePictureName(v);
    // A picture file that fails to load gives a null pixmap, which shows nothing.
    main_.PatternPreview->setPixmap(QPixmap(QString::fromStdString(picture.string())));
  }
  ApplyBlockTypeHook(v);
  // The room is redrawn only while the pattern preview check is on.
  if (program_.levelView.Switches.PatternPreviewCheck) DrawRoomLevel();
}

}  // namespace shell
