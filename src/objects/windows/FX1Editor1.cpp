/*
 * Builds the FX editor tool window and moves the loaded state's FX list between the ROM, the
 * shared program_.objects.fx state and the window's boxes. ReloadFX1Data reads the list into that
 * state, or puts in a single $FFFF placeholder row when no ROM opens. ShowDoorRows and RefreshFX1
 * then draw the rows and the selected entry. RefreshFX1 fills the boxes under LoadingFormGuard, so
 * TakeFocus leaves the focus alone during the fill. Adding, removing and choosing door rows go
 * through helper functions on the shared state, each followed by the same redraw pair. SaveFX
 * packs the boxes back into CurrentFX1, plans the write against the pointer panel's FX box and the
 * image length, refuses or asks, and then writes over the kept read.
 */
#include "objects/windows/FX1Editor1.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <limits>
#include <optional>

#include "platform/companion/Companion.h"
#include "render/SnesColor.h"
#include "room/PointerPanel.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/windows/StatusCaption.h"

namespace objects {

namespace {
// Makes a hex box that holds at most digits characters. Its validator accepts only hex digits or
// nothing, so BoxHex sees hex text or an empty box.
QLineEdit* HexBox(const QString& name, int digits, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(digits);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]*"), e));
  // Typed a-f show as A-F, as in every hex box of the program.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
    const QString upper = text.toUpper();
    // Only lowercase input needs rewriting. The cursor is saved and restored because setText moves
    // it to the end of the text.
    if (upper == text) return;
    const int cursor = e->cursorPosition();
    e->setText(upper);
    e->setCursorPosition(cursor);
  });
  return e;
}
// Converts byte for byte as Latin-1, so each char of the std::string becomes exactly one QChar
// whatever its value.
QString Q(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
// A hex box's value as typed (fewer digits than its width are fine, empty is 0).
uint32_t BoxHex(const QLineEdit* e) {
  return shell::ParseHex(e->text().toStdString()).value_or(0);
}

// While the window fills its controls the heartbeat rests; whatever ends the fill early, the flag goes
// back to what the caller had, so a room or ROM load keeps its own guard and the heartbeat never stays
// stopped.
class LoadingFormGuard {
 public:
  // Stores a reference to the flag, so the guard must not outlive the bool it was given.
  explicit LoadingFormGuard(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~LoadingFormGuard() { flag_ = was_; }
  // Copying is deleted, so no two guards can restore the same flag, each with its own saved value.
  LoadingFormGuard(const LoadingFormGuard&) = delete;
  LoadingFormGuard& operator=(const LoadingFormGuard&) = delete;

 private:
  bool& flag_;
  bool was_;
};

// Captions for LiquidCheck(0..7), in the same index order as the bit arrays that ShowBits and
// BoxBits move.
const char* const kLiquidCaptions[8] = {"Small Tide", "Large Tide", "Unused",     "Unused",
                                        "Unused",     "BG Liquid",  "BG Heat FX", "Flowing Left"};

// Puts box i's checked state into element i as 1 or 0. PackFields hands the array to
// companion::FromBin to rebuild the flag byte.
std::array<uint8_t, 8> BoxBits(const std::array<QCheckBox*, 8>& boxes) {
  std::array<uint8_t, 8> bits{};
  for (size_t i = 0; i < 8; ++i) bits[i] = boxes[i]->isChecked() ? 1 : 0;
  return bits;
}
// Works the opposite way to BoxBits: it splits the byte with companion::ToBin and checks box i
// when element i is nonzero, so boxes and bits keep one order in both directions.
void ShowBits(const std::array<QCheckBox*, 8>& boxes, uint8_t value) {
  const auto bits = companion::ToBin(value);
  for (size_t i = 0; i < 8; ++i) boxes[i]->setChecked(bits[i] != 0);
}
// A QLabel paints the Window role only with autoFillBackground on, which the colour labels set
// when they are made.
void SetBackground(QLabel* label, QColor c) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, c);
  label->setPalette(pal);
}
}  // namespace

