#pragma once
// The Preferences, Tools and Help menus' handlers of the main window: tile sizes, the layer and
// marker views, Show All / Hide All, brightness, the test-room paths, "Show Current Room Size",
// always on top, Mode 7, the offscreen-marker commands, the help guide and the block-type picker.
// The rules are in shell/ViewMenus.h; this object reads the marks, runs a rule and shows its result.
// The hotkeys F1-F9 trigger the same menu items, so they run the same handlers.
#include <QObject>
#include <QPoint>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "shell/windows/OpenSave.h"

namespace tileset {
class TileTable;
}

namespace render {
struct TableTileLayout;
}

namespace app {
struct Program;
}
namespace shell {

class MainWindow;

class ViewMenusWindows : public QObject {
  Q_OBJECT
 public:
  // Connects the menu items of `main`; a child of it.
  explicit ViewMenusWindows(MainWindow& main);
  ~ViewMenusWindows() override;

  // The dialogs the path entries use (tests put scripted ones in place).
  void SetDialogs(std::shared_ptr<IDialogProvider> provider, std::shared_ptr<IFormsSeam> forms = nullptr);

  // Click handlers, also callable directly. Each reads the marks as they stand after Qt's own toggle.
  // scrollPlmFlag: the scroll-PLM mode, entered by the PLM editor, with its own caption.
  void mnuLevelTileSize_Click(int index, bool scrollPlmFlag = false);
  void mnuTableTileSize_Click(int index);
  void mnuLayer1_Click();
  void mnuLayer2_Click();
  void mnuViewPLM_Click();
  void mnuEnemies_Click();
  void mnuShowAll_Click();
  void mnuHideAll_Click();
  void mnuLightBulb_Click(int index);
  void mnuEmulator_Click();
  void mnuSRMFolder_Click();
  void mnuShowRoomSize_Click();
  void mnuOffscreenPLM_Click();
  void mnuOffscreenEnemies_Click();
  void mnuHelpGuide_Click();
  // The block-type picker's Change and Scroll.
  void VScroll1_Change();
  // The door command (no menu item; the room keys call it with 0 and 2): 0 saves the door through the
  // block under the cursor frame, 2 shows the door editor on the door at CursorBlockIndex; other
  // indexes do nothing.
  void mnuDoorPopOptions_Click(int index);
  // The save station editor, modal, on the station in ScratchWord (-1: none chosen).
  void OpenSaveStationEditor();
  // A tile table made after a "Tile Table Size" choice takes that size, and these file dialogs.
  void TileTableCreated(tileset::TileTable& table);
  const DialogServices* TableFileDialogs = nullptr;

  // Redraws the whole room (tests count the calls).
  std::function<void()> DrawRoomLevelHook;
  // Opens an address that passed the scheme check in the desktop's browser (tests stand in for it).
  std::function<bool(const QUrl&)> OpenUrlHook;
  // The block at the paste anchor takes block type v (the room keys' ApplyBlockType); does nothing
  // until the room canvas assigns it.
  std::function<void(int v)> ApplyBlockTypeHook = [](int) {};
  // The canvas cursor frame Target(1): its left and top in canvas pixels; nothing until the level
  // editor's canvas assigns it.
  std::function<std::optional<QPoint>()> CursorFrameHook = [] { return std::optional<QPoint>(); };
  // Modal editors built elsewhere. Until one exists its entry says so in the level editor's title
  // and the task log.
  std::function<void()> ShowTestRoomSettings;  // QuickPlay1
  std::function<void()> ShowSaveEditor;        // SaveEditor, no station preselected
  std::function<void()> ShowMessageEditor;     // MessageEditor1
  std::function<void()> ShowMode7Editor;       // Mode7Form1
  std::function<void()> ShowBGEditor;          // BGEditor, from "Edit BG Data"

 private:
  void Connect();
  // Opens an editor through its entry point (every one is filled by the wiring).
  void OpenEditor(const std::function<void()>& open);
  void DrawRoomLevel();
  // The level editor's canvas shows the markers again (when the window exists).
  void RefreshMarkers();
  void ShowLevelCaption();
  void RefuseLayerClick(const std::string& refusal);
  void OffscreenToScreen(bool plms);
  void ApplyTableTileLayout(tileset::TileTable& table, const render::TableTileLayout& layout);
  DialogServices Dialogs();

  MainWindow& main_;
  app::Program& program_;
  std::shared_ptr<IDialogProvider> provider_;
  std::shared_ptr<IFormsSeam> forms_;
};

}  // namespace shell
