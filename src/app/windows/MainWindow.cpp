/*
 * Builds the editor's main window in code: the menus, three scrollable pages of collapsible
 * sections, and the room header controls. The constructor then hands these widgets to wiring
 * modules that attach their behaviour. Sizes are written in twips and turned into pixels by Px.
 * Each section keeps its full height in twips in its "Tag" property, which ShowHideSection,
 * FitPages and the debug-section methods read back. FitPages lays every page out again and fixes
 * the window's size to the page shown. Several public methods call EnsureLoaded first, so the
 * form's Load handler runs before those outside uses of the window. The tool windows at the end
 * are made on their first request.
 */
#include "app/windows/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QStackedLayout>
#include <tuple>

#include "app/ProgramDrawing.h"
#include "app/windows/CanvasWiring.h"
#include "app/windows/LevelSizeMenu.h"
#include "app/windows/LiquidLineWiring.h"
#include "app/windows/MainSections.h"
#include "app/windows/Mode7Wiring.h"
#include "app/windows/PointerPanelWindows.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/RoomOnScreenWiring.h"
#include "app/windows/SaveRoomWiring.h"
#include "app/windows/ScrollEditorWiring.h"
#include "app/windows/SettingsApply.h"
#include "app/windows/ToolWindowManager.h"
#include "app/windows/UndoWiring.h"
#include "app/windows/ViewMenusWindows.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "render/BtsOverlay.h"
#include "render/windows/BtsPickerWindows.h"
#include "render/windows/TilesetRoadWindows.h"
#include "room/SavedDoors.h"
#include "shell/HeaderFields.h"
#include "shell/windows/AboutQX.h"
#include "shell/windows/AlertDialog.h"
#include "shell/windows/FitTexts.h"
#include "shell/windows/HexKeys.h"
#include "shell/windows/WindowPlacement.h"
#include "tables/windows/MapEditor1.h"
#include "tables/windows/PaletteEditor.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"
#include "tools/DataWatch.h"
#include "tools/EasterEggRoom.h"
#include "shell/windows/TargetFrame.h"

namespace shell {

namespace {

// Truncating division at 15 twips a pixel. For example, 3735 gives 249 and 1305 gives 87.
constexpr int Px(int twips) {
  return twips / 15;
}
constexpr int kCollapsedTwips = 345;
// 3 pixels between stacked sections.
constexpr int kSectionGapTwips = 45;
constexpr int kStateListRightGap = 26;  // the section's toggle and a gap before it
// Pixels kept between the state list's right end and the section's toggle frame when FitPages
// finds that frame.
constexpr int kStateListToggleGap = 4;

// The object name is set on every item, so items can be found by name like the window's other
// widgets.
QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, bool checkable = false,
                 bool checked = false) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setCheckable(checkable);
  a->setChecked(checked);
  return a;
}

// All `captions` go into one exclusive group owned by `owner`, and the first item starts checked.
// A "-" caption becomes a separator that takes its index but joins no group, so items[i] still
// matches the name "name(i)". For example, the level sizes use indices 0-2 for presets, 3 for the
// separator and 4 for the custom entry.
template <size_t N>
void AddRadioItems(QMenu* menu, const QString& name, const std::array<const char*, N>& captions,
                   std::array<QAction*, N>& items, QObject* owner) {
  auto* group = new QActionGroup(owner);
  group->setExclusive(true);
  for (size_t i = 0; i < N; ++i) {
    const QString caption = QString::fromUtf8(captions[i]);
    if (caption == "-") {
      items[i] = menu->addSeparator();
      items[i]->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(i));
      continue;
    }
    items[i] = AddItem(menu, QStringLiteral("%1(%2)").arg(name).arg(i), caption, true, i == 0);
    group->addAction(items[i]);
  }
}

// A right-aligned hex box that passes only hex keys. Its monospace hint lets a missing Courier New
// fall back to another fixed-width font. A one-digit box is 24 pixels wide and longer boxes are
// 32.
QLineEdit* HexBox(QWidget* parent, const QString& name, int maxLength, int x, int y, int h = 20) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMaxLength(maxLength);
  box->setAlignment(Qt::AlignRight);
  FilterHexKeys(box);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  box->setFont(f);
  box->setGeometry(x, y, maxLength == 1 ? 24 : 32, h);
  return box;
}

// A plain 20-pixel-high label, 80 pixels wide by default.
QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w = 80) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 20);
  return l;
}

}  // namespace

// The fixed-size hint and the missing maximize button keep the user from resizing; only FitPages
// resizes the window. Start geometry: position (10, 32) and size 249 x 688 pixels, which FitPages
// replaces.
MainWindow::MainWindow(app::Program& program, QWidget* parent) : QMainWindow(parent), program_(program) {
  setObjectName("VANTO");
  setWindowTitle(" VANTO QX  OFFLINE");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  move(Px(150), Px(480));
  setFixedSize(Px(3735), Px(10320));

  // A presenter made elsewhere is kept. This window installs its own only when none exists, and
  // the destructor removes only that one.
  if (program_.shell.alerts.Presenter == nullptr) {
    alertPresenter_ = std::make_unique<AlertDialogPresenter>(
        this, [this] { return mnuAlwaysOnTop != nullptr && mnuAlwaysOnTop->isChecked(); });
    program_.shell.alerts.Presenter = alertPresenter_.get();
  }

  // The order matters: BuildPages makes the section frames and RoomIndexText1, which
  // BuildHeaderFieldControls places its controls into and connects to.
  BuildMenus();
  BuildPages();
  BuildHeaderFieldControls();

  // The settings file: read and applied at start-up (its first use of this window runs the Load
  // handler), written at exit and by the auto-save.
  InstallSettings(*this);
  // Made before the seam below, which calls into it.
  tilesetRoad_ = new render::TilesetRoadWindows(*this);
  // The slope picker, the quick slots and the BTS view's overlay.
  render::WireBtsPickers(*this);
  seams_.GraphicSetCombo1_Click = [this] { tilesetRoad_->GraphicSetCombo1_Click(); };
  // Only the unsaved-changes questions save the map through the seams: a refusal is explained there.
  seams_.SaveMap_Click = [this] { return MapEditor1().SaveMapAnswered(); };
  seams_.ResetSavedDoors = [this] { room::ResetSavedDoors(program_.room); };
  // exit(), not quit(): quit() asks every window to close first, and the tool windows refuse (they only
  // hide), which would cancel the quit and leave the program running with nothing on screen.
  QuitApplication = [] { QCoreApplication::exit(0); };
  // The manager assigns its own seams (OpenWindows and the rest) and starts the heartbeat.
  toolWindows_ = std::make_unique<ToolWindowManager>(program_, *this);
  // Picking a room loads it through the room loader, which tells the windows above what it read.
  roomLoad_ = std::make_unique<room::RoomLoadWindows>(*this);
  // The seam forwards the room, state and occurrence unchanged and returns the loader's result.
  seams_.LoadRoom = [this](int32_t pc, const std::string& state, int16_t occurrence) {
    return roomLoad_->LoadRoom(pc, state, occurrence);
  };
  // The heartbeat's step of the hidden animations (the data watcher's are wired with the ROM tools).
  seams_.EasterEggTick = [this] {
    const auto r = tools::EasterEggTick(program_.tools.EasterEgg, tools::RoomEasterEggView(program_.levelView, program_.room, program_.keys));
    if (r.RevealDebugSection) RevealDebugSection();
    // The canvas is told about the tick only while the level editor exists.
    if (toolWindows().Exists(kLevelEditor)) toolWindows().LevelEditor().RoomArea->RoomLevel->AnimationsTicked();
  };
  // Save Room: the menu item (Ctrl+S and the forced Ctrl+Shift+S are the level editor's keys).
  room::WireSaveRoom(*this);
  // Undo and Redo.
  room::WireUndoRedo(*this);
  // The room on screen as one value, taken and given back by the steps that load another room for a while.
  room::WireRoomOnScreen(*this);
  // The Preferences, Tools and Help menus (the hotkeys F1-F9 trigger the same items).
  viewMenus_ = new ViewMenusWindows(*this);
  // The page buttons, the section toggles and the pattern highlight boxes.
  sections_ = new MainSections(*this);
  // The room canvas's gestures: keys handed on, the key commands, the block-type tools, the title and
  // a fresh cursor after each load.
  editing::WireRoomCanvas(*this);
  // The Mode 7 canvas and the layouts "Enable Mode 7" switches.
  editing::WireMode7View(*this);
  // The liquid line on the canvas, shown with Shift and dragged with Shift+left.
  editing::WireLiquidLine(*this);
  // The scroll overlay, the scroll editor's clicks, the scroll-PLM preview and its list's save.
  app::WireScrollEditor(*this);
  // The pointer boxes around the enemy-set bank, filled by every room load.
  pointerPanel_ = std::make_unique<room::PointerPanelWindows>(*this);
  // The level editor's size entries and the About box.
  new LevelSizeMenu(*this);
  // The About item exists once BuildMenus has run, so it can be wired here.
  WireAboutBox(mnuAbout, this);

  // As designed, the room controls start disabled: only "Open ROM", Help and the hotkeys act.
  EnableRoomControls(false, false);
  // Stays disabled until EnableHelpMenu.
  mnuHelp->setEnabled(false);
  // Lays the pages out once with every section built, so the window already has its fitted size.
  FitPages();
}