FX1Editor1::FX1Editor1(app::Program& program, shell::ToolWindowHost& host, QWidget* parent)
    : shell::ToolWindow(host, 3, "FX1Editor1", " FX Editor", parent), program_(program) {
  auto* top = new QVBoxLayout(this);

  // Takes the focus from a clicked button, outside the visible area.
  FocusTaker = new QRadioButton(this);
  FocusTaker->setObjectName("FocusTaker");
  // A 10x10 box at -100,-100 lies wholly outside the window, so it can hold focus without ever
  // showing.
  FocusTaker->setGeometry(-100, -100, 10, 10);

  auto* doorFrame = new QGroupBox("Door FX Select", this);
  auto* dl = new QGridLayout(doorFrame);
  dl->addWidget(new QLabel("$", doorFrame), 0, 0);
  FXDoorSelect = HexBox("FXDoorSelect", 4, doorFrame);
  // Starts as 0000 rather than empty, a full four-digit door value.
  FXDoorSelect->setText("0000");
  dl->addWidget(FXDoorSelect, 0, 1);
  cmdAddFXDoor = new QPushButton("+ ", doorFrame);
  cmdAddFXDoor->setObjectName("cmdAddFXDoor");
  dl->addWidget(cmdAddFXDoor, 0, 2);
  cmdRemoveFXDoor = new QPushButton("-- ", doorFrame);
  cmdRemoveFXDoor->setObjectName("cmdRemoveFXDoor");
  // Starts disabled. doorControls_ is false at construction, so the UpdateDoorButtons call at the
  // end of the constructor also turns "+" off.
  cmdRemoveFXDoor->setEnabled(false);
  dl->addWidget(cmdRemoveFXDoor, 0, 3);
  FXDoorCombo = new QComboBox(doorFrame);
  FXDoorCombo->setObjectName("FXDoorCombo");
  dl->addWidget(FXDoorCombo, 1, 0, 1, 4);
  top->addWidget(doorFrame);

  auto* typeFrame = new QGroupBox("FX Layer Type", this);
  auto* tl = new QGridLayout(typeFrame);
  tl->addWidget(new QLabel("FX Type", typeFrame), 0, 0);
  FXTypeCombo = new QComboBox(typeFrame);
  FXTypeCombo->setObjectName("FXTypeCombo");
  tl->addWidget(FXTypeCombo, 0, 1, 1, 5);
  tl->addWidget(new QLabel("Palette Blend", typeFrame), 1, 0);
  PalBlendVal = HexBox("PalBlendVal", 2, typeFrame);
  tl->addWidget(PalBlendVal, 1, 1);
  // FX1ColorLabel[0] is reset to black on every preview, and labels 1..3 take the blend's colours.
  // With four labels the grid columns run from 2 to 5, under the type combo's span of columns
  // 1..5.
  for (size_t i = 0; i < FX1ColorLabel.size(); ++i) {
    auto* c = new QLabel(typeFrame);
    c->setObjectName(QString("FX1ColorLabel(%1)").arg(i));
    c->setAutoFillBackground(true);
    c->setFixedSize(16, 16);
    c->setFrameShape(QFrame::Box);
    SetBackground(c, Qt::black);
    FX1ColorLabel[i] = c;
    tl->addWidget(c, 1, static_cast<int>(2 + i));
  }
  top->addWidget(typeFrame);

  // The page buttons, then the two pages.
  auto* optionFrame = new QWidget(this);
  optionFrame->setObjectName("FXOptionFrame");
  auto* ol = new QHBoxLayout(optionFrame);
  ol->setContentsMargins(0, 0, 0, 0);
  auto* pageGroup = new QButtonGroup(this);
  const char* pageNames[2] = {"Liquid", "Tiles / Palette"};
  // The buttons go into a QButtonGroup, which is exclusive by default, with ids 0 and 1. These
  // match pages_' indexes, so ShowPage(k) checks button k and shows page k together.
  for (int k = 0; k < 2; ++k) {
    auto* b = new QToolButton(optionFrame);
    b->setObjectName(QString("FX1Page(%1)").arg(k));
    b->setText(pageNames[k]);
    b->setCheckable(true);
    pageGroup->addButton(b, k);
    ol->addWidget(b);
    FX1Page[static_cast<size_t>(k)] = b;
    connect(b, &QToolButton::clicked, this, [this, k] {
      TakeFocus();
      ShowPage(k);
    });
  }
  ol->addStretch();
  // Page 0 is also the first widget added to pages_, so the button and the page start in step.
  FX1Page[0]->setChecked(true);
  top->addWidget(optionFrame);

  pages_ = new QStackedWidget(this);
  auto* page0 = new QWidget(pages_);
  page0->setObjectName("FXFrameOption(0)");
  auto* p0 = new QVBoxLayout(page0);
  auto* liquidFrame = new QGroupBox("Liquid Options", page0);
  auto* ll = new QGridLayout(liquidFrame);
  const char* labels[4] = {"Liquid Height -->", "Target", "Speed", "Delay"};
  for (int i = 0; i < 4; ++i) {
    liquidLabel_[i] = new QLabel(labels[i], liquidFrame);
    // Height, target and speed take four hex digits and delay (i == 3) takes two, matching the 16-
    // and 8-bit fields that PackFields writes.
    liquid_[i] = HexBox(QString("FXLiquidOption(%1)").arg(i), i == 3 ? 2 : 4, liquidFrame);
    ll->addWidget(liquidLabel_[i], i, 0);
    ll->addWidget(liquid_[i], i, 1);
    // Any change in any liquid box reruns the rule for speed and delay. When the rule clears boxes
    // 2 and 3 it blocks their signals, so the handler does not re-enter through them.
    connect(liquid_[i], &QLineEdit::textChanged, this, [this] { ApplyLiquidRule(); });
  }
  for (int i = 0; i < 8; ++i) {
    LiquidCheck[i] = new QCheckBox(kLiquidCaptions[i], liquidFrame);
    LiquidCheck[i]->setObjectName(QString("LiquidCheck(%1)").arg(i));
    ll->addWidget(LiquidCheck[i], i, 2);
    connect(LiquidCheck[i], &QCheckBox::clicked, this, [this] { TakeFocus(); });
  }
  p0->addWidget(liquidFrame);
  auto* blendFrame = new QGroupBox("FX Transparency", page0);
  auto* bl = new QVBoxLayout(blendFrame);
  for (int i = 0; i < 2; ++i) {
    FXABCombo[i] = new QComboBox(blendFrame);
    FXABCombo[i]->setObjectName(QString("FXABCombo(%1)").arg(i));
    bl->addWidget(FXABCombo[i]);
  }
  p0->addWidget(blendFrame);
  pages_->addWidget(page0);

  auto* page1 = new QWidget(pages_);
  page1->setObjectName("FXFrameOption(1)");
  auto* p1 = new QGridLayout(page1);
  auto* animatedFrame = new QGroupBox("Animated Tiles", page1);
  auto* al = new QVBoxLayout(animatedFrame);
  auto* paletteFrame = new QGroupBox("Palette Options", page1);
  auto* pl = new QVBoxLayout(paletteFrame);
  for (int i = 0; i < 8; ++i) {
    AnimatedCheck[i] = new QCheckBox(i == 6 ? "Spikes (V)" : i == 7 ? "Spikes (H)" : "Unused", animatedFrame);
    AnimatedCheck[i]->setObjectName(QString("AnimatedCheck(%1)").arg(i));
    al->addWidget(AnimatedCheck[i]);
    connect(AnimatedCheck[i], &QCheckBox::clicked, this, [this] { TakeFocus(); });
    PaletteCheck[i] = new QCheckBox("Unknown", paletteFrame);
    PaletteCheck[i]->setObjectName(QString("PaletteCheck(%1)").arg(i));
    pl->addWidget(PaletteCheck[i]);
  }
  p1->addWidget(animatedFrame, 0, 0);
  p1->addWidget(paletteFrame, 0, 1);
  p1->addWidget(new QLabel("These options are Area dependent\r\n", page1), 1, 0, 1, 2);
  pages_->addWidget(page1);
  top->addWidget(pages_);

  auto* buttons = new QHBoxLayout();
  const char* buttonTexts[2] = {"Save FX Data", "Reload FX Data"};
  for (int i = 0; i < 2; ++i) {
    CmdSaveLoadFX[i] = new QPushButton(buttonTexts[i], this);
    CmdSaveLoadFX[i]->setObjectName(QString("CmdSaveLoadFX(%1)").arg(i));
    buttons->addWidget(CmdSaveLoadFX[i]);
  }
  top->addLayout(buttons);

  // activated fires only on the user's choice, not on FillCombo or setCurrentIndex, so redrawing
  // the rows never switches the entry.
  connect(FXDoorCombo, &QComboBox::activated, this, [this](int row) { ShowRow(row); });
  // The door buttons follow every change of the door box, whether typed or set by ReloadFX1Data.
  connect(FXDoorSelect, &QLineEdit::textChanged, this, [this] { UpdateDoorButtons(); });
  connect(cmdAddFXDoor, &QPushButton::clicked, this, [this] {
    TakeFocus();
    AddDoor();
  });
  connect(cmdRemoveFXDoor, &QPushButton::clicked, this, [this] {
    TakeFocus();
    RemoveDoor();
  });
  // The colour preview follows the blend box, whether typed into or filled by RefreshFX1.
  connect(PalBlendVal, &QLineEdit::textChanged, this, [this] { ShowPaletteBlend(); });
  connect(CmdSaveLoadFX[0], &QPushButton::clicked, this, [this] {
    TakeFocus();
    SaveFX();
  });
  connect(CmdSaveLoadFX[1], &QPushButton::clicked, this, [this] {
    TakeFocus();
    // Redraws the boxes from fx.CurrentFX1, so box edits not yet packed by a save are replaced.
    RefreshFX1();
  });
  // Run once so that speed and delay, and both door buttons, start in the state their rules give
  // for the empty boxes and doorControls_ false.
  ApplyLiquidRule();
  UpdateDoorButtons();
}

