#include "objects/windows/SpeciesForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "objects/windows/DialogHelpers.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace objects {

SpeciesForm::SpeciesForm(app::Program& program, PopulationAccess<EnemyEntryFields> population,
                         const QString& enemyBoxTag, QWidget* levelEditor, std::function<void()> saveGfxSet)
    : QDialog(levelEditor),
      program_(program),
      population_(std::move(population)),
      saveGfxSet_(std::move(saveGfxSet)),
      levelEditor_(levelEditor) {
  setObjectName("SpeciesForm");
  setModal(true);
  auto* form = new QFormLayout;
  EnemySpecies = HexBox("EnemySpecies", this);
  EnemyOrientation = HexBox("EnemyOrientation", this);
  EnemySpecial = HexBox("EnemySpecial", this);
  EnemyGraphics1 = HexBox("EnemyGraphics1", this);
  EnemyGraphics1->setToolTip("0000 or 0004");
  EnemySpeed = HexBox("EnemySpeed", this);
  EnemySpeed2 = HexBox("EnemySpeed2", this);
  form->addRow("Species", EnemySpecies);
  form->addRow("Tilemaps [$0F92, X]", EnemyOrientation);
  form->addRow("Special [$0F86, X]", EnemySpecial);
  form->addRow("Graphics [$0F88, X]", EnemyGraphics1);
  form->addRow("Speed [$0FB4, X]", EnemySpeed);
  form->addRow("Speed 2 [$0FB6, X]", EnemySpeed2);
  DefaultCheck = new QCheckBox("Use As Default", this);
  DefaultCheck->setObjectName("DefaultCheck");
  cmdSaveEnemy = new QPushButton("Save", this);
  cmdSaveEnemy->setObjectName("cmdSaveEnemy");
  cmdCancelEnemy = new QPushButton("Cancel", this);
  cmdCancelEnemy->setObjectName("cmdCancelEnemy");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DefaultCheck);
  buttons->addWidget(cmdSaveEnemy);
  buttons->addWidget(cmdCancelEnemy);
  auto* top = new QVBoxLayout(this);
  top->addLayout(form);
  top->addLayout(buttons);

  index_ = population_.count ? PopulationIndexFromTag(enemyBoxTag.toStdString(), population_.count())
                             : std::nullopt;
  setWindowTitle(index_ ? QString(" Enemy Editor - Enemy Index $") + shell::HexPadText(*index_, 2)
                        : QString(" Enemy Editor"));
  if (index_) {
    const EnemyEntryFields e = population_.get(*index_);
    EnemySpecies->setText(shell::HexPadText(e.Species, 4));
    EnemyOrientation->setText(shell::HexPadText(e.Tilemaps, 4));
    EnemySpecial->setText(shell::HexPadText(e.Special, 4));
    EnemyGraphics1->setText(shell::HexPadText(e.Graphics, 4));
    EnemySpeed->setText(shell::HexPadText(e.Speed, 4));
    EnemySpeed2->setText(shell::HexPadText(e.Speed2, 4));
    DefaultCheck->setChecked(static_cast<int16_t>(e.Species) == program_.objects.DefaultEnemySpecies);
  }
  cmdSaveEnemy->setEnabled(index_.has_value());
  connect(EnemySpecies, &QLineEdit::textChanged, this, [this] {
    const auto v = BoxValue(EnemySpecies);
    DefaultCheck->setChecked(EnemySpecies->text().size() == 4 && v &&
                             static_cast<int16_t>(*v) == program_.objects.DefaultEnemySpecies);
  });
  connect(DefaultCheck, &QCheckBox::clicked, this, [this](bool on) {
    const auto v = BoxValue(EnemySpecies);
    if (on && EnemySpecies->text().size() == 4 && v)
      program_.objects.DefaultEnemySpecies = static_cast<int16_t>(*v);
  });
  connect(cmdSaveEnemy, &QPushButton::clicked, this, [this] { Save(); });
  connect(cmdCancelEnemy, &QPushButton::clicked, this, [this] { reject(); });
}

void SpeciesForm::Save() {
  if (!index_) return;
  const auto species = BoxValue(EnemySpecies);
  const QLineEdit* boxes[] = {EnemyOrientation, EnemySpecial, EnemyGraphics1, EnemySpeed, EnemySpeed2};
  std::optional<uint16_t> v[5];
  for (int i = 0; i < 5; ++i) v[i] = BoxValue(boxes[i]);
  // A species that ends the list ($FFFF) or names none would lose the enemies after it on the next load.
  if (EnemySpecies->text().size() != 4 || !species || !IsStorableSpecies(*species) ||
      !(v[0] && v[1] && v[2] && v[3] && v[4])) {
    setWindowTitle(" Enemy Editor - Save Cancelled - Invalid Species");
    return;
  }
  population_.store(*index_, EnemyEntryFields{*species, *v[0], *v[1], *v[2], *v[3], *v[4]});
  if (saveGfxSet_) saveGfxSet_();
  accept();
}

void SpeciesForm::done(int r) {
  QDialog::done(r);
  ToFront(levelEditor_);
}

}  // namespace objects