MainWindow::~MainWindow() {
  // Clears the program's pointer only if it still points at this window's presenter, which
  // alertPresenter_ then destroys.
  if (program_.shell.alerts.Presenter == alertPresenter_.get()) program_.shell.alerts.Presenter = nullptr;
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();

  mnuMainRom = bar->addMenu("ROM");
  mnuMainRom->setObjectName("mnuMainRom");
  mnuOpen = AddItem(mnuMainRom, "mnuOpen", "Open ROM");
  mnuSaveRoom = AddItem(mnuMainRom, "mnuSaveRoom", "Save Room");
  mnuMainRom->addSeparator();
  mnuExpandRom = AddItem(mnuMainRom, "mnuExpandRom", "Expand ROM");
  mnuCheckSum = AddItem(mnuMainRom, "mnuCheckSum", "Reset Checksum");
  mnuROMHeader = mnuMainRom->addMenu("Header");
  mnuROMHeader->setObjectName("mnuROMHeader");
  mnuAddRemoveHeader[0] = AddItem(mnuROMHeader, "mnuAddRemoveHeader(0)", "Add Header");
  mnuAddRemoveHeader[1] = AddItem(mnuROMHeader, "mnuAddRemoveHeader(1)", "Remove Header");
  mnuFileCompare = AddItem(mnuMainRom, "mnuFileCompare", "File Compare");
  mnuIPSPatch = mnuMainRom->addMenu("IPS / ASM Patch");
  mnuIPSPatch->setObjectName("mnuIPSPatch");
  mnuIPSPatcher[0] = AddItem(mnuIPSPatch, "mnuIPSPatcher(0)", "Create IPS Patch");
  mnuIPSPatcher[1] = AddItem(mnuIPSPatch, "mnuIPSPatcher(1)", "Apply IPS Patch");
  mnuASMPatcher = AddItem(mnuIPSPatch, "mnuASMPatcher", "Apply ASM Patch");
  // The separator and "Reapply " item start hidden.
  mnuPatchSpace = mnuIPSPatch->addSeparator();
  mnuPatchSpace->setObjectName("mnuPatchSpace");
  mnuPatchSpace->setVisible(false);
  mnuApplyLastPatch = AddItem(mnuIPSPatch, "mnuApplyLastPatch", "Reapply ");
  mnuApplyLastPatch->setVisible(false);

  mnuMainTools = bar->addMenu("Tools");
  mnuMainTools->setObjectName("mnuMainTools");
  // Disabled until a step can be taken; the undo ring decides (room/windows/UndoWiring).
  mnuUndoRedo[0] = AddItem(mnuMainTools, "mnuUndoRedo(0)", "Undo");
  mnuUndoRedo[1] = AddItem(mnuMainTools, "mnuUndoRedo(1)", "Redo");
  // Both Undo and Redo start disabled.
  for (QAction* a : mnuUndoRedo) a->setEnabled(false);
  mnuMainTools->addSeparator();
  mnuClearTilemap = AddItem(mnuMainTools, "mnuClearTilemap", "Clear Room Tilemap");
  mnuDefaultTableBTS = AddItem(mnuMainTools, "mnuDefaultTableBTS", "Apply Default Tile Types");
  mnuMainTools->addSeparator();
  mnuOffscreenPLM = AddItem(mnuMainTools, "mnuOffscreenPLM", "Offscreen PLMs To Screen");
  mnuOffscreenEnemies = AddItem(mnuMainTools, "mnuOffscreenEnemies", "Offscreen Enemies To Screen");
  mnuMainTools->addSeparator();
  mnuSaveEditor = AddItem(mnuMainTools, "mnuSaveEditor", "Save Station Editor");
  mnuMessageEditor = AddItem(mnuMainTools, "mnuMessageEditor", "Message Box Editor");
  mnuMode7Editor = AddItem(mnuMainTools, "mnuMode7Editor", "Mode 7 Editor");

  mnuMainPreferences = bar->addMenu("Preferences");
  mnuMainPreferences->setObjectName("mnuMainPreferences");
  QMenu* levelSize = mnuMainPreferences->addMenu("Level Editor Size");
  AddRadioItems<5>(levelSize, "mnuLevelSize", {"2x1", "3x2", "4x3", "-", "Cutsom"}, mnuLevelSize, this);
  // Index 3 is the separator made for the "-" caption; it is hidden, so the custom entry follows
  // the presets directly.
  mnuLevelSize[3]->setVisible(false);
  QMenu* levelTile = mnuMainPreferences->addMenu("Level Tile Size");
  AddRadioItems<6>(levelTile, "mnuLevelTileSize",
                   {"16 x 16", "24 x 24", "32 x 32", "48 x 48", "-", "8 x 8 (Scroll Editor)"},
                   mnuLevelTileSize, this);
  mnuMapTileSizeMenu = mnuMainPreferences->addMenu("Map Tile Size");
  mnuMapTileSizeMenu->setObjectName("mnuMapTileSizeMenu");
  AddRadioItems<2>(mnuMapTileSizeMenu, "mnuMapTileSize", {"8 x 8", "16 x 16"}, mnuMapTileSize, this);
  // Both hidden and disabled, so neither a click nor its items can reach it.
  mnuMapTileSizeMenu->menuAction()->setVisible(false);
  mnuMapTileSizeMenu->setEnabled(false);
  QMenu* tableTile = mnuMainPreferences->addMenu("Tile Table Size");
  AddRadioItems<2>(tableTile, "mnuTableTileSize", {"16 x 16", "32 x 32"}, mnuTableTileSize, this);
  mnuMainPreferences->addSeparator();
  // The layer and overlay toggles start ticked.
  mnuLayer1 = AddItem(mnuMainPreferences, "mnuLayer1", "Layer 1", true, true);
  mnuLayer2 = AddItem(mnuMainPreferences, "mnuLayer2", "Layer 2", true, true);
  mnuGrid = AddItem(mnuMainPreferences, "mnuGrid", "BTS", true, true);
  mnuScrollAreas = AddItem(mnuMainPreferences, "mnuScrollAreas", "Scrolls", true, true);
  mnuViewPLM = AddItem(mnuMainPreferences, "mnuViewPLM", "PLMs", true, true);
  mnuEnemies = AddItem(mnuMainPreferences, "mnuEnemies", "Enemies", true, true);
  mnuShowAll = AddItem(mnuMainPreferences, "mnuShowAll", "Show All");
  mnuHideAll = AddItem(mnuMainPreferences, "mnuHideAll", "Hide All");
  mnuShowPlayArea = AddItem(mnuMainPreferences, "mnuShowPlayArea", "Show Playable Areas", true);
  mnuShowPlayArea->setVisible(false);
  mnuMainPreferences->addSeparator();
  QMenu* bright = mnuMainPreferences->addMenu("Brightness");
  AddRadioItems<3>(bright, "mnuLightBulb", {"Normal", "Bright", "Brightest"}, mnuLightBulb, this);
  mnuDoSnap = AddItem(mnuMainPreferences, "mnuDoSnap", "Snap Enemies to Grid", true);
  mnuMovePossessors = AddItem(mnuMainPreferences, "mnuMovePossessors", "Move Possessors Together", true);
  mnuShowPLMScrolls = AddItem(mnuMainPreferences, "mnuShowPLMScrolls", "Show Scroll PLM Changes", true);
  mnuEnableMode7 = AddItem(mnuMainPreferences, "mnuEnableMode7", "Enable Mode 7", true);
  QMenu* paletteType = mnuMainPreferences->addMenu("Palette Format");
  AddRadioItems<3>(paletteType, "mnuPaletteType", {"TPL", "YY-Chr", "FaTilety"}, mnuPaletteType, this);
  QMenu* quickPlay = mnuMainPreferences->addMenu("QuickPlay Settings");
  mnuTestRoomProperties = AddItem(quickPlay, "mnuTestRoomProperties", "SRM Settings");
  mnuEmulator = AddItem(quickPlay, "mnuEmulator", "Emulator Path");
  mnuSRMFolder = AddItem(quickPlay, "mnuSRMFolder", "Save RAM Path");
  mnuMainPreferences->addSeparator();
  mnuSaveWarning = AddItem(mnuMainPreferences, "mnuSaveWarning", "Check Unsaved Changes", true);
  mnuShowRoomSize = AddItem(mnuMainPreferences, "mnuShowRoomSize", "Show Current Room Size", true);
  mnuAutoFocus = AddItem(mnuMainPreferences, "mnuAutoFocus", "Auto Focus Windows", true);
  mnuAlwaysOnTop = AddItem(mnuMainPreferences, "mnuAlwaysOnTop", "Always On Top", true);
  mnuSaveSettings = AddItem(mnuMainPreferences, "mnuSaveSettings", "Auto Save Settings", true);
  mnuCheckUpdate = AddItem(mnuMainPreferences, "mnuCheckUpdate", "Check Updates (Disabled)");
  mnuCheckUpdate->setEnabled(false);

  mnuMainWindow = bar->addMenu("Windows");
  mnuMainWindow->setObjectName("mnuMainWindow");
  const std::array<const char*, 7> windowCaptions = {"Level Editor", "Tile Table",     "Map Editor",
                                                     "FX Editor",    "Tileset Editor", "Palette Editor",
                                                     "Task Log"};
  // Entry i carries index i in the seam's OpenWindows call, so the captions' order must match the
  // tool windows' indices, kTaskLog among them.
  for (int i = 0; i < 7; ++i) {
    QAction* a = AddItem(mnuMainWindow, QStringLiteral("mnuWindows(%1)").arg(i), windowCaptions[i], true);
    mnuWindows[i] = a;
    // The tool-window manager decides by the mark as it was, so the click's own toggle is undone first.
    connect(a, &QAction::triggered, this, [this, a, i](bool checked) {
      // Flipping the mark back gives OpenWindows the state before the click. The mark then changes
      // only through the manager, or through ToolWindowUnloaded when a window goes away.
      a->setChecked(!checked);
      seams_.OpenWindows(static_cast<int16_t>(i), 0);
    });
  }
  // The Task Log is opened from the Help menu's entry instead, and that entry follows the same
  // undo-then-open pattern.
  mnuWindows[kTaskLog]->setVisible(false);

  mnuHelp = bar->addMenu("?");
  mnuHelp->setObjectName("mnuHelp");
  mnuHelpGuide = AddItem(mnuHelp, "mnuHelpGuide", "VANTO QX Help Guide");
  mnuLog = AddItem(mnuHelp, "mnuLog", "Task Log", true);
  connect(mnuLog, &QAction::triggered, this, [this](bool checked) {
    mnuLog->setChecked(!checked);
    seams_.OpenWindows(kTaskLog, 0);
  });
  mnuResetWarning = AddItem(mnuHelp, "mnuResetWarning", "Reset Alert Messages");
  connect(mnuResetWarning, &QAction::triggered, this, [this] { program_.shell.alerts.ResetAlertMessages(); });
  mnuAbout = AddItem(mnuHelp, "mnuAbout", "About");
  mnuReport = AddItem(mnuHelp, "mnuReport", "Report Bugs / Feedback (Disabled)");
  mnuReport->setEnabled(false);

  connect(mnuOpen, &QAction::triggered, this, [this] { seams_.mnuOpen_Click(); });
  connect(mnuSaveRoom, &QAction::triggered, this, [this] { seams_.mnuSaveRoom_Click(); });
}

