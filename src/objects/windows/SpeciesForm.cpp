#include "objects/windows/SpeciesForm.h"

#include <QDesktopServices>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

#include "objects/InfoFiles.h"
#include "objects/windows/DialogHelpers.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"

namespace objects {

namespace {

constexpr uint16_t kSpecialBits[6] = {0x4000, 0x8000, 0x0100, 0x0400, 0x0800, 0x1000};
constexpr const char* kSpecialCaptions[6] = {"Respawn",        "Platform",        "Invisible",
                                             "Non-Responsive", "Move Off Screen", "Block Plasma"};
constexpr uint16_t kGraphicBits[2] = {0x0001, 0x0004};
constexpr const char* kGraphicCaptions[2] = {"Disable Movement / Animations", "Extended Tilemap Format"};
constexpr const char* kDropCaptions[kEnemyDropCount] = {"Small Energy", "Large Energy",  "Missile",
                                                        "Nothing",      "Super Missile", "Power Bomb"};

QString Indexed(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

// A hex box with the "$" shown in front of it, under or beside its caption.
QWidget* Labelled(const QString& caption, QLineEdit* box, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new QLabel(caption, w), 1);
  l->addWidget(new QLabel("$", w));
  l->addWidget(box);
  return w;
}

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

// A word as a box shows it: hex, an empty box 0; no value for text that is not hex.
std::optional<uint16_t> WordOf(const QLineEdit* e) { return BoxValue(e); }

QString PointerText(uint16_t p) { return "$" + shell::HexPadText(p, 4); }

QString WriteProblem(SpeciesWrite w, const QString& what, const QString& pointer) {
  switch (w) {
    case SpeciesWrite::Ok:
      return {};
    case SpeciesWrite::BadSpecies:
      return what + " not saved: species " + pointer + " has no header to write";
    case SpeciesWrite::BadPointer:
      return what + " not saved: " + pointer + " is outside bank $B4";
    case SpeciesWrite::Failed:
      return what + " not saved: the image could not be written";
  }
  return {};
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
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  BuildWindow();

  // Window Load. The busy flag is restored, not cleared: the editor may open while something else
  // already holds it.
  const bool wasLoading = program_.shell.IsLoadingForm;
  program_.shell.IsLoadingForm = true;
  formLoading_ = true;
  index_ = population_.count ? PopulationIndexFromTag(enemyBoxTag.toStdString(), population_.count())
                             : std::nullopt;
  caption_ = index_ ? QString(" Enemy Editor - Enemy Index $") + shell::HexPadText(*index_, 2)
                    : QString(" Enemy Editor");
  setWindowTitle(caption_);
  cmdSaveEnemy->setEnabled(index_.has_value());
  FillSpeciesList();
  if (index_) {
    const EnemyEntryFields e = population_.get(*index_);
    const QString id = shell::HexPadText(e.Species, 4);
    for (int r = 0; r < SpeciesList->count(); ++r)
      if (SpeciesList->item(r)->text().right(4) == id) {
        SpeciesList->setCurrentRow(r);
        break;
      }
    // ShowPopulationEntry: a species without a row is loaded here, through the species box.
    EnemySpecies->setText(id);
    EnemyOrientation->setText(shell::HexPadText(e.Tilemaps, 4));
    EnemySpecial->setText(shell::HexPadText(e.Special, 4));
    EnemySpeed->setText(shell::HexPadText(e.Speed, 4));
    EnemyGraphics1->setText(shell::HexPadText(e.Graphics, 4));
    EnemySpeed2->setText(shell::HexPadText(e.Speed2, 4));
  }
  LoadEnemyDrops();
  const std::vector<std::string> rows = WeaponRows(ReadExtendedWeaponList(program_.shell));
  {
    const QSignalBlocker block(EnemyWeaknessType);
    EnemyWeaknessType->clear();
    for (const std::string& r : rows) EnemyWeaknessType->addItem(QString::fromStdString(r));
    EnemyWeaknessType->setCurrentIndex(-1);
  }
  EnemyWeaknessType->setCurrentIndex(0);
  formLoading_ = false;
  program_.shell.IsLoadingForm = wasLoading;
}

void SpeciesForm::BuildWindow() {
  // Three columns, so the window fits a small screen: selector and info, the entry, the species.
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;

  // Enemy Selector.
  auto* selector = new QGroupBox("Enemy Selector", this);
  auto* sel = new QVBoxLayout(selector);
  SpeciesList = new QListWidget(selector);
  SpeciesList->setObjectName("SpeciesList");
  SpeciesPreview = new QLabel(selector);
  SpeciesPreview->setObjectName("SpeciesPreview");
  SpeciesPreview->setMinimumSize(64, 64);
  SpeciesPreview->setAlignment(Qt::AlignCenter);
  EnemySpecies = HexBox("EnemySpecies", selector);
  QFont bold = EnemySpecies->font();
  bold.setBold(true);
  EnemySpecies->setFont(bold);
  DefaultCheck = new QCheckBox("Use As Default", selector);
  DefaultCheck->setObjectName("DefaultCheck");
  cmdSaveEnemy = new QPushButton("Save", selector);
  cmdSaveEnemy->setObjectName("cmdSaveEnemy");
  cmdCancelEnemy = new QPushButton("Cancel", selector);
  cmdCancelEnemy->setObjectName("cmdCancelEnemy");
  sel->addWidget(SpeciesList, 1);
  sel->addWidget(SpeciesPreview);
  sel->addWidget(Labelled("Species", EnemySpecies, selector));
  sel->addWidget(DefaultCheck);
  auto* saveRow = new QHBoxLayout;
  saveRow->addWidget(cmdSaveEnemy);
  saveRow->addWidget(cmdCancelEnemy);
  sel->addLayout(saveRow);
  left->addWidget(selector, 1);

  // Enemy Data: the population entry.
  auto* data = new QGroupBox("Enemy Data", this);
  auto* dl = new QVBoxLayout(data);
  EnemyOrientation = HexBox("EnemyOrientation", data);
  EnemySpecial = HexBox("EnemySpecial", data);
  EnemyGraphics1 = HexBox("EnemyGraphics1", data);
  EnemyGraphics1->setToolTip("0000 or 0004");
  EnemySpeed = HexBox("EnemySpeed", data);
  EnemySpeed2 = HexBox("EnemySpeed2", data);
  dl->addWidget(Labelled("Tilemaps [$0F92, X]", EnemyOrientation, data));
  dl->addWidget(Labelled("Special [$0F86, X]", EnemySpecial, data));
  auto* specialGrid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    SpecialCheck1[i] = new QCheckBox(kSpecialCaptions[i], data);
    SpecialCheck1[i]->setObjectName(Indexed("SpecialCheck1", i));
    specialGrid->addWidget(SpecialCheck1[i], i / 2, i % 2);
  }
  dl->addLayout(specialGrid);
  dl->addWidget(Labelled("Graphics [$0F88, X]", EnemyGraphics1, data));
  for (int i = 0; i < 2; ++i) {
    GraphicCheck1[i] = new QCheckBox(kGraphicCaptions[i], data);
    GraphicCheck1[i]->setObjectName(Indexed("GraphicCheck1", i));
    dl->addWidget(GraphicCheck1[i]);
  }
  dl->addWidget(Labelled("Speed [$0FB4, X]", EnemySpeed, data));
  dl->addWidget(Labelled("Speed 2 [$0FB6, X]", EnemySpeed2, data));
  dl->addStretch(1);