void FX1Editor1::TakeFocus() {
  // While a fill runs, the focus stays where it is, so filling boxes never moves it.
  if (!program_.shell.IsLoadingForm) FocusTaker->setFocus();
}

void FX1Editor1::ShowPage(int page) {
  pages_->setCurrentIndex(page);
  FX1Page[static_cast<size_t>(page)]->setChecked(true);
}

void FX1Editor1::FillCombo(QComboBox* c, const std::vector<std::string>& rows) {
  // Signals are blocked, so the clear and the first addItem (which makes row 0 current) reach no
  // handler. The combo ends at row 0, or at -1 when rows is empty.
  const QSignalBlocker quiet(c);
  c->clear();
  for (const auto& r : rows) c->addItem(Q(r));
}

void FX1Editor1::LoadFX1Types() {
  auto& fx = program_.objects.fx;
  const auto& path = program_.shell.Located.Fx1EntriesPath;
  shell::FileReadStatus status = shell::FileReadStatus::Missing;
  auto types = ReadFx1Types(path, &status);
  // A failed read empties fx.Types rather than keeping the old names. The log line tells a missing
  // file apart from any other read status.
  if (!types) {
    fx.Types = {};
    program_.shell.log.LogLine(status == shell::FileReadStatus::Missing
                                   ? "FX type names not found: " + path.filename().string()
                                   : shell::FileReadLogLine("FX type names", path, status));
  } else {
    fx.Types = std::move(*types);
  }
  FillCombo(FXTypeCombo, fx.Types.Types);
  FillCombo(FXABCombo[0], fx.Types.BlendA);
  FillCombo(FXABCombo[1], fx.Types.BlendB);
}

