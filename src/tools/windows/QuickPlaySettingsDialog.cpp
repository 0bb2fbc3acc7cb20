/*
 * Lets the user edit the QuickPlay test-room settings kept in `file_` and save them back. The
 * constructor builds two group boxes whose button rows switch stacked pages, then reads the file
 * into `read_` and shows it. Each bit-set field has a hex box and one checkbox per bit, kept in
 * step both ways: a clicked checkbox rewrites the box's text, and any change of that text re-ticks
 * the checkboxes. Saving builds a copy of `read_` from the boxes, writes it, and closes the dialog
 * only when both steps succeed; otherwise the reason appears under the pages.
 */
#include "tools/windows/QuickPlaySettingsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "shell/HexText.h"
#include "shell/windows/NoDefaultButtons.h"

namespace tools {

namespace {

// Pairs a field index with its row label; fields missing from `kLabels` get no label text.
struct FieldLabel {
  int Field;
  const char* Text;
};
constexpr FieldLabel kLabels[] = {
    {0, "Energy [$09C2]"}, {1, "Max Energy [$09C4]"}, {2, "Missiles [$09C6]"}, {3, "Max Missiles [$09C8]"},
    {4, "Super Missiles [$09CA]"}, {5, "Max Super Missiles [$09CC]"}, {6, "Power Bombs [$09CE]"},
    {7, "Max Power Bombs [$09D0]"}, {8, "Reserve [$09D6]"}, {9, "Max Reserve [$09D4]"},
    {15, "Equipped Items [$09A2]"}, {16, "Collected Items [$09A4]"}, {17, "Equipped Beams [$09A6]"},
    {18, "Collected Beams [$09A8]"},
};

// A linear search over `kLabels`; an unknown field gives the empty string, so its row label is
// blank rather than an error.
const char* LabelOf(int field) {
  for (const FieldLabel& l : kLabels)
    if (l.Field == field) return l.Text;
  return "";
}

// Field indices from `kFieldEquippedItems` to `kFieldCollectedBeams` are shown and parsed as four
// hex digits; all others are decimal.
bool IsHexField(int field) { return field >= kFieldEquippedItems && field <= kFieldCollectedBeams; }

QString Hex4(uint16_t v) { return QString::fromStdString(shell::HexPad(v, 4)); }

// Text that is empty or does not parse gives 0. The validator allows at most four hex digits, so a
// parsed value is at most 0xFFFF, e.g. "1F" gives 0x001F.
uint16_t BoxHex(const QLineEdit* box) {
  bool ok = false;
  const uint v = box->text().toUInt(&ok, 16);
  return ok ? static_cast<uint16_t>(v & 0xFFFF) : 0;
}

// Decimal boxes are wide enough for any stored value ("-32768"), so one is never shown, and saved,
// other than it is.
constexpr int kDecimalChars = 6;

// Hex and decimal boxes get the same width, so the rows line up. The decimal pattern lets through
// values such as "99999" that do not fit in 16 bits; `FromBoxes` refuses those when saving.
QLineEdit* Box(QWidget* parent, const QString& name, bool hex) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMaxLength(hex ? 4 : kDecimalChars);
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-000000")) + 16);
  box->setValidator(new QRegularExpressionValidator(
      QRegularExpression(hex ? QStringLiteral("[0-9A-Fa-f]{0,4}") : QStringLiteral("-?[0-9]{0,5}")), box));
  if (hex) {
    // Only the user's typing emits `textEdited`. The cursor is put back because `setText` would
    // move it to the end.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
      if (t != t.toUpper()) {
        const int pos = box->cursorPosition();
        box->setText(t.toUpper());
        box->setCursorPosition(pos);
      }
    });
  }
  return box;
}

// At least four digits, as the boxes always showed them, and the whole value.
QString Decimal4(int16_t v) {
  // Taking `abs` of the widened int keeps -32768 from overflowing. Examples: -5 gives "-0005",
  // 12345 gives "12345", and -32768 gives "-32768", which is six characters, the same as
  // `kDecimalChars`.
  const QString digits = QStringLiteral("%1").arg(std::abs(int{v}), 4, 10, QChar('0'));
  return v < 0 ? QStringLiteral("-") + digits : digits;
}