  // Enemy Info.
  auto* info = new QGroupBox("Enemy Info", this);
  auto* il = new QVBoxLayout(info);
  EnemyInfoText1 = new QPlainTextEdit(info);
  EnemyInfoText1->setObjectName("EnemyInfoText1");
  il->addWidget(EnemyInfoText1, 1);
  auto* infoRow = new QHBoxLayout;
  const char* infoCaptions[3] = {"Save Enemy Info", "Load Enemy Info", "..."};
  for (int i = 0; i < 3; ++i) {
    EnemyInfoCommand1[i] = new QPushButton(infoCaptions[i], info);
    EnemyInfoCommand1[i]->setObjectName(Indexed("EnemyInfoCommand1", i));
    infoRow->addWidget(EnemyInfoCommand1[i]);
  }
  EnemyInfoCommand1[2]->setToolTip("Edit with a text editor");
  il->addLayout(infoRow);
  left->addWidget(info, 1);
  top->addLayout(left);
  top->addWidget(data);

  // Enemy Header AI: the species header.
  auto* header = new QGroupBox("Enemy Header AI", this);
  auto* hl = new QVBoxLayout(header);
  for (int i = 0; i < kHeaderBoxCount; ++i) {
    const SpeciesHeaderBox& b = kSpeciesHeaderBoxes[static_cast<size_t>(i)];
    headerBoxes_[static_cast<size_t>(i)] = HexBox(b.name, header, b.bytes * 2);
  }
  HeaderBox(kBoxBossValue)->setToolTip("Used to explore map tiles via $90A83A. Also disables footstep SFX.");
  auto boxWidget = [&](int i, QWidget* parent) {
    return Labelled(kSpeciesHeaderBoxes[static_cast<size_t>(i)].caption, HeaderBox(i), parent);
  };
  auto* general = new QGridLayout;
  const int generalBoxes[] = {2, 3, 4, 5, 6, 7, 8, 18, 29};  // energy ... death, layer priority
  int g = 0;
  for (int i : generalBoxes) {
    general->addWidget(boxWidget(i, header), g / 3, g % 3);
    ++g;
  }
  hl->addLayout(general);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(boxWidget(kBoxNamePointer, header));
  EnemyName2 = new QLineEdit(header);
  EnemyName2->setObjectName("EnemyName2");
  EnemyName2->setReadOnly(true);  // the name is shown, never written
  EnemyName2->setMaxLength(kEnemyNameSize);
  nameRow->addWidget(EnemyName2);
  hl->addLayout(nameRow);