void FX1Editor1::ReloadFX1Data(uint16_t fxPtr, uint32_t entryDoorPc) {
  auto& fx = program_.objects.fx;
  // With a readable image, the list is read under KeepReads. Its captured reads become fx.Kept,
  // which SaveFX later writes over.
  if (auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase)) {
    const shell::KeepReads keep(program_.shell.RomPath, program_.shell.RomBase,
                                "the FX list at $83:" + shell::HexPad(fxPtr, 4));
    objects::ReloadFX1Data(fx, *rom, fxPtr, entryDoorPc);
    fx.Kept = keep.Take();
    // The list the state's record points at, as the room's load read the pointer: a list moved and
    // pointed at elsewhere since is asked about, not written where nothing points.
    const room::RoomWorkingSet& ws = program_.room;
    // Only when the list that was read is the one the loaded state's record points at. Follow also
    // records the pointer's two bytes, low byte first; for example fxPtr $9A3C gives {$3C, $9A}.
    if (fx.FX1Present && ws.LoadedHeaderPc >= 0 && fxPtr == ws.CurrentStateData.FxPtr) {
      const uint8_t pointer[2] = {static_cast<uint8_t>(fxPtr), static_cast<uint8_t>(fxPtr >> 8)};
      // The pointer's image offset is the state data's position plus the pointer's place in the
      // record, shifted by RomBase() - 1. SaveFX uses the same shift when it measures the image
      // length.
      fx.Kept->Follow(
          fx.Kept->RomBase() - 1 + int64_t{ws.StateDataPos} + int64_t{room::RoomStateData::kFxPtrAt},
          pointer);
    }
  } else {
    // The type names are moved out and back in, so resetting the whole state keeps what
    // LoadFX1Types read.
    Fx1Types types = std::move(fx.Types);
    fx = Fx1State{};
    fx.Types = std::move(types);
    fx.StateFxPtr = fxPtr;
    fx.DoorRows = {"$FFFF"};
    fx.FX1Entries = {FX1Entry{.Door = 0xFFFF}};
    fx.SelectedRow = 0;
    fx.CurrentFX1 = fx.FX1Entries[0];
  }
  // The door box, the rows and the entry are shown after either branch, so no rows from the
  // previous list stay on screen.
  FXDoorSelect->setText(Q(fx.FXDoorSelect));
  ShowDoorRows();
  RefreshFX1();
}

