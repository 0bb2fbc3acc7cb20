#pragma once
// The enemy editor: the in-memory population entry named by the enemy marker's Tag, and through the
// same window the species records it points to (header, drops, weaknesses), written in place by their
// own buttons. Modal over the level editor, which it brings to the front when it closes.
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/Program.h"
#include "objects/EnemyGfxSet.h"
#include "objects/EnemyPalette.h"
#include "objects/EnemySpecies.h"
#include "objects/PopulationEdit.h"

namespace shell {
class ImageWriteBatch;
class KeptRead;
}  // namespace shell

namespace objects {

class SpeciesForm : public QDialog {
  Q_OBJECT
 public:
  // enemyBoxTag: the Tag of the level editor's EnemyBox(0), the index of the entry to edit.
  // "Save" also writes the room state's enemy graphics set and the enemies-to-clear byte.
  SpeciesForm(app::Program& program, PopulationAccess<EnemyEntryFields> population,
              const QString& enemyBoxTag, QWidget* levelEditor);
  // The entry being edited; no value when the Tag named none (the window then shows nothing to save).
  std::optional<int> Index() const { return index_; }
  // The last complete species id the species box held: what Save, "Save DNA" and the default use.
  const QString& SpeciesIdText() const { return speciesIdText_; }
  // The OK/Cancel question a Save asks before a graphics set grows over the bytes after it.
  static constexpr const char* kGrowQuestionName = "EnemyGfxSetGrowsQuestion";

 protected:
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void FillSpeciesList();
  void SpeciesList_Click();
  void EnemySpecies_Change();
  void LoadSpeciesHeader(const QString& id);
  void LoadEnemyDrops();
  // Each save answers what went wrong, empty when it wrote.
  QString SaveSpeciesHeader();
  QString SaveEnemyDrops();
  QString SaveWeakness();
  void EnemyWeaknessType_Click();
  void EnemyIceWeak_Click(int i);
  void EnemySpecial_Change();
  void SpecialCheck1_Click(int i);
  void EnemyGraphics1_Change();
  void GraphicCheck1_Click(int i);
  void DefaultCheck_Click();
  void EnemyInfoCommand1_Click(int i);
  void EnemyExtraPage_Click(int p);
  void EnemyAIPage_Click(int p);
  void CopyDNA();
  void PasteDNA();
  void LoadDNA();
  void SaveDNA();
  // What this window read of each record it writes (shell/KeptRead.h), renewed at every read of it.
  using Kept = std::shared_ptr<const shell::KeptRead>;
  // "Save Drops" and "Save Weakness ": one record, in a batch of its own so that a save refused before
  // it writes says why in this window's one notice.
  void SaveOneRecord(const QString& what, QString (SpeciesForm::*save)(), const Kept& kept);
  // Ends a save's batch; false, with the refusal shown ("<what> not saved: " and why), when the image
  // did not take it. Another program's save of a record it writes is asked about instead (SaveOverReads).
  bool FinishSave(shell::ImageWriteBatch& batch, const QString& what);
  // Runs `save`, whose batch expects the reads it is handed and which answers the record another
  // program saved since (the batch's ChangedElsewhere). Then asks; on Overwrite saves again expecting
  // nothing. False, with `what` + " not saved" on the caption, when the user kept the edits unsaved.
  bool SaveOverReads(const QString& what, std::vector<Kept> kept,
                     const std::function<std::string(const std::vector<Kept>& expect)>& save);
  void Save();
  void TakeFocus();

  // "Room Enemies": the graphics set as rows shown in both columns.
  void BuildRoomEnemies(QWidget* parent, QBoxLayout* into);
  void LoadEnemyGfxSet();
  void ShowGfxRows(int selected);
  void AddGfxRow(const QString& idText);
  bool GfxListEvent(QListWidget* list, QEvent* event);
  void EditPaletteIndex(int row);
  void EndPaletteIndexEdit();
  // What a save of the set would refuse, empty when it may write.
  QString GfxSetProblem() const;
  // A set longer than the one stored at its pointer would overwrite the bank-$B4 data after it: asks.
  bool ConfirmGfxSetGrowth();
  // The room's enemies-to-clear byte as the room's load read it; none without a load or a byte.
  Kept ClearByteAsRead() const;
  // `changed`: the record another program saved since it was read here, when that kept the set unwritten.
  QString SaveEnemyGfxSet(const std::vector<Kept>& expect, std::string& changed);

