#pragma once
// The tileset lists' Click road in the windows: the main window's StateGraphicSetCombo1 and
// StateCRESetCombo1 start it whenever their index is set, and after a load the tile table and the
// tileset editor show the new sheets.
#include <QObject>
#include <filesystem>
#include <functional>

#include "render/TilesetRoad.h"

namespace shell {
class MainWindow;
}

namespace render {

class TilesetRoadWindows : public QObject, public TilesetRoadHost {
  Q_OBJECT
 public:
  explicit TilesetRoadWindows(shell::MainWindow& main);

  // The Click handlers (also called directly, e.g. by the tileset editor after its saves).
  TilesetLoadResult StateGraphicSetCombo1_Click();
  TilesetLoadResult StateCRESetCombo1_Click();
  // The end of a room choice: the tileset editor's GraphicSetCombo1_Click, and a load when the lists
  // name another tileset, CRE set, area band or image than the one loaded.
  void GraphicSetCombo1_Click();
  // Loads run since the start (Busy ones not counted) and the outcome of the last one.
  uint64_t LoadCount() const { return loadCount_; }
  const TilesetLoadResult& LastResult() const { return lastResult_; }

  // The code built elsewhere assigns these. DrawRoomLevelHook redraws the whole room; SetMode7ViewHook
  // re-lays the editor for Mode7Active with the state of mnuEnableMode7.
  std::function<void()> DrawRoomLevelHook = [] {};
  std::function<void(bool enableMode7Checked)> SetMode7ViewHook = [](bool) {};
  // "Edit Mode 7 Graphics now!" with the file's path, OK only (the wiring shows a message box).
  std::function<void(const std::filesystem::path&)> Mode7EditMessageHook;
  // Shift held while a load runs (the wiring reads the keyboard).
  std::function<bool()> ShiftHeldHook;

  // TilesetRoadHost
  int TilesetListIndex() override;
  int CreSetListIndex() override;
  void SelectTilesetListIndex(int index) override;
  void SelectCreSetListIndex(int index) override;
  bool IsArea6() override;
  bool IsShiftHeld() override;
  TilesetLoadHooks LoadHooks() override;
  void SyncTilesetWindows() override;
  void DrawRoomLevel() override;

 private:
  struct LoadedKey {
    int Tileset = -1;
    int CreSet = -1;
    bool Area6 = false;
    std::filesystem::path Rom;
    bool operator==(const LoadedKey&) const = default;
  };
  LoadedKey CurrentKey();
  TilesetLoadResult Run();

  shell::MainWindow& main_;
  uint64_t loadCount_ = 0;
  TilesetLoadResult lastResult_;
  LoadedKey loaded_;
};

}  // namespace render