  auto* aiChoice = new QHBoxLayout;
  const char* aiCaptions[2] = {"Main AI Pointers", "Extra AI, X"};
  aiPages_ = new QStackedWidget(header);
  const std::vector<int> aiBoxes[2] = {{10, 13, 26, 15, 25, 21, 14, 17, 16, 9}, {12, 19, 20, 22, 23, 24, 27}};
  for (int p = 0; p < 2; ++p) {
    EnemyAIPage[p] = new QRadioButton(aiCaptions[p], header);
    EnemyAIPage[p]->setObjectName(Indexed("EnemyAIPage", p));
    aiChoice->addWidget(EnemyAIPage[p]);
    EnemyAIFrame[p] = new QGroupBox(aiCaptions[p], aiPages_);
    EnemyAIFrame[p]->setObjectName(Indexed("EnemyAIFrame", p));
    auto* grid = new QGridLayout(EnemyAIFrame[p]);
    int k = 0;
    for (int i : aiBoxes[p]) {
      grid->addWidget(boxWidget(i, EnemyAIFrame[p]), k / 2, k % 2);
      ++k;
    }
    aiPages_->addWidget(EnemyAIFrame[p]);
  }
  EnemyAIPage[0]->setChecked(true);
  EnemyAIFrame[1]->setEnabled(false);
  hl->addLayout(aiChoice);
  hl->addWidget(aiPages_);

