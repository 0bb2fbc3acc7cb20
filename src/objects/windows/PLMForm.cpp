/*
 * Builds and runs the PLM editor. The constructor lays out the controls, lists one row per PLM
 * picture found in the PLM folder, resolves the entry index from the marker's Tag and loads that
 * entry into the type and variable boxes. Any change to the type box goes through ShowType, which
 * reloads the info text, picture, draw offsets and kind frame. ShowType also keeps in kept_ what
 * the kind detection read from the ROM, and SavePLMInstructions later patches the kind's argument
 * over exactly that read. Save stores the entry in the population and re-places its marker, and
 * closing the window brings the level editor to the front.
 */
#include "objects/windows/PLMForm.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "objects/InfoFiles.h"
#include "objects/PlmEditor.h"
#include "objects/windows/DialogHelpers.h"
#include "room/MarkerPictures.h"
#include "room/PlmOffsets.h"
#include "shell/Addresses.h"
#include "shell/ImageWritable.h"
#include "shell/windows/StatusCaption.h"
#include "shell/HexText.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"

namespace objects {

namespace {

// List rows read "$" plus four hex digits, so the right four characters are the type text; for
// example "$1234" gives "1234".
QString Last4(const QString& s) {
  return s.right(4);
}

// Word-wrapped label for the longer kind descriptions, which would otherwise widen their frame.
QLabel* TextLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

}  // namespace

PLMForm::PLMForm(app::Program& program, PopulationAccess<PlmEntryFields> population,
                 const QString& plmBoxTag, QWidget* levelEditor, std::function<void(int)> placeMarker)
    : QDialog(levelEditor),
      program_(program),
      population_(std::move(population)),
      placeMarker_(std::move(placeMarker)),
      levelEditor_(levelEditor) {
  setObjectName("PLMForm");
  setModal(true);
  if (levelEditor) setWindowIcon(levelEditor->windowIcon());
  FollowAlwaysOnTop(this, program_.objects.AlwaysOnTop);
  // The default opener is the desktop's handler. OpenTextFile is a public member, so a caller may
  // replace it after construction, and InfoCommand checks it for null before use.
  OpenTextFile = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  BuildControls();

  index_ =
      population_.count ? PopulationIndexFromTag(plmBoxTag.toStdString(), population_.count()) : std::nullopt;
  // The index is padded to two hex digits, so index 5 gives " PLM Editor - PLM Index $05". This
  // caption is what ShowStatus and a successful info save restore.
  caption_ = index_ ? QString(" PLM Editor - PLM Index $") + shell::HexPadText(*index_, 2) : QString(" PLM Editor");
  setWindowTitle(caption_);

  for (uint16_t type : FolderPictureIds(program_.shell.Located.PlmFolder))
    PLMList->addItem(QStringLiteral("$") + shell::HexPadText(type, 4));
  // A blank last row; PLMList_Click moves the selection off it onto the row above.
  PLMList->addItem(QStringLiteral(" "));

  // Selecting a row sets the type box, and the box's textChanged then calls ShowType. A row click
  // and typing therefore update the window through the same path.
  connect(PLMList, &QListWidget::currentRowChanged, this, [this](int row) { PLMList_Click(row); });
  connect(PLMType, &QLineEdit::textChanged, this, [this] { ShowType(); });
  connect(DefaultCheck, &QCheckBox::clicked, this, [this](bool on) { DefaultCheck_Click(on); });
  for (int k = 0; k < 3; ++k)
    connect(PLMInfoCommand1[static_cast<size_t>(k)], &QPushButton::clicked, this, [this, k] { InfoCommand(k); });
  connect(SavePLMOffset0, &QPushButton::clicked, this, [this] { SaveOffset(); });
  for (QPushButton* b : SavePLMData) connect(b, &QPushButton::clicked, this, [this] { SavePLMInstructions(); });
  connect(EditPLMScroll, &QPushButton::clicked, this, [this] { EditPLMScroll_Click(); });
  connect(EditPLMSave, &QPushButton::clicked, this, [this] { EditPLMSave_Click(); });
  connect(SavePLM, &QPushButton::clicked, this, [this] { Save(); });
  connect(CancelPLM, &QPushButton::clicked, this, [this] { reject(); });

  // Shown before any type is read, so a window with no entry keeps the Standard frame.
  ShowKindFrame(PLMKind::Standard);
  if (index_) {
    const PlmEntryFields e = population_.get(*index_);
    const QString type = shell::HexPadText(e.Plm, 4);
    for (int r = 0; r < PLMList->count(); ++r) {
      // Rows and the entry are compared as four padded digits. Selecting the matching row runs
      // PLMList_Click, which already writes the type into the box.
      if (Last4(PLMList->item(r)->text()) == type) {
        PLMList->setCurrentRow(r);
        break;
      }
    }
    // The type is shown even when no row holds it (a type without a picture).
    if (PLMType->text() == type) {
      // setText emits textChanged only when the text actually differs, so a box that already holds
      // the type is shown by this direct call instead.
      ShowType();
    } else {
      PLMType->setText(type);
    }
    PLMVariable1->setText(shell::HexPadText(e.Variable, 4));
    // ShowType also calls LoadInfo, but it returns early for partial text. This call makes the
    // info text and its buttons follow the list's row in every case.
    LoadInfo();
  } else {
    LoadInfo();
  }
  for (QWidget* w : std::initializer_list<QWidget*>{SavePLM, EditPLMScroll, EditPLMSave}) w->setEnabled(index_.has_value());
}

// Creates the controls and lays them out. Object names carry indexed forms such as "PLMOffset(0)"
// and "SavePLMData(1)", matching the member arrays.
void PLMForm::BuildControls() {
  auto* selector = new QGroupBox("PLM Selector", this);
  PLMList = new QListWidget(selector);
  PLMList->setObjectName("PLMList");
  PLMList->setMinimumWidth(90);
  (new QVBoxLayout(selector))->addWidget(PLMList);

  PLMPreview = new QLabel(this);
  PLMPreview->setObjectName("PLMPreview");
  PLMPreview->setMinimumSize(64, 64);
  PLMPreview->setAlignment(Qt::AlignCenter);
  // The type box is bold and frameless, shown after a dollar sign as the large type readout under
  // the preview.
  PLMType = HexBox("PLMType", this);
  QFont bold = PLMType->font();
  bold.setBold(true);
  PLMType->setFont(bold);
  PLMType->setFrame(false);
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(DollarBox(this, "HexLabel(0)"));
  typeRow->addWidget(PLMType);

  auto* editor = new QGroupBox("PLM Editor", this);
  auto* eg = new QGridLayout(editor);
  PLMInfoLabel0 = new QLabel("Main PLM Variable", editor);
  PLMInfoLabel0->setObjectName("PLMInfoLabel(0)");
  PLMVariable1 = HexBox("PLMVariable1", editor);
  PLMVariable2 = HexBox("PLMVariable2", editor);
  HexLabel1 = DollarBox(editor, "HexLabel(1)");
  eg->addWidget(PLMInfoLabel0, 0, 0, 1, 2);
  eg->addWidget(DollarBox(editor), 1, 0);
  eg->addWidget(PLMVariable1, 1, 1);
  eg->addWidget(HexLabel1, 2, 0);
  eg->addWidget(PLMVariable2, 2, 1);
  // One variable is edited; the second box stays hidden.
  PLMVariable2->setText("0000");
  for (QWidget* w : {static_cast<QWidget*>(PLMVariable2), static_cast<QWidget*>(HexLabel1)}) {
    w->setVisible(false);
    w->setEnabled(false);
  }

  auto* offsets = new QGroupBox("PLM Offset", this);
  auto* og = new QGridLayout(offsets);
  for (int k = 0; k < 2; ++k) {
    PLMOffset[static_cast<size_t>(k)] = HexBox(k == 0 ? "PLMOffset(0)" : "PLMOffset(1)", offsets, 2);
    PLMOffset[static_cast<size_t>(k)]->setText("00");  // a type without a line is drawn at its block
    PLMOffset[static_cast<size_t>(k)]->setMaximumWidth(60);
    og->addWidget(new QLabel(k == 0 ? "X" : "Y", offsets), 0, k * 2);
    og->addWidget(PLMOffset[static_cast<size_t>(k)], 0, k * 2 + 1);
  }
  SavePLMOffset0 = new QPushButton("Save Offset", offsets);
  SavePLMOffset0->setObjectName("SavePLMOffset(0)");
  og->addWidget(SavePLMOffset0, 1, 0, 1, 4);

  // The six kind frames share one place; exactly one is shown.
  auto* kinds = new QGridLayout;
  const char* captions[6] = {"Standard PLM", "Upgrade PLM", "Expansion PLM", "Door PLM", "Scroll PLM",
                             "Save Station PLM"};
  for (int k = 0; k < 6; ++k) {
    auto* f = new QGroupBox(captions[k], this);
    f->setObjectName(QStringLiteral("PLMTypeFrame(%1)").arg(k));
    PLMTypeFrame[static_cast<size_t>(k)] = f;
    // All six frames share grid cell 0,0, so they overlap; ShowKindFrame hides and disables every
    // frame except one.
    kinds->addWidget(f, 0, 0);
  }
  // Records each button in SavePLMData at its index. The door frame takes 0, upgrade takes 1 and
  // expansion takes 2, so all three slots are filled before the constructor connects them to
  // SavePLMInstructions.
  auto saveButton = [this](int index, QWidget* parent) {
    auto* b = new QPushButton("Save PLM Instructions", parent);
    b->setObjectName(QStringLiteral("SavePLMData(%1)").arg(index));
    SavePLMData[static_cast<size_t>(index)] = b;
    return b;
  };
  // Lays out one argument frame as a caption, a dollar sign with a hex box of the given width, an
  // explanation, and the frame's save button. The door hits box is two digits wide and the others
  // are four.
  auto argumentFrame = [&](QGroupBox* f, QLineEdit*& box, const char* name, int digits, QLabel* first,
                           QLabel* second, int saveIndex) {
    auto* g = new QGridLayout(f);
    box = HexBox(name, f, digits);
    g->addWidget(first, 0, 0, 1, 2);
    g->addWidget(DollarBox(f), 1, 0);
    g->addWidget(box, 1, 1);
    g->addWidget(second, 2, 0, 1, 2);
    g->addWidget(saveButton(saveIndex, f), 3, 0, 1, 2);
  };
  (new QVBoxLayout(PLMTypeFrame[0]))->addWidget(TextLabel("Standard PLM not editable No values to change ", PLMTypeFrame[0]));
  // Kept as members because ShowType rewrites both upgrade labels from frames_ for each type.
  PLMUpgradeLabel = new QLabel("Item Bitflag    Suit", PLMTypeFrame[1]);
  PLMUpgradeLabel->setObjectName("PLMUpgradeLabel");
  PLMUpgradeInfoLabel0 = new QLabel("Bitflag Sets $09A2 - $09A4", PLMTypeFrame[1]);
  PLMUpgradeInfoLabel0->setObjectName("PLMUpgradeInfoLabel(0)");
  argumentFrame(PLMTypeFrame[1], PLMUpgFlag, "PLMUpgFlag", 4, PLMUpgradeLabel, PLMUpgradeInfoLabel0, 1);
  argumentFrame(PLMTypeFrame[2], PLMExpValue, "PLMExpValue", 4, new QLabel("Expansion Value", PLMTypeFrame[2]),
                new QLabel("How much each item is worth", PLMTypeFrame[2]), 2);
  argumentFrame(PLMTypeFrame[3], PLMDoorHits, "PLMDoorHits", 2, new QLabel("Door Strength Value", PLMTypeFrame[3]),
                new QLabel("How many hits to open door", PLMTypeFrame[3]), 0);
  {
    auto* v = new QVBoxLayout(PLMTypeFrame[4]);
    v->addWidget(TextLabel("Change Room Scrolls when PLM is touched ", PLMTypeFrame[4]));
    EditPLMScroll = new QPushButton("Edit PLM Scroll Data", PLMTypeFrame[4]);
    EditPLMScroll->setObjectName("EditPLMScroll");
    v->addWidget(EditPLMScroll);
  }
  {
    auto* v = new QVBoxLayout(PLMTypeFrame[5]);
    v->addWidget(TextLabel("Set Samus' spawn point when loading game ", PLMTypeFrame[5]));
    EditPLMSave = new QPushButton("Edit Save Station Data", PLMTypeFrame[5]);
    EditPLMSave->setObjectName("EditPLMSave");
    v->addWidget(EditPLMSave);
  }

  PLMInfoText1 = new QPlainTextEdit(this);
  PLMInfoText1->setObjectName("PLMInfoText1");
  PLMInfoText1->setMinimumHeight(110);
  auto* infoButtons = new QHBoxLayout;
  const char* infoTexts[3] = {"Save PLM Info", "Load PLM Info", "Edit..."};
  for (int k = 0; k < 3; ++k) {
    auto* b = new QPushButton(infoTexts[k], this);
    b->setObjectName(QStringLiteral("PLMInfoCommand1(%1)").arg(k));
    PLMInfoCommand1[static_cast<size_t>(k)] = b;
    infoButtons->addWidget(b);
  }
  PLMInfoCommand1[2]->setToolTip("Edit with the text editor");

  DefaultCheck = new QCheckBox("Use As Default", this);
  DefaultCheck->setObjectName("DefaultCheck");
  SavePLM = new QPushButton("Save", this);
  SavePLM->setObjectName("SavePLM");
  CancelPLM = new QPushButton("Cancel", this);
  CancelPLM->setObjectName("CancelPLM");

  auto* middle = new QVBoxLayout;
  middle->addWidget(PLMPreview, 1);
  middle->addLayout(typeRow);
  middle->addWidget(editor);
  middle->addWidget(offsets);
  auto* right = new QVBoxLayout;
  right->addLayout(kinds);
  right->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(selector);
  top->addLayout(middle);
  top->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DefaultCheck);
  buttons->addStretch(1);
  buttons->addWidget(SavePLM);
  buttons->addWidget(CancelPLM);
  // The top row holds the selector list, then the preview with type, variable and offsets, then
  // the kind frames. The info text, its buttons and the Default/Save/Cancel row sit below.
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(PLMInfoText1);
  all->addLayout(infoButtons);
  all->addLayout(buttons);
  NoDefaultButtons(this);
}

