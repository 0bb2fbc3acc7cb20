/*
 * The modal door editor lists the room's doors and edits the chosen one through model_. After each
 * edit, ShowModel copies the model's field texts, direction button and cap picture back into the
 * widgets. Saved doors from the room working set are shown beside it and can be linked into the
 * edited door. Saving builds a door record from the fields and stores it through StoreDoor,
 * guarded by SaveOverKeptRead, with refusals shown in a message box. Only a successful store
 * closes the dialog, and every close brings the level editor to the front.
 */
#include "objects/windows/DoorForm1.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QValidator>
#include <QVBoxLayout>

#include "objects/DoorSelect.h"
#include "objects/windows/DialogHelpers.h"
#include "room/Doors.h"
#include "room/SavedDoors.h"
#include "shell/DataLocator.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/KeptRead.h"
#include "shell/windows/StatusCaption.h"

namespace objects {

namespace {

// Indexed by field number, these texts serve as both the tooltips and the row labels of both field
// columns.
const char* const kFieldTips[kDoorFieldCount] = {"Room ID",    "Door Bitflag",      "Direction",
                                                 "Door Cap X", "Door Cap Y",        "Screen # X",
                                                 "Screen # Y", "Distance To Spawn", "ASM Pointer"};
// A button's index is its group id, which idClicked passes to ClickDirection.
const char* const kDirectionCaptions[4] = {"Right", "Left", "Down", "Up"};

QLineEdit* DoorBox(const QString& name, int i, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  // Object names take the form "DoorProp1(3)".
  e->setObjectName(QString("%1(%2)").arg(name).arg(i));
  e->setMaxLength(kDoorFieldDigits[static_cast<size_t>(i)]);
  e->setToolTip(kFieldTips[i]);
  e->setValidator(new UpperHexValidator(e));
  return e;
}

// Each byte of the string becomes one character, as Latin-1 maps them.
QString Q(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

DoorForm1::DoorForm1(app::Program& program, int cursorBlockIndex, QWidget* levelEditor)
    : QDialog(levelEditor), program_(program), levelEditor_(levelEditor) {
  setObjectName("DoorForm1");
  setWindowTitle(" Door Editor");
  setModal(true);
  if (levelEditor) setWindowIcon(levelEditor->window()->windowIcon());

  DoorList1 = new QListWidget(this);
  DoorList1->setObjectName("DoorList1");

  auto* doorFrame = new QGroupBox("Door", this);
  auto* fields = new QGridLayout(doorFrame);
  for (int i = 0; i < kDoorFieldCount; ++i) {
    DoorProp1[static_cast<size_t>(i)] = DoorBox("DoorProp1", i, doorFrame);
    fields->addWidget(new QLabel(kFieldTips[i], doorFrame), i, 0);
    fields->addWidget(DoorProp1[static_cast<size_t>(i)], i, 1);
    // textEdited fires only on the user's typing, so the setText calls in ShowModel do not loop
    // back into SetField.
    connect(DoorProp1[static_cast<size_t>(i)], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      model_.SetField(i, text.toStdString());
      ShowModel();
    });
  }
  directionGroup_ = new QButtonGroup(this);
  auto* directions = new QHBoxLayout;
  for (int k = 0; k < 4; ++k) {
    Door1[static_cast<size_t>(k)] = new QRadioButton(kDirectionCaptions[k], doorFrame);
    Door1[static_cast<size_t>(k)]->setObjectName(QString("Door1(%1)").arg(k));
    directionGroup_->addButton(Door1[static_cast<size_t>(k)], k);
    directions->addWidget(Door1[static_cast<size_t>(k)]);
  }
  connect(directionGroup_, &QButtonGroup::idClicked, this, [this](int k) {
    model_.ClickDirection(k);
    ShowModel();
  });
  fields->addLayout(directions, kDoorFieldCount, 0, 1, 2);
  Bubble1 = new QLabel(doorFrame);
  Bubble1->setObjectName("Bubble1");
  Bubble1->setMinimumSize(48, 48);
  Bubble1->setToolTip("Click to toggle the door cap");
  // The filter below makes the picture label clickable.
  Bubble1->installEventFilter(this);
  fields->addWidget(Bubble1, 0, 2, 4, 1);
  cmdSaveDoors = new QPushButton("Save Door Link", doorFrame);
  cmdSaveDoors->setObjectName("cmdSaveDoors");
  fields->addWidget(cmdSaveDoors, kDoorFieldCount + 1, 0, 1, 3);
  connect(cmdSaveDoors, &QPushButton::clicked, this, [this] { cmdSaveDoors_Click(); });

  auto* cloneFrame = new QGroupBox("Saved Doors", this);
  auto* clones = new QGridLayout(cloneFrame);
  CloneDoorList1 = new QListWidget(cloneFrame);
  CloneDoorList1->setObjectName("CloneDoorList1");
  clones->addWidget(CloneDoorList1, 0, 0, 1, 2);
  for (int i = 0; i < kDoorFieldCount; ++i) {
    CloneDoor1[static_cast<size_t>(i)] = DoorBox("CloneDoor1", i, cloneFrame);
    clones->addWidget(new QLabel(kFieldTips[i], cloneFrame), i + 1, 0);
    clones->addWidget(CloneDoor1[static_cast<size_t>(i)], i + 1, 1);
  }
  TransferClone = new QPushButton("Link To Selected Door", cloneFrame);
  TransferClone->setObjectName("TransferClone");
  ClearClones = new QPushButton("Clear Saved Doors", cloneFrame);
  ClearClones->setObjectName("ClearClones");
  clones->addWidget(TransferClone, kDoorFieldCount + 1, 0, 1, 2);
  clones->addWidget(ClearClones, kDoorFieldCount + 2, 0, 1, 2);
  connect(TransferClone, &QPushButton::clicked, this, [this] { TransferClone_Click(); });
  connect(ClearClones, &QPushButton::clicked, this, [this] { ClearClones_Click(); });

  auto* top = new QHBoxLayout(this);
  top->addWidget(DoorList1);
  top->addWidget(doorFrame);
  top->addWidget(cloneFrame);
  NoDefaultButtons(this);

  // Load: the rows, the saved doors (the last one shown), then the door under the cursor.
  const room::RoomWorkingSet& ws = program_.room;
  for (const auto& row : DoorListRows(room::DoorPointers(ws))) DoorList1->addItem(Q(row));
  // SavedDoors[0] is never listed, so list row r shows SavedDoors[r + 1]; hence row + 1 below, and
  // the n < 1 check in RefreshCloneDoor.
  for (size_t k = 1; k < ws.SavedDoors.size(); ++k) CloneDoorList1->addItem(Q(ws.SavedDoors[k].Label));
  if (CloneDoorList1->count() > 0) {
    const QSignalBlocker block(CloneDoorList1);
    CloneDoorList1->setCurrentRow(CloneDoorList1->count() - 1);
    // With rows offset by one, the last row's door is SavedDoors[count].
    RefreshCloneDoor(CloneDoorList1->count());
  }
  connect(CloneDoorList1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) RefreshCloneDoor(row + 1);
  });
  // The count is capped by the records actually held, so a door index past RoomDoors is never
  // offered.
  const int count = std::min<int>(ws.RoomDoorCount, static_cast<int>(ws.RoomDoors.size()));
  const int first = DoorToShow(ws.Layer1, ws.Bts, cursorBlockIndex, count);
  {
    const QSignalBlocker block(DoorList1);
    DoorList1->setCurrentRow(first);
  }
  // An out-of-range first row, such as -1 for a room without doors, is ignored by
  // RefreshCurrentDoor.
  RefreshCurrentDoor(first);
  connect(DoorList1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) RefreshCurrentDoor(row);
  });
  model_.DirectionRule();
  ShowModel();
}