  // The lower pages.
  auto* extraChoice = new QHBoxLayout;
  const char* extraCaptions[4] = {"Enemy Graphics", "Enemy Palette", "Enemy Weaknesses", "Enemy Drops"};
  extraPages_ = new QStackedWidget(header);
  for (int p = 0; p < 4; ++p) {
    EnemyExtraPage[p] = new QRadioButton(extraCaptions[p], header);
    EnemyExtraPage[p]->setObjectName(Indexed("EnemyExtraPage", p));
    extraChoice->addWidget(EnemyExtraPage[p]);
    EnemyExtraFrame[p] = new QGroupBox(extraCaptions[p], extraPages_);
    EnemyExtraFrame[p]->setObjectName(Indexed("EnemyExtraFrame", p));
    extraPages_->addWidget(EnemyExtraFrame[p]);
  }
  {
    auto* l = new QVBoxLayout(EnemyExtraFrame[0]);
    l->addWidget(boxWidget(kBoxGfxPointer, EnemyExtraFrame[0]));
    l->addWidget(boxWidget(kBoxGfxSize, EnemyExtraFrame[0]));
    l->addWidget(boxWidget(11, EnemyExtraFrame[0]));  // possessors
    l->addWidget(new QLabel("The graphics preview is not built yet.", EnemyExtraFrame[0]));
  }
  {
    auto* l = new QVBoxLayout(EnemyExtraFrame[1]);
    l->addWidget(boxWidget(kBoxPalette, EnemyExtraFrame[1]));
    HeaderBox(kBoxPalette)->setToolTip("Palette");
    l->addWidget(new QLabel("The palette editor is not built yet.", EnemyExtraFrame[1]));
  }
  {
    auto* l = new QVBoxLayout(EnemyExtraFrame[2]);
    l->addWidget(boxWidget(kBoxWeakness, EnemyExtraFrame[2]));
    HeaderBox(kBoxWeakness)->setToolTip("Vulnerabilities");
    EnemyWeaknessType = new QComboBox(EnemyExtraFrame[2]);
    EnemyWeaknessType->setObjectName("EnemyWeaknessType");
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel("Weapon Type", EnemyExtraFrame[2]));
    typeRow->addWidget(EnemyWeaknessType, 1);
    l->addLayout(typeRow);
    EnemyDamageValue = HexBox("EnemyDamageValue", EnemyExtraFrame[2], 1);
    l->addWidget(Labelled("Damage Multiplier", EnemyDamageValue, EnemyExtraFrame[2]));
    const char* iceCaptions[2] = {"Freeze, Don't Kill", "Kill, Don't Freeze"};
    for (int i = 0; i < 2; ++i) {
      EnemyIceWeak[i] = new QCheckBox(iceCaptions[i], EnemyExtraFrame[2]);
      EnemyIceWeak[i]->setObjectName(Indexed("EnemyIceWeak", i));
      l->addWidget(EnemyIceWeak[i]);
    }
    cmdSaveWeak = new QPushButton("Save Weakness ", EnemyExtraFrame[2]);
    cmdSaveWeak->setObjectName("cmdSaveWeak");
    l->addWidget(cmdSaveWeak);
  }
  {
    auto* l = new QGridLayout(EnemyExtraFrame[3]);
    l->addWidget(boxWidget(kBoxDrops, EnemyExtraFrame[3]), 0, 0, 1, 2);
    HeaderBox(kBoxDrops)->setToolTip("What items are dropped after killing this enemy");
    for (int i = 0; i < kEnemyDropCount; ++i) {
      EnemyDrop1[i] = HexBox(Indexed("EnemyDrop1", i).toLatin1().constData(), EnemyExtraFrame[3], 2);
      l->addWidget(Labelled(kDropCaptions[i], EnemyDrop1[i], EnemyExtraFrame[3]), 1 + i / 2, i % 2);
    }
    cmdSaveDrops = new QPushButton("Save Drops", EnemyExtraFrame[3]);
    cmdSaveDrops->setObjectName("cmdSaveDrops");
    l->addWidget(cmdSaveDrops, 4, 0, 1, 2);
  }
  EnemyExtraPage[0]->setChecked(true);
  for (int p = 1; p < 4; ++p) EnemyExtraFrame[p]->setEnabled(false);
  hl->addLayout(extraChoice);
  hl->addWidget(extraPages_);
  right->addWidget(header);

  auto* dna = new QHBoxLayout;
  cmdSaveDNA = new QPushButton("Save DNA", this);
  cmdSaveDNA->setObjectName("cmdSaveDNA");
  cmdLoadDNA = new QPushButton("Load DNA", this);
  cmdLoadDNA->setObjectName("cmdLoadDNA");
  cmdCopyDNA = new QPushButton("Copy", this);
  cmdCopyDNA->setObjectName("cmdCopyDNA");
  cmdPasteDNA = new QPushButton("Paste", this);
  cmdPasteDNA->setObjectName("cmdPasteDNA");
  for (QPushButton* b : {cmdSaveDNA, cmdLoadDNA, cmdCopyDNA, cmdPasteDNA}) dna->addWidget(b);
  right->addLayout(dna);
  right->addStretch(1);
  top->addLayout(right);

  // Outside the visible area: the buttons hand it the keyboard so no box keeps a half-typed edit focus.
  FocusTaker = new QRadioButton(this);
  FocusTaker->setObjectName("FocusTaker");
  FocusTaker->setGeometry(-100, -100, 10, 10);
  setMinimumSize(6870 / 15, 7845 / 15);

  // Enter in a box must never press a button: every save here writes the image.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);

