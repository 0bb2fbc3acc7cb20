/*
 * Provides the level editor's modal record dialogs. SpeciesForm edits one enemy entry and PLMForm
 * one PLM entry. Each finds its index by parsing the clicked box's tag against the population's
 * count, reads and stores through the PopulationAccess callbacks, and raises the level editor
 * again when it closes. Both check every hex box before storing and leave the dialog open with a
 * refusal title when a check fails. Their "Use As Default" boxes read and set the program-wide
 * default species and PLM id. DoorForm1 lists door rows and selects the door under the cursor.
 */
#include "objects/windows/ObjectDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "objects/DoorSelect.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace objects {

namespace {
QLineEdit* HexBox(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  // Four hex digits, the width of every field these dialogs edit.
  e->setMaxLength(4);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]*"), e));
  return e;
}
// Box text as a 16-bit value; an empty box is 0, text that is not hex has no value.
std::optional<uint16_t> BoxValue(const QLineEdit* e) {
  const std::string t = e->text().toStdString();
  if (t.empty()) return uint16_t{0};
  const auto v = shell::ParseHex(t);
  // A parsed value above $FFFF counts as no value rather than being cut down to 16 bits.
  if (!v || *v > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*v);
}
void ToFront(QWidget* w) {
  // With no level editor, closing raises nothing.
  if (!w) return;
  w->raise();
  w->activateWindow();
}
}  // namespace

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

  // There is no index when the population has no count callback or the tag gives none. In that
  // case the title stays plain and Save stays disabled.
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
    // Both sides are compared as signed 16-bit values, so a species of $FFFF matches a default of
    // -1.
    DefaultCheck->setChecked(static_cast<int16_t>(e.Species) == program_.objects.DefaultEnemySpecies);
  }
  cmdSaveEnemy->setEnabled(index_.has_value());
  connect(EnemySpecies, &QLineEdit::textChanged, this, [this] {
    const auto v = BoxValue(EnemySpecies);
    // Follows the species as it is typed: checked only for exactly four digits equal to the
    // default, unchecked otherwise.
    DefaultCheck->setChecked(EnemySpecies->text().size() == 4 && v &&
                             static_cast<int16_t>(*v) == program_.objects.DefaultEnemySpecies);
  });
  connect(DefaultCheck, &QCheckBox::clicked, this, [this](bool on) {
    const auto v = BoxValue(EnemySpecies);
    // Ticking the box with a full four-digit species makes that species the default; unticking
    // changes nothing.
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
  // The record is stored first, then the graphics-set callback runs, then the dialog accepts.
  population_.store(*index_, EnemyEntryFields{*species, *v[0], *v[1], *v[2], *v[3], *v[4]});
  if (saveGfxSet_) saveGfxSet_();
  accept();
}

void SpeciesForm::done(int r) {
  QDialog::done(r);
  ToFront(levelEditor_);
}

PLMForm::PLMForm(app::Program& program, PopulationAccess<PlmEntryFields> population,
                 const QString& plmBoxTag, QWidget* levelEditor, std::function<void(int)> placeMarker)
    : QDialog(levelEditor),
      program_(program),
      population_(std::move(population)),
      placeMarker_(std::move(placeMarker)),
      levelEditor_(levelEditor) {
  setObjectName("PLMForm");
  setModal(true);
  auto* form = new QFormLayout;
  PLMType = HexBox("PLMType", this);
  PLMVariable1 = HexBox("PLMVariable1", this);
  form->addRow("PLM", PLMType);
  form->addRow("Main PLM Variable", PLMVariable1);
  DefaultCheck = new QCheckBox("Use As Default", this);
  DefaultCheck->setObjectName("DefaultCheck");
  SavePLM = new QPushButton("Save", this);
  SavePLM->setObjectName("SavePLM");
  CancelPLM = new QPushButton("Cancel", this);
  CancelPLM->setObjectName("CancelPLM");
  EditPLMScroll = new QPushButton("Edit PLM Scroll Data", this);
  EditPLMScroll->setObjectName("EditPLMScroll");
  form->addRow(EditPLMScroll);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DefaultCheck);
  buttons->addWidget(SavePLM);
  buttons->addWidget(CancelPLM);
  auto* top = new QVBoxLayout(this);
  top->addLayout(form);
  top->addLayout(buttons);

  index_ =
      population_.count ? PopulationIndexFromTag(plmBoxTag.toStdString(), population_.count()) : std::nullopt;
  setWindowTitle(index_ ? QString(" PLM Editor - PLM Index $") + shell::HexPadText(*index_, 2)
                        : QString(" PLM Editor"));
  // Connected before the fill below, so loading the record's type also sets the default box.
  // Unlike in the species form, a partial or non-hex type leaves the box as it was.
  connect(PLMType, &QLineEdit::textChanged, this, [this] {
    const auto v = BoxValue(PLMType);
    if (PLMType->text().size() == 4 && v)
      DefaultCheck->setChecked(static_cast<int16_t>(*v) == program_.objects.DefaultPlmId);
  });
  if (index_) {
    const PlmEntryFields e = population_.get(*index_);
    PLMType->setText(shell::HexPadText(e.Plm, 4));
    PLMVariable1->setText(shell::HexPadText(e.Variable, 4));
  }
  SavePLM->setEnabled(index_.has_value());
  EditPLMScroll->setEnabled(index_.has_value());
  connect(EditPLMScroll, &QPushButton::clicked, this, [this] { EditPLMScroll_Click(); });
  connect(DefaultCheck, &QCheckBox::clicked, this, [this](bool on) {
    const auto v = BoxValue(PLMType);
    // Any hex type, whatever its length, becomes the default PLM id when the box is ticked.
    if (on && v) program_.objects.DefaultPlmId = static_cast<int16_t>(*v);
  });
  connect(SavePLM, &QPushButton::clicked, this, [this] { Save(); });
  connect(CancelPLM, &QPushButton::clicked, this, [this] { reject(); });
}

