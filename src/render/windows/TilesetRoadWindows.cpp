/*
 * Links the main window's two tileset lists to the tileset load and serves as that load's host,
 * answering its questions about list indexes, area band, Shift and windows. Index changes and both
 * Click methods go through Run, which calls render::StateGraphicSetCombo1_Click with this object
 * as host and records the outcome unless it is Busy. SyncTilesetWindows copies the sheets and
 * indexes into the tileset editor and stores a key that GraphicSetCombo1_Click compares against to
 * skip needless reloads.
 */
#include "render/windows/TilesetRoadWindows.h"

#include <QComboBox>
#include <QScrollBar>

#include "app/windows/MainWindow.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"

namespace render {

TilesetRoadWindows::TilesetRoadWindows(shell::MainWindow& main) : QObject(&main), main_(main) {
  setObjectName("TilesetRoad");
  // A list's Click runs whenever its index is set, by the user or by code.
  connect(main_.StateGraphicSetCombo1, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index -1 comes when a list is cleared; no load runs then.
    if (index >= 0) StateGraphicSetCombo1_Click();
  });
  connect(main_.StateCRESetCombo1, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) StateCRESetCombo1_Click();
  });
}

TilesetLoadResult TilesetRoadWindows::Run() {
  TilesetLoadResult result = render::StateGraphicSetCombo1_Click(main_.program().tileset, main_.program().shell, *this);
  // A Busy result is neither counted nor kept, so LastResult and GraphicSetCombo1_Click still see
  // the previous finished load.
  if (result.Status != TilesetLoadStatus::Busy) {
    ++loadCount_;
    lastResult_ = result;
  }
  return result;
}

TilesetLoadResult TilesetRoadWindows::StateGraphicSetCombo1_Click() {
  return Run();
}

TilesetLoadResult TilesetRoadWindows::StateCRESetCombo1_Click() {
  return Run();
}

TilesetRoadWindows::LoadedKey TilesetRoadWindows::CurrentKey() {
  return {TilesetListIndex(), CreSetListIndex(), IsArea6(), main_.program().shell.RomPath};
}

void TilesetRoadWindows::GraphicSetCombo1_Click() {
  main_.TilesetEditor().GraphicSetCombo1_Click();
  if (main_.program().tileset.TilesetBusy) return;
  // Reloads when the lists, area band or image path differ from what SyncTilesetWindows last
  // recorded, or when the last finished load did not end Loaded; nothing runs while TilesetBusy is
  // set.
  if (CurrentKey() != loaded_ || lastResult_.Status != TilesetLoadStatus::Loaded) Run();
}

int TilesetRoadWindows::TilesetListIndex() {
  return main_.StateGraphicSetCombo1->currentIndex();
}

int TilesetRoadWindows::CreSetListIndex() {
  return main_.StateCRESetCombo1->currentIndex();
}

void TilesetRoadWindows::SelectTilesetListIndex(int index) {
  // Indexes at or past the list's count are ignored, leaving the current choice and firing no
  // Click.
  if (index < main_.StateGraphicSetCombo1->count()) main_.StateGraphicSetCombo1->setCurrentIndex(index);
}

void TilesetRoadWindows::SelectCreSetListIndex(int index) {
  if (index < main_.StateCRESetCombo1->count()) main_.StateCRESetCombo1->setCurrentIndex(index);
}

bool TilesetRoadWindows::IsArea6() {
  // Without a region list the area is never taken as area 6.
  return main_.RegionCombo1 != nullptr && main_.RegionCombo1->currentIndex() == 6;
}

bool TilesetRoadWindows::IsShiftHeld() {
  // An unassigned hook reads as Shift not held.
  return ShiftHeldHook && ShiftHeldHook();
}

TilesetLoadHooks TilesetRoadWindows::LoadHooks() {
  TilesetLoadHooks hooks;
  // Each hook looks up its member hook or window when called, not when built, so hooks assigned
  // later still take effect; the lambdas hold this.
  hooks.ShowMode7EditMessage = [this](const std::filesystem::path& file) {
    if (Mode7EditMessageHook) Mode7EditMessageHook(file);
  };
  hooks.ReadMode7GFX = [this](const std::filesystem::path& file) { main_.TileTable().ReadMode7GFX(file); };
  hooks.SetMode7View = [this] {
    // A missing mnuEnableMode7 counts as unchecked.
    SetMode7ViewHook(main_.mnuEnableMode7 && main_.mnuEnableMode7->isChecked());
  };
  hooks.UpdatePalettePreview = [this] {
    if (main_.TilesetEditorExists()) main_.TilesetEditor().UpdatePalettePreview(true);
  };
  return hooks;
}

void TilesetRoadWindows::SyncTilesetWindows() {
  const TilesetSheets& sheets = main_.program().tileset.Sheets;
  tileset::TilesetEditor& editor = main_.TilesetEditor();
  editor.GraphicsMenuPreview->SetImage(sheets.ColorSheet.Image().copy());
  // The scroll range is 8 instead of 16 when the sheets use the Area6Shift layout.
  editor.VScroll1->setMaximum(sheets.Area6Shift ? 8 : 16);
  // The editor's lists take the indexes only: their handlers run on the user's choice alone.
  editor.GraphicSetCombo1->setCurrentIndex(TilesetListIndex());
  editor.GraphicCRESetCombo1->setCurrentIndex(CreSetListIndex());
  editor.GraphicCRESetCombo1->setEnabled(main_.StateCRESetCombo1->isEnabled());
  // Records what is now shown, so GraphicSetCombo1_Click can skip a load for the same tileset, CRE
  // set, area band and image.
  loaded_ = CurrentKey();
}

void TilesetRoadWindows::DrawRoomLevel() {
  if (DrawRoomLevelHook) DrawRoomLevelHook();
}

}  // namespace render