// Adds a section frame at topTwips on `page` and moves topTwips past it and the gap. For example,
// Tiles starts at 0 and BTS at 1305 + 45 = 1350 twips (90 pixels). The heading is the frame's
// first label child, which the state list's placement looks up. The toggle sits in a frame named
// "ShowHideFrame(slot)", which FitPages and RoomStatesCombo_Click find by that name.
QFrame* MainWindow::AddSection(QWidget* page, const QString& name, const QString& heading,
                               int fullHeightTwips, int& topTwips, QPushButton*& toggle,
                               const QString& toggleName, int slot) {
  auto* frame = new QFrame(page);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setProperty("Tag", fullHeightTwips);  // full height; collapsed sections are 345 twips
  frame->setGeometry(0, Px(topTwips), Px(3735) - 4, Px(fullHeightTwips));
  topTwips += fullHeightTwips + kSectionGapTwips;

  auto* title = new QLabel(heading, frame);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->move(4, 2);
  title->resize(title->sizeHint());

  auto* toggleFrame = new QFrame(frame);
  toggleFrame->setObjectName(QStringLiteral("ShowHideFrame(%1)").arg(slot));
  // 18 pixels wide with 4 pixels of margin on the right; FitPages moves it again when the section
  // widens.
  toggleFrame->setGeometry(frame->width() - 22, 2, 18, 18);
  toggle = new QPushButton(QStringLiteral("^"), toggleFrame);
  toggle->setObjectName(toggleName);
  toggle->setGeometry(0, 0, 18, 18);
  // The toggle never takes the keyboard focus, so keys stay with the window.
  toggle->setFocusPolicy(Qt::NoFocus);
  return frame;
}

