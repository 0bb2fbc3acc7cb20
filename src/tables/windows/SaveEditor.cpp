/*
 * The save station dialog: the constructor lays out the area and station lists, seven four-digit
 * hex boxes (three beside the lists, the four position words in their own group) and the buttons,
 * then selects the handed-over area and, when ScratchWord names one of its stations, that station.
 * Picking an area refills the station list and reads its first station. A successful read sets
 * stationListPc_ and kept_ together, and Save refuses while stationListPc_ is empty. Save packs
 * the boxes into a record and writes it only through SaveRecordOverKeptRead with kept_. The door
 * search and the PLM button only fill boxes; nothing reaches the image before Save.
 */
#include "tables/windows/SaveEditor.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/windows/MainWindow.h"
#include "app/windows/ViewMenusWindows.h"
#include "shell/Addresses.h"
#include "shell/ImageWritable.h"
#include "shell/windows/StatusCaption.h"
#include "shell/Alerts.h"
#include "shell/HeaderFields.h"
#include "shell/HexText.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/windows/HexKeys.h"
#include "tables/SaveStation.h"

namespace tables {

namespace {
constexpr const char* kCaption = " Save Station Editor";
// The alert number shown when FindLoadDoor finds no door; the user may suppress it.
constexpr int kCouldNotFindLoadDoor = 17;
// These indices are shared by SaveRoomData, kLabels and the record's Words, so box i always maps
// to word i; kScreenX also splits the boxes between the two groups.
enum Word { kRoomId, kDoorDdb, kDoorBts, kScreenX, kScreenY, kSamusY, kSamusX };
const std::array<const char*, 7> kLabels = {"Room ID", "Door DDB", "Door BTS", "Screen X",
                                            "Screen Y", "Samus Y",  "Samus X"};

// The box's hex digits up to the first other character, kept to 16 bits; empty gives 0.
uint16_t BoxWord(const QString& text) {
  // Each hex digit shifts the value left by one digit and the mask keeps 16 bits: "12G4" stops at
  // G and gives $0012, while "1FFFF" would end as $FFFF.
  uint32_t v = 0;
  for (QChar c : text) {
    const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    if (d < 0) break;
    v = (v * 16 + static_cast<uint32_t>(d)) & 0xFFFF;
  }
  return static_cast<uint16_t>(v);
}
}  // namespace

SaveEditor::SaveEditor(app::Program& program, const QStringList& areas, int area, QWidget* parent)
    : QDialog(parent), program_(program) {
  setObjectName("SaveEditor");
  setWindowTitle(kCaption);
  auto* outer = new QVBoxLayout(this);
  auto* select = new QGroupBox("Save Station Select", this);
  outer->addWidget(select);
  auto* grid = new QGridLayout(select);
  SaveArea = new QComboBox(select);
  SaveArea->setObjectName("SaveArea");
  SaveIndex = new QComboBox(select);
  SaveIndex->setObjectName("SaveIndex");
  grid->addWidget(SaveArea, 0, 0, 1, 2);
  grid->addWidget(SaveIndex, 0, 2, 1, 2);
  auto* position = new QGroupBox("Load Position", select);
  auto* positionGrid = new QGridLayout(position);
  for (int i = 0; i < 7; ++i) {
    auto* box = new QLineEdit("0000", this);
    box->setObjectName(QStringLiteral("SaveRoomData(%1)").arg(i));
    box->setMaxLength(4);
    shell::FilterHexKeys(box, false, shell::HexEnter::Dropped);
    SaveRoomData[static_cast<size_t>(i)] = box;
    auto* label = new QLabel(kLabels[static_cast<size_t>(i)], this);
    auto* dollar = new QLabel("$", this);
    // Boxes 0-2 go to the select grid on rows 1-3 (row 0 holds the two lists), and boxes 3-6 go to
    // the position group on rows 0-3.
    QGridLayout* g = i < kScreenX ? grid : positionGrid;
    const int row = i < kScreenX ? i + 1 : i - kScreenX;
    g->addWidget(label, row, 0);
    g->addWidget(dollar, row, 1);
    g->addWidget(box, row, 2);
    if (i == kDoorBts) {
      const QString tip = "BTS of the Door Tile which leads to this room. Unused in normal gameplay, as the "
                          "RAM location (7E:078F) is never read.";
      box->setToolTip(tip);
      label->setToolTip(tip);
    }
  }
  SaveDoorSearch = new QPushButton("Find Door DDB ", select);
  SaveDoorSearch->setObjectName("SaveDoorSearch");
  // Row 2 is the Door DDB row, so the search button sits beside the box it fills; the position
  // group takes row 4, below the three boxes.
  grid->addWidget(SaveDoorSearch, kDoorDdb + 1, 3);
  grid->addWidget(position, kScreenX + 1, 0, 1, 4);
  ReadPLMSave = new QPushButton("Use Current Save Station PLM Location", this);
  ReadPLMSave->setObjectName("ReadPLMSave");
  // It is shown only when the constructor selects a handed-over station.
  ReadPLMSave->hide();
  outer->addWidget(ReadPLMSave);
  auto* buttons = new QHBoxLayout;
  outer->addLayout(buttons);
  SaveCancel[0] = new QPushButton("Save", this);
  SaveCancel[1] = new QPushButton("Cancel", this);
  for (int k = 0; k < 2; ++k) {
    SaveCancel[static_cast<size_t>(k)]->setObjectName(QStringLiteral("SaveCancel(%1)").arg(k));
    // Without autoDefault, pressing Enter in a hex box does not trigger Save or Cancel.
    SaveCancel[static_cast<size_t>(k)]->setAutoDefault(false);
    buttons->addWidget(SaveCancel[static_cast<size_t>(k)]);
  }

  // activated fires only on a user pick, not on setCurrentIndex, so the constructor calls the
  // handlers itself.
  connect(SaveArea, qOverload<int>(&QComboBox::activated), this, [this] { SaveArea_Click(); });
  connect(SaveIndex, qOverload<int>(&QComboBox::activated), this, [this] { SaveIndex_Click(); });
  connect(SaveCancel[0], &QPushButton::clicked, this, [this] { Save_Click(); });
  connect(SaveCancel[1], &QPushButton::clicked, this, [this] { reject(); });
  connect(SaveDoorSearch, &QPushButton::clicked, this, [this] { SaveDoorSearch_Click(); });
  connect(ReadPLMSave, &QPushButton::clicked, this, [this] { ReadPLMSave_Click(); });

  // Opening: the current room's area, then the handed-over station when the area has it.
  SaveArea->addItems(areas);
  // An area index outside the list leaves no area selected (-1).
  SaveArea->setCurrentIndex(area >= 0 && area < SaveArea->count() ? area : -1);
  SaveArea_Click();
  // A value outside the station list, such as a negative one, keeps the first station that
  // SaveArea_Click read and leaves the PLM button hidden.
  const int preselected = program_.shell.ScratchWord;
  if (preselected >= 0 && preselected < SaveIndex->count()) {
    SaveIndex->setCurrentIndex(preselected);
    SaveIndex_Click();
    ReadPLMSave->show();
  }
}

void SaveEditor::ShowStatus(const QString& message) {
  shell::ShowStatusCaption(*this, kCaption, message, program_.shell.log);
}

void SaveEditor::SaveArea_Click() {
  const int n = SaveStationCount(SaveArea->currentIndex());
  SaveIndex->clear();
  for (int s = 0; s < n; ++s) SaveIndex->addItem("Save $" + shell::HexPadText(s, 2));
  // This is cleared before the empty check: for an area without stations, Save then refuses even
  // though the boxes still show the earlier station.
  stationListPc_.reset();
  if (n == 0) {
    ShowStatus("This area has no save stations");
    return;
  }
  SaveIndex->setCurrentIndex(0);
  SaveIndex_Click();
}

void SaveEditor::SaveIndex_Click() {
  // This is cleared first so that any failed read below makes Save refuse, instead of writing into
  // the list read earlier.
  stationListPc_.reset();
  const int station = SaveIndex->currentIndex();
  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  if (!rom || station < 0) {
    ShowStatus("The image could not be read");
    return;
  }
  // The label names this station and its area. kept_ takes what keep holds only after the record
  // has been read, so a failed read never replaces kept_.
  const shell::KeepReads keep(program_.shell.RomPath, program_.shell.RomBase,
                              "save station $" + shell::HexPad(station, 2) + " of " +
                                  shell::AreaLabel(SaveArea->currentIndex(), SaveArea->currentText().toStdString()));
  const std::optional<int32_t> list = SaveStationListPc(*rom, SaveArea->currentIndex());
  const std::optional<SaveStationRecord> record = list ? ReadSaveStation(*rom, *list, station) : std::nullopt;
  if (!record) {
    ShowStatus("This image holds no save station list for the area");
    return;
  }
  stationListPc_ = list;
  kept_ = keep.Take();
  for (size_t i = 0; i < SaveRoomData.size(); ++i) SaveRoomData[i]->setText(shell::HexPadText(record->Words[i], 4));
  // Resetting the title clears any status shown there earlier.
  setWindowTitle(kCaption);
}

void SaveEditor::Save_Click() {
  const int station = SaveIndex->currentIndex();
  if (!stationListPc_ || station < 0) {
    shell::ShowRefusalCaption(*this, kCaption, "Not Saved: no save station was read", program_.shell.log);
    return;
  }
  SaveStationRecord record;
  // Each box is read as far as its leading hex digits go, so a partly typed box still gives a
  // word.
  for (size_t i = 0; i < SaveRoomData.size(); ++i) record.Words[i] = BoxWord(SaveRoomData[i]->text());
  std::string why;
  // Over the record as this window read it; another program's save of it is asked about first.
  const auto write = [&](shell::RomFile& rom) { return WriteSaveStation(rom, *stationListPc_, station, record); };
  // A false result means the file changed since the read. A true result with a non-empty why is a
  // refusal for some other reason.
  if (!shell::SaveRecordOverKeptRead(program_.shell.alerts, program_.shell.RomPath, program_.shell.RomBase, kept_,
                                     write, why)) {
    ShowStatus("Not Saved: another program saved it since it was read here");
    return;
  }
  if (!why.empty()) {
    // The title bar may cut a long caption in the middle: a box says it whole then.
    shell::ShowRefusalCaption(*this, kCaption, "Not Saved: " + QString::fromStdString(why), program_.shell.log);
    return;
  }
  // On success the title drops any earlier status.
  setWindowTitle(kCaption);
}

std::optional<uint16_t> SaveEditor::CurrentRoomWord() {
  // When the loaded header is not in bank $8F, this gives nothing, and both callers stop without
  // changing any box.
  const std::optional<uint16_t> word = RoomWordOfHeaderPc(program_.room.LoadedHeaderPc);
  if (!word) ShowStatus("The current room's header is not in bank $8F");
  return word;
}

void SaveEditor::SaveDoorSearch_Click() {
  const std::optional<uint16_t> room = CurrentRoomWord();
  if (!room) return;
  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  if (!rom) {
    ShowStatus("The image could not be read");
    return;
  }
  // The search starts from the door the level editor has selected, in the current room.
  const std::optional<int32_t> door = FindLoadDoor(*rom, program_.canvas.SelectedDoorPc, *room);
  // The image is released before the alert below can wait on the user.
  rom.reset();
  if (!door) {
    program_.shell.alerts.ShowMessage(kCouldNotFindLoadDoor, shell::kAlertMaySuppress);
    return;
  }
  // Shared with the level editor's door pick: a door record's PC offset.
  program_.canvas.SelectedDoorPc = *door;
  // The cast keeps only the low 16 bits of the SNES address, so $838A3C would show as 8A3C.
  SaveRoomData[kDoorDdb]->setText(shell::HexPadText(static_cast<uint16_t>(shell::PcToSnes(static_cast<uint32_t>(*door))), 4));
}

void SaveEditor::ReadPLMSave_Click() {
  // When the room's PLMs give no save station place, every box stays as it was.
  const std::optional<SaveStationPlace> place = SaveStationPlaceFromPlms(program_.room.PlmPopulation);
  if (!place) return;
  const std::optional<uint16_t> room = CurrentRoomWord();
  if (!room) return;
  SaveRoomData[kRoomId]->setText(shell::HexPadText(*room, 4));
  // Door DDB keeps its value; only Door BTS is zeroed along with the room and position words.
  SaveRoomData[kDoorBts]->setText("0000");
  SaveRoomData[kScreenX]->setText(shell::HexPadText(place->ScreenX, 4));
  SaveRoomData[kScreenY]->setText(shell::HexPadText(place->ScreenY, 4));
  SaveRoomData[kSamusY]->setText(shell::HexPadText(place->SamusY, 4));
  SaveRoomData[kSamusX]->setText(shell::HexPadText(place->SamusX, 4));
}

void WireSaveEditor(shell::MainWindow& w) {
  // The area names are copied from RegionCombo1 on each opening. The dialog lives on the stack,
  // and exec blocks until Save's caller or Cancel closes it.
  w.ViewMenus().ShowSaveEditor = [&w] {
    QStringList areas;
    for (int i = 0; i < w.RegionCombo1->count(); ++i) areas << w.RegionCombo1->itemText(i);
    SaveEditor editor(w.program(), areas, w.RegionCombo1->currentIndex(), &w);
    editor.exec();
  };
}

}  // namespace tables