void PLMForm::PLMList_Click(int row) {
  // The row is -1 when the selection is cleared.
  if (row < 0 || row >= PLMList->count()) return;
  // Set before the guard check, so during the guarded reselect below the row above's type still
  // reaches the box while ShowType, seeing listGuard_, skips it. The blank row's text is one
  // character long and shows nothing.
  PLMType->setText(Last4(PLMList->item(row)->text()));
  if (listGuard_) return;
  ScrollDownOneRowWhenLow(PLMList, row);
  // The blank last row chooses the row above; its type goes into the box without being shown.
  if (row == PLMList->count() - 1 && row > 0) {
    listGuard_ = true;
    PLMList->setCurrentRow(row - 1);
    listGuard_ = false;
    ReselectCurrentAfterPress(PLMList);
  }
}

void PLMForm::ShowType() {
  const QString typeText = PLMType->text();
  // Partial entries are ignored: for example, typing "B7" leaves the last complete type on show
  // until the fourth digit arrives.
  if (typeText.size() < 4 || listGuard_) return;
  const auto type = BoxValue(PLMType);
  if (!type) return;
  LoadInfo();

  const std::filesystem::path& folder = program_.shell.Located.PlmFolder;
  room::MarkerPictures pictures;
  const QImage picture = pictures.Picture(folder, *type);
  // The picture is doubled in size with nearest-neighbour scaling, so its pixels stay sharp.
  PLMPreview->setPixmap(QPixmap::fromImage(picture.scaled(picture.size() * 2, Qt::KeepAspectRatio,
                                                          Qt::FastTransformation)));

  // Only a type with a line in the offset list changes the X and Y boxes. Any other type keeps
  // whatever the boxes last held.
  if (const auto offsets = FindPlmOffsetTexts(program_.room.PlmOffsets, typeText.toStdString())) {
    PLMOffset[0]->setText(QString::fromStdString(offsets->X));
    PLMOffset[1]->setText(QString::fromStdString(offsets->Y));
  }

  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  if (rom) {
    // KeepReads records the bytes ShowPLMKind reads from the image, and Take hands that record
    // over as kept_.
    const shell::KeepReads keep(program_.shell.RomPath, program_.shell.RomBase,
                                "the instruction list of PLM type $" + shell::HexPad(*type, 4));
    ShowPLMKind(frames_, *rom, *type);
    const std::shared_ptr<shell::KeptRead> kept = keep.Take();
    // The list is the one the header points at: a list moved and pointed at elsewhere is asked about.
    if (frames_.Found.ListPointerPc >= 0) kept->Follow(kept->RomBase() - 1 + frames_.Found.ListPointerPc, 2);
    kept_ = kept;
  } else {
    kept_.reset();
    frames_.Found = PLMKindFound{};
    frames_.PLMKindTag = std::string(PLMKindTag(PLMKind::Standard));
  }
  // Editing the box back to fewer than four digits leaves framesType_ and the frames at the last
  // complete type. An argument save then patches that type, not the box's text.
  framesType_ = *type;
  PLMUpgFlag->setText(QString::fromStdString(frames_.PLMUpgFlag));
  PLMExpValue->setText(QString::fromStdString(frames_.PLMExpValue));
  PLMDoorHits->setText(QString::fromStdString(frames_.PLMDoorHits));
  PLMUpgradeLabel->setText(QString::fromStdString(frames_.PLMUpgradeLabel));
  PLMUpgradeInfoLabel0->setText(QString::fromStdString(frames_.PLMUpgradeInfoLabel));
  ShowKindFrame(frames_.VisibleFrame());

  // DefaultPlmId is a signed 16-bit value, so the type is cast to the same width before comparing;
  // $8000 compares as -32768.
  DefaultCheck->setChecked(static_cast<int16_t>(*type) == program_.objects.DefaultPlmId);
}

