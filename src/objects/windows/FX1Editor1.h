#pragma once
// The FX editor tool window: the loaded state's FX entries as door rows, the shown entry's liquid
// boxes, type and blending lists, palette blend preview and flag boxes on two pages; "+" and "--" add
// and remove entries, "Save FX Data" writes the list back where the pointer panel's FX box points.
// Closing it only hides it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>

#include "app/Program.h"
#include "shell/windows/ToolWindowHost.h"

namespace objects {

class FX1Editor1 : public shell::ToolWindow {
  Q_OBJECT
 public:
  // Tool window 3; closing it hides it and tells the host (main window to front, mnuWindows(3) unticked).
  FX1Editor1(app::Program& program, shell::ToolWindowHost& host, QWidget* parent = nullptr);

  // (Re)reads fx1_entries.txt into the type and blending lists. A missing file leaves them empty and
  // notes it in the task log.
  void LoadFX1Types();
  // Re-reads the loaded state's FX list and shows the preselected entry.
  void ReloadFX1Data(uint16_t fxPtr, uint32_t entryDoorPc);
  // The same from the room loader's current state, when it has told us how to find it.
  void ReloadFX1Data();
  // Shows CurrentFX1 and places the level editor's liquid bars.
  void RefreshFX1();

  // What the level editor tells the FX editor about its canvas, for the liquid bars.
  struct LevelView {
    int levelTileSize = 16;
    int canvasWidth = 0, canvasHeight = 0;
    bool canvasWiderThanWindow = false;
    int hScrollWidth = 0;
  };
  struct Hooks {
    std::function<LevelView()> levelView;                    // level editor's canvas
    std::function<void(const LiquidBars&)> placeLiquidBars;  // moves Layer3Picture1/2
    std::function<std::pair<uint16_t, uint32_t>()> stateFx;  // CurrentStateData.FxPtr, EntryDoorPc
    std::function<int()> areaIndex;                          // RegionCombo1's index, -1 for none
  };
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  QLineEdit* FXLiquidOption(int i) const { return liquid_.at(static_cast<size_t>(i)); }

  // Object name of the question asked before a save writes past the list as it was read.
  static constexpr const char* kGrowQuestionName = "FxListGrowsQuestion";

 private:
  void ApplyLiquidRule();
  void DisableFX1(bool noData);
  void EnableFX1();
  void SetAreaCaptions();
  void FillCombo(QComboBox* c, const std::vector<std::string>& rows);
  void ShowDoorRows();
  void ShowRow(int row);
  void UpdateDoorButtons();
  void ShowPaletteBlend();
  void TakeFocus();
  void AddDoor();
  void RemoveDoor();
  void PackFields();
  void SaveFX();
  void Refused(const QString& reason);
  void ShowPage(int page);

  app::Program& program_;
  Hooks hooks_;
  QRadioButton* FocusTaker;
  QLineEdit* FXDoorSelect;
  QPushButton* cmdAddFXDoor;
  QPushButton* cmdRemoveFXDoor;
  QComboBox* FXDoorCombo;
  QComboBox* FXTypeCombo;
  std::array<QComboBox*, 2> FXABCombo{};
  std::array<QLineEdit*, 4> liquid_{};
  std::array<QLabel*, 4> liquidLabel_{};
  QLineEdit* PalBlendVal;
  std::array<QLabel*, 4> FX1ColorLabel{};
  std::array<QToolButton*, 2> FX1Page{};
  QStackedWidget* pages_;
  std::array<QCheckBox*, 8> LiquidCheck{}, PaletteCheck{}, AnimatedCheck{};
  std::array<QPushButton*, 2> CmdSaveLoadFX{};
  bool doorControls_ = false;  // the door box, "+" and the entry list are usable
};

}  // namespace objects