void MainWindow::BuildPages() {
  auto* central = new QWidget(this);
  central->setObjectName("MainFormClient");
  setCentralWidget(central);

  MDBCombo = new QComboBox(central);
  MDBCombo->setObjectName("MDBCombo");
  MDBCombo->setGeometry(4, 4, Px(3735) - 8, 22);
  // This fires for changes made by code as well as picks. EnableRoomControls sets MDBComboTag
  // around its own clearing for that reason.
  connect(MDBCombo, &QComboBox::currentIndexChanged, this, [this](int) { MDBCombo_Click(); });

  // "&&" shows a single "&", since one "&" would mark a mnemonic.
  const std::array<const char*, 3> pageCaptions = {"Tiles && BTS", "Room MDB", "ROM Stuff"};
  // (249 - 8) / 3 = 80 pixels a button; FitPages recomputes it for the fitted width.
  const int buttonWidth = (Px(3735) - 8) / 3;
  for (int i = 0; i < 3; ++i) {
    PageOption[i] = new QPushButton(pageCaptions[i], central);
    PageOption[i]->setObjectName(QStringLiteral("PageOption(%1)").arg(i));
    PageOption[i]->setCheckable(true);
    PageOption[i]->setAutoExclusive(true);
    PageOption[i]->setGeometry(4 + i * buttonWidth, 28, buttonWidth, 20);
  }
  PageOption[0]->setChecked(true);

  QXContainer = new QWidget(central);
  QXContainer->setObjectName("QXContainer");
  // Starts below the room list and the page buttons, at 38 + 14 = 52 pixels, and fills the rest of
  // the 688-pixel design height.
  QXContainer->setGeometry(2, Px(570) + 14, Px(3735) - 4, Px(10320) - Px(570) - 14);
  // Page i is stack entry i, which ShowPage and FitPages rely on.
  auto* stack = new QStackedLayout(QXContainer);
  pageStack_ = stack;
  for (int i = 0; i < 3; ++i) {
    PageFrame[i] = new QWidget;
    PageFrame[i]->setObjectName(QStringLiteral("PageFrame(%1)").arg(i));
    // A page taller than the screen scrolls.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("PageScroll(%1)").arg(i));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page keeps the size FitPages gives it, so a page taller than the area gets a vertical
    // scroll bar rather than being squeezed.
    scroll->setWidgetResizable(false);
    scroll->setWidget(PageFrame[i]);
    PageScroll[i] = scroll;
    stack->addWidget(scroll);
  }

  FocusTaker = new QWidget(central);
  FocusTaker->setObjectName("FocusTaker");
  FocusTaker->setFocusPolicy(Qt::StrongFocus);
  // A 1 x 1 widget placed off the visible area. It can take the focus, so keys reach the window
  // rather than a button. MainSections moves the focus here.
  FocusTaker->setGeometry(-20, -20, 1, 1);

  // Page 0, "Tiles & BTS".
  int top = 0;
  // Heights in twips: 87, 137, 80 and 292 pixels.
  const std::array<std::pair<const char*, int>, 4> tiles = {
      {{"Tiles", 1305}, {"BTS", 2055}, {"Background", 1200}, {"Clipboard", 4380}}};
  for (int i = 0; i < 4; ++i) {
    TileFrame[i] =
        AddSection(PageFrame[0], QStringLiteral("TileFrame(%1)").arg(i), tiles[i].first, tiles[i].second, top,
                   ShowHideTiles[i], QStringLiteral("ShowHideTiles(%1)").arg(i), i);
  }
  StateGraphicSetCombo1 = new QComboBox(TileFrame[0]);
  StateGraphicSetCombo1->setObjectName("StateGraphicSetCombo1");
  StateGraphicSetCombo1->setGeometry(100, 24, 70, 22);
  Caption(TileFrame[0], "Tileset:", 40, 24, 60);
  StateCRESetCombo1 = new QComboBox(TileFrame[0]);
  StateCRESetCombo1->setObjectName("StateCRESetCombo1");
  StateCRESetCombo1->setGeometry(100, 50, 70, 22);
  Caption(TileFrame[0], "CRE Set:", 40, 50, 60);
  VScroll1 = new QScrollBar(Qt::Vertical, TileFrame[0]);
  VScroll1->setObjectName("VScroll1");
  // 16 positions, from 0 to 15.
  VScroll1->setRange(0, 15);
  VScroll1->setGeometry(180, 24, 16, 48);
  PatternPreview = new QLabel(TileFrame[0]);
  PatternPreview->setObjectName("PatternPreview");
  PatternPreview->setGeometry(200, 24, 16, 16);
  PatternText = new QLabel(TileFrame[0]);
  PatternText->setObjectName("PatternText");
  PatternText->setGeometry(200, 44, 42, 28);
  PatternText->setWordWrap(true);
  // The pattern highlight: which blocks the room view marks (wired by MainSections).
  {
    const std::array<std::tuple<const char*, const char*, const char*, QRect>, 4> boxes = {{
        {"PatternPreviewCheck", "Highlight Same Tile Type", "", QRect(4, 76, 200, 18)},
        {"PatternHFlipCheck", "X Flip", "Highlight all horizontally flipped tiles", QRect(4, 96, 60, 18)},
        {"PatternVFlipCheck", "Y Flip", "Highlight all vertically flipped tiles", QRect(66, 96, 60, 18)},
        {"PatternHVFlipCheck", "XY Flip", "Highlight all tiles that are flipped both horizontally and vertically",
         QRect(128, 96, 70, 18)},
    }};
    std::array<QCheckBox*, 4> made{};
    for (size_t i = 0; i < boxes.size(); ++i) {
      const auto& [name, caption, tip, place] = boxes[i];
      made[i] = new QCheckBox(caption, TileFrame[0]);
      made[i]->setObjectName(name);
      made[i]->setFocusPolicy(Qt::NoFocus);
      // An empty tip leaves the box without a tooltip.
      if (*tip) made[i]->setToolTip(tip);
      made[i]->setGeometry(place);
    }
    PatternPreviewCheck = made[0];
    PatternHFlipCheck = made[1];
    PatternVFlipCheck = made[2];
    PatternHVFlipCheck = made[3];
  }

  // Four rows of the slope picker show; "Yellow Slopes" moves the picture up to show the other four.
  SlopesFrame = new QFrame(TileFrame[1]);
  SlopesFrame->setObjectName("SlopesFrame");
  // Half the picture's 128-pixel height, so it clips the picture to its top four rows.
  SlopesFrame->setGeometry(4, 24, 128, 64);
  Slopes1 = new QLabel(SlopesFrame);
  Slopes1->setObjectName("Slopes1");
  Slopes1->setGeometry(0, 0, 128, 128);
  Slopes1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Target2 = shell::MakeTargetFrame(Slopes1, "Target(2)");
  Special1 = new QLabel(TileFrame[1]);
  Special1->setObjectName("Special1");
  Special1->setGeometry(4, 92, 224, 16);
  BTS_Image1 = new QLabel(TileFrame[1]);
  BTS_Image1->setObjectName("BTS_Image1");
  BTS_Image1->setGeometry(140, 24, 32, 32);
  for (int i = 0; i < 2; ++i) {
    QuickBTS[i] = new QLabel(TileFrame[1]);
    QuickBTS[i]->setObjectName(QStringLiteral("QuickBTS(%1)").arg(i));
    QuickBTS[i]->setToolTip(i == 0 ? "F11" : "F12");
    QuickBTS[i]->setGeometry(180 + 26 * i, 24, 22, 22);
    QuickBTS[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QuickBTS[i]->setProperty("Tag", "No");
    QuickBTS[i]->setAcceptDrops(true);
  }
  BTS_List1 = new QLineEdit("00", TileFrame[1]);
  BTS_List1->setObjectName("BTS_List1");
  BTS_List1->setMaxLength(2);
  BTS_List1->setGeometry(140, 60, 32, 22);
  BTS_Image1->setToolTip("Drag over tile to change");
  {
    const std::array<std::pair<const char*, const char*>, 5> boxes = {{{"BTSMenuFlip(0)", "Horizontal Flip"},
                                                                       {"BTSMenuFlip(1)", "Vertical Flip"},
                                                                       {"YellowSlopes1", "Yellow Slopes"},
                                                                       {"SetSlope1", "Set Slope"},
                                                                       {"ReSpawning1", "Returning"}}};
    std::array<QCheckBox*, 5> made{};
    for (int i = 0; i < 5; ++i) {
      made[i] = new QCheckBox(boxes[i].second, TileFrame[1]);
      made[i]->setObjectName(boxes[i].first);
      made[i]->setFocusPolicy(Qt::NoFocus);
      const QSize hint = made[i]->sizeHint();
      // Even entries go in the left column at x 4 and odd entries in the right column at x 124,
      // one 20-pixel row per pair from y 112. For example, entry 4, "Returning", lands at (4,
      // 152). Each box is at least 100 x 18, or wider if its text needs it.
      made[i]->setGeometry(i % 2 == 0 ? 4 : 124, 112 + 20 * (i / 2), std::max(hint.width(), 100),
                           std::max(hint.height(), 18));
    }
    BTSMenuFlip = {made[0], made[1]};
    YellowSlopes1 = made[2];
    SetSlope1 = made[3];
    ReSpawning1 = made[4];
  }

  PreviewClip = new QLabel(TileFrame[3]);
  PreviewClip->setObjectName("PreviewClip");
  PreviewClip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PreviewClip->setGeometry(4, 24, 0, 0);  // no brush yet
  {
    // Two rows below the largest preview (16 x 16 blocks of 14 pixels): the flips and the commands on
    // the left, the copy options on the right.
    constexpr int kBelow = 24 + 224 + 2;
    const std::array<std::pair<const char*, const char*>, 4> boxes = {{{"HFlip", "X Flip"},
                                                                       {"VFlip", "Y Flip"},
                                                                       {"CopyOptions(0)", "Graphic Only"},
                                                                       {"CopyOptions(1)", "BTS Only"}}};
    const std::array<QRect, 4> places = {QRect(4, kBelow, 60, 18), QRect(66, kBelow, 60, 18),
                                         QRect(134, kBelow, 100, 18), QRect(134, kBelow + 20, 100, 18)};
    std::array<QCheckBox*, 4> made{};
    for (int i = 0; i < 4; ++i) {
      made[i] = new QCheckBox(boxes[i].second, TileFrame[3]);
      made[i]->setObjectName(boxes[i].first);
      made[i]->setGeometry(places[i]);
    }
    HFlip = made[0];
    VFlip = made[1];
    CopyOptions = {made[2], made[3]};
    const std::array<const char*, 2> commands = {"Save Clip", "Load Clip"};
    for (int i = 0; i < 2; ++i) {
      ClipCommand1[i] = new QPushButton(commands[i], TileFrame[3]);
      ClipCommand1[i]->setObjectName(QStringLiteral("ClipCommand1(%1)").arg(i));
      ClipCommand1[i]->setGeometry(4 + i * 62, kBelow + 20, 60, 20);
    }
  }

  // Page 1, "Room MDB".
  top = 0;
  // Heights in twips: 118, 54, 286, 65 and 70 pixels.
  const std::array<std::pair<const char*, int>, 5> room = {{{"Room Header", 1770},
                                                            {"Room State", 810},
                                                            {"Pointers", 4290},
                                                            {"Enemies / PLMs", 975},
                                                            {"Music", 1050}}};
  for (int i = 0; i < 5; ++i) {
    RoomMDBFrame[i] =
        AddSection(PageFrame[1], QStringLiteral("RoomMDBFrame(%1)").arg(i), room[i].first, room[i].second,
                   top, ShowHideRoom[i], QStringLiteral("ShowHideRoom(%1)").arg(i), 4 + i);
  }
  // Five rows of 18-pixel boxes fit under the title at the section's height.
  QFrame* header = RoomMDBFrame[0];
  constexpr int kRow = 19, kBox = 18;
  // Rows at y 21, 40, 59, 78 and 97. The last box ends at 115, inside the section's 118 pixels.
  auto row = [](int r) { return 21 + r * kRow; };
  // Each box with its "$" at its left edge.
  auto HeaderBox = [](QWidget* parent, const QString& name, int digits, int x, int y) {
    Caption(parent, "$", x, y, 10);
    return HexBox(parent, name, digits, x + 10, y, kBox);
  };
  Caption(header, "Index:", 4, row(0));
  RoomIndexText1 = HeaderBox(header, "RoomIndexText1", 2, 84, row(0));
  Caption(header, "Area:", 124, row(0), 40);
  RegionCombo1 = new QComboBox(header);
  RegionCombo1->setObjectName("RegionCombo1");
  RegionCombo1->setGeometry(160, row(0), 80, kBox);
  Caption(header, "Special GFX Flag:", 4, row(1), 100);
  Unknown4Text1 = HeaderBox(header, "Unknown4Text1", 2, 104, row(1));
  Caption(header, "Width:", 4, row(2), 40);
  WidthText1 = HeaderBox(header, "WidthText1", 1, 48, row(2));
  Caption(header, "Height:", 124, row(2), 44);
  HeightText1 = HeaderBox(header, "HeightText1", 1, 170, row(2));
  Caption(header, "X:", 4, row(3), 20);
  XText1 = HeaderBox(header, "XText1", 2, 48, row(3));
  Caption(header, "Y:", 124, row(3), 20);
  YText1 = HeaderBox(header, "YText1", 2, 170, row(3));
  Caption(header, "Up Scroll:", 4, row(4), 60);
  UpScrollerText1 = HeaderBox(header, "UpScrollerText1", 2, 70, row(4));
  Caption(header, "Dn Scroll:", 124, row(4), 60);
  DownScrollerText1 = HeaderBox(header, "DownScrollerText1", 2, 190, row(4));

  QFrame* state = RoomMDBFrame[1];
  TestCodeList1 = new QComboBox(state);
  TestCodeList1->setObjectName("TestCodeList1");
  TestCodeList1->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // its size hint: the longest name
  // The state list sits on the heading line, so the section keeps its designed height.
  int stateListLeft = 84;
  // The first direct label child is the heading AddSection made. The list starts 8 pixels past it,
  // but never left of 84.
  if (QLabel* heading = state->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    stateListLeft = std::max(stateListLeft, heading->geometry().right() + 8);
  // The list ends 26 pixels before the section's right edge, leaving room for the toggle.
  TestCodeList1->setGeometry(stateListLeft, 1, state->width() - stateListLeft - kStateListRightGap, 20);
  // Fixed: a list sized to its contents resizes itself to its longest name shortly after every fill,
  // past the section's toggle and the window's edge.
  TestCodeList1->setFixedSize(TestCodeList1->size());
  // Only the user's choices load a state; selections made by code are guarded by the list's Tag.
  connect(TestCodeList1, &QComboBox::activated, this, [this](int) { TestCodeList1_Click(); });
  RoomStatesCombo = new QComboBox(state);
  RoomStatesCombo->setObjectName("RoomStatesCombo");
  RoomStatesCombo->setToolTip("Alternate Rooms");
  RoomStatesCombo->setGeometry(4, 26, 72, 22);
  connect(RoomStatesCombo, &QComboBox::activated, this, [this](int) { RoomStatesCombo_Click(); });
  // One row each, so the section keeps the page within the window.
  const int frameWidth = state->width() - 84;
  // All six frames share one place. RoomStatesCombo_Click raises the one for the chosen state
  // type, and that frame hides the others.
  for (int i = 0; i < 6; ++i) {
    auto* f = new QFrame(state);
    f->setObjectName(QStringLiteral("StateFrame1(%1)").arg(i));
    f->setGeometry(80, 26, frameWidth, 22);
    f->setAutoFillBackground(true);
    StateFrame1[i] = f;
  }
  Caption(StateFrame1[0], " Standard State not editable", 0, 1, frameWidth);
  Caption(StateFrame1[1], " Item State not editable", 0, 1, frameWidth);
  Caption(StateFrame1[5], " Custom State not editable", 0, 1, frameWidth);
  StateLabel2 = Caption(StateFrame1[2], "Event State ", 0, 1, 64);
  StateLabel2->setObjectName("StateLabel(2)");
  StateDesc1[3] = Caption(StateFrame1[2], "Event", 66, 1, 32);
  StateDesc1[3]->setObjectName("StateDesc1(3)");
  Caption(StateFrame1[2], "$", 100, 1, 10);
  StateChecker1[2] = HexBox(StateFrame1[2], "StateChecker1(2)", 2, 110, 1);
  Caption(StateFrame1[3], " Door DDB Match", 0, 1, 84);
  Caption(StateFrame1[3], "Door", 86, 1, 28);
  Caption(StateFrame1[3], "$", 114, 1, 10);
  StateChecker1[3] = HexBox(StateFrame1[3], "StateChecker1(3)", 4, 124, 1);
  Caption(StateFrame1[4], "$7E", 0, 1, 22);
  StateChecker1[0] = HexBox(StateFrame1[4], "StateChecker1(0)", 4, 22, 1);
  // The two address captions share one spot and both start hidden. RoomStatesCombo_Click shows the
  // one the state type asks for.
  for (int i : {2, 3}) {
    StateTextLabel[i] = Caption(StateFrame1[4], i == 2 ? "D820" : "078D", 22, 1, 32);
    StateTextLabel[i]->setObjectName(QStringLiteral("StateTextLabel(%1)").arg(i));
    StateTextLabel[i]->setAutoFillBackground(true);
    StateTextLabel[i]->hide();
  }
  StateDesc1[2] = Caption(StateFrame1[4], "=", 56, 1, 24);
  StateDesc1[2]->setObjectName("StateDesc1(2)");
  StateDesc1[1] = Caption(StateFrame1[4], "Value", 80, 1, 34);
  StateDesc1[1]->setObjectName("StateDesc1(1)");
  Caption(StateFrame1[4], "$", 114, 1, 10);
  StateChecker1[1] = HexBox(StateFrame1[4], "StateChecker1(1)", 4, 124, 1);
  // Covers the state list on the heading line while the section is collapsed.
  StateFrameHider = new QFrame(state);
  StateFrameHider->setObjectName("StateFrameHider");
  // Given the same left edge and width as the list, so it covers the list exactly.
  StateFrameHider->setGeometry(stateListLeft, 0, TestCodeList1->width(), 22);
  StateFrameHider->setAutoFillBackground(true);
  StateFrameHider->hide();  // shown only while the section is collapsed
  // Runs once with the empty list, so a frame, the hider and the toggle are stacked in order from
  // the start.
  RoomStatesCombo_Click();

  // Page 2, "ROM Stuff".
  top = 0;
  // Heights in twips: 74, 86, 86, 70 and 169 pixels.
  const std::array<std::pair<const char*, int>, 5> rom = {{{"Data Watcher", 1110},
                                                           {"PLM Index Tools", 1290},
                                                           {"MDB Tools", 1290},
                                                           {"ROM Data", 1050},
                                                           {"Debug Stuff", 2535}}};
  for (int i = 0; i < 5; ++i) {
    ROMFrame[i] = AddSection(PageFrame[2], QStringLiteral("ROMFrame(%1)").arg(i), rom[i].first, rom[i].second,
                             top, ShowHideROM[i], QStringLiteral("ShowHideROM(%1)").arg(i), 9 + i);
    // Covers the heading line's lower edge while the section is collapsed.
    FrameHiderMask[i] = new QFrame(ROMFrame[i]);
    FrameHiderMask[i]->setObjectName(QStringLiteral("FrameHiderMask(%1)").arg(i));
    // A 3-pixel strip under the heading. It stops 28 pixels short of the right edge, so the toggle
    // stays uncovered.
    FrameHiderMask[i]->setGeometry(2, 20, ROMFrame[i]->width() - 28, 3);
    FrameHiderMask[i]->setAutoFillBackground(true);
    FrameHiderMask[i]->hide();
  }
}

// Needs BuildPages to have run, because every control here goes into a section frame made there.
void MainWindow::BuildHeaderFieldControls() {
  auto bar = [](QWidget* parent, const QString& name, int min, int max, int value, int x, int y, int w) {
    auto* b = new QScrollBar(Qt::Horizontal, parent);
    b->setObjectName(name);
    b->setRange(min, max);
    b->setValue(value);
    b->setGeometry(x, y, w, 16);
    return b;
  };
  auto label = [](QWidget* parent, const QString& name, const QString& text, int x, int y, int w) {
    QLabel* l = Caption(parent, text, x, y, w);
    l->setObjectName(name);
    return l;
  };

  // The enemy-set bank follows the index box.
  PointerTextLabel9 = label(RoomMDBFrame[2], "PointerTextLabel(9)", "$A1", 4, 22, 40);
  // textChanged follows typing and text set by code alike, so the bank caption always matches the
  // box.
  connect(RoomIndexText1, &QLineEdit::textChanged, this, [this](const QString& t) {
    PointerTextLabel9->setText(QString::fromStdString(EnemySetBankLabel(t.toStdString())));
  });

  // The bars run from 0 to 32 enemies and from 0 to 40 PLMs.
  const std::array<std::pair<const char*, int>, 2> counts = {{{"Enemies In Room", 32}, {"PLMs In Room", 40}}};
  for (int i = 0; i < 2; ++i) {
    const int y = 22 + 20 * i;
    Caption(RoomMDBFrame[3], counts[i].first, 4, y - 2, 100);
    EnemyPLMScroll1[i] = bar(RoomMDBFrame[3], QStringLiteral("EnemyPLMScroll1(%1)").arg(i), 0,
                             counts[i].second, 0, 106, y, 104);
    EnemyPLMLabel[i] =
        label(RoomMDBFrame[3], QStringLiteral("EnemyPLMLabel(%1)").arg(i), "00", 216, y - 2, 24);
    connect(EnemyPLMScroll1[i], &QScrollBar::valueChanged, this,
            [this, i](int v) { EnemyPLMLabel[i]->setText(QString::fromStdString(CounterLabel(v))); });
  }

  Caption(RoomMDBFrame[4], "Song Set:", 4, 22, 64);
  MusicTrack1 = new QComboBox(RoomMDBFrame[4]);
  MusicTrack1->setObjectName("MusicTrack1");
  MusicTrack1->setToolTip("Song");
  MusicTrack1->setGeometry(70, 22, RoomMDBFrame[4]->width() - 76, 20);
  Caption(RoomMDBFrame[4], "Play Index:", 4, 44, 64);
  MusicControl1 = new QComboBox(RoomMDBFrame[4]);
  MusicControl1->setObjectName("MusicControl1");
  MusicControl1->setToolTip("Special before/during?");
  MusicControl1->setGeometry(70, 44, RoomMDBFrame[4]->width() - 76, 20);

  QFrame* background = TileFrame[2];
  for (int i = 0; i < 2; ++i) {
    const int y = 22 + 18 * i;
    Caption(background, i == 0 ? "X" : "Y", 4, y - 2, 12);
    // Each bar runs from 1 to 16 and starts at 16, matching its starting caption "100%".
    XYScroll1[i] = bar(background, QStringLiteral("XYScroll1(%1)").arg(i), 1, 16, 16, 18, y, 140);
    XYScrollLabel[i] = label(background, QStringLiteral("XYScrollLabel(%1)").arg(i), "100%", 164, y - 2, 40);
    connect(XYScroll1[i], &QScrollBar::valueChanged, this,
            [this, i](int v) { XYScrollLabel[i]->setText(QString::fromStdString(ScrollRatioLabel(v))); });
  }
  for (int i = 0; i < 2; ++i) {
    Layer2TypeCheck[i] = new QCheckBox(i == 0 ? "Layer 2" : "BG Data", background);
    Layer2TypeCheck[i]->setObjectName(QStringLiteral("Layer2TypeCheck(%1)").arg(i));
    // Auto-exclusive boxes: ticking one unticks the other.
    Layer2TypeCheck[i]->setAutoExclusive(true);
    Layer2TypeCheck[i]->setGeometry(4 + 90 * i, 58, 86, 18);
  }
  EditBGData = new QPushButton("Edit BG Data", background);
  EditBGData->setObjectName("EditBGData");
  EditBGData->setGeometry(184, 56, background->width() - 190, 20);
  // The boxes are exclusive, so one always stays ticked; the BG viewer only serves "BG Data", whether
  // the user or a room load ticked it.
  EditBGData->setEnabled(false);
  // "Edit BG Data" is enabled and disabled as box 1 ticks and unticks, whether a user or code does
  // it.
  connect(Layer2TypeCheck[1], &QCheckBox::toggled, EditBGData, &QPushButton::setEnabled);
  for (int i = 0; i < 2; ++i) {
    AddRemoveLayer2[i] = new QPushButton(i == 0 ? "Add Layer 2" : "Delete Layer 2", background);
    AddRemoveLayer2[i]->setObjectName(QStringLiteral("AddRemoveLayer2(%1)").arg(i));
    AddRemoveLayer2[i]->setGeometry(4 + 100 * i, 78, 96, 20);
  }
  // The hidden debug section's room export.
  for (int i = 0; i < 2; ++i) {
    ExportImportRoom[i] = new QPushButton(i == 0 ? "Export Room Data" : "Import Room Data", ROMFrame[4]);
    ExportImportRoom[i]->setObjectName(QStringLiteral("ExportImportRoom(%1)").arg(i));
    ExportImportRoom[i]->setGeometry(4, 72 + 24 * i, 150, 22);  // below the level-pointer buttons
  }
  ExportImportRoom[1]->setToolTip("Import Room's data from external file. Incomplete.");
}

void MainWindow::ShowPage(int page) {
  // A page outside 0-2 is ignored.
  if (page < 0 || page > 2) return;
  pageStack_->setCurrentIndex(page);
  FitPages();
}

void MainWindow::FitPages(bool sizeWindow) {
  const std::array<std::vector<QFrame*>, 3> pages = {
      std::vector<QFrame*>(TileFrame.begin(), TileFrame.end()),
      std::vector<QFrame*>(RoomMDBFrame.begin(), RoomMDBFrame.end()),
      std::vector<QFrame*>(ROMFrame.begin(), ROMFrame.end())};
  // Every section as wide as the widest need, and at least the design's width; the menu bar shows
  // every menu.
  int width = Px(3735) - 4;
  for (const auto& page : pages) {
    for (QFrame* f : page) {
      // Widens to the largest need on any page, so all three pages share one width.
      const QSize need = GrowToFit(*f);
      width = std::max(width, need.width());
      // A section held lower than its full height (the hidden debug section) stays so.
      const int full = Px(f->property("Tag").toInt());
      // A collapsed section (23 pixels) is below its Tag height, as is the hidden debug section,
      // so it keeps its height; only expanded sections grow to their contents.
      if (f->height() >= full) f->resize(f->width(), std::max(f->height(), need.height()));
    }
  }
  // Also wide enough for the whole menu bar.
  width = std::max(width, menuBar()->sizeHint().width() - 4);

  std::array<int, 3> pageHeights{};
  for (size_t p = 0; p < pages.size(); ++p) {
    int top = 0;
    for (QFrame* f : pages[p]) {
      // Only sections narrower than the common width change.
      const int grow = width - f->width();
      if (grow > 0) {
        // Lists that reached the section's right edge keep reaching it.
        for (QComboBox* c : f->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly)) {
          // Kept a margin in from the edge, so fitting again finds nothing more to grow.
          if (c->geometry().right() >= f->width() - 12)
            c->resize(std::min(c->width() + grow, width - 4 - c->x()), c->height());
        }
        f->resize(width, f->height());
      }
      for (QFrame* t : f->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        // As wide as its arrow needs, its right edge kept a margin in.
        if (t->objectName().startsWith("ShowHideFrame(")) t->move(width - t->width() - 4, t->y());
      }
      if (f == RoomMDBFrame[1]) {
        // The state list takes the heading line up to the toggle, so whole state names show.
        int end = width - kStateListRightGap;
        if (const QWidget* toggle = f->findChild<QWidget*>("ShowHideFrame(5)", Qt::FindDirectChildrenOnly))
          end = toggle->x() - kStateListToggleGap;
        // setFixedWidth, because the list is fixed in size (see BuildPages) and resize alone would
        // not hold. The hider follows its width.
        TestCodeList1->setFixedWidth(end - TestCodeList1->x());
        StateFrameHider->resize(TestCodeList1->width(), StateFrameHider->height());
      }
      // Sections are stacked again from the top, so heights changed by toggles or fitting take
      // effect here.
      f->move(0, top);
      // The hidden debug section takes no room below the sections.
      if (f == ROMFrame[4] && f->height() <= Px(15)) continue;
      top += f->height() + Px(kSectionGapTwips);
    }
    PageFrame[p]->resize(width, top);  // a hidden debug section lies clipped at its lower edge
    pageHeights[p] = top;
  }
  // With false, the pages are laid out but the window keeps its size.
  if (!sizeWindow) return;
  // The window is as tall as the page shown.
  const int shown = std::clamp(pageStack_->currentIndex(), 0, 2);
  const int pageHeight = pageHeights[static_cast<size_t>(shown)];

  // The window: the design's size at least, as tall as its tallest page where the screen allows, and
  // the page scrolls where it does not.
  const int containerTop = Px(570) + 14;
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int clientHeight = containerTop + pageHeight + 2;
  if (const QScreen* s = screen()) {
    // The frame's extra height (the title bar), taken as at least 30 pixels when the window has no
    // frame yet.
    const int title = std::max(frameGeometry().height() - geometry().height(), 30);
    clientHeight = std::min(clientHeight, s->availableGeometry().height() - title - menuBar()->sizeHint().height());
  }
  // For example, with a 600-pixel page, 800 available pixels, a 30-pixel title and a 20-pixel menu
  // bar, clientHeight is min(654, 750) = 654. That is enough, so no scroll bar width is added.
  const bool scrolls = containerTop + pageHeight + 2 > clientHeight;
  const int clientWidth = width + 4 + (scrolls ? scrollBar : 0);
  MDBCombo->resize(clientWidth - 8, MDBCombo->height());
  const int buttonWidth = (clientWidth - 8) / 3;
  for (int i = 0; i < 3; ++i) PageOption[i]->setGeometry(4 + i * buttonWidth, 28, buttonWidth, 20);
  QXContainer->setGeometry(2, containerTop, clientWidth - 4, clientHeight - containerTop);
  // The client height excludes the menu bar, so its height is added back for the window.
  setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());
}

