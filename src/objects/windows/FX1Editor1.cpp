#include "objects/windows/FX1Editor1.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "shell/HexText.h"

namespace objects {

namespace {
QLineEdit* HexBox(const QString& name, int digits, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(digits);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]*"), e));
  return e;
}
QString Q(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

const char* const kLiquidCaptions[8] = {"Small Tide", "Large Tide", "Unused",     "Unused",
                                        "Unused",     "BG Liquid",  "BG Heat FX", "Flowing Left"};
}  // namespace

FX1Editor1::FX1Editor1(app::Program& program, shell::ToolWindowHost& host, QWidget* parent)
    : shell::ToolWindow(host, 3, "FX1Editor1", " FX Editor", parent), program_(program) {
  auto* top = new QVBoxLayout(this);

  auto* doorFrame = new QGroupBox("Door FX Select", this);
  auto* dl = new QGridLayout(doorFrame);
  dl->addWidget(new QLabel("$", doorFrame), 0, 0);
  FXDoorSelect = HexBox("FXDoorSelect", 4, doorFrame);
  FXDoorSelect->setText("0000");
  dl->addWidget(FXDoorSelect, 0, 1);
  FXDoorCombo = new QComboBox(doorFrame);
  FXDoorCombo->setObjectName("FXDoorCombo");
  dl->addWidget(FXDoorCombo, 0, 2);
  top->addWidget(doorFrame);

  auto* typeFrame = new QGroupBox("FX Layer Type", this);
  auto* tl = new QGridLayout(typeFrame);
  tl->addWidget(new QLabel("FX Type", typeFrame), 0, 0);
  FXTypeCombo = new QComboBox(typeFrame);
  FXTypeCombo->setObjectName("FXTypeCombo");
  tl->addWidget(FXTypeCombo, 0, 1);
  tl->addWidget(new QLabel("Palette Blend", typeFrame), 1, 0);
  PalBlendVal = HexBox("PalBlendVal", 2, typeFrame);
  tl->addWidget(PalBlendVal, 1, 1);
  top->addWidget(typeFrame);

  auto* liquidFrame = new QGroupBox("Liquid Options", this);
  auto* ll = new QGridLayout(liquidFrame);
  const char* labels[4] = {"Liquid Height -->", "Target", "Speed", "Delay"};
  for (int i = 0; i < 4; ++i) {
    liquidLabel_[i] = new QLabel(labels[i], liquidFrame);
    liquid_[i] = HexBox(QString("FXLiquidOption(%1)").arg(i), i == 3 ? 2 : 4, liquidFrame);
    ll->addWidget(liquidLabel_[i], i, 0);
    ll->addWidget(liquid_[i], i, 1);
    connect(liquid_[i], &QLineEdit::textChanged, this, [this] { ApplyLiquidRule(); });
  }
  for (int i = 0; i < 8; ++i) {
    LiquidCheck[i] = new QCheckBox(kLiquidCaptions[i], liquidFrame);
    LiquidCheck[i]->setObjectName(QString("LiquidCheck(%1)").arg(i));
    ll->addWidget(LiquidCheck[i], i, 2);
  }
  top->addWidget(liquidFrame);

  auto* blendFrame = new QGroupBox("FX Transparency", this);
  auto* bl = new QVBoxLayout(blendFrame);
  for (int i = 0; i < 2; ++i) {
    FXABCombo[i] = new QComboBox(blendFrame);
    FXABCombo[i]->setObjectName(QString("FXABCombo(%1)").arg(i));
    bl->addWidget(FXABCombo[i]);
  }
  top->addWidget(blendFrame);

  auto* flagsFrame = new QGroupBox("Animated Tiles", this);
  auto* fl = new QGridLayout(flagsFrame);
  for (int i = 0; i < 8; ++i) {
    AnimatedCheck[i] = new QCheckBox(i == 6 ? "Spikes (V)" : i == 7 ? "Spikes (H)" : "Unused", flagsFrame);
    AnimatedCheck[i]->setObjectName(QString("AnimatedCheck(%1)").arg(i));
    fl->addWidget(AnimatedCheck[i], i, 0);
    PaletteCheck[i] = new QCheckBox("Unknown", flagsFrame);
    PaletteCheck[i]->setObjectName(QString("PaletteCheck(%1)").arg(i));
    fl->addWidget(PaletteCheck[i], i, 1);
  }
  fl->addWidget(new QLabel("These options are Area dependent", flagsFrame), 8, 0, 1, 2);
  top->addWidget(flagsFrame);

  connect(FXDoorCombo, &QComboBox::activated, this, [this](int row) { ShowRow(row); });
  ApplyLiquidRule();
}

void FX1Editor1::FillCombo(QComboBox* c, const std::vector<std::string>& rows) {
  c->clear();
  for (const auto& r : rows) c->addItem(Q(r));
}

void FX1Editor1::LoadFX1Types() {
  auto& fx = program_.objects.fx;
  const auto& path = program_.shell.Located.Fx1EntriesPath;
  shell::FileReadStatus status = shell::FileReadStatus::Missing;
  auto types = ReadFx1Types(path, &status);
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
  if (auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase)) {
    objects::ReloadFX1Data(fx, *rom, fxPtr, entryDoorPc);
  } else {
    Fx1Types types = std::move(fx.Types);
    fx = Fx1State{};
    fx.Types = std::move(types);
    fx.StateFxPtr = fxPtr;
    fx.DoorRows = {"$FFFF"};
    fx.FX1Entries = {FX1Entry{.Door = 0xFFFF}};
    fx.SelectedRow = 0;
    fx.CurrentFX1 = fx.FX1Entries[0];
  }
  FXDoorSelect->setText(Q(fx.FXDoorSelect));
  FillCombo(FXDoorCombo, fx.DoorRows);
  FXDoorCombo->setCurrentIndex(fx.SelectedRow);
  RefreshFX1();
}