void PLMForm::ShowKindFrame(PLMKind kind) {
  // A kind's numeric value picks the frame at the same position in PLMTypeFrame. That frame is the
  // only one enabled as well as visible.
  for (size_t k = 0; k < PLMTypeFrame.size(); ++k) {
    const bool shown = k == static_cast<size_t>(kind);
    PLMTypeFrame[k]->setEnabled(shown);
    PLMTypeFrame[k]->setVisible(shown);
  }
}

std::filesystem::path PLMForm::InfoPath() const {
  const QListWidgetItem* item = PLMList->currentItem();
  // Only a row of five characters, "$" plus four digits, names a type, so the blank row gives an
  // empty path. A type typed into the box with no matching row has no info file.
  if (!item || item->text().size() != 5) return {};
  const auto type = shell::ParseHex(Last4(item->text()).toStdString());
  if (!type) return {};
  return InfoTextPath(program_.shell.Located.PlmFolder, static_cast<uint16_t>(*type));
}

// The info text follows the list's chosen row. Without one there is no file to read or make.
void PLMForm::LoadInfo() {
  const std::filesystem::path path = InfoPath();
  PLMInfoText1->setPlainText(LoadInfoText(path));
  for (QPushButton* b : PLMInfoCommand1) b->setEnabled(!path.empty());
}