void FX1Editor1::ReloadFX1Data() {
  // Does nothing until SetHooks has supplied stateFx.
  if (!hooks_.stateFx) return;
  const auto [ptr, door] = hooks_.stateFx();
  ReloadFX1Data(ptr, door);
}

void FX1Editor1::ShowDoorRows() {
  const auto& fx = program_.objects.fx;
  FillCombo(FXDoorCombo, fx.DoorRows);
  // SelectedRow may be -1, which leaves no row shown.
  FXDoorCombo->setCurrentIndex(fx.SelectedRow);
}

void FX1Editor1::ShowRow(int row) {
  // A row that SelectFxRow rejects leaves the boxes as they are.
  if (!SelectFxRow(program_.objects.fx, row)) return;
  RefreshFX1();
}

void FX1Editor1::UpdateDoorButtons() {
  const auto& fx = program_.objects.fx;
  // While doorControls_ is false, both buttons are off whatever the door box or the list hold.
  cmdAddFXDoor->setEnabled(doorControls_ && CanAddFxDoor(FXDoorSelect->text().toStdString()));
  cmdRemoveFXDoor->setEnabled(doorControls_ && CanRemoveFxDoor(fx));
}

void FX1Editor1::AddDoor() {
  auto& fx = program_.objects.fx;
  // Nothing means the state did not change, so there is nothing to redraw.
  if (AddFxDoor(fx, FXDoorSelect->text().toStdString()) == FxAddResult::Nothing) return;
  ShowDoorRows();
  RefreshFX1();
}

void FX1Editor1::RemoveDoor() {
  auto& fx = program_.objects.fx;
  if (!RemoveFxDoor(fx)) return;
  ShowDoorRows();
  RefreshFX1();
}

void FX1Editor1::ApplyLiquidRule() {
  // Speed and delay are usable only when LiquidSpeedDelayEnabled accepts the height and target
  // texts. Otherwise they are reset to zeros of their full width, under signal blockers so that
  // the reset does not call this method again.
  const bool on = LiquidSpeedDelayEnabled(liquid_[0]->text().toStdString(), liquid_[1]->text().toStdString());
  if (!on) {
    const QSignalBlocker b2(liquid_[2]), b3(liquid_[3]);
    liquid_[2]->setText("0000");
    liquid_[3]->setText("00");
  }
  for (int i : {2, 3}) {
    liquid_[i]->setEnabled(on);
    liquidLabel_[i]->setEnabled(on);
  }
}