void DoorForm1::RefreshCurrentDoor(int n) {
  const auto& doors = program_.room.RoomDoors;
  // Out-of-range rows leave the model and the boxes as they were.
  if (n < 0 || static_cast<size_t>(n) >= doors.size()) return;
  model_.ShowDoor(doors[static_cast<size_t>(n)]);
  ShowModel();
}

void DoorForm1::RefreshCloneDoor(int n) {
  const auto& saved = program_.room.SavedDoors;
  if (n < 1 || static_cast<size_t>(n) >= saved.size()) return;
  const DoorFieldTexts t = DoorFieldsOf(saved[static_cast<size_t>(n)].Door);
  for (int i = 0; i < kDoorFieldCount; ++i) CloneDoor1[static_cast<size_t>(i)]->setText(Q(t[static_cast<size_t>(i)]));
  // Set once any saved door has filled the boxes; TransferClone_Click refuses until then.
  cloneShown_ = true;
}

void DoorForm1::ShowModel() {
  for (int i = 0; i < kDoorFieldCount; ++i) {
    QLineEdit* box = DoorProp1[static_cast<size_t>(i)];
    const QString text = Q(model_.Field(i));
    // Comparing first leaves a box the user is typing in alone, since setText would also move its
    // cursor to the end.
    if (box->text() != text) box->setText(text);  // setText sends no textEdited
  }
  const int button = model_.Button();
  // With Button() at -1 no direction is marked; an exclusive group cannot uncheck its checked
  // button, so exclusivity is lifted while all are cleared.
  if (button >= 0) {
    Door1[static_cast<size_t>(button)]->setChecked(true);
  } else {
    directionGroup_->setExclusive(false);
    for (QRadioButton* b : Door1) b->setChecked(false);
    directionGroup_->setExclusive(true);
  }
  Bubble1->setProperty("Tag", model_.Bubble() ? "1" : "0");
  const QString picture = Q(model_.Picture());
  // The "picture" property holds the name last loaded, so the file is read again only when the
  // name changes; an empty name clears the pixmap.
  if (Bubble1->property("picture").toString() != picture) {
    Bubble1->setProperty("picture", picture);
    // The name is looked up case-insensitively under <ProgramFolder>/Files/images.
    const auto path = shell::FindCaseInsensitive(program_.shell.ProgramFolder,
                                                 std::filesystem::path("Files") / "images" / model_.Picture());
    Bubble1->setPixmap(picture.isEmpty() ? QPixmap() : QPixmap(QString::fromStdString(path.string())));
  }
}