void PLMForm::InfoCommand(int index) {
  const std::filesystem::path path = InfoPath();
  if (path.empty()) return;
  // Command 0 writes the text, 1 reloads it and discards edits, and 2 opens the file in the
  // external editor.
  switch (index) {
    case 0: {
      const InfoTextSave saved = SaveInfoText(path, TypedText(PLMInfoText1));
      if (saved.Unwritable)
        ShowStatus(QStringLiteral("PLM Info Not Saved - ") + UnwritableCharacterText(saved.Unwritable));
      else if (!saved.Saved)
        ShowStatus(QStringLiteral("PLM Info Not Saved"));
      else
        setWindowTitle(caption_);
      break;
    }
    case 1: LoadInfo(); break;
    default:
      // The file is made first if it is missing; after that an opener must be set and must report
      // success.
      if (!EnsureInfoFile(path) || !OpenTextFile || !OpenTextFile(QUrl::fromLocalFile(QString::fromStdString(path.string()))))
        ShowStatus(QStringLiteral("PLM Info Could Not Be Opened"));
      break;
  }
}

void PLMForm::SaveOffset() {
  // Works on a copy, so program_.room.PlmOffsets changes only after the file has been written.
  std::vector<std::string> lines = program_.room.PlmOffsets;
  const auto changed = ReplacePlmOffsetLines(lines, PLMType->text().toStdString(),
                                             PLMOffset[0]->text().toStdString(), PLMOffset[1]->text().toStdString());
  // An empty result means the offset text was refused; a count of zero means the type has no line
  // to replace.
  if (!changed) {
    ShowStatus(QStringLiteral("Offset Not Saved - Invalid Offset"));
    return;
  }
  // A type without a line gets none, and the file stays as it is.
  if (*changed == 0) return;
  if (!room::WritePlmOffsets(program_.shell.Located.PlmFolder, lines)) {
    ShowStatus(QStringLiteral("Offset Not Saved - plm_offset.txt Could Not Be Written"));
    return;
  }
  program_.room.PlmOffsets = std::move(lines);
  // After a save the boxes show two digits, so "3" becomes "03".
  PLMOffset[0]->setText(PLMOffset[0]->text().rightJustified(2, '0'));
  PLMOffset[1]->setText(PLMOffset[1]->text().rightJustified(2, '0'));
}

