#pragma once
// The enemy editor: the in-memory population entry named by the enemy marker's Tag, and through the
// same window the species records it points to (header, drops, weaknesses), written in place by their
// own buttons. Modal over the level editor, which it brings to the front when it closes.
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
#include <QStackedWidget>
#include <array>
#include <functional>

#include "app/Program.h"
#include "objects/EnemySpecies.h"
#include "objects/PopulationEdit.h"

namespace objects {

class SpeciesForm : public QDialog {
  Q_OBJECT
 public:
  // enemyBoxTag: the Tag of the level editor's EnemyBox(0), the index of the entry to edit.
  // saveGfxSet writes the room state's enemy graphics set into the image (run by "Save").
  SpeciesForm(app::Program& program, PopulationAccess<EnemyEntryFields> population,
              const QString& enemyBoxTag, QWidget* levelEditor, std::function<void()> saveGfxSet = {});
  // The entry being edited; no value when the Tag named none (the window then shows nothing to save).
  std::optional<int> Index() const { return index_; }
  // The last complete species id the species box held: what Save, "Save DNA" and the default use.
  const QString& SpeciesIdText() const { return speciesIdText_; }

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
  void Save();
  void TakeFocus();
  // The caption with a report after it (or the plain caption for an empty report).
  void Report(const QString& text);
  QLineEdit* HeaderBox(int i) const { return headerBoxes_[static_cast<size_t>(i)]; }
  int WeaponRowCount() const { return EnemyWeaknessType->count(); }

  app::Program& program_;
  PopulationAccess<EnemyEntryFields> population_;
  std::function<void()> saveGfxSet_;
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

 private:
  std::array<QLineEdit*, kHeaderBoxCount> headerBoxes_{};
};

}  // namespace objects