  connect(SpeciesList, &QListWidget::currentRowChanged, this, [this] { SpeciesList_Click(); });
  connect(SpeciesList, &QListWidget::itemPressed, this, [this] { SpeciesList_Click(); });
  connect(EnemySpecies, &QLineEdit::textChanged, this, [this] { EnemySpecies_Change(); });
  connect(DefaultCheck, &QCheckBox::clicked, this, [this] { DefaultCheck_Click(); });
  connect(EnemySpecial, &QLineEdit::textChanged, this, [this] { EnemySpecial_Change(); });
  connect(EnemyGraphics1, &QLineEdit::textChanged, this, [this] { EnemyGraphics1_Change(); });
  for (int i = 0; i < 6; ++i)
    connect(SpecialCheck1[i], &QCheckBox::clicked, this, [this, i] { SpecialCheck1_Click(i); });
  for (int i = 0; i < 2; ++i) {
    connect(GraphicCheck1[i], &QCheckBox::clicked, this, [this, i] { GraphicCheck1_Click(i); });
    connect(EnemyIceWeak[i], &QCheckBox::clicked, this, [this, i] { EnemyIceWeak_Click(i); });
  }
  for (int i = 0; i < 3; ++i)
    connect(EnemyInfoCommand1[i], &QPushButton::clicked, this, [this, i] { EnemyInfoCommand1_Click(i); });
  for (int p = 0; p < 4; ++p)
    connect(EnemyExtraPage[p], &QRadioButton::clicked, this, [this, p] { EnemyExtraPage_Click(p); });
  for (int p = 0; p < 2; ++p)
    connect(EnemyAIPage[p], &QRadioButton::clicked, this, [this, p] { EnemyAIPage_Click(p); });
  connect(HeaderBox(kBoxDrops), &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() == 4) LoadEnemyDrops();
  });
  connect(HeaderBox(kBoxWeakness), &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() == 4) EnemyWeaknessType_Click();
  });
  connect(EnemyWeaknessType, &QComboBox::currentIndexChanged, this, [this] { EnemyWeaknessType_Click(); });
  connect(cmdSaveDrops, &QPushButton::clicked, this, [this] {
    TakeFocus();
    const QString problem = SaveEnemyDrops();
    Report(problem.isEmpty() ? QString("Drops saved") : problem);
  });
  connect(cmdSaveWeak, &QPushButton::clicked, this, [this] {
    TakeFocus();
    const QString problem = SaveWeakness();
    Report(problem.isEmpty() ? QString("Weakness saved") : problem);
  });
  connect(cmdCopyDNA, &QPushButton::clicked, this, [this] { CopyDNA(); });
  connect(cmdPasteDNA, &QPushButton::clicked, this, [this] { PasteDNA(); });
  connect(cmdLoadDNA, &QPushButton::clicked, this, [this] { LoadDNA(); });
  connect(cmdSaveDNA, &QPushButton::clicked, this, [this] { SaveDNA(); });
  connect(cmdSaveEnemy, &QPushButton::clicked, this, [this] { Save(); });
  connect(cmdCancelEnemy, &QPushButton::clicked, this, [this] { reject(); });
}

void SpeciesForm::FillSpeciesList() {
  const QSignalBlocker block(SpeciesList);
  SpeciesList->clear();
  for (uint16_t id : FolderPictureIds(program_.shell.Located.EnemiesFolder))
    SpeciesList->addItem("$" + shell::HexPadText(id, 4));
  SpeciesList->addItem(" ");
  SpeciesList->setCurrentRow(-1);
}

void SpeciesForm::SpeciesList_Click() {
  const int row = SpeciesList->currentRow();
  if (row < 0) return;
  bool blankRow = row == SpeciesList->count() - 1;
  if (blankRow) {
    // The blank last row stands for no species: the one above it is chosen instead.
    if (row == 0) return;
    speciesPickSuppressed_ = true;
    SpeciesList->setCurrentRow(row - 1);
    speciesPickSuppressed_ = false;
  }
  if (speciesPickSuppressed_) return;
  SpeciesList->scrollToItem(SpeciesList->currentItem());
  const QString id = SpeciesList->currentItem()->text().right(4);
  if (blankRow && EnemySpecies->text() == id) {
    // The box already holds that id, so setting it would not load it.
    EnemySpecies_Change();
    return;
  }
  EnemySpecies->setText(id);
}

void SpeciesForm::EnemySpecies_Change() {
  if (EnemySpecies->text().size() < 4) return;
  speciesIdText_ = EnemySpecies->text();
  if (speciesPickSuppressed_) return;
  speciesLoading_ = true;
  LoadSpeciesHeader(speciesIdText_);
  // The species palette is loaded here once the palette page exists.
  EnemyInfoCommand1_Click(1);
  speciesLoading_ = false;
  const auto id = PointerBoxValue(Text(EnemySpecies));
  DefaultCheck->setChecked(id && static_cast<int16_t>(*id) == program_.objects.DefaultEnemySpecies);
}