// A row of "label  [box]" with a "$" before hex boxes.
void AddFieldRow(QGridLayout* grid, int row, QLineEdit* box, int field) {
  // Hex rows get a "$" in column 1 and every box sits in column 2, so decimal and hex boxes are
  // aligned.
  grid->addWidget(new QLabel(QString::fromLatin1(LabelOf(field))), row, 0);
  if (IsHexField(field)) grid->addWidget(new QLabel(QStringLiteral("$")), row, 1, Qt::AlignRight);
  grid->addWidget(box, row, 2);
}

}  // namespace

QuickPlaySettingsDialog::QuickPlaySettingsDialog(std::filesystem::path file, QWidget* parent)
    : QDialog(parent), file_(std::move(file)) {
  setObjectName(QStringLiteral("QuickPlay1"));
  setWindowTitle(QStringLiteral("QuickPlay Settings"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto* top = new QVBoxLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border: the pages never resize it
  auto* frames = new QHBoxLayout;
  top->addLayout(frames);

  // Left: "Samus / Events", two pages.
  auto* left = new QGroupBox(QStringLiteral("Samus / Events"), this);
  left->setObjectName(QStringLiteral("QuickPlayFrame(0)"));
  auto* leftLayout = new QVBoxLayout(left);
  auto* mainButtons = new QHBoxLayout;
  auto* mainGroup = new QButtonGroup(this);
  const char* mainCaptions[] = {"Samus", "Events"};
  // Each button's id equals the index of its page in `mainFrames_`, because the id is passed
  // straight to `setCurrentIndex`. The pages must therefore be added in the same order as the
  // buttons.
  for (int i = 0; i < 2; ++i) {
    MainPage[i] = new QPushButton(QString::fromLatin1(mainCaptions[i]), left);
    MainPage[i]->setObjectName(QStringLiteral("MainPage(%1)").arg(i));
    MainPage[i]->setCheckable(true);
    mainGroup->addButton(MainPage[i], i);
    mainButtons->addWidget(MainPage[i]);
  }
  leftLayout->addLayout(mainButtons);
  mainFrames_ = new QStackedWidget(left);
  leftLayout->addWidget(mainFrames_);

  auto* samus = new QWidget;
  samus->setObjectName(QStringLiteral("MainFrame(0)"));
  auto* samusGrid = new QGridLayout(samus);
  int row = 0;
  // The Samus page holds fields 0, 1, 8 and 9; the ammo page below holds fields 2 to 7.
  for (int f : {0, 1, 8, 9}) {
    SRMVariable[f] = Box(samus, QStringLiteral("SRMVariable(%1)").arg(f), false);
    AddFieldRow(samusGrid, row++, SRMVariable[f], f);
  }
  SRMVariableCheck[0] = new QCheckBox(QStringLiteral("Invulnerable (No Damage)"), samus);
  SRMVariableCheck[0]->setObjectName(QStringLiteral("SRMVariableCheck(0)"));
  samusGrid->addWidget(SRMVariableCheck[0], row++, 0, 1, 3);
  mainFrames_->addWidget(samus);

  auto* events = new QWidget;
  events->setObjectName(QStringLiteral("MainFrame(1)"));
  auto* eventsLayout = new QVBoxLayout(events);
  eventsLayout->addWidget(new QLabel(QStringLiteral("Choose Event Bits to set when using QuickPlay")));
  auto* eventRow = new QHBoxLayout;
  eventRow->addWidget(new QLabel(QStringLiteral("$")));
  EventValue = Box(events, QStringLiteral("EventValue"), true);
  eventRow->addWidget(EventValue);
  eventRow->addWidget(new QLabel(QStringLiteral("  -->")));
  EventList = new QComboBox(events);
  EventList->setObjectName(QStringLiteral("EventList"));
  eventRow->addWidget(EventList, 1);
  eventsLayout->addLayout(eventRow);
  auto* eventButtons = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("Add Event"), events);
  add->setObjectName(QStringLiteral("EventSetting(0)"));
  auto* remove = new QPushButton(QStringLiteral("Remove Event"), events);
  remove->setObjectName(QStringLiteral("EventSetting(1)"));
  eventButtons->addWidget(add);
  eventButtons->addWidget(remove);
  eventsLayout->addLayout(eventButtons);
  SRMVariableCheck[1] = new QCheckBox(QStringLiteral("Reveal All Area Maps"), events);
  SRMVariableCheck[1]->setObjectName(QStringLiteral("SRMVariableCheck(1)"));
  eventsLayout->addWidget(SRMVariableCheck[1]);
  mainFrames_->addWidget(events);
  frames->addWidget(left);

  // Right: "Equipment", five pages.
  auto* right = new QGroupBox(QStringLiteral("Equipment"), this);
  right->setObjectName(QStringLiteral("Frame1"));
  auto* rightLayout = new QVBoxLayout(right);
  auto* itemButtons = new QHBoxLayout;
  auto* itemGroup = new QButtonGroup(this);
  const char* itemCaptions[] = {"Ammo", "Equipped", "Collected", "Beams", "Got Beams"};
  for (int i = 0; i < 5; ++i) {
    ItemPage[i] = new QPushButton(QString::fromLatin1(itemCaptions[i]), right);
    ItemPage[i]->setObjectName(QStringLiteral("ItemPage(%1)").arg(i));
    ItemPage[i]->setCheckable(true);
    itemGroup->addButton(ItemPage[i], i);
    itemButtons->addWidget(ItemPage[i]);
  }
  rightLayout->addLayout(itemButtons);
  settingsFrames_ = new QStackedWidget(right);
  rightLayout->addWidget(settingsFrames_);

  auto* ammo = new QWidget;
  ammo->setObjectName(QStringLiteral("SettingsFrame(0)"));
  auto* ammoGrid = new QGridLayout(ammo);
  row = 0;
  for (int f = 2; f <= 7; ++f) {
    SRMVariable[f] = Box(ammo, QStringLiteral("SRMVariable(%1)").arg(f), false);
    AddFieldRow(ammoGrid, row++, SRMVariable[f], f);
  }
  settingsFrames_->addWidget(ammo);

  // Pages 1-4: one bit-set field each with its boxes.
  for (int page = 1; page <= 4; ++page) {
    // Page 1 maps to `kFieldEquippedItems`, and each later page to the next field. Example: page 2
    // is the second items field, so `first` = `kItemBits.size()` and its checkboxes fill the
    // second half of `ItemsCheck`. Pages 3 and 4 do the same for `BeamsCheck`. The checkboxes go
    // two per row under the hex row.
    const int field = kFieldEquippedItems + page - 1;
    const bool items = page <= 2;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("SettingsFrame(%1)").arg(page));
    auto* grid = new QGridLayout(w);
    SRMVariable[field] = Box(w, QStringLiteral("SRMVariable(%1)").arg(field), true);
    AddFieldRow(grid, 0, SRMVariable[field], field);
    const size_t count = items ? kItemBits.size() : kBeamBits.size();
    const int first = (page == 2 || page == 4) ? static_cast<int>(count) : 0;
    for (size_t k = 0; k < count; ++k) {
      const EquipmentBit& b = items ? kItemBits[k] : kBeamBits[k];
      auto* box = new QCheckBox(QString::fromLatin1(b.Caption.data(), static_cast<int>(b.Caption.size())), w);
      const int index = first + static_cast<int>(k);
      box->setObjectName(QStringLiteral("%1(%2)").arg(items ? "ItemsCheck" : "BeamsCheck").arg(index));
      (items ? ItemsCheck[static_cast<size_t>(index)] : BeamsCheck[static_cast<size_t>(index)]) = box;
      grid->addWidget(box, 1 + static_cast<int>(k) / 2, static_cast<int>(k) % 2 * 2, 1, 2);
      // clicked comes from the user only; ticking from a value does not come back here.
      connect(box, &QCheckBox::clicked, this, [this, field, bit = b.Bit](bool on) { BoxClicked(field, bit, on); });
    }
    // `textChanged` fires for typing and for `setText` alike, so both the text written by
    // `BoxClicked` and the values set in `ShowSettings` re-tick the checkboxes.
    connect(SRMVariable[field], &QLineEdit::textChanged, this, [this, field] { SyncBoxes(field); });
    settingsFrames_->addWidget(w);
  }
  frames->addWidget(right);

  // Stays hidden until a save is refused or the file cannot be written.
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("SaveProblem"));
  problem_->hide();
  top->addWidget(problem_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* save = new QPushButton(QStringLiteral("Save SRM"), this);
  save->setObjectName(QStringLiteral("SaveSRM"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelSRM"));
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  top->addLayout(buttons);

  // A page button would otherwise be pressed by Enter in any box.
  shell::NoDefaultButtons(this);

  connect(mainGroup, &QButtonGroup::idClicked, mainFrames_, &QStackedWidget::setCurrentIndex);
  connect(itemGroup, &QButtonGroup::idClicked, settingsFrames_, &QStackedWidget::setCurrentIndex);
  connect(add, &QPushButton::clicked, this, [this] { AddEvent(); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveEvent(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveSrm(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // `setChecked` emits no `idClicked`, but both stacks already show page 0, their first added
  // page, so the checked buttons match what is on screen.
  MainPage[0]->setChecked(true);
  ItemPage[0]->setChecked(true);
  // `read_` is kept so that `FromBoxes` can begin from the values read and leave untouched fields
  // exactly as they were.
  read_ = ReadTestRoomSettings(file_);
  ShowSettings(read_);
}

// Events are appended without clearing the list; this is called once, from the constructor, on an
// empty list. Setting the text of each hex box triggers `SyncBoxes` for its checkboxes.
void QuickPlaySettingsDialog::ShowSettings(const TestRoomSettings& s) {
  for (int f = 0; f < kDecimalFieldCount; ++f)
    SRMVariable[f]->setText(Decimal4(s.Fields[f]));
  for (int f = kFieldEquippedItems; f <= kFieldCollectedBeams; ++f)
    SRMVariable[f]->setText(Hex4(static_cast<uint16_t>(s.Fields[f])));
  for (int16_t e : s.Events) EventList->addItem(QStringLiteral("$") + Hex4(static_cast<uint16_t>(e)));
  EventList->setEnabled(EventList->count() > 0);
  if (EventList->count() > 0) EventList->setCurrentIndex(0);
  SRMVariableCheck[0]->setChecked(s.Fields[kFieldInvulnerable] != 0);
  SRMVariableCheck[1]->setChecked(s.Fields[kFieldRevealMaps] != 0);
}

// Checkboxes are ticked only when the text has all four digits. A partial entry such as "1F"
// clears every checkbox, even though `BoxHex` reads it as 0x001F. Example: "0004" ticks the
// checkbox whose bit is 0x0004.
void QuickPlaySettingsDialog::SyncBoxes(int field) {
  const QString text = SRMVariable[field]->text();
  const uint16_t v = BoxHex(SRMVariable[field]);
  const bool items = field <= kFieldCollectedItems;
  const size_t count = items ? kItemBits.size() : kBeamBits.size();
  const size_t first = (field == kFieldCollectedItems || field == kFieldCollectedBeams) ? count : 0;
  for (size_t k = 0; k < count; ++k) {
    QCheckBox* box = items ? ItemsCheck[first + k] : BeamsCheck[first + k];
    const uint16_t bit = items ? kItemBits[k].Bit : kBeamBits[k].Bit;
    box->setChecked(text.size() == 4 && (v & bit) != 0);
  }
}

void QuickPlaySettingsDialog::BoxClicked(int field, uint16_t bit, bool on) {
  // The checkbox's bit is set or cleared in the box's current value, and the result is written
  // back padded. That `setText` fires `textChanged`, so `SyncBoxes` re-ticks every checkbox; a
  // partial "1F" comes back as four digits.
  SRMVariable[field]->setText(Hex4(WithBit(BoxHex(SRMVariable[field]), bit, on)));
}

void QuickPlaySettingsDialog::AddEvent() {
  // Pads on the left and keeps the last four digits: "3" becomes "0003", and an empty box becomes
  // "0000".
  const QString e = (QStringLiteral("0000") + EventValue->text()).right(4).toUpper();
  bool ok = false;
  const int v = static_cast<int>(e.toUInt(&ok, 16));
  // An event the save file has no bit for would never be set.
  if (!ok || !EventHasBit(v)) {
    // A refused event is reported in the window title; the next accepted event restores the plain
    // title.
    setWindowTitle(QStringLiteral("QuickPlay Settings - Event $%1 not added: the save slot has bits for $0000-$%2 only")
                       .arg(e, Hex4(static_cast<uint16_t>(kLastEventWithBit))));
    return;
  }
  setWindowTitle(QStringLiteral("QuickPlay Settings"));
  // Items have the form "$XXXX", so matching the end of the item text finds an event already in
  // the list; adding a duplicate does nothing.
  for (int i = 0; i < EventList->count(); ++i)
    if (EventList->itemText(i).endsWith(e)) return;
  EventList->addItem(QStringLiteral("$") + e);
  EventList->setCurrentIndex(EventList->count() - 1);
  EventList->setEnabled(true);
}

void QuickPlaySettingsDialog::RemoveEvent() {
  const int i = EventList->currentIndex();
  if (i < 0) return;
  EventList->removeItem(i);
  // Selects the item that moved into the removed one's place, or the new last item. An empty list
  // gives index -1 and is disabled.
  EventList->setCurrentIndex(std::min(i, EventList->count() - 1));
  EventList->setEnabled(EventList->count() > 0);
}

std::optional<TestRoomSettings> QuickPlaySettingsDialog::FromBoxes(QString* problem) const {
  TestRoomSettings s = read_;
  for (int f = 0; f < kDecimalFieldCount; ++f) {
    // A box the user did not type in keeps the value read, whatever it is.
    if (!SRMVariable[f]->isModified()) continue;
    const QString text = SRMVariable[f]->text();
    // An empty box or a lone "-" is saved as 0. Anything outside the int16 range, e.g. "99999",
    // stops the save with a message naming the field's label.
    bool ok = text.isEmpty() || text == QStringLiteral("-");
    const int v = ok ? 0 : text.toInt(&ok);
    if (!ok || v < INT16_MIN || v > INT16_MAX) {
      if (problem)
        *problem = QStringLiteral("Not saved: %1 %2 is outside -32768 to 32767")
                       .arg(QString::fromLatin1(LabelOf(f)), text);
      return std::nullopt;
    }
    s.Fields[f] = static_cast<int16_t>(v);
  }
  for (int f = kFieldEquippedItems; f <= kFieldCollectedBeams; ++f)
    s.Fields[f] = static_cast<int16_t>(BoxHex(SRMVariable[f]));
  s.Fields[kFieldInvulnerable] = SRMVariableCheck[0]->isChecked() ? 1 : 0;
  s.Fields[kFieldRevealMaps] = SRMVariableCheck[1]->isChecked() ? 1 : 0;
  s.Events.clear();
  for (int i = 0; i < EventList->count(); ++i)
    s.Events.push_back(static_cast<int16_t>(EventList->itemText(i).right(4).toUInt(nullptr, 16)));
  return s;
}

void QuickPlaySettingsDialog::SaveSrm() {
  QString problem;
  const std::optional<TestRoomSettings> settings = FromBoxes(&problem);
  if (!settings) {
    problem_->setText(problem);
    problem_->show();
    return;
  }
  // When writing fails the dialog stays open with the path shown, so the user can retry or cancel;
  // `accept` is reached only after a successful write.
  if (!WriteTestRoomSettings(file_, *settings)) {
    problem_->setText(QStringLiteral("Not saved: ") + QString::fromStdString(file_.string()) +
                      QStringLiteral(" could not be written"));
    problem_->show();
    return;
  }
  accept();
}

}  // namespace tools