void MainWindow::LoadMusicLists() {
  MusicTrack1->clear();
  MusicControl1->clear();
  FileReadStatus status = FileReadStatus::Missing;
  const auto songs = MusicTrackItems(program_.shell.Located.MusicNamesPath, &status);
  // A missing file logs nothing here and falls to the empty-list line below. Any other failing
  // read is logged with its path and status.
  if (status != FileReadStatus::Ok && status != FileReadStatus::Missing)
    program_.shell.log.LogLine(FileReadLogLine("Song names", program_.shell.Located.MusicNamesPath, status));
  else if (songs.empty())
    program_.shell.log.LogLine("No song names: music_names.txt is missing or empty");
  for (const auto& item : songs) MusicTrack1->addItem(QString::fromStdString(item));
  for (const auto item : MusicControlItems())
    MusicControl1->addItem(QString::fromUtf8(item.data(), item.size()));
}

void MainWindow::LoadAreaNames() {
  RegionCombo1->clear();
  for (const auto& item : shell::LoadAreaNames(program_.shell))
    RegionCombo1->addItem(QString::fromStdString(item));
  RegionCombo1->setCurrentIndex(0);
}

void MainWindow::EnsureLoaded() {
  if (loaded_) return;
  // MainFormLoad gets the program, the seams and this window.
  loaded_ = true;  // set first: the handler's own uses of the window must not run it again
  MainFormLoad(program_, seams_, *this);
}