void SpeciesForm::LoadSpeciesHeader(const QString& idText) {
  const auto id = PointerBoxValue(idText.toStdString());
  const std::filesystem::path picture =
      id ? FolderPicturePath(program_.shell.Located.EnemiesFolder, *id) : std::filesystem::path{};
  QPixmap pix;
  if (!picture.empty()) {
    const shell::FileBytes f = shell::ReadFileBounded(picture, shell::kPictureFileMaxBytes);
    QImage img;
    if (f.ok() && img.loadFromData(reinterpret_cast<const uchar*>(f.bytes.data()), static_cast<int>(f.bytes.size())))
      pix = QPixmap::fromImage(img);
  }
  SpeciesPreview->setPixmap(pix);

  const auto header = id ? ReadSpeciesHeader(program_.shell, *id) : std::nullopt;
  SpeciesHeaderTexts texts;
  QString name;
  if (header) {
    texts = SpeciesHeaderToTexts(*header);
    const uint16_t namePointer = static_cast<uint16_t>((*header)[62] | ((*header)[63] << 8));
    if (const auto n = ReadEnemyName(program_.shell, namePointer)) {
      name = QString::fromLatin1(n->data(), static_cast<qsizetype>(n->size()));
      for (QChar& c : name)
        if (c.unicode() < 0x20) c = QChar(' ');
    }
    Report({});
  } else if (!program_.shell.RomPath.empty()) {
    Report("Species $" + idText + " has no header in bank $A0");
  }
  headerLoading_ = true;
  for (int i = 0; i < kHeaderBoxCount; ++i) HeaderBox(i)->setText(QString::fromStdString(texts[static_cast<size_t>(i)]));
  EnemyName2->setText(name);
  headerLoading_ = false;
  LoadEnemyDrops();
}

void SpeciesForm::LoadEnemyDrops() {
  const auto pointer = PointerBoxValue(Text(HeaderBox(kBoxDrops)));
  const auto drops = pointer ? ReadEnemyDrops(program_.shell, *pointer) : std::nullopt;
  for (int i = 0; i < kEnemyDropCount; ++i)
    EnemyDrop1[i]->setText(drops ? shell::HexPadText((*drops)[static_cast<size_t>(i)], 2) : QString());
}

QString SpeciesForm::SaveSpeciesHeader() {
  const auto id = PointerBoxValue(speciesIdText_.toStdString());
  if (!id || !IsEditableSpecies(*id))
    return "Header not saved: species $" + speciesIdText_ + " has no header to write";
  SpeciesHeaderTexts texts;
  for (int i = 0; i < kHeaderBoxCount; ++i) texts[static_cast<size_t>(i)] = Text(HeaderBox(i));
  return WriteProblem(WriteSpeciesHeader(program_.shell, *id, SpeciesHeaderFromTexts(texts)), "Header",
                      "$" + speciesIdText_);
}

QString SpeciesForm::SaveEnemyDrops() {
  const QString text = HeaderBox(kBoxDrops)->text();
  const auto pointer = PointerBoxValue(text.toStdString());
  if (!pointer) return "Drops not saved: the drops pointer needs four digits";
  std::array<uint8_t, kEnemyDropCount> drops{};
  for (int i = 0; i < kEnemyDropCount; ++i) {
    const auto v = BoxValue(EnemyDrop1[i]);
    if (!v) return "Drops not saved: a drop box is not hexadecimal";
    drops[static_cast<size_t>(i)] = static_cast<uint8_t>(*v);
  }
  return WriteProblem(WriteEnemyDrops(program_.shell, *pointer, drops), "Drops", "drops pointer " + PointerText(*pointer));
}

QString SpeciesForm::SaveWeakness() {
  const int row = EnemyWeaknessType->currentIndex();
  const auto pointer = PointerBoxValue(Text(HeaderBox(kBoxWeakness)));
  if (row < 0) return "Weakness not saved: no weapon chosen";
  if (!pointer) return "Weakness not saved: the weakness pointer needs four digits";
  const auto multiplier = BoxValue(EnemyDamageValue);
  if (!multiplier) return "Weakness not saved: the multiplier is not hexadecimal";
  const Weakness w{static_cast<uint8_t>(*multiplier), EnemyIceWeak[1]->isChecked(), EnemyIceWeak[0]->isChecked()};
  return WriteProblem(WriteWeaknessByte(program_.shell, *pointer, row, WeaponRowCount(), EncodeWeakness(w)),
                      "Weakness", "the weakness table at " + PointerText(*pointer));
}