void PLMForm::Save() {
  if (!index_) return;
  const auto type = BoxValue(PLMType), variable = BoxValue(PLMVariable1);
  // A type below $8000 (the list's $0000 end mark among them) would cut the PLM list short on the next load.
  if (!type || !variable || !IsStorablePlmType(*type)) {
    setWindowTitle(" PLM Editor - Save Cancelled - Invalid PLM");
    return;
  }
  population_.store(*index_, PlmEntryFields{*type, *variable});
  // The marker callback is given the index that was just stored.
  if (placeMarker_) placeMarker_(*index_);
  accept();
}

// The variable is the address of the PLM's change list in the scroll-PLM bank.
void PLMForm::EditPLMScroll_Click() {
  if (!index_) return;
  const auto type = BoxValue(PLMType), variable = BoxValue(PLMVariable1);
  // A variable that is not hex or is below $8000 shows alert 14 and stores nothing.
  if (!variable || *variable < 0x8000) {
    program_.shell.alerts.ShowMessage(14, 1);
    return;
  }
  // Alert 13 comes before the type check, so an invalid type still shows it and is then refused by
  // title.
  program_.shell.alerts.ShowMessage(13, 1);
  if (!type || !IsStorablePlmType(*type)) {
    setWindowTitle(" PLM Editor - Save Cancelled - Invalid PLM");
    return;
  }
  // Stored first, so the list is read at the address in the box; Save then closes the editor.
  population_.store(*index_, PlmEntryFields{*type, *variable});
  if (EditScrollData) EditScrollData(*index_);
  // Save checks and stores the same record again, calls the marker callback and accepts.
  Save();
}

void PLMForm::done(int r) {
  QDialog::done(r);
  ToFront(levelEditor_);
}

DoorForm1::DoorForm1(app::Program& program, std::span<const uint16_t> doorPcs, int cursorBlockIndex,
                     QWidget* levelEditor)
    : QDialog(levelEditor) {
  setObjectName("DoorForm1");
  setWindowTitle(" Door Editor");
  setModal(true);
  DoorList1 = new QListWidget(this);
  DoorList1->setObjectName("DoorList1");
  for (const auto& row : DoorListRows(doorPcs)) DoorList1->addItem(QString::fromStdString(row));
  auto* top = new QVBoxLayout(this);
  top->addWidget(DoorList1);
  const auto& room = program.room;
  // DoorToShow picks the first row from the layer 1 and BTS data at the cursor block, given how
  // many door rows there are.
  DoorList1->setCurrentRow(
      DoorToShow(room.Layer1, room.Bts, cursorBlockIndex, static_cast<int>(doorPcs.size())));
}

int DoorForm1::SelectedDoor() const {
  // -1 when no row is selected.
  return DoorList1->currentRow();
}

}  // namespace objects