void FX1Editor1::ShowPaletteBlend() {
  // Label 0 is set to black first. Labels 1..3 keep their last colours when the text is not
  // exactly two digits (for example "5") or the ROM does not open.
  SetBackground(FX1ColorLabel[0], Qt::black);
  if (PalBlendVal->text().size() != 2) return;
  const auto v = static_cast<uint8_t>(BoxHex(PalBlendVal));
  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  if (!rom) return;
  const auto colors = ReadPaletteBlend(*rom, v);
  // Colour i goes to label i + 1, so three colours fill the labels after the black one.
  for (size_t i = 0; i < colors.size(); ++i) {
    // The window colour form keeps red in its low byte.
    const uint32_t c = render::SwapRGB(render::SNEStoPCColor(colors[i]));
    // For example, c = 0x0000FF gives QColor(255, 0, 0).
    SetBackground(FX1ColorLabel[i + 1], QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  }
}

void FX1Editor1::DisableFX1(bool noData) {
  const auto& fx = program_.objects.fx;
  // StateFxPtr 0 gives "No FX Pointer" and any other value gives "Invalid FX Pointer". noData,
  // meaning the list exists but the shown entry is the $FFFF placeholder, replaces either with "No
  // FX1 Data" and keeps the door box, the rows and "+" usable so that a door can be added.
  setWindowTitle(fx.StateFxPtr == 0 ? " FX Editor - No FX Pointer" : " FX Editor - Invalid FX Pointer");
  if (noData) setWindowTitle(" FX Editor - No FX1 Data");
  doorControls_ = noData;
  FXDoorSelect->setEnabled(noData);
  FXDoorCombo->setEnabled(noData);
  UpdateDoorButtons();
  // Row 0 when the list has names and -1 otherwise, so an empty list (no types file) selects
  // nothing.
  FXTypeCombo->setCurrentIndex(FXTypeCombo->count() ? 0 : -1);
  FXTypeCombo->setEnabled(false);
  PalBlendVal->setText("00");
  PalBlendVal->setEnabled(false);
  liquid_[0]->setText("0000");
  liquid_[1]->setText("0000");
  liquid_[2]->setText("0000");
  // Run after height and target are zeroed, so the rule may clear speed and delay. Whatever it
  // enables, the loop that follows disables all four boxes.
  ApplyLiquidRule();
  for (auto* e : liquid_) e->setEnabled(false);
  for (auto* c : FXABCombo) {
    c->setCurrentIndex(c->count() ? 0 : -1);
    c->setEnabled(false);
  }
  for (auto* b : FX1Page) b->setEnabled(false);
  pages_->setEnabled(false);
  for (size_t i = 0; i < 8; ++i) {
    for (auto* box : {LiquidCheck[i], PaletteCheck[i], AnimatedCheck[i]}) box->setChecked(false);
  }
}

void FX1Editor1::EnableFX1() {
  setWindowTitle(" FX Editor");
  doorControls_ = true;
  // Speed and delay are left out: RefreshFX1 calls ApplyLiquidRule after filling the boxes, and
  // that enables them. The check boxes live on pages_, so enabling pages_ covers them.
  for (QWidget* w : std::initializer_list<QWidget*>{FXDoorSelect, FXDoorCombo, FXTypeCombo, PalBlendVal,
                                                    liquid_[0], liquid_[1], FXABCombo[0], FXABCombo[1],
                                                    FX1Page[0], FX1Page[1], pages_})
    w->setEnabled(true);
  UpdateDoorButtons();
}

void FX1Editor1::SetAreaCaptions() {
  // The area comes from the level editor's hook, or -1 without one. The named boxes get their
  // captions, then boxes 0..lastUnused are set to "Unused". For example, area 3 names boxes 3, 4
  // and 5 and resets 0..2, while areas 2 and 5 to 7 reset 0..5. Boxes 6 and 7 keep their spike
  // captions, since no named box or reset goes past 5.
  const int area = hooks_.areaIndex ? hooks_.areaIndex() : -1;
  struct Named {
    int box;
    const char* caption;
  };
  std::vector<Named> named;
  int lastUnused = 0;
  switch (area) {
    case 0:
      named = {{4, "Lava"}, {5, "Ocean"}}, lastUnused = 3;
      break;
    case 1:
      named = {{5, "Plant Mouth"}}, lastUnused = 4;
      break;
    case 3:
      named = {{3, "Monitor"}, {4, "Conveyor (L)"}, {5, "Conveyor (R)"}}, lastUnused = 2;
      break;
    case 4:
      named = {{4, "Sand Fall"}, {5, "Sand Source"}}, lastUnused = 3;
      break;
    case 2:
    case 5:
    case 6:
    case 7:
      lastUnused = 5;
      break;
    default:
      lastUnused = 0;
      break;
  }
  for (const auto& n : named) AnimatedCheck[static_cast<size_t>(n.box)]->setText(n.caption);
  for (int i = 0; i <= lastUnused; ++i) AnimatedCheck[static_cast<size_t>(i)]->setText("Unused");
}

void FX1Editor1::RefreshFX1() {
  const LoadingFormGuard loading(program_.shell.IsLoadingForm);
  auto& fx = program_.objects.fx;
  const FX1Entry& e = fx.CurrentFX1;
  // No list disables everything. The $FFFF placeholder keeps only the door controls. Any other
  // entry fills every box and moves the level editor's liquid bars.
  if (!fx.FX1Present) {
    DisableFX1(false);
    return;
  }
  if (e.Door == 0xFFFF) {
    DisableFX1(true);
  } else {
    EnableFX1();
    const int typeRow = FxTypeRow(fx.Types, e.FxType);
    // The type list is refilled when its count differs from fx.Types, so typeRow indexes the list
    // it was computed from.
    if (FXTypeCombo->count() != static_cast<int>(fx.Types.Types.size())) FillCombo(FXTypeCombo, fx.Types.Types);
    FXTypeCombo->setCurrentIndex(typeRow);
    // The stored bytes are twice the row (PackFields writes row 3 as 6). FxBlendRow turns the byte
    // back into a row, given how many rows the combo has.
    FXABCombo[0]->setCurrentIndex(FxBlendRow(static_cast<size_t>(FXABCombo[0]->count()), e.BlendA));
    FXABCombo[1]->setCurrentIndex(FxBlendRow(static_cast<size_t>(FXABCombo[1]->count()), e.BlendB));
    // Setting this text fires textChanged, which redraws the palette preview for the entry.
    PalBlendVal->setText(shell::HexPadText(e.PaletteBlend, 2));
    liquid_[0]->setText(shell::HexPadText(e.LiquidBaseY, 4));
    liquid_[1]->setText(shell::HexPadText(e.LiquidTargetY, 4));
    liquid_[2]->setText(shell::HexPadText(e.LiquidSpeed, 4));
    liquid_[3]->setText(shell::HexPadText(e.LiquidDelay, 2));
    // The textChanged calls above ran while the boxes were only half updated. This last call
    // judges the final height and target, and zeroes speed and delay again if the rule is off.
    ApplyLiquidRule();
    ShowBits(LiquidCheck, e.LiquidFlags);
    ShowBits(AnimatedCheck, e.AnimatedFlags);
    ShowBits(PaletteCheck, e.PaletteFxFlags);
    // Without the hook, a default LevelView (tile size 16, zero-sized canvas) is used.
    const LevelView v = hooks_.levelView ? hooks_.levelView() : LevelView{};
    program_.objects.liquidBars = PlaceLiquidBars(fx.CurrentFX1BaseY(), v.levelTileSize, v.canvasWidth,
                                                  v.canvasHeight, v.canvasWiderThanWindow, v.hScrollWidth);
    // The bars are stored on program_.objects before the hook moves the pictures, so they are kept
    // even when no hook is set.
    if (hooks_.placeLiquidBars) hooks_.placeLiquidBars(program_.objects.liquidBars);
  }
  // Reached for the placeholder entry and for a real one; only the no-list return above skips the
  // captions.
  SetAreaCaptions();
}

void FX1Editor1::PackFields() {
  auto& fx = program_.objects.fx;
  FX1Entry& e = fx.CurrentFX1;
  // Writes the boxes back into CurrentFX1 only; nothing reaches the ROM here. A type row with no
  // value, or a blend combo at -1, leaves that byte as it was.
  if (auto t = FxTypeOfRow(fx.Types, FXTypeCombo->currentIndex())) e.FxType = *t;
  // The blend bytes are twice the row index; for example, row 5 is stored as 10.
  if (FXABCombo[0]->currentIndex() >= 0) e.BlendA = static_cast<uint8_t>(2 * FXABCombo[0]->currentIndex());
  if (FXABCombo[1]->currentIndex() >= 0) e.BlendB = static_cast<uint8_t>(2 * FXABCombo[1]->currentIndex());
  // The casts cut each value to its field width. The boxes' lengths already keep each value inside
  // that width: four digits for the 16-bit fields, two for the 8-bit ones.
  e.LiquidBaseY = static_cast<uint16_t>(BoxHex(liquid_[0]));
  e.LiquidTargetY = static_cast<uint16_t>(BoxHex(liquid_[1]));
  e.LiquidSpeed = static_cast<uint16_t>(BoxHex(liquid_[2]));
  e.LiquidDelay = static_cast<uint8_t>(BoxHex(liquid_[3]));
  e.PaletteBlend = static_cast<uint8_t>(BoxHex(PalBlendVal));
  e.LiquidFlags = companion::FromBin(BoxBits(LiquidCheck));
  e.AnimatedFlags = companion::FromBin(BoxBits(AnimatedCheck));
  e.PaletteFxFlags = companion::FromBin(BoxBits(PaletteCheck));
}

// The window's name stays before the reason, and the whole text goes to the task log; a title bar too
// narrow for it gets a message box besides.
void FX1Editor1::Refused(const QString& reason) {
  shell::ShowRefusalCaption(*this, QStringLiteral(" FX Editor"), reason, program_.shell.log);
}

void FX1Editor1::SaveFX() {
  auto& fx = program_.objects.fx;
  // Boxes are packed only for a real entry of a present list that has a selected row. This keeps
  // the zeroed, disabled boxes of a placeholder from being written into it.
  if (fx.FX1Present && fx.CurrentFX1.Door != 0xFFFF && fx.SelectedRow >= 0) PackFields();
  // The write goes where the pointer panel's FX box points, which PlanFxWrite checks against the
  // list as it was read.
  const std::string& box = program_.room.PointerPanel.PointerText1[room::kFxBox];
  // An image that cannot be read has no length to measure the list against: refused below, after the
  // reasons that do not depend on the image.
  std::optional<int64_t> imageLength;
  if (auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase))
    imageLength = rom->Length() - (rom->RomBase() - 1);
  // With no image, the int64_t maximum keeps PastImage from firing, so only the reasons that do
  // not depend on the image can refuse here.
  const FxWritePlan plan = PlanFxWrite(fx, box, imageLength.value_or(std::numeric_limits<int64_t>::max()));
  // Each refusal returns before anything is written, and its text goes through Refused.
  switch (plan.Refusal) {
    case FxSaveRefusal::NoPointer:
      return Refused("Save Cancelled - No FX Pointer");
    case FxSaveRefusal::InvalidPointer:
      return Refused("Save Cancelled - Invalid Pointer");
    case FxSaveRefusal::BadBoxPointer:
      return Refused("Save Cancelled - FX / Layer 3 Pointer Is Not In Bank $83");
    case FxSaveRefusal::PastBank:
      return Refused("Save Cancelled - FX List Runs Past Bank $83");
    case FxSaveRefusal::PastImage:
      return Refused("Save Cancelled - FX List Runs Past The End Of The ROM");
    case FxSaveRefusal::None:
      break;
  }
  if (!imageLength) return Refused("Save Cancelled - The ROM Could Not Be Read");
  if (plan.BytesBeyondList > 0) {
    // Nothing records how much room a list has: writing past the list as read may overwrite door
    // records or another state's FX. The user may want that (a list moved to free space), so ask.
    const QString text =
        QString("Saving writes %1 byte(s) at $83:%2 - $83:%3 outside the FX list read from $83:%4.\n"
                "They may hold door records or another room's FX data.")
            .arg(plan.BytesBeyondList)
            .arg(Q(shell::HexPad(plan.Ptr, 4)))
            .arg(Q(shell::HexPad(static_cast<uint16_t>(plan.Ptr + plan.Bytes.size() - 1), 4)))
            .arg(Q(shell::HexPad(fx.ListPtr, 4)));
    QMessageBox ask(QMessageBox::Warning, " FX List Too Large", text, QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    ask.setObjectName(kGrowQuestionName);
    ask.setInformativeText("Save anyway?");
    // Cancel is the default, and any answer but Ok refuses, so pressing Enter or closing the box
    // writes nothing.
    ask.setDefaultButton(QMessageBox::Cancel);
    if (ask.exec() != QMessageBox::Ok) return Refused("Save Cancelled");
  }
  std::string why;
  // Cancel: its notice has said that nothing was written; the edits stay in the editor.
  if (!shell::SaveRecordOverKeptRead(program_.shell.alerts, program_.shell.RomPath, program_.shell.RomBase, fx.Kept,
                                     [&](shell::RomFile& rom) { return WriteFxList(fx, rom, plan); }, why))
    return;
  if (!why.empty()) return Refused("Save Failed - ROM Not Written: " + Q(why));
}

}  // namespace objects