void MainWindow::RunStartup() {
  Main(program_, seams_, *this);
}

void MainWindow::SetRoomListGrey(QComboBox* list, bool grey) {
  QPalette pal = list->palette();
  // A grey list uses a fixed light grey; otherwise it takes the window's own colours back.
  pal.setColor(QPalette::Base, grey ? QColor(224, 224, 224) : palette().color(QPalette::Base));
  pal.setColor(QPalette::Button, grey ? QColor(224, 224, 224) : palette().color(QPalette::Button));
  list->setPalette(pal);
}

void MainWindow::EnableRoomControls(bool enabled, bool reset) {
  MDBCombo->setEnabled(enabled);
  TestCodeList1->setEnabled(enabled);
  // Open ROM stays enabled in either case, so a ROM can always be opened.
  for (QAction* a : {mnuSaveRoom, mnuExpandRom, mnuCheckSum, mnuFileCompare}) a->setEnabled(enabled);
  mnuROMHeader->setEnabled(enabled);
  mnuIPSPatch->setEnabled(enabled);
  mnuMainTools->setEnabled(enabled);
  mnuMainPreferences->setEnabled(enabled);
  mnuMainWindow->setEnabled(enabled);
  for (QPushButton* b : PageOption) b->setEnabled(enabled);
  QXContainer->setEnabled(enabled);
  // Without reset, the selections and the ROM path are kept.
  if (!reset) return;
  // Clearing the selections is a change by code: the room list must not load anything.
  MainFormState& form = program_.mainForm;
  form.MDBComboTag = 1;
  MDBCombo->setCurrentIndex(-1);
  form.MDBComboTag = 0;
  // No guard is needed: this list's handler is connected to activated, which changes made by code
  // do not emit.
  TestCodeList1->setCurrentIndex(-1);
  SetRoomListGrey(MDBCombo, true);
  SetRoomListGrey(TestCodeList1, true);
  StateGraphicSetCombo1->setCurrentIndex(-1);
  StateGraphicSetCombo1->setEnabled(true);
  StateCRESetCombo1->setCurrentIndex(-1);
  StateCRESetCombo1->setEnabled(true);
  program_.shell.RomPath.clear();  // not reopened at the next start
}