void SpeciesForm::EnemyWeaknessType_Click() {
  const int row = EnemyWeaknessType->currentIndex();
  if (row < 0) return;
  const auto pointer = PointerBoxValue(Text(HeaderBox(kBoxWeakness)));
  const auto b = pointer ? ReadWeaknessByte(program_.shell, *pointer, row, WeaponRowCount()) : std::nullopt;
  if (!b) {
    EnemyDamageValue->clear();
    EnemyIceWeak[0]->setChecked(false);
    EnemyIceWeak[1]->setChecked(false);
    return;
  }
  const Weakness w = DecodeWeakness(*b);
  EnemyDamageValue->setText(shell::HexPadText(w.multiplier, 1));
  EnemyIceWeak[1]->setChecked(w.killDontFreeze);
  EnemyIceWeak[0]->setChecked(w.freezeDontKill);
}

void SpeciesForm::EnemyIceWeak_Click(int i) {
  if (EnemyIceWeak[i]->isChecked() && EnemyIceWeak[1 - i]->isChecked()) EnemyIceWeak[1 - i]->setChecked(false);
}

void SpeciesForm::EnemySpecial_Change() {
  specialBitsBusy_ = true;
  const auto v = EnemySpecial->text().size() == 4 ? WordOf(EnemySpecial) : std::nullopt;
  for (int i = 0; i < 6; ++i) SpecialCheck1[i]->setChecked(v && (*v & kSpecialBits[i]) != 0);
  // Until the box holds a whole word again the check boxes leave its text alone.
  if (v) specialBitsBusy_ = false;
}

void SpeciesForm::SpecialCheck1_Click(int i) {
  if (specialBitsBusy_) return;
  const auto v = WordOf(EnemySpecial);
  if (!v) return;
  const int bit = kSpecialBits[i];
  const int next = (*v + (SpecialCheck1[i]->isChecked() ? bit : -bit)) & 0xFFFF;
  EnemySpecial->setText(shell::HexPadText(static_cast<uint16_t>(next), 4));
}

void SpeciesForm::EnemyGraphics1_Change() {
  graphicsBitsBusy_ = true;
  const auto v = EnemyGraphics1->text().size() == 4 ? WordOf(EnemyGraphics1) : std::nullopt;
  for (int i = 0; i < 2; ++i) GraphicCheck1[i]->setChecked(v && (*v & kGraphicBits[i]) != 0);
  if (v) graphicsBitsBusy_ = false;
}

void SpeciesForm::GraphicCheck1_Click(int i) {
  if (graphicsBitsBusy_) return;
  const auto v = WordOf(EnemyGraphics1);
  if (!v) return;
  const int bit = kGraphicBits[i];
  const int next = (*v + (GraphicCheck1[i]->isChecked() ? bit : -bit)) & 0xFFFF;
  EnemyGraphics1->setText(shell::HexPadText(static_cast<uint16_t>(next), 4));
}

void SpeciesForm::DefaultCheck_Click() {
  if (!DefaultCheck->isChecked()) return;
  // The last complete id, never the box's partial text; a species that would end the population list
  // is no default for new enemies.
  const auto id = PointerBoxValue(speciesIdText_.toStdString());
  if (!id || !IsStorableSpecies(*id)) {
    DefaultCheck->setChecked(false);
    Report("No default: $" + speciesIdText_ + " is not a species");
    return;
  }
  program_.objects.DefaultEnemySpecies = static_cast<int16_t>(*id);
}

