#include "objects/windows/PLMForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "objects/windows/DialogHelpers.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace objects {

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
  if (placeMarker_) placeMarker_(*index_);
  accept();
}

void PLMForm::EditPLMScroll_Click() {
  if (!index_) return;
  const auto type = BoxValue(PLMType), variable = BoxValue(PLMVariable1);
  if (!variable || *variable < 0x8000) {
    program_.shell.alerts.ShowMessage(14, 1);
    return;
  }
  program_.shell.alerts.ShowMessage(13, 1);
  if (!type || !IsStorablePlmType(*type)) {
    setWindowTitle(" PLM Editor - Save Cancelled - Invalid PLM");
    return;
  }
  // Stored first, so the list is read at the address in the box; Save then closes the editor.
  population_.store(*index_, PlmEntryFields{*type, *variable});
  if (EditScrollData) EditScrollData(*index_);
  Save();
}

void PLMForm::done(int r) {
  QDialog::done(r);
  ToFront(levelEditor_);
}

}  // namespace objects
