#pragma once
// The main window VANTO: the room list, the ROM, Tools, Preferences, Windows and Help menus, the three
// pages with their sections, and the life cycle of the program around it.
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

#include "app/Program.h"
#include "app/Startup.h"
#include "app/StateSelection.h"
#include "shell/Seams.h"
#include "shell/ToolWindows.h"
#include "shell/windows/ToolWindowHost.h"

class QAction;
class QCheckBox;
class QScrollBar;
class QScrollArea;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedLayout;
class QWidget;

namespace tileset {
class TileTable;
class TilesetEditor;
}  // namespace tileset
namespace render {
class TilesetRoadWindows;
}  // namespace render
namespace tables {
class MapEditor1;
class PaletteEditor;
}  // namespace tables
namespace room {
class PointerPanelWindows;
class RoomLoadWindows;
}  // namespace room

namespace shell {

class AlertPresenter;
class MainSections;
class ToolWindowManager;
class ViewMenusWindows;

class MainWindow : public QMainWindow, public MainFormHost, public ToolWindowHost {
  Q_OBJECT
 public:
  explicit MainWindow(app::Program& program, QWidget* parent = nullptr);
  ~MainWindow() override;

  app::Program& program() { return program_; }
  // The calls into code built elsewhere; whoever builds a call assigns its entry.
  Seams& seams() { return seams_; }

  // Runs the Load handler once: the first use of the window.
  void EnsureLoaded();
  bool IsLoaded() const { return loaded_; }

  // The program's start-up (Main) with this window.
  void RunStartup();

  // Switches the room controls; reset also clears both room lists' selections and forgets the image.
  void EnableRoomControls(bool enabled, bool reset);

  // The room list's Click handler (every change of its selection, also by code, arrives here).
  RoomPick MDBCombo_Click();
  // The state list's Click (a change of its selection by the user) and the condition list's Click,
  // which brings the code's parameter frame to the front.
  room::StatePick TestCodeList1_Click();
  void RoomStatesCombo_Click();
  // Fills the condition list and the parameter boxes from what the room load read.
  void ShowRoomStateTypes();
  // The condition list and its parameter boxes as given (a room given back with its unsaved choice).
  void ShowRoomStateTypes(const room::RoomStateTypes& types);
  // Filled when an image is opened: the song-set and play-index lists, and the area list from the
  // image's pause-screen names.
  void LoadMusicLists();
  void LoadAreaNames();

  // Tool windows, created hidden on first use and never destroyed.
  tileset::TileTable& TileTable();
  tileset::TilesetEditor& TilesetEditor();
  tables::MapEditor1& MapEditor1();
  tables::PaletteEditor& PaletteEditor();
  bool TilesetEditorExists() const { return tilesetEditor_ != nullptr; }
  // Runs once on the tileset editor just made (the wiring gives it the file dialogs).
  std::function<void(tileset::TilesetEditor&)> TilesetEditorMade;
  bool TileTableExists() const { return tileTable_ != nullptr; }
  // The tileset lists' Click road (StateGraphicSetCombo1_Click, StateCRESetCombo1_Click).
  render::TilesetRoadWindows& TilesetRoad() { return *tilesetRoad_; }
  // The tool-window manager with the heartbeat (windows 0-6 by ToolWindowIndex).
  ToolWindowManager& toolWindows() { return *toolWindows_; }
  // The Preferences, Tools and Help menus' handlers.
  ViewMenusWindows& ViewMenus() { return *viewMenus_; }

  // The room load behind the LoadRoom seam; the windows that show a loaded room assign its hooks.
  room::RoomLoadWindows& RoomLoad() { return *roomLoad_; }
  // The "Pointers" section's boxes, converter and Save Pointers (ReloadRoomPointers, ValidPointer,
  // InvalidPointer).
  room::PointerPanelWindows& PointerPanel() { return *pointerPanel_; }