bool DoorForm1::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release on the picture toggles the cap, and returning true keeps the event
  // from the label.
  if (watched == Bubble1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    model_.ClickBubble();
    ShowModel();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void DoorForm1::TransferClone_Click() {
  // Boxes that never showed a saved door hold nothing to link: copying them would blank the door.
  if (!cloneShown_) return;
  DoorFieldTexts t;
  // The clone boxes are editable, so any text typed into them is linked as it stands.
  for (int i = 0; i < kDoorFieldCount; ++i) t[static_cast<size_t>(i)] = CloneDoor1[static_cast<size_t>(i)]->text().toStdString();
  model_.Link(t);
  ShowModel();
}

void DoorForm1::ClearClones_Click() {
  // The clone boxes keep their last texts and cloneShown_ stays set, so a later link still copies
  // them.
  room::ResetSavedDoors(program_.room);
  const QSignalBlocker block(CloneDoorList1);
  CloneDoorList1->clear();
}

void DoorForm1::cmdSaveDoors_Click() {
  const int n = DoorList1->currentRow();
  const std::optional<room::DoorRecord> door = DoorFromFields(model_.Fields());
  // A refusal is said in a message box as well as the task log: the dialog has no room for it.
  auto refuse = [this](const std::string& text) { shell::ShowRefusalBox(this, windowTitle(), text, program_.shell.log); };
  // Without a chosen row, or with any field that is not hex, nothing is stored.
  if (n < 0 || !door) {
    refuse("Door editor: a field does not hold a hex value; the door was not saved");
    return;
  }
  std::string why;
  // Over the record as the room's load read it; another program's save of it is asked about first.
  DoorStore store = DoorStore::Failed;
  // SaveOverKeptRead calls this with the read it expects. A ChangedElsewhere result hands back the
  // door's label so the question can name the door; any other result returns empty.
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    store = StoreDoor(program_.shell, program_.room, n, *door, &why, expect);
    return store == DoorStore::ChangedElsewhere ? DoorLabel(program_.room, n) : std::string();
  };
  // Cancel: the edit stays in the dialog, unsaved.
  if (!shell::SaveOverKeptRead(program_.shell.alerts, program_.shell.RomPath, program_.room.Kept, save)) return;
  switch (store) {
    // A store to the image or to memory alone both close the dialog.
    case DoorStore::Written:
    case DoorStore::MemoryOnly:
      break;
    case DoorStore::Refused:
    case DoorStore::PastImage: {
      // The fields stay in the dialog, as after a failed write.
      const room::RoomWorkingSet& ws = program_.room;
      const std::string which = "Door editor: door $" + shell::HexPad(n, 2);
      // A door index past the room's count, or one with no recorded PC, has no record position to
      // report.
      if (n >= ws.RoomDoorCount || n >= static_cast<int>(ws.DoorPc.size())) {
        refuse(which + " is not one of the room's doors; nothing was written");
        return;
      }
      // The record's PC is shown as six hex digits.
      const std::string record = " (its record at $" +
                                 shell::HexPad(static_cast<uint32_t>(ws.DoorPc[static_cast<size_t>(n)]), 6) + ")";
      refuse(which + record +
             (store == DoorStore::PastImage ? " lies past the end of the image" : " lies outside bank $83") +
             "; nothing was written");
      return;
    }
    case DoorStore::ChangedElsewhere:  // answered above
    case DoorStore::Failed:
      // The edit stays in the dialog, so the user can try again or close it.
      refuse("Door editor: " + why + "; the door was not saved");
      return;
  }
  // accept runs done, which raises the level editor.
  accept();
}

void DoorForm1::done(int r) {
  // Both accept and reject pass through here, so the level editor comes to the front however the
  // dialog closes.
  QDialog::done(r);
  ToFront(levelEditor_);
}

}  // namespace objects