// The argument of the kind on show, written into the instruction list of the type it was found for.
void PLMForm::SavePLMInstructions() {
  const PLMKind kind = frames_.Found.Kind;
  // Kinds other than Upgrade and Expansion read the door hits box. PLMArgumentFromText and the
  // patch status then decide what that kind accepts.
  const QLineEdit* box = kind == PLMKind::Upgrade ? PLMUpgFlag : kind == PLMKind::Expansion ? PLMExpValue : PLMDoorHits;
  const auto value = PLMArgumentFromText(kind, box->text().toStdString());
  if (!value) {
    ShowStatus(QStringLiteral("PLM Instructions Not Saved - Invalid Value"));
    return;
  }
  PLMPatchStatus status = PLMPatchStatus::WriteFailed;
  std::string refusal;
  // Runs inside SaveOverKeptRead. It opens a write batch that expects the kept read, patches
  // framesType_'s instruction list, and closes the ROM handle before batch.Finish().
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    shell::ImageWriteBatch batch(program_.shell.RomPath);
    batch.Expect(expect);
    auto rom =
        shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase, shell::RomFile::Mode::ReadWrite);
    status =
        rom ? objects::SavePLMInstructions(*rom, framesType_, kind, *value) : PLMPatchStatus::WriteFailed;
    rom.reset();
    if (!batch.Finish()) status = PLMPatchStatus::WriteFailed;
    refusal = status == PLMPatchStatus::WriteFailed && batch.ChangedElsewhere().empty()
                  ? shell::SaveRefusal(batch, program_.shell.RomPath)
                  : std::string{};
    return batch.ChangedElsewhere();
  };
  // A false result means the file no longer holds the bytes kept_ recorded, so nothing is written.
  if (!shell::SaveOverKeptRead(program_.shell.alerts, program_.shell.RomPath, kept_, save)) {
    ShowStatus(
        QStringLiteral("PLM Instructions Not Saved - another program saved them since they were read here"));
    return;
  }
  // A successful write shows no message and leaves the caption as it is.
  if (status == PLMPatchStatus::Written) return;
  QString why;
  switch (status) {
    case PLMPatchStatus::WriteFailed:
      why = " - " + QString::fromStdString(refusal);
      break;
    case PLMPatchStatus::KindChanged:
      why = " - the image no longer holds this kind of PLM";
      break;
    case PLMPatchStatus::TypeRefused:
      why = " - the type is below $8000";
      break;
    case PLMPatchStatus::NoArgument:
      why = " - this kind has no argument";
      break;
    case PLMPatchStatus::Written:
      break;
  }
  shell::ShowRefusalCaption(*this, caption_, "PLM Instructions Not Saved" + why, program_.shell.log);
}

