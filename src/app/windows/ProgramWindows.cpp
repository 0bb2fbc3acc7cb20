#include "app/windows/ProgramWindows.h"

#include "app/windows/DebugPageWiring.h"
#include "app/windows/EnemyEditorWiring.h"
#include "app/windows/LevelPointerWindows.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RomOpenController.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/RomReports.h"
#include "app/windows/RoomTools.h"
#include "app/windows/ViewMenusWindows.h"
#include "editing/windows/ClipboardSection.h"
#include "tables/windows/MessageEditor1.h"
#include "tables/windows/SaveEditor.h"
#include "tileset/windows/BgViewer.h"
#include "tileset/windows/Mode7Editor.h"
#include "tileset/windows/TileTable.h"
#include "tools/windows/PatchCommands.h"
#include "tools/windows/RomTools.h"
#include "tools/windows/TestRoomLauncher.h"

namespace shell {

ProgramWindows::ProgramWindows(app::Program& program, std::shared_ptr<IDialogProvider> dialogs)
    : program_(program) {
  main_ = std::make_unique<MainWindow>(program);
  romOpen_ = std::make_unique<room::RomOpenController>(*main_, std::move(dialogs));  // "Open ROM", reopen
  romOpen_->CurrentStateTileset = [this] { return program_.room.CurrentStateData.Tileset; };
  romOpen_->ShowRoomLevel = [this](bool on) { main_->RoomLoad().Hooks().ShowRoomLevel(on); };
  // Scrambled level pointers: the table, the loader's and saver's steps, the debug section's passes.
  room::WireLevelPointers(*main_, *romOpen_);
  // The debug section's own commands.
  app::WireDebugPage(*main_);
  // The brush's section of the main window.
  clipboard_ = std::make_unique<editing::ClipboardSection>(*main_, romOpen_->Dialogs());
  // The whole-room tools (a child of the main window).
  roomTools_ = new app::RoomTools(*main_, romOpen_->Dialogs());
  // The test room (Ctrl+E) and its settings dialog.
  tools::WireTestRoom(*main_, romOpen_->Dialogs());
  // The ROM menu's "IPS / ASM Patch" submenu.
  tools::WirePatches(*main_, romOpen_->Dialogs());
  // The save station and message box editors of the Tools menu.
  tables::WireSaveEditor(*main_);
  tables::WireMessageEditor(*main_);
  // The Mode 7 scene editor (Tools menu), the background viewer ("Edit BG Data") and the file dialogs
  // of the tile table's Mode 7 custom table.
  tileset::WireMode7Editor(*main_, romOpen_->Dialogs());
  tileset::WireBgViewer(*main_);
  main_->ViewMenus().TableFileDialogs = &romOpen_->Dialogs();
  if (main_->TileTableExists()) main_->TileTable().FileDialogs = &romOpen_->Dialogs();
  // Header, checksum, expansion, compare, the raw chunks and the data watcher.
  tools::WireRomTools(*main_, romOpen_->Dialogs());
  // The room details report, the room-header search, the PLM index tools and Save Bitmap.
  app::WireRomReports(*main_);
  // The enemy editor's graphics set, palette import and export.
  objects::WireEnemyEditor(*main_, romOpen_->Dialogs());
}

ProgramWindows::~ProgramWindows() {
  // The sections refer to the main window: they go first.
  clipboard_.reset();
  romOpen_.reset();
  main_.reset();
}

void ProgramWindows::RunStartup(bool noReopen) {
  main_->seams().IsEscapeHeld = [noReopen] { return noReopen; };
  main_->RunStartup();
}

}  // namespace shell
