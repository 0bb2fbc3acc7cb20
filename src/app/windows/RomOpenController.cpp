#include "app/windows/RomOpenController.h"

#include "room/PointerPanel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

#include "app/windows/LiquidLineWiring.h"
#include "app/windows/MainWindow.h"
#include "app/windows/PointerPanelWindows.h"
#include "app/windows/RoomList.h"
#include "app/windows/SettingsApply.h"
#include "app/windows/ToolWindowManager.h"
#include "objects/windows/FX1Editor1.h"
#include "room/PointerPanel.h"
#include "shell/RuntimeFolders.h"
#include "tables/PaletteFile.h"
#include "tables/windows/PaletteEditor.h"
#include "tileset/windows/TilesetEditor.h"

namespace room {

RomOpenController::RomOpenController(shell::MainWindow& window,
                                     std::shared_ptr<shell::IDialogProvider> dialogs)
    : window_(window), provider_(dialogs ? std::move(dialogs) : std::make_shared<shell::QtDialogProvider>()) {
  forms_ = std::make_unique<shell::TopLevelFormsSeam>(
      [this] { return window_.mnuAlwaysOnTop != nullptr && window_.mnuAlwaysOnTop->isChecked(); });
  services_ = std::make_unique<shell::DialogServices>(shell::DialogServices{
      *provider_, *forms_, QString::fromStdString(window_.program().shell.ProgramFolder.string()), &window_});
  window_.toolWindows().SetFactory(shell::kFxEditor, [this]() -> QWidget* {
    auto* fx = new objects::FX1Editor1(window_.program(), window_, &window_);
    objects::FX1Editor1::Hooks hooks;
    // The loaded state's FX list, preselected by the door the room was entered through (Ctrl+E).
    hooks.stateFx = [this] {
      const app::Program& p = window_.program();
      return std::make_pair(p.room.CurrentStateData.FxPtr, static_cast<uint32_t>(p.canvas.EntryDoorPc));
    };
    // The liquid names of the room's area.
    hooks.areaIndex = [this] { return window_.RegionCombo1 ? window_.RegionCombo1->currentIndex() : -1; };
    // The level editor's liquid bars follow the shown entry.
    editing::AddLiquidLineHooks(window_, hooks);
    fx->SetHooks(std::move(hooks));
    return fx;
  });
  // The palette editor imports through the main window's file dialogs and exports in the format
  // the "Palette Format" menu marks.
  window_.toolWindows().SetFactory(shell::kPaletteEditor, [this]() -> QWidget* {
    tables::PaletteEditor& editor = window_.PaletteEditor();
    editor.Connect(*services_, [this] {
      for (int i = 0; i < 3; ++i)
        if (window_.mnuPaletteType[i] && window_.mnuPaletteType[i]->isChecked()) return i;
      return tables::kPaletteTypeNone;
    });
    return &editor;
  });
  // The tileset editor's graphics, tile-table and palette files go through the same dialogs.
  window_.TilesetEditorMade = [this](tileset::TilesetEditor& editor) {
    editor.ConnectFiles(*services_, [this] {
      for (int i = 0; i < 3; ++i)
        if (window_.mnuPaletteType[i] && window_.mnuPaletteType[i]->isChecked()) return i;
      return tables::kPaletteTypeNone;
    });
  };
  if (window_.TilesetEditorExists()) window_.TilesetEditorMade(window_.TilesetEditor());
  window_.seams().TaskLogLines = [this] { return &window_.program().shell.log.Lines; };
  BuildHooks();
  window_.seams().mnuOpen_Click = [this] { mnuOpen_Click(); };
  window_.seams().mnuOpenLast_Click = [this] { return mnuOpenLast_Click(); };
}

RomOpenController::~RomOpenController() {
  // The seams must not call into a controller that is gone.
  window_.seams().mnuOpen_Click = [] {};
  window_.seams().mnuOpenLast_Click = [] { return false; };
}

objects::FX1Editor1& RomOpenController::FX1Editor1() {
  // Tool window 3: the manager creates it on first use and only hides it on close.
  return *static_cast<objects::FX1Editor1*>(window_.toolWindows().Window(shell::kFxEditor));
}

void RomOpenController::BuildHooks() {
  shell::MainWindow& w = window_;
  app::Program& program = w.program();
  auto call = [](const std::function<void()>& f) {
    if (f) f();
  };
  hooks_.saveWarningTicked = [&w] { return w.IsSaveWarningTicked(); };
  hooks_.saveRoom = [&w] { return w.seams().SaveRoomAnswered(); };
  hooks_.saveMap = [&w] { return w.seams().SaveMap_Click(); };
  hooks_.showRoomListText = [&w](const std::string& t) { w.SetRoomListText(t); };
  hooks_.showRoomLevel = [this](bool on) {
    if (ShowRoomLevel) ShowRoomLevel(on);
  };
  hooks_.showBanks = [&w](const RomOpenInfo& info) {
    SetBankLabels(w.program().room.PointerPanel, info.ScrollBank, info.PlmSetBank);
    w.PointerPanel().ShowPanel();
  };
  hooks_.fillRoomList = [&w](const std::vector<std::string>& rooms) { shell::SetRoomList(w, rooms); };
  hooks_.LoadAreaNames = [this, &w] { LoadAreaNames ? LoadAreaNames() : w.LoadAreaNames(); };
  hooks_.LoadLevelKeyTable = [this, call] { call(LoadLevelKeyTable); };
  hooks_.LoadMusicLists = [this, &w] { LoadMusicLists ? LoadMusicLists() : w.LoadMusicLists(); };
  hooks_.MakeCustomPaletteList = [&w] {
    // The first call creates the window, hidden; its first use already shows the "Samus" palette.
    if (auto* editor = static_cast<tables::PaletteEditor*>(w.toolWindows().Window(shell::kPaletteEditor)))
      editor->MakeCustomPaletteList();
  };
  hooks_.LoadFX1Types = [this] { FX1Editor1().LoadFX1Types(); };
  hooks_.DrawSlopePalette = [&w] {
    w.seams().DrawSlopePalette(static_cast<int16_t>(w.Slopes1->property("Tag").toInt()), -1);
  };
  hooks_.fillTilesetLists = [&w](const std::vector<std::string>& items, bool cre, bool alsoEditor) {
    std::vector<QComboBox*> tilesetLists{w.StateGraphicSetCombo1};
    std::vector<QComboBox*> creLists{w.StateCRESetCombo1};
    if (alsoEditor && w.TilesetEditorExists()) {
      tilesetLists.push_back(w.TilesetEditor().GraphicSetCombo1);
      creLists.push_back(w.TilesetEditor().GraphicCRESetCombo1);
    }
    for (QComboBox* list : tilesetLists) {
      const QSignalBlocker quiet(list);  // filling loads no tileset
      list->clear();
      for (const auto& it : items) list->addItem(QString::fromStdString(it));
      list->setCurrentIndex(-1);
    }
    for (QComboBox* list : creLists) {
      list->setEnabled(cre);
      if (!cre) list->setCurrentIndex(-1);
    }
  };
  hooks_.selectTileset = [this, &w](int) {
    const int t = CurrentStateTileset ? CurrentStateTileset() : 0;
    if (t >= 0 && t < w.StateGraphicSetCombo1->count()) w.StateGraphicSetCombo1->setCurrentIndex(t);
  };
  hooks_.mapPalettesNotLoaded = [&program] { program.areaMap.MapPalettesLoaded = false; };
  hooks_.selectRoom = [&w, &program](int index) {
    program.mainForm.MDBComboTag = 1;
    w.MDBCombo->setCurrentIndex(index);
    program.mainForm.MDBComboTag = 0;
    program.shell.RoomLoadFailed = false;
    return w.MDBCombo_Click() == shell::RoomPick::Loaded;
  };
  hooks_.EnableRoomControls = [&w](bool enabled, bool reset) { w.EnableRoomControls(enabled, reset); };
}

OpenOutcome RomOpenController::mnuOpen_Click() {
  shell::OpenSave dialog(*services_);
  dialog.SetFilter("SNES|*.SFC;*.SMC;*.SWC");
  if (!dialog.ShowOpen()) return OpenOutcome::NothingChosen;
  QString name = dialog.FileName();
  const int nul = name.indexOf(QChar(0));
  if (nul >= 0) name.truncate(nul);
  if (name.isEmpty()) return OpenOutcome::NothingChosen;
  const OpenOutcome outcome = OpenRom(window_.program(), name.toStdString(), hooks_);
  // The first image of a start that reopened none (the last image gone): its tool windows come up as a
  // start on it brings them, the level editor with its room among them.
  if (outcome == OpenOutcome::Opened && !window_.program().shell.ReopenedLastRom && !windowsRestored_) {
    windowsRestored_ = true;
    shell::RestoreToolWindows(window_, window_.program().shell.Settings);
    for (int16_t i = 0; i <= shell::kPaletteEditor; ++i)
      if (window_.mnuWindows[static_cast<size_t>(i)]->isChecked()) window_.seams().OpenWindows(i, -1);
  }
  return outcome;
}

bool RomOpenController::mnuOpenLast_Click() {
  app::Program& program = window_.program();
  const auto settings = shell::RuntimeFolderPath(program.shell, shell::RuntimeFolder::Files) / "VANTO.ini";
  return OpenLastRom(program, ReadLastRomPath(settings), window_.seams().IsEscapeHeld(), hooks_);
}

}  // namespace room