// New PLMs of a grown list take the default: an end mark there would cut the list at the first of them.
// A box of fewer than four digits is read as typed, like every hex box.
void PLMForm::DefaultCheck_Click(bool on) {
  // Unchecking does nothing, and the stored default stays as it was.
  if (!on) return;
  const auto v = BoxValue(PLMType);
  if (!v) {
    // The box is unchecked again, so it never shows a default that was not stored.
    DefaultCheck->setChecked(false);
    Refuse(QStringLiteral("No Default - The Type Box Holds No Hex Number"));
    return;
  }
  if (!IsStorablePlmType(*v)) {
    DefaultCheck->setChecked(false);
    Refuse(QStringLiteral("No Default - ") + InvalidTypeText(*v));
    return;
  }
  // Stored in program_.objects, so the default is shared beyond this window.
  program_.objects.DefaultPlmId = static_cast<int16_t>(*v);
}

// Why a type is no PLM to store: the words the loader stops at, or no header in bank $84's upper half.
QString PLMForm::InvalidTypeText(uint16_t type) {
  const QString t = QStringLiteral("$") + shell::HexPadText(type, 4);
  // Callers use this text only for types that IsStorablePlmType refused. Anything that does not
  // end the list is therefore reported as below $8000; for example $1234 gives "$1234 Is Below
  // $8000".
  if (room::EndsPlmList(type)) return t + QStringLiteral(" Ends The PLM List");
  return t + QStringLiteral(" Is Below $8000");
}