  // Builds the test-room copy of the image with the current room and starts the emulator on it (Ctrl+E
  // in the room view). True only when the emulator was started; without a launcher nothing starts.
  bool TestRoom();
  // The debug section ROMFrame(4) takes its full height (the hidden key sequence typed).
  void RevealDebugSection();
  // Brings page 0..2 to the front and sizes the window to it.
  void ShowPage(int page);
  // Sections grown to their texts and stacked on their pages (collapsed ones keep their heading
  // line), and with sizeWindow the window sized to the page shown (the screen's height at most;
  // beyond it the page scrolls).
  void FitPages(bool sizeWindow = true);
  std::function<bool()> TestRoomLauncher;

  // How the application ends after the exit steps (tests replace it).
  std::function<void()> QuitApplication;

  // MainFormHost
  bool IsSaveWarningTicked() override;
  bool IsWindowsEntryTicked(int index) override;
  void LoadSpecialPicker(const std::filesystem::path& picture) override;
  void EnableHelpMenu() override;
  void ShowMainWindow() override;
  void HideDebugSection() override;
  void SetRoomListText(const std::string& text) override;

  // ToolWindowHost
  void ToolWindowUnloaded(int toolWindowIndex) override;

  // ROM menu.
  QMenu* mnuMainRom = nullptr;
  QAction* mnuOpen = nullptr;
  QAction* mnuSaveRoom = nullptr;
  QAction* mnuExpandRom = nullptr;
  QAction* mnuCheckSum = nullptr;
  QMenu* mnuROMHeader = nullptr;  // "Header"
  std::array<QAction*, 2> mnuAddRemoveHeader{};
  QAction* mnuFileCompare = nullptr;
  QMenu* mnuIPSPatch = nullptr;  // "IPS / ASM Patch"
  std::array<QAction*, 2> mnuIPSPatcher{};
  QAction* mnuASMPatcher = nullptr;
  QAction* mnuPatchSpace = nullptr;
  QAction* mnuApplyLastPatch = nullptr;

  // Tools menu.
  QMenu* mnuMainTools = nullptr;
  std::array<QAction*, 2> mnuUndoRedo{};  // "Undo", "Redo"
  QAction* mnuClearTilemap = nullptr;
  QAction* mnuDefaultTableBTS = nullptr;
  QAction* mnuOffscreenPLM = nullptr;
  QAction* mnuOffscreenEnemies = nullptr;
  QAction* mnuSaveEditor = nullptr;
  QAction* mnuMessageEditor = nullptr;
  QAction* mnuMode7Editor = nullptr;

  // Preferences menu.
  QMenu* mnuMainPreferences = nullptr;
  std::array<QAction*, 5> mnuLevelSize{};      // 3 is a hidden separator
  std::array<QAction*, 6> mnuLevelTileSize{};  // 4 is a separator
  QMenu* mnuMapTileSizeMenu = nullptr;         // hidden and disabled
  std::array<QAction*, 2> mnuMapTileSize{};
  std::array<QAction*, 2> mnuTableTileSize{};
  QAction* mnuLayer1 = nullptr;
  QAction* mnuLayer2 = nullptr;
  QAction* mnuGrid = nullptr;
  QAction* mnuScrollAreas = nullptr;
  QAction* mnuViewPLM = nullptr;
  QAction* mnuEnemies = nullptr;
  QAction* mnuShowAll = nullptr;
  QAction* mnuHideAll = nullptr;
  QAction* mnuShowPlayArea = nullptr;  // hidden
  std::array<QAction*, 3> mnuLightBulb{};
  QAction* mnuDoSnap = nullptr;
  QAction* mnuMovePossessors = nullptr;
  QAction* mnuShowPLMScrolls = nullptr;
  QAction* mnuEnableMode7 = nullptr;
  std::array<QAction*, 3> mnuPaletteType{};
  QAction* mnuTestRoomProperties = nullptr;
  QAction* mnuEmulator = nullptr;
  QAction* mnuSRMFolder = nullptr;
  QAction* mnuSaveWarning = nullptr;
  QAction* mnuShowRoomSize = nullptr;
  QAction* mnuAutoFocus = nullptr;
  QAction* mnuAlwaysOnTop = nullptr;
  QAction* mnuSaveSettings = nullptr;
  QAction* mnuCheckUpdate = nullptr;