void FX1Editor1::ReloadFX1Data() {
  if (!hooks_.stateFx) return;
  const auto [ptr, door] = hooks_.stateFx();
  ReloadFX1Data(ptr, door);
}

void FX1Editor1::ShowRow(int row) {
  auto& fx = program_.objects.fx;
  if (row < 0 || row >= static_cast<int>(fx.FX1Entries.size())) return;
  fx.SelectedRow = row;
  fx.CurrentFX1 = fx.FX1Entries[static_cast<size_t>(row)];
  RefreshFX1();
}

void FX1Editor1::ApplyLiquidRule() {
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

void FX1Editor1::DisableFX1(bool noData) {
  const auto& fx = program_.objects.fx;
  setWindowTitle(fx.StateFxPtr == 0 ? " FX Editor - No FX Pointer" : " FX Editor - Invalid FX Pointer");
  if (noData) setWindowTitle(" FX Editor - No FX1 Data");
  FXDoorSelect->setEnabled(noData);
  FXDoorCombo->setEnabled(noData);
  FXTypeCombo->setCurrentIndex(FXTypeCombo->count() ? 0 : -1);
  FXTypeCombo->setEnabled(false);
  PalBlendVal->setText("00");
  PalBlendVal->setEnabled(false);
  liquid_[0]->setText("0000");
  liquid_[1]->setText("0000");
  liquid_[2]->setText("0000");
  ApplyLiquidRule();
  for (auto* e : liquid_) e->setEnabled(false);
  for (auto* c : FXABCombo) {
    c->setCurrentIndex(c->count() ? 0 : -1);
    c->setEnabled(false);
  }
  for (size_t i = 0; i < 8; ++i) {
    for (auto* box : {LiquidCheck[i], PaletteCheck[i], AnimatedCheck[i]}) {
      box->setChecked(false);
      box->setEnabled(false);
    }
  }
}

void FX1Editor1::EnableFX1() {
  setWindowTitle(" FX Editor");
  for (QWidget* w : std::initializer_list<QWidget*>{FXDoorSelect, FXDoorCombo, FXTypeCombo, PalBlendVal,
                                                    liquid_[0], liquid_[1], FXABCombo[0], FXABCombo[1]})
    w->setEnabled(true);
  for (size_t i = 0; i < 8; ++i)
    for (auto* box : {LiquidCheck[i], PaletteCheck[i], AnimatedCheck[i]}) box->setEnabled(true);
}

void FX1Editor1::SetAreaCaptions() {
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
  // Keep the caller's busy flag: a refresh during a room or ROM load must not end that load's guard.
  const bool wasLoading = program_.shell.IsLoadingForm;
  program_.shell.IsLoadingForm = true;
  auto& fx = program_.objects.fx;
  const FX1Entry& e = fx.CurrentFX1;
  if (!fx.FX1Present) {
    DisableFX1(false);
  } else if (e.Door == 0xFFFF) {
    DisableFX1(true);
  } else {
    EnableFX1();
    const int typeRow = FxTypeRow(fx.Types.Types, e.FxType);
    if (FXTypeCombo->count() != static_cast<int>(fx.Types.Types.size()))
      FillCombo(FXTypeCombo, fx.Types.Types);
    FXTypeCombo->setCurrentIndex(typeRow);
    FXABCombo[0]->setCurrentIndex(FxBlendRow(static_cast<size_t>(FXABCombo[0]->count()), e.BlendA));
    FXABCombo[1]->setCurrentIndex(FxBlendRow(static_cast<size_t>(FXABCombo[1]->count()), e.BlendB));
    PalBlendVal->setText(shell::HexPadText(e.PaletteBlend, 2));
    liquid_[0]->setText(shell::HexPadText(e.LiquidBaseY, 4));
    liquid_[1]->setText(shell::HexPadText(e.LiquidTargetY, 4));
    liquid_[2]->setText(shell::HexPadText(e.LiquidSpeed, 4));
    liquid_[3]->setText(shell::HexPadText(e.LiquidDelay, 2));
    ApplyLiquidRule();
    for (size_t i = 0; i < 8; ++i) {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> i);
      LiquidCheck[i]->setChecked(e.LiquidFlags & bit);
      AnimatedCheck[i]->setChecked(e.AnimatedFlags & bit);
      PaletteCheck[i]->setChecked(e.PaletteFxFlags & bit);
    }
    const LevelView v = hooks_.levelView ? hooks_.levelView() : LevelView{};
    program_.objects.liquidBars = PlaceLiquidBars(fx.CurrentFX1BaseY(), v.levelTileSize, v.canvasWidth,
                                                  v.canvasHeight, v.canvasWiderThanWindow, v.hScrollWidth);
    if (hooks_.placeLiquidBars) hooks_.placeLiquidBars(program_.objects.liquidBars);
  }
  if (fx.FX1Present) SetAreaCaptions();
  program_.shell.IsLoadingForm = wasLoading;
}

}  // namespace objects