void PLMForm::Save() {
  // A window with no entry has nothing to store; its Save button is disabled as well.
  if (!index_) return;
  const auto type = BoxValue(PLMType), variable = BoxValue(PLMVariable1);
  // A type that ends the PLM list on the next load would lose every PLM after this one.
  if (!type || !variable || !IsStorablePlmType(*type)) {
    Refuse(QStringLiteral("Save Cancelled - Invalid PLM") +
           (type && variable ? QStringLiteral(": ") + InvalidTypeText(*type) : QString()));
    return;
  }
  // The entry is stored, then its marker is re-placed, then accept closes the window, and done
  // brings the level editor forward.
  population_.store(*index_, PlmEntryFields{*type, *variable});
  if (placeMarker_) placeMarker_(*index_);
  accept();
}

// The variable is the address of the PLM's change list in the scroll-PLM bank.
void PLMForm::EditPLMScroll_Click() {
  if (!index_) return;
  const auto type = BoxValue(PLMType), variable = BoxValue(PLMVariable1);
  if (!variable || *variable < 0x8000) {
    program_.shell.alerts.ShowMessage(14, shell::kAlertMaySuppress);
    return;
  }
  // Refused before the scroll editor is announced, as Save would refuse it after.
  if (!type || !IsStorablePlmType(*type)) {
    Refuse(QStringLiteral("Save Cancelled - Invalid PLM") +
           (type ? QStringLiteral(": ") + InvalidTypeText(*type) : QString()));
    return;
  }
  // Shown only after both checks pass, so a refused entry never announces the scroll editor.
  program_.shell.alerts.ShowMessage(13, shell::kAlertMaySuppress);
  // Stored first, so the list is read at the address in the box; Save then closes the editor.
  population_.store(*index_, PlmEntryFields{*type, *variable});
  if (EditScrollData) EditScrollData(*index_);
  // Save checks and stores the same values again, re-places the marker and closes the window.
  Save();
}

// The station is the variable's low byte; the type and variable in the boxes are not stored.
void PLMForm::EditPLMSave_Click() {
  const QString text = PLMVariable1->text();
  // Only the last two characters count, so "0123" gives station $23. Text that does not parse as
  // hex gives station 0.
  const auto low = shell::ParseHex(text.right(2).toStdString());
  program_.shell.ScratchWord = static_cast<int16_t>(low ? (*low & 0xFF) : 0);
  // Hidden while the modal station editor runs, then rejected, so the PLM entry itself is left
  // unchanged.
  hide();
  if (EditSaveStation) EditSaveStation();
  reject();
}

void PLMForm::ShowStatus(const QString& message) {
  shell::ShowStatusCaption(*this, caption_, message, program_.shell.log);
}

// A refused entry: right after the window's name, where a cut title still shows it, and in the log.
void PLMForm::Refuse(const QString& message) {
  // Uses the bare window name instead of caption_, so the refusal follows it closely.
  shell::ShowStatusCaption(*this, QStringLiteral(" PLM Editor"), message, program_.shell.log);
}

void PLMForm::done(int r) {
  // The base class runs first; the level editor is raised for accept and reject alike.
  QDialog::done(r);
  ToFront(levelEditor_);
}

}  // namespace objects