  // Windows menu: entries by ToolWindowIndex; 6 (task log) is hidden.
  QMenu* mnuMainWindow = nullptr;
  std::array<QAction*, 7> mnuWindows{};

  // Help menu "?".
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpGuide = nullptr;
  QAction* mnuLog = nullptr;
  QAction* mnuResetWarning = nullptr;
  QAction* mnuAbout = nullptr;
  QAction* mnuReport = nullptr;

  // Room list and pages.
  QComboBox* MDBCombo = nullptr;
  std::array<QPushButton*, 3> PageOption{};
  QWidget* QXContainer = nullptr;
  std::array<QWidget*, 3> PageFrame{};
  std::array<QScrollArea*, 3> PageScroll{};  // each page scrolls when taller than the window
  std::array<QFrame*, 4> TileFrame{};
  std::array<QFrame*, 5> RoomMDBFrame{};
  std::array<QFrame*, 5> ROMFrame{};
  std::array<QPushButton*, 4> ShowHideTiles{};
  std::array<QPushButton*, 5> ShowHideRoom{};
  std::array<QPushButton*, 5> ShowHideROM{};
  QWidget* FocusTaker = nullptr;
  // Shown over a collapsed "ROM Stuff" section's heading line.
  std::array<QFrame*, 5> FrameHiderMask{};