void SpeciesForm::EnemyInfoCommand1_Click(int i) {
  TakeFocus();
  // The species of the selected row; with none selected (a species without a picture), the species
  // being edited.
  const QListWidgetItem* item = SpeciesList->currentItem();
  const QString idText = item && item->text().size() == 5 ? item->text().right(4) : speciesIdText_;
  const auto id = PointerBoxValue(idText.toStdString());
  const std::filesystem::path path = id ? InfoTextPath(program_.shell.Located.EnemiesFolder, *id)
                                        : std::filesystem::path{};
  if (path.empty()) {
    if (i == 1) EnemyInfoText1->setPlainText(kNoInfoFileText);
    else Report("No info file: no species chosen");
    return;
  }
  switch (i) {
    case 0:
      Report(SaveInfoText(path, EnemyInfoText1->toPlainText()) ? QString("Enemy info saved")
                                                                  : QString("Enemy info not saved"));
      break;
    case 1:
      EnemyInfoText1->setPlainText(LoadInfoText(path));
      break;
    case 2:
      if (!EnsureInfoFile(path) ||
          !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string()))))
        Report("The info file could not be opened");
      break;
  }
}

void SpeciesForm::EnemyExtraPage_Click(int p) {
  TakeFocus();
  for (int k = 0; k < 4; ++k) EnemyExtraFrame[k]->setEnabled(k == p);
  extraPages_->setCurrentIndex(p);
  EnemyExtraPage[p]->setChecked(true);
}

void SpeciesForm::EnemyAIPage_Click(int p) {
  TakeFocus();
  for (int k = 0; k < 2; ++k) EnemyAIFrame[k]->setEnabled(k == p);
  aiPages_->setCurrentIndex(p);
  EnemyAIPage[p]->setChecked(true);
}

void SpeciesForm::CopyDNA() {
  TakeFocus();
  for (int k = 0; k < kHeaderBoxCount; ++k)
    program_.objects.dna.texts[static_cast<size_t>(k)] = Text(HeaderBox(kDnaOrder[static_cast<size_t>(k)]));
}

void SpeciesForm::PasteDNA() {
  TakeFocus();
  // Filled in clipboard order, so the drops and the weakness byte follow their pasted pointers.
  for (int k = 0; k < kHeaderBoxCount; ++k)
    HeaderBox(kDnaOrder[static_cast<size_t>(k)])
        ->setText(QString::fromStdString(program_.objects.dna.texts[static_cast<size_t>(k)]));
}

void SpeciesForm::LoadDNA() {
  TakeFocus();
  EnemySpecies_Change();
}

void SpeciesForm::SaveDNA() {
  TakeFocus();
  // The species is checked before anything is written, so a refused id leaves the image untouched.
  QString problem = SaveSpeciesHeader();
  if (!problem.isEmpty()) return Report(problem);
  QStringList skipped;
  if (QString p = SaveEnemyDrops(); !p.isEmpty()) skipped << p;
  if (QString p = SaveWeakness(); !p.isEmpty()) skipped << p;
  Report(skipped.isEmpty() ? QString("DNA saved") : "Header saved; " + skipped.join("; "));
}

void SpeciesForm::Save() {
  if (!index_) return;
  const auto species = PointerBoxValue(speciesIdText_.toStdString());
  const QLineEdit* boxes[] = {EnemyOrientation, EnemySpecial, EnemyGraphics1, EnemySpeed, EnemySpeed2};
  std::optional<uint16_t> v[5];
  for (int i = 0; i < 5; ++i) v[i] = BoxValue(boxes[i]);
  // A species that ends the list ($FFFF) or names none would lose the enemies after it on the next load.
  if (!species || !IsStorableSpecies(*species)) {
    Report("Save Cancelled - Invalid Species");
    return;
  }
  if (!(v[0] && v[1] && v[2] && v[3] && v[4])) {
    Report("Save Cancelled - A box is not hexadecimal");
    return;
  }
  population_.store(*index_, EnemyEntryFields{*species, *v[0], *v[1], *v[2], *v[3], *v[4]});
  if (saveGfxSet_) saveGfxSet_();
  accept();
}

void SpeciesForm::TakeFocus() {
  if (formLoading_ || speciesLoading_) return;
  FocusTaker->setFocus();
}

void SpeciesForm::Report(const QString& text) {
  setWindowTitle(text.isEmpty() ? caption_ : caption_ + "       " + text);
}

bool SpeciesForm::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = shell::KeyPressCode(key->key(), key->text());
    if (code >= 0) {
      const int passed = shell::HexKeyFilter(code, false);
      if (passed == 0) return true;
      if (passed != code) {
        if (!box->isReadOnly()) box->insert(QString(QChar(passed)));
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void SpeciesForm::done(int r) {
  QDialog::done(r);
  ToFront(levelEditor_);
}

}  // namespace objects