void MainWindow::RevealDebugSection() {
  QFrame* debug = ROMFrame[4];
  // A debug section taller than 1 pixel counts as shown.
  if (debug->height() > Px(15)) return;  // shown already
  debug->resize(debug->width(), Px(debug->property("Tag").toInt()));
  for (QWidget* c : debug->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) c->show();
  // The mask follows the section's toggle, covering the heading's edge only while the toggle is
  // checked.
  FrameHiderMask[4]->setVisible(ShowHideROM[4]->isChecked());
  FitPages();  // the page below it moves down
}

bool MainWindow::TestRoom() {
  // False when no launcher has been set.
  return TestRoomLauncher && TestRoomLauncher();
}

RoomPick MainWindow::MDBCombo_Click() {
  return shell::MDBCombo_Click(program_, seams_, *this, MDBCombo->currentText().toStdString());
}

room::StatePick MainWindow::TestCodeList1_Click() {
  // The state loader reaches the window only through these callbacks.
  room::StateListHost host;
  host.SaveWarningTicked = [this] { return IsSaveWarningTicked(); };
  host.StateListText = [this] { return TestCodeList1->currentText().toStdString(); };
  host.StateListIndex = [this] { return TestCodeList1->currentIndex(); };
  host.StateListItem = [this](int i) { return TestCodeList1->itemText(i).toStdString(); };
  host.SetStateListText = [this](const std::string& text) {
    // Text that is not in the list gives index -1, which clears the selection.
    TestCodeList1->setCurrentIndex(TestCodeList1->findText(QString::fromStdString(text)));
  };
  host.RoomListText = [this] { return MDBCombo->currentText().toStdString(); };
  host.LevelScroll = [this] {
    const editing::RoomCanvasArea* area = toolWindows().LevelEditor().RoomArea;
    return std::make_pair(area->MapHScroll1->value(), area->MapVScroll1->value());
  };
  return room::TestCodeList1_Click(program_, seams_, host);
}

