#include "app/windows/RoomLoadWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/ProgramDrawing.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "objects/windows/FX1Editor1.h"
#include "render/LevelRenderer.h"
#include "render/windows/TilesetRoadWindows.h"
#include "room/Doors.h"
#include "room/Markers.h"
#include "room/Populations.h"
#include "shell/HexText.h"
#include "tables/windows/MapEditor1.h"
#include "tileset/windows/TilesetEditor.h"

namespace room {

namespace {

QColor Colour(uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void SetListColours(QComboBox* list, uint32_t back, std::optional<uint32_t> fore = std::nullopt) {
  QPalette pal = list->palette();
  pal.setColor(QPalette::Base, Colour(back));
  pal.setColor(QPalette::Button, Colour(back));
  if (fore) {
    pal.setColor(QPalette::Text, Colour(*fore));
    pal.setColor(QPalette::ButtonText, Colour(*fore));
  }
  list->setPalette(pal);
}

}  // namespace

RoomLoadWindows::RoomLoadWindows(shell::MainWindow& main) : main_(main) {
  hooks_.ShowStateList = [this] { ShowStateList(); };
  hooks_.ShowRoomStateTypes = [this] { main_.ShowRoomStateTypes(); };
  hooks_.ShowRoomList = [this] {
    shell::MainFormState& form = main_.program().mainForm;
    const int at = main_.MDBCombo->findText(QString::fromStdString(form.NewMDBText1));
    if (at < 0 || at == main_.MDBCombo->currentIndex()) return;
    const int tag = form.MDBComboTag;
    form.MDBComboTag = 1;
    main_.MDBCombo->setCurrentIndex(at);
    form.MDBComboTag = tag;
  };
  hooks_.ShowHeaderBoxes = [this](const RoomHeaderBoxes& b) { ShowHeaderBoxes(b); };
  hooks_.SelectTileset = [this](int i) { SelectTileset(i); };
  hooks_.SelectCreSet = [this](int i) { SelectCreSet(i); };
  hooks_.Layer1Ticked = [this] { return main_.mnuLayer1->isChecked(); };
  hooks_.TickLayer1 = [this] { main_.mnuLayer1->setChecked(true); };
  // The FX editor (tool window 3, created hidden on first use) shows the new state's FX list, with the
  // entry of the door the room was entered through (Ctrl+E) preselected.
  hooks_.ReloadFX1Data = [this] {
    auto* fx = static_cast<objects::FX1Editor1*>(main_.toolWindows().Window(shell::kFxEditor));
    if (fx) fx->ReloadFX1Data();
  };
  hooks_.LoadMap_Click = [this] { main_.MapEditor1().LoadMap_Click(); };

  // The tileset road and the level editor.
  hooks_.StateGraphicSetCombo1_Click = [this] { main_.TilesetRoad().StateGraphicSetCombo1_Click(); };
  hooks_.CaptionBase = [this] { return main_.program().toolWindows.CaptionBase; };
  hooks_.RoomSizeText = [this](int16_t arg) { return main_.seams().RoomSizeText(arg); };
  hooks_.SetLevelEditorCaption = [this](const std::string& caption) {
    main_.program().toolWindows.LevelCaption = caption;
    main_.toolWindows().LevelEditor().ShowCaption();
  };
  hooks_.ShowRoomLevel = [this](bool shown) {
    main_.toolWindows().LevelEditor().RoomArea->SetRoomLevelShown(shown);
  };
  hooks_.LevelTileSize = [this] { return main_.program().levelView.LevelTileSize; };
  hooks_.SetRoomViewSize = [this](int16_t zoom, uint8_t width, uint8_t height) {
    main_.toolWindows().LevelEditor().RoomArea->ApplyRoomViewSize(zoom, width, height);
  };
  hooks_.DrawRoomLevel = [this] { render::DrawRoomLevel(main_.program(), -1, 0, 0, false); };
  // A tileset loaded on its own (a list picked by the user) redraws the room from the new sheets.
  main_.TilesetRoad().DrawRoomLevelHook = [this] { render::DrawRoomLevel(main_.program(), -1, 0, 0, false); };

  // Populations and doors.
  auto markers = [this] {
    app::Program& p = main_.program();
    return MarkerContextFor(p.shell, p.levelView.LevelTileSize, main_.mnuEnemies->isChecked(),
                            main_.mnuViewPLM->isChecked());
  };
  hooks_.LoadEnemyPopulation = [this, markers] {
    room::LoadEnemyPopulation(main_.program().shell, main_.program().room, markers());
    main_.EnemyPLMScroll1[0]->setValue(main_.program().room.EnemyPLMScroll1[0]);
  };
  hooks_.LoadPLMPopulation = [this, markers] {
    room::LoadPLMPopulation(main_.program().shell, main_.program().room, markers());
    main_.EnemyPLMScroll1[1]->setValue(main_.program().room.EnemyPLMScroll1[1]);
  };
  hooks_.ShowMusic = [this](uint8_t musicData, uint8_t musicTrack) {
    for (auto [list, value] :
         {std::pair{main_.MusicTrack1, musicData}, std::pair{main_.MusicControl1, musicTrack}}) {
      std::vector<std::string> items;
      for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
      const int at = MusicItemIndex(items, value);
      if (at >= list->count()) list->addItem(QString::fromStdString(items[static_cast<size_t>(at)]));
      list->setCurrentIndex(at);
    }
  };
  hooks_.ShowLayer2 = [this](const Layer2Settings& l) {
    main_.XYScroll1[0]->setValue(l.XYScroll1[0]);
    main_.XYScroll1[1]->setValue(l.XYScroll1[1]);
    if (l.Layer2TypeCheck == 0 || l.Layer2TypeCheck == 1)
      main_.Layer2TypeCheck[l.Layer2TypeCheck]->setChecked(true);
  };
  hooks_.UpdateRoomSizeCaption = [this](int16_t arg) { main_.seams().UpdateRoomSizeCaption(arg); };
  hooks_.LoadRoomHeaderAndDoors = [this](int32_t pc) {
    room::LoadRoomHeaderAndDoors(main_.program().shell, main_.program().room, pc);
  };
}

bool RoomLoadWindows::LoadRoom(int32_t pc, const std::string& stateText, int16_t occurrence) {
  std::string code = stateText;
  last_ = room::LoadRoom(main_.program(), pc, code, static_cast<uint16_t>(std::max<int16_t>(occurrence, 0)),
                         hooks_);
  return RoomWasRead(last_);
}

void RoomLoadWindows::ShowStateList() {
  const RoomWorkingSet& w = main_.program().room;
  QComboBox* list = main_.TestCodeList1;
  {
    // Filling the list is a change by code: its Click handler must not load a state.
    const QSignalBlocker block(list);
    list->clear();
    for (const auto& item : w.TestCodeList1.Items) list->addItem(QString::fromStdString(item));
    list->setCurrentIndex(w.TestCodeList1.Selected);
  }
  // The drop-down shows every name whole, also one longer than the list on the heading line.
  QAbstractItemView* view = list->view();
  view->setMinimumWidth(view->sizeHintForColumn(0) + 2 * view->frameWidth());
  SetListColours(list, w.TestCodeList1.BackColor, w.TestCodeList1.ForeColor);
  SetListColours(main_.MDBCombo, w.MDBComboBackColor);
}

void RoomLoadWindows::ShowHeaderBoxes(const RoomHeaderBoxes& b) {
  QComboBox* region = main_.RegionCombo1;
  if (b.RegionIndex >= 0 && b.RegionIndex < region->count()) {
    region->setCurrentIndex(b.RegionIndex);
  } else {
    // No item for this area: the list shows the text and keeps no selection, so the area byte read
    // from the image is what a save keeps.
    region->setCurrentIndex(-1);
    region->setPlaceholderText(QString::fromStdString(b.RegionText));
  }
  auto set = [](QLineEdit* box, const std::string& text) { box->setText(QString::fromStdString(text)); };
  set(main_.WidthText1, b.WidthText1);
  set(main_.HeightText1, b.HeightText1);
  set(main_.XText1, b.XText1);
  set(main_.YText1, b.YText1);
  set(main_.UpScrollerText1, b.UpScrollerText1);
  set(main_.DownScrollerText1, b.DownScrollerText1);
  set(main_.RoomIndexText1, b.RoomIndexText1);
  set(main_.Unknown4Text1, b.Unknown4Text1);
}

void RoomLoadWindows::SelectTileset(int index) {
  QComboBox* list = main_.StateGraphicSetCombo1;
  if (index >= 0 && index < list->count()) {
    list->setCurrentIndex(index);
    return;
  }
  // A byte the list has no tileset for shows as it is, and no other tileset is selected in its place:
  // a save keeps the byte unless another tileset is picked.
  list->setCurrentIndex(-1);
  list->setPlaceholderText(QString::fromStdString(std::string("$").append(shell::HexPad(static_cast<uint32_t>(index), 2)).append(" ???")));
}

void RoomLoadWindows::SelectCreSet(int index) {
  auto apply = [index](QComboBox* list) {
    if (index < 0) {
      list->setCurrentIndex(-1);
      list->setEnabled(false);
    } else {
      list->setEnabled(true);
      list->setCurrentIndex(index < list->count() ? index : -1);
    }
  };
  if (main_.TilesetEditorExists()) apply(main_.TilesetEditor().GraphicCRESetCombo1);
  apply(main_.StateCRESetCombo1);
}

}  // namespace room