  // The palette page and the graphics preview.
  void BuildPalettePage(QWidget* page, QBoxLayout* into);
  void PaletteCommand1_Click(int i);
  void LoadEnemyPalette();
  void SelectColor(int i);
  void ColorScroll_Change(int i);
  void ShowColor(int i);
  void DrawEnemyGraphicsPage();
  bool PaletteEvent(QObject* watched, QEvent* event);
  // The caption with a report after it (or the plain caption for an empty report).
  void Report(const QString& text);
  // A save the image did not take: as Report, and in a box too when the title bar cannot hold it.
  void Refuse(const QString& text);
  QLineEdit* HeaderBox(int i) const { return headerBoxes_[static_cast<size_t>(i)]; }
  int WeaponRowCount() const { return EnemyWeaknessType->count(); }

  app::Program& program_;
  PopulationAccess<EnemyEntryFields> population_;
  EnemyGfxRows gfxRows_;
  int movedRow_ = 0;          // MovedRow
  bool dragArmed_ = false;    // DragArmed
  int editedPaletteRow_ = -1;  // the row the in-place editor holds
  EnemyPaletteColors colors_{};
  int selectedColor_ = 0;
  bool selectingColor_ = false;  // the bars follow a selected square and leave its colour alone
  QWidget* levelEditor_;
  std::optional<int> index_;
  QString caption_;
  QString speciesIdText_;
  bool speciesLoading_ = false;          // SpeciesLoading
  bool speciesPickSuppressed_ = false;   // SpeciesPickSuppressed
  bool specialBitsBusy_ = false;         // SpecialBitsBusy
  bool graphicsBitsBusy_ = false;        // GraphicsBitsBusy
  bool headerLoading_ = false;           // HeaderLoading
  bool formLoading_ = false;             // this window's part of IsLoadingForm
  Kept keptHeader_, keptDrops_, keptWeakness_, keptPalette_, keptGfxSet_;

 public:
  // The controls, by their designer names.
  QListWidget* SpeciesList;
  QLabel* SpeciesPreview;
  QLineEdit *EnemySpecies, *EnemyOrientation, *EnemySpecial, *EnemyGraphics1, *EnemySpeed, *EnemySpeed2;
  std::array<QCheckBox*, 6> SpecialCheck1{};
  std::array<QCheckBox*, 2> GraphicCheck1{};
  QCheckBox* DefaultCheck;
  QPushButton *cmdSaveEnemy, *cmdCancelEnemy;
  QPlainTextEdit* EnemyInfoText1;
  std::array<QPushButton*, 3> EnemyInfoCommand1{};
  std::array<QRadioButton*, 2> EnemyAIPage{};
  std::array<QGroupBox*, 2> EnemyAIFrame{};
  std::array<QRadioButton*, 4> EnemyExtraPage{};
  std::array<QGroupBox*, 4> EnemyExtraFrame{};
  QStackedWidget *aiPages_, *extraPages_;
  QLineEdit* EnemyName2;
  std::array<QLineEdit*, kEnemyDropCount> EnemyDrop1{};
  QPushButton* cmdSaveDrops;
  QComboBox* EnemyWeaknessType;
  QLineEdit* EnemyDamageValue;
  std::array<QCheckBox*, 2> EnemyIceWeak{};
  QPushButton* cmdSaveWeak;
  QPushButton *cmdCopyDNA, *cmdPasteDNA, *cmdLoadDNA, *cmdSaveDNA;
  QRadioButton* FocusTaker;
  // Room Enemies.
  QListWidget *AllowedSpecies = nullptr, *AllowedSpeciesCounter = nullptr;
  QLineEdit *EnemiesAllowed1 = nullptr, *EnemyClear1 = nullptr;
  std::array<QWidget*, 2> EnemyPaletteIndex1{};  // (0) the 4-digit box, (1) its "$"
  // Enemy Palette.
  std::array<QLabel*, kEnemyPaletteColors> ColorLabel1{};
  std::array<QScrollBar*, 3> ColorScroll{};
  std::array<QLabel*, 3> ColorLabel2{};
  std::array<QPushButton*, 3> PaletteCommand1{};
  // Enemy Graphics.
  QLabel* EnemyMenu1 = nullptr;

 private:
  std::array<QLineEdit*, kHeaderBoxCount> headerBoxes_{};
};

}  // namespace objects