void MainWindow::RoomStatesCombo_Click() {
  const room::StateFrameSettings f =
      room::RoomStatesCombo_Click(RoomStatesCombo->currentText().toStdString());
  // The chosen frame is raised above the other five, which share its place.
  StateFrame1[static_cast<size_t>(f.Frame)]->raise();
  auto caption = [](QLabel* label, const std::optional<std::string>& text) {
    // A caption with no text in the settings keeps its current text.
    if (text) label->setText(QString::fromStdString(*text));
  };
  caption(StateLabel2, f.StateLabel2);
  caption(StateDesc1[1], f.StateDesc1_1);
  caption(StateDesc1[2], f.StateDesc1_2);
  caption(StateDesc1[3], f.StateDesc1_3);
  StateTextLabel[2]->setVisible(f.ShowD820);
  StateTextLabel[3]->setVisible(f.Show078D);
  StateChecker1[0]->setEnabled(f.AddressBoxEnabled());
  // Raised after the frame, so the hider and the toggle stay above whichever frame was chosen.
  StateFrameHider->raise();
  if (QWidget* toggle = RoomMDBFrame[1]->findChild<QWidget*>("ShowHideFrame(5)")) toggle->raise();
}

void MainWindow::ShowRoomStateTypes() {
  ShowRoomStateTypes(program_.room.RoomStatesCombo);
}

void MainWindow::ShowRoomStateTypes(const room::RoomStateTypes& t) {
  RoomStatesCombo->clear();
  for (const auto& item : t.Items) RoomStatesCombo->addItem(QString::fromStdString(item));
  // A selection past the new items leaves the list with nothing selected.
  RoomStatesCombo->setCurrentIndex(t.Selected < RoomStatesCombo->count() ? t.Selected : -1);
  RoomStatesCombo->setEnabled(t.Enabled);
  for (size_t i = 0; i < StateChecker1.size(); ++i)
    StateChecker1[i]->setText(QString::fromStdString(t.StateChecker1[i]));
  // The frames are refreshed for the new selection, since clear and fill do not run the handler.
  RoomStatesCombo_Click();
}

bool MainWindow::IsSaveWarningTicked() {
  EnsureLoaded();
  return mnuSaveWarning->isChecked();
}

bool MainWindow::IsWindowsEntryTicked(int index) {
  EnsureLoaded();
  // An index outside the Windows menu counts as unticked.
  return index >= 0 && index < static_cast<int>(mnuWindows.size()) && mnuWindows[index]->isChecked();
}

void MainWindow::LoadSpecialPicker(const std::filesystem::path& picture) {
  EnsureLoaded();
  // The overlay and the quick slots draw from the same picture.
  if (render::LoadSpecialStrip(program_.btsPickers, picture)) {
    Special1->setPixmap(QPixmap::fromImage(program_.btsPickers.Special1.Image().copy()));
  }
}

void MainWindow::EnableHelpMenu() {
  EnsureLoaded();
  mnuHelp->setEnabled(true);
}

void MainWindow::ShowMainWindow() {
  EnsureLoaded();
  // Runs again here, after EnsureLoaded, because the Load handler may have filled sections since
  // construction.
  FitPages();  // sections filled since construction
  KeepOnScreen(*this);  // at its size now, before it is shown: it appears where it stays
  show();
  // The frame is fixed from construction; the caption is assigned again so it is redrawn.
  setWindowTitle(windowTitle());
  KeepOnScreen(*this);
}

void MainWindow::HideDebugSection() {
  EnsureLoaded();
  QFrame* debug = ROMFrame[4];
  // 15 twips is 1 pixel, the height that FitPages and RevealDebugSection treat as hidden.
  debug->resize(debug->width(), Px(15));
  // Its contents stay out of sight and out of reach, as the thin frame alone would only clip them.
  for (QWidget* c : debug->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) c->hide();
}

void MainWindow::SetRoomListText(const std::string& text) {
  EnsureLoaded();
  // Text not in the list selects nothing. No tag is set here, so the change runs MDBCombo_Click
  // the way a pick would.
  MDBCombo->setCurrentIndex(MDBCombo->findText(QString::fromStdString(text)));
}

void MainWindow::ToolWindowUnloaded(int toolWindowIndex) {
  // The main window comes forward when a tool window goes away.
  raise();
  activateWindow();
  // The Windows entry is unticked directly, without the click's undo step. An index outside the
  // menu only raises the window.
  if (toolWindowIndex >= 0 && toolWindowIndex < static_cast<int>(mnuWindows.size())) {
    mnuWindows[toolWindowIndex]->setChecked(false);
  }
  // The Task Log also has its Help entry unticked.
  if (toolWindowIndex == kTaskLog) mnuLog->setChecked(false);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A true result from MainFormUnload keeps the window open.
  if (MainFormUnload(program_, seams_, *this)) {
    event->ignore();
    return;
  }
  event->accept();
  // QuitApplication is the exit set in the constructor, so accepting the close ends the program
  // rather than waiting for the hidden tool windows.
  if (QuitApplication) QuitApplication();
}

tileset::TileTable& MainWindow::TileTable() {
  // Made on the first request with this window as its Qt parent, so it is deleted with the window.
  if (!tileTable_) {
    tileTable_ = new tileset::TileTable(program_, *this, this);
    tileTable_->TilesetListIndex = [this] { return TilesetRoad().TilesetListIndex(); };
    tileTable_->RoomKeyCommand = [this](int16_t key, int16_t shift) { seams().RoomKeyCommand(key, shift, -1, -1); };
    tileTable_->RememberHoverFocus = [this](const std::string& form, const std::string& control) {
      seams().RememberHoverFocus(form, control);
    };
    // viewMenus_ is checked first because it exists only after the constructor has made it; a
    // table made before then gets no size from the menu.
    if (viewMenus_) viewMenus_->TileTableCreated(*tileTable_);  // the chosen "Tile Table Size"
  }
  return *tileTable_;
}

tileset::TilesetEditor& MainWindow::TilesetEditor() {
  if (!tilesetEditor_) {
    tilesetEditor_ = new tileset::TilesetEditor(program_, *this, this);
    // The hook, when set, gets the new editor once, right after it is made.
    if (TilesetEditorMade) TilesetEditorMade(*tilesetEditor_);
  }
  return *tilesetEditor_;
}

tables::MapEditor1& MainWindow::MapEditor1() {
  if (!mapEditor_) mapEditor_ = new tables::MapEditor1(program_, *this, this);
  return *mapEditor_;
}

tables::PaletteEditor& MainWindow::PaletteEditor() {
  if (!paletteEditor_) paletteEditor_ = new tables::PaletteEditor(program_, *this, this);
  return *paletteEditor_;
}

}  // namespace shell