  // "Tiles": tileset and CRE-set lists.
  QComboBox* StateGraphicSetCombo1 = nullptr;
  QComboBox* StateCRESetCombo1 = nullptr;
  // The block-type picker (0-15) with the type's name and picture.
  QScrollBar* VScroll1 = nullptr;
  QLabel* PatternText = nullptr;
  QLabel* PatternPreview = nullptr;
  // The pattern highlight boxes: "Highlight Same Tile Type", "X Flip", "Y Flip", "XY Flip".
  QCheckBox* PatternPreviewCheck = nullptr;
  QCheckBox* PatternHFlipCheck = nullptr;
  QCheckBox* PatternVFlipCheck = nullptr;
  QCheckBox* PatternHVFlipCheck = nullptr;
  // "BTS": the pickers and the drag image.
  QLabel* Slopes1 = nullptr;
  QLabel* Special1 = nullptr;
  QLabel* BTS_Image1 = nullptr;
  // The quick BTS slots (F11, F12).
  std::array<QLabel*, 2> QuickBTS{};
  // The frame that shows four rows of Slopes1, and the highlight Target(2) on its hovered cell.
  QFrame* SlopesFrame = nullptr;
  QFrame* Target2 = nullptr;
  // The BTS value BTS_Image1 drops, and the picker boxes: "Horizontal Flip", "Vertical Flip" (the
  // slope picker's flip base), "Yellow Slopes", "Set Slope" and "Returning".
  QLineEdit* BTS_List1 = nullptr;
  std::array<QCheckBox*, 2> BTSMenuFlip{};
  QCheckBox* YellowSlopes1 = nullptr;
  QCheckBox* SetSlope1 = nullptr;
  QCheckBox* ReSpawning1 = nullptr;
  // "Clipboard": the brush preview, the flip boxes, the copy options and the clip commands (their
  // handlers are wired by editing::ClipboardSection).
  QLabel* PreviewClip = nullptr;
  QCheckBox* HFlip = nullptr;                  // "X Flip"
  QCheckBox* VFlip = nullptr;                  // "Y Flip"
  std::array<QCheckBox*, 2> CopyOptions{};     // "Graphic Only", "BTS Only"
  std::array<QPushButton*, 2> ClipCommand1{};  // "Save Clip", "Load Clip"
  // "Room Header" boxes.
  QLineEdit* RoomIndexText1 = nullptr;
  QComboBox* RegionCombo1 = nullptr;
  QLineEdit* Unknown4Text1 = nullptr;
  QLineEdit* WidthText1 = nullptr;
  QLineEdit* HeightText1 = nullptr;
  QLineEdit* XText1 = nullptr;
  QLineEdit* YText1 = nullptr;
  QLineEdit* UpScrollerText1 = nullptr;
  QLineEdit* DownScrollerText1 = nullptr;
  // "Room State": the state list, the condition list and its six stacked parameter frames.
  QComboBox* TestCodeList1 = nullptr;
  QComboBox* RoomStatesCombo = nullptr;
  std::array<QFrame*, 6> StateFrame1{};
  QFrame* StateFrameHider = nullptr;
  std::array<QLineEdit*, 4> StateChecker1{};  // (0) address, (1) value, (2) one byte, (3) two bytes
  std::array<QLabel*, 4> StateDesc1{};        // (1) value, (2) operator, (3) one-byte caption
  std::array<QLabel*, 4> StateTextLabel{};    // (2) "D820", (3) "078D" over the address box
  QLabel* StateLabel2 = nullptr;              // StateLabel(2)
  // "Pointers": the enemy-set bank, which follows the room index.
  QLabel* PointerTextLabel9 = nullptr;  // PointerTextLabel(9)
  // "Enemies / PLMs": the population counts (0-32, 0-40) and their two-digit labels.
  std::array<QScrollBar*, 2> EnemyPLMScroll1{};
  std::array<QLabel*, 2> EnemyPLMLabel{};
  // "Music": song set and play index.
  QComboBox* MusicTrack1 = nullptr;
  QComboBox* MusicControl1 = nullptr;
  // "Background": the layer-2 scroll ratios (1-16) with their percentages, and the layer-2 kind.
  std::array<QScrollBar*, 2> XYScroll1{};
  std::array<QLabel*, 2> XYScrollLabel{};
  std::array<QCheckBox*, 2> Layer2TypeCheck{};  // (0) "Layer 2", (1) "BG Data"
  QPushButton* EditBGData = nullptr;            // "Edit BG Data", enabled only with "BG Data"
  std::array<QPushButton*, 2> AddRemoveLayer2{};   // (0) "Add Layer 2", (1) "Delete Layer 2"
  std::array<QPushButton*, 2> ExportImportRoom{};  // debug section: (0) "Export Room Data", (1) "Import Room Data"

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildPages();
  void BuildHeaderFieldControls();
  QFrame* AddSection(QWidget* page, const QString& name, const QString& heading, int fullHeightTwips,
                     int& topTwips, QPushButton*& toggle, const QString& toggleName, int slot);
  void SetRoomListGrey(QComboBox* list, bool grey);

  app::Program& program_;
  Seams seams_;
  bool loaded_ = false;
  std::unique_ptr<AlertPresenter> alertPresenter_;
  tileset::TileTable* tileTable_ = nullptr;
  render::TilesetRoadWindows* tilesetRoad_ = nullptr;
  ViewMenusWindows* viewMenus_ = nullptr;
  MainSections* sections_ = nullptr;
  QStackedLayout* pageStack_ = nullptr;
  tileset::TilesetEditor* tilesetEditor_ = nullptr;
  tables::MapEditor1* mapEditor_ = nullptr;
  tables::PaletteEditor* paletteEditor_ = nullptr;
  std::unique_ptr<room::RoomLoadWindows> roomLoad_;
  std::unique_ptr<room::PointerPanelWindows> pointerPanel_;
  // Declared last: it goes before the seams and the windows it refers to.
  std::unique_ptr<ToolWindowManager> toolWindows_;
};

}  // namespace shell
