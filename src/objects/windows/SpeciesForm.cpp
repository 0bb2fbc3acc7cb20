/*
 * Edits one enemy entry of a room's population in a modal dialog, together with the image records
 * around it: the species header, drops, weakness byte, palette, graphics preview and the room's
 * enemy graphics set. The constructor fills the entry's boxes and sets the species box, whose
 * change signal runs EnemySpecies_Change; that loads the header boxes, and their own change
 * signals reload the drops, weakness, palette and preview. Every read is wrapped by KeepRead or
 * KeepReads, and the records it returns (keptHeader_, keptDrops_, keptWeakness_, keptPalette_,
 * keptGfxSet_) are handed back to SaveOverReads, so a save only writes over the file as this form
 * read it. The flags formLoading_, speciesLoading_, headerLoading_, speciesPickSuppressed_ and the
 * two *BitsBusy_ flags stop handlers from firing again while widgets are filled by code. Save
 * writes the graphics set and the clear byte first, and only after that stores the entry in the
 * population and closes the window.
 */
#include "objects/windows/SpeciesForm.h"

#include <QDesktopServices>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMessageBox>
#include <QMouseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

#include "objects/InfoFiles.h"
#include "objects/windows/DialogHelpers.h"
#include "shell/FileHelpers.h"
#include "shell/windows/StatusCaption.h"
#include "shell/HexText.h"
#include "shell/windows/HexKeys.h"
#include "render/SnesColor.h"
#include "shell/Addresses.h"
#include "shell/DragSource.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "tables/PaletteFile.h"

namespace objects {

namespace {

// Paired by index with kSpecialCaptions: check box i shows and toggles bit kSpecialBits[i] of the
// Special word.
constexpr uint16_t kSpecialBits[6] = {0x4000, 0x8000, 0x0100, 0x0400, 0x0800, 0x1000};
constexpr const char* kSpecialCaptions[6] = {"Respawn",        "Platform",        "Invisible",
                                             "Non-Responsive", "Move Off Screen", "Block Plasma"};
// Paired by index with kGraphicCaptions for the two Graphics check boxes, in the same way as the
// Special bits.
constexpr uint16_t kGraphicBits[2] = {0x0001, 0x0004};
constexpr const char* kGraphicCaptions[2] = {"Disable Movement / Animations", "Extended Tilemap Format"};
// In drop-byte order: drop box i shows byte i of the drops record read at the drops pointer.
constexpr const char* kDropCaptions[kEnemyDropCount] = {"Small Energy", "Large Energy",  "Missile",
                                                        "Nothing",      "Super Missile", "Power Bomb"};

// Gives widgets made in loops object names such as "SpecialCheck1(3)", the caption followed by its
// index in parentheses.
QString Indexed(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

// A hex box with the "$" shown in front of it, under or beside its caption.
QWidget* Labelled(const QString& caption, QLineEdit* box, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  // The caption has stretch factor 1, so the "$" and the box stay together at the right edge of
  // the row.
  l->addWidget(new QLabel(caption, w), 1);
  l->addWidget(new QLabel("$", w));
  l->addWidget(box);
  return w;
}

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

// A word as a box shows it: hex, an empty box 0; no value for text that is not hex.
std::optional<uint16_t> WordOf(const QLineEdit* e) { return BoxValue(e); }

// Example: 0x01A2 becomes "$01A2", always four digits after the dollar sign.
QString PointerText(uint16_t p) { return "$" + shell::HexPadText(p, 4); }

// Runs `read`, keeping what it reads of the image as the record `label` for the save over it.
template <class Read>
std::shared_ptr<const shell::KeptRead> KeepRead(const shell::ShellState& s, std::string label,
                                                const Read& read) {
  // The guard must exist before `read` runs and be taken after it: only reads made while it lives
  // go into the returned record.
  const shell::KeepReads keep(s.RomPath, s.RomBase, std::move(label));
  read();
  return keep.Take();
}

// "$B4:F100".
std::string BankText(uint8_t bank, uint16_t address) {
  std::string text = "$";
  text += shell::HexPad(bank, 2);
  text += ':';
  text += shell::HexPad(address, 4);
  return text;
}

// Turns a write result into status text. Ok gives an empty string, which is what callers test with
// isEmpty to tell success from failure.
QString WriteProblem(SpeciesWrite w, const QString& what, const QString& pointer,
                     const std::filesystem::path& image) {
  switch (w) {
    case SpeciesWrite::Ok:
      return {};
    case SpeciesWrite::BadSpecies:
      return what + " not saved: species " + pointer + " has no header to write";
    case SpeciesWrite::BadPointer:
      return what + " not saved: " + pointer + " is outside bank $B4";
    case SpeciesWrite::Failed:
      return what + " not saved: " + QString::fromStdString(shell::SaveRefusal(image));
  }
  // Reached only for a value outside the enumerators; it counts as no problem.
  return {};
}

}  // namespace

// Builds every widget first, then loads the population entry named by the tag into them while the
// loading flags are raised.
SpeciesForm::SpeciesForm(app::Program& program, PopulationAccess<EnemyEntryFields> population,
                         const QString& enemyBoxTag, QWidget* levelEditor)
    : QDialog(levelEditor),
      program_(program),
      population_(std::move(population)),
      levelEditor_(levelEditor) {
  setObjectName("SpeciesForm");
  setModal(true);
  // CustomizeWindowHint with only the title and close hints leaves no minimise or maximise
  // buttons.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  FollowAlwaysOnTop(this, program_.objects.AlwaysOnTop);
  // Must run before the load below, because the load writes into the widgets it creates and relies
  // on the signals it connects.
  BuildWindow();

  // Window Load. The busy flag is restored, not cleared: the editor may open while something else
  // already holds it.
  const bool wasLoading = program_.shell.IsLoadingForm;
  program_.shell.IsLoadingForm = true;
  // While formLoading_ is set, TakeFocus does nothing, so the handlers run by the load never move
  // the keyboard focus.
  formLoading_ = true;
  // Without a count function, or with a tag that names no entry, index_ stays empty: the Save
  // button is disabled and only species data can be edited.
  index_ = population_.count ? PopulationIndexFromTag(enemyBoxTag.toStdString(), population_.count())
                             : std::nullopt;
  // Example: index 0x0A gives " Enemy Editor - Enemy Index $0A".
  caption_ = index_ ? QString(" Enemy Editor - Enemy Index $") + shell::HexPadText(*index_, 2)
                    : QString(" Enemy Editor");
  setWindowTitle(caption_);
  cmdSaveEnemy->setEnabled(index_.has_value());
  FillSpeciesList();
  if (index_) {
    const EnemyEntryFields e = population_.get(*index_);
    const QString id = shell::HexPadText(e.Species, 4);
    // Rows read "$XXXX", so comparing the last four characters matches the id. A species without a
    // picture has no row and leaves the list with no current row.
    for (int r = 0; r < SpeciesList->count(); ++r)
      if (SpeciesList->item(r)->text().right(4) == id) {
        SpeciesList->setCurrentRow(r);
        break;
      }
    // ShowPopulationEntry: a species without a row is loaded here, through the species box.
    EnemySpecies->setText(id);
    // These setText calls fire EnemySpecial_Change and EnemyGraphics1_Change, which set the bit
    // check boxes from the new words.
    EnemyOrientation->setText(shell::HexPadText(e.Tilemaps, 4));
    EnemySpecial->setText(shell::HexPadText(e.Special, 4));
    EnemySpeed->setText(shell::HexPadText(e.Speed, 4));
    EnemyGraphics1->setText(shell::HexPadText(e.Graphics, 4));
    EnemySpeed2->setText(shell::HexPadText(e.Speed2, 4));
  }
  // Runs whether or not an entry was loaded, so the drop boxes and keptDrops_ always match what
  // the drops pointer box holds now.
  LoadEnemyDrops();
  // One combo row per weapon of the weapon list read from the image; the row index later selects
  // the byte in the weakness table.
  const std::vector<std::string> rows = WeaponRows(ReadExtendedWeaponList(program_.shell));
  {
    // Blocked while filling, so adding rows does not read a weakness byte for every row added.
    const QSignalBlocker block(EnemyWeaknessType);
    EnemyWeaknessType->clear();
    for (const std::string& r : rows) EnemyWeaknessType->addItem(QString::fromStdString(r));
    // Going to -1 here and to 0 after the blocker ends emits one currentIndexChanged, which reads
    // the first weapon's byte. With an empty list the index stays -1 and EnemyWeaknessType_Click
    // returns at once.
    EnemyWeaknessType->setCurrentIndex(-1);
  }
  EnemyWeaknessType->setCurrentIndex(0);
  // Puts the bars on the first colour; selectingColor_ inside SelectColor keeps this from writing
  // any colour.
  SelectColor(0);
  // The allowed pointer comes from the room's pointer panel text; LoadEnemyGfxSet then reads the
  // set that pointer names.
  EnemiesAllowed1->setText(QString::fromStdString(program_.room.PointerPanel.PointerText1[room::kEnemyGfxBox]));
  LoadEnemyGfxSet();
  formLoading_ = false;
  // Restores the value saved above instead of clearing it, as the earlier comment explains.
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
  // Seven rows at least: choosing the seventh visible row scrolls the list by one.
  SpeciesList->setMinimumHeight(7 * (SpeciesList->fontMetrics().height() + 4) + 2 * SpeciesList->frameWidth());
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
  // Six check boxes in three rows of two: row i / 2, column i % 2, so i = 5 lands in row 2, column
  // 1.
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
  // The Room Enemies frame goes in the entry column, below the speed boxes.
  BuildRoomEnemies(data, dl);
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
    // Each header box is created with two hex digits per byte of its field, taken from the field's
    // entry in kSpeciesHeaderBoxes.
    const SpeciesHeaderBox& b = kSpeciesHeaderBoxes[static_cast<size_t>(i)];
    headerBoxes_[static_cast<size_t>(i)] = HexBox(b.name, header, b.bytes * 2);
  }
  HeaderBox(kBoxBossValue)->setToolTip("Used to explore map tiles via $90A83A. Also disables footstep SFX.");
  auto boxWidget = [&](int i, QWidget* parent) {
    return Labelled(kSpeciesHeaderBoxes[static_cast<size_t>(i)].caption, HeaderBox(i), parent);
  };
  auto* general = new QGridLayout;
  // Indices into kSpeciesHeaderBoxes, laid out three per row: the g-th box goes to row g / 3,
  // column g % 3.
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
  // The boxes of each AI page, laid out two per row in this order: the k-th box goes to row k / 2,
  // column k % 2.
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
  // Only the visible page is enabled; EnemyAIPage_Click keeps that rule when the pages are
  // switched.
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
    EnemyMenu1 = new QLabel(EnemyExtraFrame[0]);
    EnemyMenu1->setObjectName("EnemyMenu1");
    // Fixed to the preview size, because DrawEnemyGraphicsPage always paints an image of exactly
    // that size into it.
    EnemyMenu1->setFixedSize(kEnemyPreviewWidth, kEnemyPreviewHeight);
    EnemyMenu1->setStyleSheet("background-color: black;");
    l->addWidget(EnemyMenu1);
  }
  {
    auto* l = new QVBoxLayout(EnemyExtraFrame[1]);
    l->addWidget(boxWidget(kBoxPalette, EnemyExtraFrame[1]));
    HeaderBox(kBoxPalette)->setToolTip("Palette");
    BuildPalettePage(EnemyExtraFrame[1], l);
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
    // One digit, matching the single digit EnemyWeaknessType_Click writes for the multiplier.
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
      // The temporary QByteArray lives until the end of the full expression, so constData stays
      // valid for the whole HexBox call.
      EnemyDrop1[i] = HexBox(Indexed("EnemyDrop1", i).toLatin1().constData(), EnemyExtraFrame[3], 2);
      // Drops fill rows 1 to 3, two to a row below the pointer box; row 4 is left for the Save
      // Drops button.
      l->addWidget(Labelled(kDropCaptions[i], EnemyDrop1[i], EnemyExtraFrame[3]), 1 + i / 2, i % 2);
    }
    cmdSaveDrops = new QPushButton("Save Drops", EnemyExtraFrame[3]);
    cmdSaveDrops->setObjectName("cmdSaveDrops");
    l->addWidget(cmdSaveDrops, 4, 0, 1, 2);
  }
  EnemyExtraPage[0]->setChecked(true);
  // As with the AI pages, only the shown lower page is enabled.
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

  NoDefaultButtons(this);
  // Covers every line edit made so far, including the palette-index editor made in
  // BuildRoomEnemies. eventFilter uses this to catch the species box double-click and the editor
  // losing focus.
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    e->installEventFilter(this);
    shell::FilterHexKeys(e);
  }

  // Both signals are connected. Pressing the row that is already current changes no row, so only
  // itemPressed runs, and the species is loaded again.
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
  // Reads only at four digits, so partly typed pointers trigger no read; the same rule applies to
  // the weakness, palette, graphics pointer and graphics size boxes below.
  connect(HeaderBox(kBoxDrops), &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() == 4) LoadEnemyDrops();
  });
  connect(HeaderBox(kBoxWeakness), &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() == 4) EnemyWeaknessType_Click();
  });
  connect(EnemyWeaknessType, &QComboBox::currentIndexChanged, this, [this] { EnemyWeaknessType_Click(); });
  connect(cmdSaveDrops, &QPushButton::clicked, this,
          [this] { SaveOneRecord("Drops", &SpeciesForm::SaveEnemyDrops, keptDrops_); });
  connect(cmdSaveWeak, &QPushButton::clicked, this,
          [this] { SaveOneRecord("Weakness", &SpeciesForm::SaveWeakness, keptWeakness_); });
  connect(cmdCopyDNA, &QPushButton::clicked, this, [this] { CopyDNA(); });
  connect(cmdPasteDNA, &QPushButton::clicked, this, [this] { PasteDNA(); });
  connect(cmdLoadDNA, &QPushButton::clicked, this, [this] { LoadDNA(); });
  connect(cmdSaveDNA, &QPushButton::clicked, this, [this] { SaveDNA(); });
  connect(cmdSaveEnemy, &QPushButton::clicked, this, [this] { Save(); });
  connect(SpeciesList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { if (item) AddGfxRow(item->text().trimmed()); });
  // Skipped while a header loads: the palette would be read before every box holds its new text.
  // EnemySpecies_Change reads it once after the header is in place.
  connect(HeaderBox(kBoxPalette), &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() == 4 && !headerLoading_) LoadEnemyPalette();
  });
  connect(HeaderBox(kBoxGfxPointer), &QLineEdit::textChanged, this, [this](const QString& t) {
    // The graphics pointer needs six digits, because it carries its bank; the size needs four.
    if (t.size() == 6) DrawEnemyGraphicsPage();
  });
  connect(HeaderBox(kBoxGfxSize), &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() == 4) DrawEnemyGraphicsPage();
  });
  connect(cmdCancelEnemy, &QPushButton::clicked, this, [this] { reject(); });
}

void SpeciesForm::FillSpeciesList() {
  // Blocked so that clearing and refilling the list loads no species.
  const QSignalBlocker block(SpeciesList);
  SpeciesList->clear();
  // One row per species with a picture in the enemies folder, written "$" and four digits. Other
  // code relies on that form: five characters, with the id in the last four.
  for (uint16_t id : FolderPictureIds(program_.shell.Located.EnemiesFolder))
    SpeciesList->addItem("$" + shell::HexPadText(id, 4));
  // The blank last row stands for no species; SpeciesList_Click moves a choice of it to the row
  // above.
  SpeciesList->addItem(" ");
  // No row, set through the view: a list without a current row would take its first on focus and load
  // that species in place of the entry's own.
  SpeciesList->setCurrentIndex(QModelIndex());
}

void SpeciesForm::SpeciesList_Click() {
  const int row = SpeciesList->currentRow();
  if (row < 0) return;
  // Only a pick by the user scrolls; the redirect from the blank row, made by code, does not.
  if (!speciesPickSuppressed_) ScrollDownOneRowWhenLow(SpeciesList, row);
  bool blankRow = row == SpeciesList->count() - 1;
  if (blankRow) {
    // The blank last row stands for no species: the one above it is chosen instead.
    if (row == 0) return;
    // setCurrentRow calls this handler again through currentRowChanged. The flag makes that nested
    // call return at the check below, without loading anything.
    speciesPickSuppressed_ = true;
    SpeciesList->setCurrentRow(row - 1);
    speciesPickSuppressed_ = false;
    ReselectCurrentAfterPress(SpeciesList);
  }
  // The nested call made by the redirect above ends here.
  if (speciesPickSuppressed_) return;
  const QString id = SpeciesList->currentItem()->text().right(4);
  if (blankRow && EnemySpecies->text() == id) {
    // The box already holds that id, so setting it would not load it.
    EnemySpecies_Change();
    return;
  }
  EnemySpecies->setText(id);
}

void SpeciesForm::EnemySpecies_Change() {
  // Fewer than four characters is a partial id: nothing is loaded, and speciesIdText_ keeps the
  // last complete id.
  if (EnemySpecies->text().size() < 4) return;
  speciesIdText_ = EnemySpecies->text();
  // During the blank-row redirect the id is recorded but nothing is loaded.
  if (speciesPickSuppressed_) return;
  // speciesLoading_ turns TakeFocus off while the info text loads, so typing in the species box
  // keeps its focus.
  speciesLoading_ = true;
  LoadSpeciesHeader(speciesIdText_);
  LoadEnemyPalette();
  // Loads the species' info text into the info box.
  EnemyInfoCommand1_Click(1);
  speciesLoading_ = false;
  const auto id = PointerBoxValue(Text(EnemySpecies));
  // The default is kept as a signed 16-bit value, so $FFFF compares as -1 on both sides.
  DefaultCheck->setChecked(id && static_cast<int16_t>(*id) == program_.objects.DefaultEnemySpecies);
}

void SpeciesForm::LoadSpeciesHeader(const QString& idText) {
  const auto id = PointerBoxValue(idText.toStdString());
  // With no id or no picture file, the empty pixmap clears the preview.
  const std::filesystem::path picture =
      id ? FolderPicturePath(program_.shell.Located.EnemiesFolder, *id) : std::filesystem::path{};
  QPixmap pix;
  if (!picture.empty()) {
    // Read with a size limit; an unreadable or oversized file simply leaves the preview empty.
    const shell::FileBytes f = shell::ReadFileBounded(picture, shell::kPictureFileMaxBytes);
    QImage img;
    if (f.ok() && img.loadFromData(reinterpret_cast<const uchar*>(f.bytes.data()), static_cast<int>(f.bytes.size())))
      pix = QPixmap::fromImage(img);
  }
  SpeciesPreview->setPixmap(pix);

  std::optional<SpeciesHeaderBytes> header;
  // Replaced on every load, so a later DNA save expects the header exactly as it was read here.
  keptHeader_ = KeepRead(program_.shell, "the header of species $" + idText.toStdString(), [&] {
    if (id) header = ReadSpeciesHeader(program_.shell, *id);
  });
  SpeciesHeaderTexts texts;
  QString name;
  if (header) {
    texts = SpeciesHeaderToTexts(*header);
    // The name pointer is the little-endian word in header bytes 62 and 63: bytes 0x40 and 0xDE
    // give 0xDE40.
    const uint16_t namePointer = static_cast<uint16_t>((*header)[62] | ((*header)[63] << 8));
    if (const auto n = ReadEnemyName(program_.shell, namePointer)) {
      name = QString::fromLatin1(n->data(), static_cast<qsizetype>(n->size()));
      // Control characters are shown as spaces, so the read-only name box displays them.
      for (QChar& c : name)
        if (c.unicode() < 0x20) c = QChar(' ');
    }
    // A header was found, so any earlier status message is cleared.
    Report({});
  } else if (!program_.shell.RomPath.empty()) {
    Report("Species $" + idText + " has no header in bank $A0");
  }
  // headerLoading_ stops the palette read and the preview redraw from running once per box change;
  // the preview is drawn once at the end of this method.
  headerLoading_ = true;
  // With no header, the boxes get the texts of a default-constructed SpeciesHeaderTexts.
  for (int i = 0; i < kHeaderBoxCount; ++i) HeaderBox(i)->setText(QString::fromStdString(texts[static_cast<size_t>(i)]));
  EnemyName2->setText(name);
  headerLoading_ = false;
  // setText with unchanged text emits no signal, so drops are reloaded here; that keeps keptDrops_
  // current even when the pointer stayed the same.
  LoadEnemyDrops();
  DrawEnemyGraphicsPage();
}

void SpeciesForm::LoadEnemyDrops() {
  const auto pointer = PointerBoxValue(Text(HeaderBox(kBoxDrops)));
  std::optional<std::array<uint8_t, kEnemyDropCount>> drops;
  // The label uses pointer 0 when the box holds no complete pointer, but the read itself is made
  // only when there is a pointer.
  keptDrops_ =
      KeepRead(program_.shell, "the drops at " + BankText(kSpeciesDataBank, pointer.value_or(0)), [&] {
        if (pointer) drops = ReadEnemyDrops(program_.shell, *pointer);
      });
  // Without drops every box is cleared; otherwise each byte is shown as two digits.
  for (int i = 0; i < kEnemyDropCount; ++i)
    EnemyDrop1[i]->setText(drops ? shell::HexPadText((*drops)[static_cast<size_t>(i)], 2) : QString());
}

QString SpeciesForm::SaveSpeciesHeader() {
  // Uses the last complete id, not the box's possibly partial text.
  const auto id = PointerBoxValue(speciesIdText_.toStdString());
  if (!id || !IsEditableSpecies(*id))
    return "Header not saved: species $" + speciesIdText_ + " has no header to write";
  SpeciesHeaderTexts texts;
  // The header is rebuilt from the boxes' texts in box order.
  for (int i = 0; i < kHeaderBoxCount; ++i) texts[static_cast<size_t>(i)] = Text(HeaderBox(i));
  return WriteProblem(WriteSpeciesHeader(program_.shell, *id, SpeciesHeaderFromTexts(texts)), "Header",
                      "$" + speciesIdText_, program_.shell.RomPath);
}

QString SpeciesForm::SaveEnemyDrops() {
  const QString text = HeaderBox(kBoxDrops)->text();
  const auto pointer = PointerBoxValue(text.toStdString());
  if (!pointer) return "Drops not saved: the drops pointer needs four digits";
  std::array<uint8_t, kEnemyDropCount> drops{};
  for (int i = 0; i < kEnemyDropCount; ++i) {
    // An empty box reads as 0 and is written as 0; only text that is not hex stops the save.
    const auto v = BoxValue(EnemyDrop1[i]);
    if (!v) return "Drops not saved: a drop box is not hexadecimal";
    // Only the low byte of the box's value is stored.
    drops[static_cast<size_t>(i)] = static_cast<uint8_t>(*v);
  }
  return WriteProblem(WriteEnemyDrops(program_.shell, *pointer, drops), "Drops",
                      "drops pointer " + PointerText(*pointer), program_.shell.RomPath);
}

QString SpeciesForm::SaveWeakness() {
  const int row = EnemyWeaknessType->currentIndex();
  const auto pointer = PointerBoxValue(Text(HeaderBox(kBoxWeakness)));
  if (row < 0) return "Weakness not saved: no weapon chosen";
  if (!pointer) return "Weakness not saved: the weakness pointer needs four digits";
  const auto multiplier = BoxValue(EnemyDamageValue);
  if (!multiplier) return "Weakness not saved: the multiplier is not hexadecimal";
  // Check box 1 is "Kill, Don't Freeze" and box 0 is "Freeze, Don't Kill", the same pairing that
  // EnemyWeaknessType_Click uses when it fills them.
  const Weakness w{static_cast<uint8_t>(*multiplier), EnemyIceWeak[1]->isChecked(), EnemyIceWeak[0]->isChecked()};
  // The combo row selects which byte of the table at the pointer is written; the weapon count
  // bounds it.
  return WriteProblem(WriteWeaknessByte(program_.shell, *pointer, row, WeaponRowCount(), EncodeWeakness(w)),
                      "Weakness", "the weakness table at " + PointerText(*pointer), program_.shell.RomPath);
}

void SpeciesForm::EnemyWeaknessType_Click() {
  const int row = EnemyWeaknessType->currentIndex();
  if (row < 0) return;
  const auto pointer = PointerBoxValue(Text(HeaderBox(kBoxWeakness)));
  std::optional<uint8_t> b;
  // Refreshed for every weapon change, so Save Weakness expects the byte of the weapon now shown.
  keptWeakness_ = KeepRead(program_.shell,
                           "the weakness table at " + BankText(kSpeciesDataBank, pointer.value_or(0)), [&] {
                             if (pointer)
                               b = ReadWeaknessByte(program_.shell, *pointer, row, WeaponRowCount());
                           });
  // With no byte read, the multiplier and both ice check boxes are cleared.
  if (!b) {
    EnemyDamageValue->clear();
    EnemyIceWeak[0]->setChecked(false);
    EnemyIceWeak[1]->setChecked(false);
    return;
  }
  const Weakness w = DecodeWeakness(*b);
  // The multiplier is shown as one digit, matching the one-digit box.
  EnemyDamageValue->setText(shell::HexPadText(w.multiplier, 1));
  EnemyIceWeak[1]->setChecked(w.killDontFreeze);
  EnemyIceWeak[0]->setChecked(w.freezeDontKill);
}

void SpeciesForm::EnemyIceWeak_Click(int i) {
  // The two ice options exclude each other: checking one clears the other. Both may be unchecked.
  if (EnemyIceWeak[i]->isChecked() && EnemyIceWeak[1 - i]->isChecked()) EnemyIceWeak[1 - i]->setChecked(false);
}

void SpeciesForm::EnemySpecial_Change() {
  // Set before the check boxes change; it stays set while the text is not a whole word, as the
  // comment below explains.
  specialBitsBusy_ = true;
  // A value only at four characters: "4" yields none, and every check box is unchecked.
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
  // Adds or removes the clicked bit from the word: $4100 with "Respawn" (0x4000) unchecked becomes
  // $0100. setText then runs EnemySpecial_Change, which resyncs the check boxes.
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
  // Same rule for the Graphics word: $0005 with "Extended Tilemap Format" (0x0004) unchecked
  // becomes $0001.
  const int next = (*v + (GraphicCheck1[i]->isChecked() ? bit : -bit)) & 0xFFFF;
  EnemyGraphics1->setText(shell::HexPadText(static_cast<uint16_t>(next), 4));
}

void SpeciesForm::DefaultCheck_Click() {
  // Unchecking does not clear the stored default; it stays as it was.
  if (!DefaultCheck->isChecked()) return;
  // The last complete id, never the box's partial text; a species that would end the population list
  // is no default for new enemies.
  const auto id = PointerBoxValue(speciesIdText_.toStdString());
  if (!id || !IsStorableSpecies(*id)) {
    DefaultCheck->setChecked(false);
    Report("No default: $" + speciesIdText_ + " is not a species");
    return;
  }
  // Stored signed, the same form EnemySpecies_Change compares against.
  program_.objects.DefaultEnemySpecies = static_cast<int16_t>(*id);
}

void SpeciesForm::EnemyInfoCommand1_Click(int i) {
  TakeFocus();
  // The species of the selected row; with none selected (a species without a picture), the species
  // being edited.
  const QListWidgetItem* item = SpeciesList->currentItem();
  // Five characters means a species row ("$XXXX"). The blank row " " and an empty selection fall
  // back to the species being edited.
  const QString idText = item && item->text().size() == 5 ? item->text().right(4) : speciesIdText_;
  const auto id = PointerBoxValue(idText.toStdString());
  const std::filesystem::path path = id ? InfoTextPath(program_.shell.Located.EnemiesFolder, *id)
                                        : std::filesystem::path{};
  if (path.empty()) {
    // Load shows kNoInfoFileText; Save and open only report that no species is chosen.
    if (i == 1) EnemyInfoText1->setPlainText(kNoInfoFileText);
    else Report("No info file: no species chosen");
    return;
  }
  switch (i) {
    case 0: {
      // Save reports either success, the characters it could not write, or a plain failure.
      const InfoTextSave saved = SaveInfoText(path, TypedText(EnemyInfoText1));
      Report(saved.Saved         ? QString("Enemy info saved")
             : saved.Unwritable ? "Enemy info not saved: " + UnwritableCharacterText(saved.Unwritable)
                                : QString("Enemy info not saved"));
      break;
    }
    case 1:
      EnemyInfoText1->setPlainText(LoadInfoText(path));
      break;
    case 2:
      // The file is opened only after EnsureInfoFile succeeds, and either failure gives the same
      // report.
      if (!EnsureInfoFile(path) ||
          !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string()))))
        Report("The info file could not be opened");
      break;
  }
}

void SpeciesForm::EnemyExtraPage_Click(int p) {
  TakeFocus();
  // Only the shown frame is enabled, as BuildWindow set up.
  for (int k = 0; k < 4; ++k) EnemyExtraFrame[k]->setEnabled(k == p);
  extraPages_->setCurrentIndex(p);
  EnemyExtraPage[p]->setChecked(true);
  // The graphics preview is redrawn whenever its page is shown.
  if (p == 0) DrawEnemyGraphicsPage();
}

void SpeciesForm::EnemyAIPage_Click(int p) {
  TakeFocus();
  for (int k = 0; k < 2; ++k) EnemyAIFrame[k]->setEnabled(k == p);
  aiPages_->setCurrentIndex(p);
  EnemyAIPage[p]->setChecked(true);
}

void SpeciesForm::CopyDNA() {
  TakeFocus();
  // Copied in kDnaOrder into the program-wide DNA store, so another species shown in this form can
  // paste it.
  for (int k = 0; k < kHeaderBoxCount; ++k)
    program_.objects.dna.texts[static_cast<size_t>(k)] = Text(HeaderBox(kDnaOrder[static_cast<size_t>(k)]));
}

void SpeciesForm::PasteDNA() {
  TakeFocus();
  // Filled in clipboard order, so the drops and the weakness byte follow their pasted pointers.
  for (int k = 0; k < kHeaderBoxCount; ++k)
    HeaderBox(kDnaOrder[static_cast<size_t>(k)])
        ->setText(QString::fromStdString(program_.objects.dna.texts[static_cast<size_t>(k)]));
  // Read at the pasted pointer and bank, also when the pointer's text did not change.
  LoadEnemyPalette();
}

void SpeciesForm::LoadDNA() {
  TakeFocus();
  // Reloads everything from the image for the species box's text and drops unsaved edits. With
  // fewer than four characters in the box it does nothing.
  EnemySpecies_Change();
}

void SpeciesForm::SaveDNA() {
  TakeFocus();
  QString problem;
  QStringList skipped;
  bool finished = false;
  // The lambda writes the header, drops and weakness under the three kept reads. It returns what
  // changed elsewhere, which SaveOverReads uses to decide.
  if (!SaveOverReads("DNA", {keptHeader_, keptDrops_, keptWeakness_}, [&](const std::vector<Kept>& expect) {
        // The species is checked before anything is written, so a refused id leaves the image untouched.
        shell::ImageWriteBatch batch(program_.shell.RomPath);  // header, drops and weakness, or none of them
        // Each expected read is handed to the batch, so it can tell whether the file changed since
        // that read.
        for (const Kept& k : expect) batch.Expect(k);
        // Cleared at each call of the lambda, so only that call's problems are listed.
        skipped.clear();
        problem = SaveSpeciesHeader();
        // A refused header returns before FinishSave, so nothing of this batch is finished.
        if (!problem.isEmpty()) return std::string{};
        // A failed drops or weakness save does not stop the header save; it is listed in the
        // report instead.
        if (QString p = SaveEnemyDrops(); !p.isEmpty()) skipped << p;
        if (QString p = SaveWeakness(); !p.isEmpty()) skipped << p;
        finished = FinishSave(batch, "DNA");
        return batch.ChangedElsewhere();
      }))
    return;
  // Set only when the header itself was refused.
  if (!problem.isEmpty()) return Refuse(problem);
  // A failed finish has already been refused by FinishSave, or reported by SaveOverReads.
  if (!finished) return;
  // Example of a partial save: "Header saved; Drops not saved: a drop box is not hexadecimal".
  Report(skipped.isEmpty() ? QString("DNA saved") : "Header saved; " + skipped.join("; "));
}

// Runs one save method (drops or weakness) in its own batch, expecting the one read that filled
// its boxes.
void SpeciesForm::SaveOneRecord(const QString& what, QString (SpeciesForm::*save)(), const Kept& kept) {
  TakeFocus();
  QString problem;
  bool finished = false;
  if (!SaveOverReads(what, {kept}, [&](const std::vector<Kept>& expect) {
        shell::ImageWriteBatch batch(program_.shell.RomPath);
        for (const Kept& k : expect) batch.Expect(k);
        problem = (this->*save)();
        finished = FinishSave(batch, what);
        return batch.ChangedElsewhere();
      }))
    return;
  if (!finished) return;
  // The save method's problem text is reported as it stands; with none, the report is "<what>
  // saved".
  Report(problem.isEmpty() ? what + " saved" : problem);
}

bool SpeciesForm::FinishSave(shell::ImageWriteBatch& batch, const QString& what) {
  if (batch.Finish()) return true;
  // When the file changed elsewhere nothing is refused here; that text goes back through
  // SaveOverReads, which reports it.
  if (batch.ChangedElsewhere().empty())
    Refuse(what + " not saved: " + QString::fromStdString(shell::SaveRefusal(batch, program_.shell.RomPath)));
  return false;
}

bool SpeciesForm::SaveOverReads(const QString& what, std::vector<Kept> kept,
                                const std::function<std::string(const std::vector<Kept>& expect)>& save) {
  // Reads never made are dropped. For example, ClearByteAsRead gives null when the room has no
  // kept read.
  std::erase(kept, nullptr);
  // Any one of them tells the asking whether this save expects reads; the save expects all of them.
  const Kept any = kept.empty() ? nullptr : kept.front();
  if (shell::SaveOverKeptRead(program_.shell.alerts, program_.shell.RomPath, any,
                              [&](const Kept& expect) { return save(expect ? kept : std::vector<Kept>{}); }))
    return true;
  // Reached only when SaveOverKeptRead returns false.
  Report(what + " not saved: another program saved it since it was read here");
  return false;
}

void SpeciesForm::Save() {
  // Without an entry there is nothing to store; the Save button is disabled in that case too.
  if (!index_) return;
  const auto species = PointerBoxValue(speciesIdText_.toStdString());
  const QLineEdit* boxes[] = {EnemyOrientation, EnemySpecial, EnemyGraphics1, EnemySpeed, EnemySpeed2};
  std::optional<uint16_t> v[5];
  // An empty box reads as 0; only text that is not hex yields no value.
  for (int i = 0; i < 5; ++i) v[i] = BoxValue(boxes[i]);
  // A species that ends the list ($FFFF) would lose the enemies after it on the next load. Another
  // species must name a header; the entry's own stays as it is, also one whose header cannot be read.
  const bool ownSpecies = species && *species == population_.get(*index_).Species;
  if (!species || room::EndsEnemyList(*species) || !(ownSpecies || IsStorableSpecies(*species))) {
    Report("Save Cancelled - Invalid Species");
    return;
  }
  // All five entry boxes must parse before anything is written.
  if (!(v[0] && v[1] && v[2] && v[3] && v[4])) {
    Report("Save Cancelled - A box is not hexadecimal");
    return;
  }
  // Both checks run before any write, so a cancel leaves the image unchanged.
  if (QString problem = GfxSetProblem(); !problem.isEmpty()) {
    Report("Save Cancelled - " + problem);
    return;
  }
  if (!ConfirmGfxSetGrowth()) {
    Report("Save Cancelled");
    return;
  }
  // The entry changes only once the set and the room's byte are written. The byte is the room's: it is
  // written over only while the file holds it as the room's load read it.
  QString problem;
  // Expects the graphics set as LoadEnemyGfxSet read it and the room's clear byte; either may be
  // null and is then dropped.
  if (!SaveOverReads("Graphics set", {keptGfxSet_, ClearByteAsRead()}, [&](const std::vector<Kept>& expect) {
        std::string changed;
        problem = SaveEnemyGfxSet(expect, changed);
        return changed;
      }))
    return;
  // Refused: the population entry stays as it was, and the window stays open.
  if (!problem.isEmpty()) {
    Refuse("Save Cancelled - " + problem);
    return;
  }
  population_.store(*index_, EnemyEntryFields{*species, *v[0], *v[1], *v[2], *v[3], *v[4]});
  // Closes the dialog; done() then brings the level editor to the front.
  accept();
}

void SpeciesForm::TakeFocus() {
  // A load makes no focus change, so focus never leaves the box the user is typing in.
  if (formLoading_ || speciesLoading_) return;
  FocusTaker->setFocus();
}

void SpeciesForm::Report(const QString& text) {
  shell::ShowStatusCaption(*this, caption_, text, program_.shell.log);
}

void SpeciesForm::Refuse(const QString& text) {
  shell::ShowRefusalCaption(*this, caption_, text, program_.shell.log);
}

bool SpeciesForm::eventFilter(QObject* watched, QEvent* event) {
  // The two graphics-set columns are handled first, through their viewports, where the mouse
  // events arrive.
  if (watched == AllowedSpecies->viewport()) return GfxListEvent(AllowedSpecies, event);
  if (watched == AllowedSpeciesCounter->viewport()) return GfxListEvent(AllowedSpeciesCounter, event);
  if (PaletteEvent(watched, event)) return true;
  if (watched == EnemySpecies && event->type() == QEvent::MouseButtonDblClick) {
    AddGfxRow(EnemySpecies->text());
    return true;
  }
  // Losing focus ends the in-place palette edit, as editingFinished does; the second call finds
  // editedPaletteRow_ already at -1 and returns.
  if (watched == EnemyPaletteIndex1[0] && event->type() == QEvent::FocusOut) EndPaletteIndexEdit();
  return QDialog::eventFilter(watched, event);
}

void SpeciesForm::done(int r) {
  editedPaletteRow_ = -1;  // a pending in-place edit ends with the window
  QDialog::done(r);
  ToFront(levelEditor_);
}

// ---- Room Enemies: the state's enemy graphics set ----

void SpeciesForm::BuildRoomEnemies(QWidget* parent, QBoxLayout* into) {
  auto* frame = new QGroupBox("Room Enemies", parent);
  frame->setObjectName("RoomEnemiesFrame");
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel("Header", frame), 0, 0);
  grid->addWidget(new QLabel("Palette", frame), 0, 1);
  AllowedSpecies = new QListWidget(frame);
  AllowedSpecies->setObjectName("AllowedSpecies");
  AllowedSpeciesCounter = new QListWidget(frame);
  AllowedSpeciesCounter->setObjectName("AllowedSpeciesCounter");
  AllowedSpeciesCounter->setStyleSheet("QListWidget { background-color: #E0E0E0; }");
  for (QListWidget* list : {AllowedSpecies, AllowedSpeciesCounter}) {
    const int row = list->fontMetrics().height() + 2;
    // Each column is tall enough for kEnemyGfxSetMaxRows rows of the font's height plus 2 pixels
    // each.
    list->setFixedHeight(row * kEnemyGfxSetMaxRows + 2 * list->frameWidth() + 4);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The viewports' mouse events go to GfxListEvent through eventFilter.
    list->viewport()->installEventFilter(this);
    list->viewport()->setMouseTracking(true);
  }
  grid->addWidget(AllowedSpecies, 1, 0);
  grid->addWidget(AllowedSpeciesCounter, 1, 1);
  // The in-place editor of a palette index, over the palette column.
  auto* index = HexBox("EnemyPaletteIndex1(0)", AllowedSpeciesCounter->viewport(), 4);
  auto* dollar = new QLabel("$", AllowedSpeciesCounter->viewport());
  dollar->setObjectName("EnemyPaletteIndex1(1)");
  dollar->setAutoFillBackground(true);
  // Element 0 is the hex box, element 1 the "$" label; EditPaletteIndex and EndPaletteIndexEdit
  // show and hide them together.
  EnemyPaletteIndex1 = {index, dollar};
  index->hide();
  dollar->hide();
  connect(index, &QLineEdit::editingFinished, this, [this] { EndPaletteIndexEdit(); });
  EnemiesAllowed1 = HexBox("EnemiesAllowed1", frame, 4);
  EnemyClear1 = HexBox("EnemyClear1", frame, 2);
  grid->addWidget(Labelled("Allowed Pointer", EnemiesAllowed1, frame), 2, 0, 1, 2);
  grid->addWidget(Labelled("Enemies To Clear Room", EnemyClear1, frame), 3, 0, 1, 2);
  into->addWidget(frame);
}

void SpeciesForm::LoadEnemyGfxSet() {
  // Cleared first, so an incomplete pointer leaves the set empty.
  gfxRows_.clear();
  const auto pointer = PointerBoxValue(Text(EnemiesAllowed1));
  if (pointer) {
    std::optional<EnemyGfxRows> rows;
    const shell::KeepReads keep(program_.shell.RomPath, program_.shell.RomBase,
                                "the enemy graphics set at " + BankText(kSpeciesDataBank, *pointer));
    rows = ReadEnemyGfxSet(program_.shell, *pointer);
    const std::shared_ptr<shell::KeptRead> kept = keep.Take();
    // The set the state's record points at, as the room's load read the pointer: a set moved and
    // pointed at elsewhere since is asked about, not written where nothing points.
    const room::RoomWorkingSet& ws = program_.room;
    // Only with a room loaded, and only when the box's pointer equals the state's own graphics-set
    // pointer.
    if (ws.LoadedHeaderPc >= 0 && *pointer == ws.CurrentStateData.EnemyGfxPtr) {
      // The kept read also records the state's pointer field as holding these two bytes, low byte
      // first: pointer $9C40 gives {0x40, 0x9C}.
      const uint8_t bytes[2] = {static_cast<uint8_t>(*pointer), static_cast<uint8_t>(*pointer >> 8)};
      kept->Follow(
          kept->RomBase() - 1 + int64_t{ws.StateDataPos} + int64_t{room::RoomStateData::kEnemyGfxPtrAt},
          bytes);
    }
    keptGfxSet_ = kept;
    // Without an image, the missing set is not reported.
    if (rows)
      gfxRows_ = std::move(*rows);
    else if (!program_.shell.RomPath.empty()) Report("No graphics set: $" + EnemiesAllowed1->text() + " is outside bank $B4");
  }
  // Shown with no row selected.
  ShowGfxRows(-1);
  // The room's own byte, whether or not the set is empty: Save writes back what this box shows.
  EnemyClear1->setText(shell::HexPadText(program_.room.EnemiesToClear, 2));
}

void SpeciesForm::ShowGfxRows(int selected) {
  // Blocked so that rebuilding the rows emits no selection signals.
  const QSignalBlocker a(AllowedSpecies), b(AllowedSpeciesCounter);
  AllowedSpecies->clear();
  AllowedSpeciesCounter->clear();
  for (const EnemyGfxRow& r : gfxRows_) {
    AllowedSpecies->addItem("$" + shell::HexPadText(r.species, 4));
    AllowedSpeciesCounter->addItem("$" + shell::HexPadText(r.palette, 4));
  }
  // An index outside the rows, such as -1, leaves both columns without a selection.
  if (selected >= 0 && selected < static_cast<int>(gfxRows_.size())) {
    AllowedSpecies->setCurrentRow(selected);
    AllowedSpeciesCounter->setCurrentRow(selected);
  }
}

void SpeciesForm::AddGfxRow(const QString& idText) {
  // right(4) accepts both "$XXXX" row texts and bare four-digit ids.
  const auto id = PointerBoxValue(idText.right(4).toStdString());
  if (idText.size() < 4 || !id) return;
  // $FFFF is refused because it marks the end of the set.
  if (*id == kEnemyGfxSetEnd) return Report("Not added: $FFFF ends the graphics set");
  // When AddEnemyGfxRow accepts the id, the new last row is selected.
  if (AddEnemyGfxRow(gfxRows_, *id)) ShowGfxRows(static_cast<int>(gfxRows_.size()) - 1);
}

bool SpeciesForm::GfxListEvent(QListWidget* list, QEvent* event) {
  const auto type = event->type();
  if (type == QEvent::MouseButtonRelease) {
    dragArmed_ = false;  // the click ends a drag: the next one starts unarmed
    return false;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonDblClick)
    return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  // -1 when the point lies below the last row.
  const int rowAt = list->indexAt(at).row();
  const int count = static_cast<int>(gfxRows_.size());
  if (type == QEvent::MouseButtonPress) {
    dragArmed_ = false;
    // A press off the rows leaves the selection as it was: a drag from there moves the selected row.
    const QListWidgetItem* current = list->currentItem();
    // A press on a row selects it; a press off the rows keeps the selected row, if any.
    const int selected = rowAt >= 0 ? rowAt : (current && current->isSelected() ? list->row(current) : -1);
    if (selected >= 0) ShowGfxRows(selected);
    // The drag source: the selected row, or row 0 when nothing is selected.
    movedRow_ = selected >= 0 ? selected : 0;
    // A right press picks the row's species (and loads it) without starting a drag.
    if (mouse->button() == Qt::RightButton) {
      // Setting the box loads that species through EnemySpecies_Change.
      if (rowAt >= 0) EnemySpecies->setText(shell::HexPadText(gfxRows_[static_cast<size_t>(rowAt)].species, 4));
      return true;
    }
    return false;
  }
  if (type == QEvent::MouseButtonDblClick) {
    if (rowAt < 0) return true;
    if (list == AllowedSpecies) {
      // A double-click in the header column deletes the row; in the palette column it opens the
      // index editor.
      gfxRows_.erase(gfxRows_.begin() + rowAt);
      ShowGfxRows(-1);
    } else {
      EditPaletteIndex(rowAt);
    }
    return true;
  }
  // Dragging with the left button held moves the pressed row in both columns.
  if (!(mouse->buttons() & Qt::LeftButton) || count < 2) return false;
  if (at.y() < 0 || at.y() >= list->viewport()->height()) return true;  // above or below the column
  if (!dragArmed_) {
    dragArmed_ = true;  // a move only arms the drag, so a click that shakes moves nothing
    return true;
  }
  // The row by height alone (a move beside the column still names one); below the rows, the last.
  const int rowAtHeight = list->indexAt(QPoint(list->viewport()->width() / 2, at.y())).row();
  // Example: with four rows, dragging row 0 down over the third row gives target 2, and movedRow_
  // follows to 2 so the next move continues from there.
  const int target = rowAtHeight >= 0 ? rowAtHeight : count - 1;
  if (target != movedRow_ && MoveEnemyGfxRow(gfxRows_, movedRow_, target)) {
    movedRow_ = target;
    ShowGfxRows(target);
  }
  return true;
}

void SpeciesForm::EditPaletteIndex(int row) {
  if (row < 0 || row >= static_cast<int>(gfxRows_.size())) return;
  editedPaletteRow_ = row;
  const QRect r = AllowedSpeciesCounter->visualItemRect(AllowedSpeciesCounter->item(row));
  auto* box = static_cast<QLineEdit*>(EnemyPaletteIndex1[0]);
  QWidget* dollar = EnemyPaletteIndex1[1];
  // The "$" takes its text width plus 4 pixels; the box gets the rest of the row, but never less
  // than 40 pixels.
  const int dollarWidth = dollar->fontMetrics().horizontalAdvance("$") + 4;
  dollar->setGeometry(r.left(), r.top(), dollarWidth, r.height());
  box->setGeometry(r.left() + dollarWidth, r.top(), std::max(40, r.width() - dollarWidth), r.height());
  box->setText(shell::HexPadText(gfxRows_[static_cast<size_t>(row)].palette, 4));
  dollar->show();
  box->show();
  box->raise();
  // The selection is cleared so the edited row's highlight does not show through behind the
  // editor.
  AllowedSpeciesCounter->clearSelection();
  box->setFocus();
  // All text is selected, so typing replaces the old index.
  box->selectAll();
}

void SpeciesForm::EndPaletteIndexEdit() {
  if (editedPaletteRow_ < 0) return;
  const int row = editedPaletteRow_;
  // Reset before hiding: hiding the focused box can send it a focus-out, which calls this method
  // again and now returns at once.
  editedPaletteRow_ = -1;
  auto* box = static_cast<QLineEdit*>(EnemyPaletteIndex1[0]);
  box->hide();
  EnemyPaletteIndex1[1]->hide();
  // The row may be gone if rows changed while the editor was open.
  if (row < static_cast<int>(gfxRows_.size())) {
    // Text that is not hex leaves the row's palette unchanged.
    if (const auto v = BoxValue(box)) gfxRows_[static_cast<size_t>(row)].palette = *v;
  }
  ShowGfxRows(AllowedSpecies->currentRow() >= 0 ? AllowedSpecies->currentRow() : row);
}

QString SpeciesForm::GfxSetProblem() const {
  if (program_.shell.RomPath.empty()) return {};  // no image: only the entry in memory changes
  if (!PointerBoxValue(Text(EnemiesAllowed1))) return "The Allowed Pointer needs four digits";
  // An empty box counts as invalid here, although BoxValue reads it as 0.
  if (EnemyClear1->text().isEmpty() || !BoxValue(EnemyClear1)) return "Enemies To Clear Room is not hexadecimal";
  return {};
}

bool SpeciesForm::ConfirmGfxSetGrowth() {
  if (program_.shell.RomPath.empty()) return true;
  const auto pointer = PointerBoxValue(Text(EnemiesAllowed1));
  if (!pointer) return true;
  const auto stored = ReadEnemyGfxSet(program_.shell, *pointer);
  if (!stored || gfxRows_.size() <= stored->size()) return true;  // no set there: the write refuses it
  const QString text = QString("The graphics set at $%1 holds %2 species; the new set of %3 runs to $%4 and "
                               "overwrites the bytes after the old one.")
                           .arg(EnemiesAllowed1->text())
                           .arg(stored->size())
                           .arg(gfxRows_.size())
                           .arg(shell::HexPadText(static_cast<uint16_t>(*pointer + 4 * gfxRows_.size() + 1), 4));
  QMessageBox ask(QMessageBox::Warning, " Graphics Set Too Large", text, QMessageBox::Ok | QMessageBox::Cancel, this);
  ask.setObjectName(kGrowQuestionName);
  ask.setInformativeText("Save anyway?");
  // Cancel is the default, so pressing Enter does not overwrite.
  ask.setDefaultButton(QMessageBox::Cancel);
  return ask.exec() == QMessageBox::Ok;
}

SpeciesForm::Kept SpeciesForm::ClearByteAsRead() const {
  const std::shared_ptr<shell::KeptRead>& room = program_.room.Kept;
  const std::optional<int32_t> pc = room::EnemiesToClearPc(program_.room);
  // Without a kept room read, or without a place for the byte, nothing is expected for it.
  if (!room || !pc) return nullptr;
  // Only the byte: the room's load also kept what the windows it refreshed read.
  auto byte = std::make_shared<shell::KeptRead>(room->Image(), room->RomBase(), room->Label());
  // Copies only the one byte at the clear byte's position out of the room's kept read.
  shell::KeepPart(*room, room->RomBase() - 1 + int64_t{*pc}, 1, *byte);
  return byte;
}

QString SpeciesForm::SaveEnemyGfxSet(const std::vector<Kept>& expect, std::string& changed) {
  // Checked again at write time, because this can run from the save callback.
  if (QString problem = GfxSetProblem(); !problem.isEmpty()) return problem;
  if (program_.shell.RomPath.empty()) return {};
  // Safe to dereference: GfxSetProblem has just confirmed both boxes.
  const uint16_t pointer = *PointerBoxValue(Text(EnemiesAllowed1));
  const auto clear = static_cast<uint8_t>(*BoxValue(EnemyClear1));
  room::RoomWorkingSet& ws = program_.room;
  // Written only where the room's loader reads it: a byte past the population's bank belongs to the next.
  const std::optional<int32_t> clearPc = room::EnemiesToClearPc(ws);
  // Ended here, so that its refusal is this save's to tell.
  shell::ImageWriteBatch batch(program_.shell.RomPath);
  for (const Kept& k : expect) batch.Expect(k);
  SpeciesWrite written = WriteEnemyGfxSet(program_.shell, pointer, gfxRows_, clearPc, clear);
  // A write that succeeded but whose batch failed to finish counts as Failed.
  if (!batch.Finish() && written == SpeciesWrite::Ok) written = SpeciesWrite::Failed;
  changed = batch.ChangedElsewhere();
  // Outside changes take precedence over the write result.
  if (!changed.empty())
    return "Graphics set not saved: another program saved " + QString::fromStdString(changed);
  switch (written) {
    case SpeciesWrite::Ok:
      break;
    case SpeciesWrite::BadPointer:
      return "Graphics set not saved: $" + EnemiesAllowed1->text() + " leaves bank $B4";
    case SpeciesWrite::BadSpecies:
      return "Graphics set not saved: $FFFF ends the set";
    default:
      return "Graphics set not saved: " +
             QString::fromStdString(shell::SaveRefusal(batch, program_.shell.RomPath));
  }
  // Kept for Save Room, which writes the byte after the population again.
  ws.EnemiesToClear = clear;
  // Logged only when a population label exists but no clear-byte position was found.
  if (!clearPc && ws.EnemyLabel != 0)
    program_.shell.log.LogLine("Enemy Editor: Enemies To Clear Room was not written; the population at $" +
                               room::PopulationLabelText(ws.EnemyLabel) +
                               " ends at its bank's end, where the room has no such byte");
  // If a hook is set, it receives the new pointer text.
  if (program_.objects.enemyHooks.SetEnemyGfxPointer)
    program_.objects.enemyHooks.SetEnemyGfxPointer(EnemiesAllowed1->text().toStdString());
  return {};
}

// ---- Enemy Palette and Enemy Graphics ----

namespace {

QString ColorStyle(uint32_t c, bool selected) {
  // Example: 0x00F8F8F8 gives "background-color: #f8f8f8; border: 1px solid black;"; the selected
  // square gets a 2px white border.
  return QString("background-color: #%1; border: %2;")
      .arg(c & 0xFFFFFF, 6, 16, QChar('0'))
      .arg(selected ? "2px solid white" : "1px solid black");
}

}  // namespace

void SpeciesForm::BuildPalettePage(QWidget* page, QBoxLayout* into) {
  auto* row = new QHBoxLayout;
  auto* squares = new QGridLayout;
  squares->setSpacing(0);
  // Squares in rows of four: square i goes to row i / 4, column i % 4.
  for (int i = 0; i < kEnemyPaletteColors; ++i) {
    auto* sq = new QLabel(page);
    sq->setObjectName(Indexed("ColorLabel1", i));
    sq->setFixedSize(13, 13);
    sq->setAcceptDrops(true);
    sq->installEventFilter(this);
    ColorLabel1[static_cast<size_t>(i)] = sq;
    squares->addWidget(sq, i / 4, i % 4);
  }
  row->addLayout(squares);
  auto* bars = new QGridLayout;
  const char* names[3] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    auto* bar = new QScrollBar(Qt::Horizontal, page);
    bar->setObjectName(Indexed("ColorScroll", i));
    // Each bar covers 0 to 31; ColorScroll_Change multiplies by 8 to get the byte.
    bar->setRange(0, 31);
    bar->setMinimumWidth(80);
    ColorScroll[static_cast<size_t>(i)] = bar;
    auto* value = new QLabel("00", page);
    value->setObjectName(Indexed("ColorLabel2", i));
    value->setToolTip("Drag onto a colour to give it the bars' colour");
    // Pressing a value label starts a colour drag in PaletteEvent.
    value->installEventFilter(this);
    ColorLabel2[static_cast<size_t>(i)] = value;
    bars->addWidget(new QLabel(names[i], page), i, 0);
    bars->addWidget(bar, i, 1);
    bars->addWidget(value, i, 2);
    connect(bar, &QScrollBar::valueChanged, this, [this, i] { ColorScroll_Change(i); });
  }
  row->addLayout(bars, 1);
  into->addLayout(row);
  auto* buttons = new QHBoxLayout;
  const char* captions[3] = {"Save Palette", "Import Palette", "Export Palette"};
  for (int i = 0; i < 3; ++i) {
    PaletteCommand1[static_cast<size_t>(i)] = new QPushButton(captions[i], page);
    PaletteCommand1[static_cast<size_t>(i)]->setObjectName(Indexed("PaletteCommand1", i));
    buttons->addWidget(PaletteCommand1[static_cast<size_t>(i)]);
    connect(PaletteCommand1[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { PaletteCommand1_Click(i); });
  }
  into->addLayout(buttons);
}

void SpeciesForm::ShowColor(int i) {
  ColorLabel1[static_cast<size_t>(i)]->setStyleSheet(ColorStyle(colors_[static_cast<size_t>(i)], i == selectedColor_));
}

void SpeciesForm::SelectColor(int i) {
  selectedColor_ = i;
  for (int k = 0; k < kEnemyPaletteColors; ++k) ShowColor(k);
  const uint32_t c = colors_[static_cast<size_t>(i)];
  // Each byte divided by 8: 0xF8 gives 31, 0x07 gives 0.
  const int parts[3] = {static_cast<int>((c >> 16) & 0xFF) / 8, static_cast<int>((c >> 8) & 0xFF) / 8,
                        static_cast<int>(c & 0xFF) / 8};
  // The bars show the square's components; an imported colour keeps its bytes until it is saved.
  selectingColor_ = true;
  for (int k = 0; k < 3; ++k) {
    // setValue with an unchanged value emits nothing, so the handler is called directly to refresh
    // the value label.
    if (ColorScroll[static_cast<size_t>(k)]->value() == parts[k]) ColorScroll_Change(k);
    else ColorScroll[static_cast<size_t>(k)]->setValue(parts[k]);
  }
  selectingColor_ = false;
}

void SpeciesForm::ColorScroll_Change(int i) {
  // While the tileset is busy, bar changes are ignored entirely.
  if (program_.tileset.TilesetBusy) return;
  TakeFocus();
  // The label shows the bar's value as two hex digits: 31 shows "1F".
  ColorLabel2[static_cast<size_t>(i)]->setText(shell::HexPadText(static_cast<uint8_t>(ColorScroll[static_cast<size_t>(i)]->value()), 2));
  if (selectingColor_) return;
  // Each bar value times 8 becomes a byte: 31 gives 248 (0xF8).
  colors_[static_cast<size_t>(selectedColor_)] =
      render::SheetRgb(static_cast<uint8_t>(ColorScroll[0]->value() * 8), static_cast<uint8_t>(ColorScroll[1]->value() * 8),
                       static_cast<uint8_t>(ColorScroll[2]->value() * 8));
  ShowColor(selectedColor_);
}

void SpeciesForm::LoadEnemyPalette() {
  const auto pointer = PointerBoxValue(Text(HeaderBox(kBoxPalette)));
  const auto bank = shell::ParseHex(Text(HeaderBox(kBoxAiBank)));
  // The AI bank box must hold exactly two characters, and the palette pointer a complete pointer.
  const bool readable = pointer && bank && HeaderBox(kBoxAiBank)->text().size() == 2;
  std::optional<EnemyPaletteColors> colors;
  keptPalette_ = KeepRead(
      program_.shell,
      "the enemy palette at " + BankText(static_cast<uint8_t>(bank.value_or(0)), pointer.value_or(0)), [&] {
        if (readable) colors = ReadEnemyPalette(program_.shell, static_cast<uint8_t>(*bank), *pointer);
      });
  // With nothing read, every colour is a default-constructed value.
  colors_ = colors ? *colors : EnemyPaletteColors{};
  // Reselects the same square, so the bars show its newly read colour.
  SelectColor(selectedColor_);
  DrawEnemyGraphicsPage();
}

void SpeciesForm::PaletteCommand1_Click(int i) {
  TakeFocus();
  const EnemyEditorHooks& hooks = program_.objects.enemyHooks;
  switch (i) {
    case 0: {
      const auto pointer = PointerBoxValue(Text(HeaderBox(kBoxPalette)));
      const auto bank = shell::ParseHex(Text(HeaderBox(kBoxAiBank)));
      if (!pointer || !bank || HeaderBox(kBoxAiBank)->text().size() != 2)
        return Report("Palette not saved: the palette pointer needs four digits and the AI bank two");
      SpeciesWrite w = SpeciesWrite::Failed;
      QString refusal;
      if (!SaveOverReads("Palette", {keptPalette_}, [&](const std::vector<Kept>& expect) {
            // Ended here, so that its refusal is this save's to tell.
            shell::ImageWriteBatch batch(program_.shell.RomPath);
            for (const Kept& k : expect) batch.Expect(k);
            w = WriteEnemyPalette(program_.shell, static_cast<uint8_t>(*bank), *pointer, colors_);
            refusal.clear();
            // A refusal is recorded when the pointer was in its bank but the write or the finish
            // failed, and only if nothing changed elsewhere; outside changes are reported by
            // SaveOverReads.
            if (w != SpeciesWrite::BadPointer && (!batch.Finish() || w != SpeciesWrite::Ok) &&
                batch.ChangedElsewhere().empty())
              refusal = QString::fromStdString(shell::SaveRefusal(batch, program_.shell.RomPath));
            return batch.ChangedElsewhere();
          }))
        return;
      if (w == SpeciesWrite::BadPointer) return Report("Palette not saved: the palette would leave its bank");
      if (!refusal.isEmpty()) return Refuse("Palette not saved: " + refusal);
      return Report("Palette saved");
    }
    case 1: {
      // Without a file-picking hook, Import does nothing.
      if (!hooks.PickPaletteFile) return;
      const std::filesystem::path path = hooks.PickPaletteFile();
      if (path.empty()) return;
      // On success the import has already replaced colors_; both failure cases return before the
      // preview is touched.
      switch (ImportEnemyPalette(path, colors_)) {
        case EnemyPaletteImport::Ok:
          break;
        case EnemyPaletteImport::Unreadable:
          return Report("Palette not imported: the file could not be read");
        case EnemyPaletteImport::NotAPalette:
          return Report("Palette not imported: the file holds no whole colour");
      }
      SelectColor(0);
      DrawEnemyGraphicsPage();
      Report("Palette imported");
      return;
    }
    case 2: {
      // Without a type hook, the export uses kPaletteTypeNone.
      const int type = hooks.PaletteFileType ? hooks.PaletteFileType() : tables::kPaletteTypeNone;
      const std::filesystem::path path =
          EnemyPaletteExportPath(program_.shell, speciesIdText_.toStdString(), type);
      if (path.empty()) return Report("Palette not exported: no species or no image");
      std::string error;
      if (!ExportEnemyPalette(path, type, colors_, &error))
        return Report("Palette not exported: " + QString::fromStdString(error));
      program_.shell.log.LogLine("Enemy $" + speciesIdText_.toStdString() + " Palette saved to \"" + path.string() + "\"");
      Report("Palette exported");
      return;
    }
  }
}

void SpeciesForm::DrawEnemyGraphicsPage() {
  if (headerLoading_) return;
  const QString pointerText = HeaderBox(kBoxGfxPointer)->text();
  const QString sizeText = HeaderBox(kBoxGfxSize)->text();
  // Partly typed pointer or size text draws nothing and keeps the previous preview.
  if (pointerText.size() < 6 || sizeText.size() < 4) return;
  const auto size = shell::ParseHex(sizeText.toStdString());
  // The address text is converted with the mapping chosen by IsLargeRom.
  const auto pc = shell::AddressTextToPc(pointerText.toStdString(), shell::IsLargeRom(program_.shell));
  const render::PixelBuffer px =
      DrawEnemyGraphics(program_.shell, pc ? *pc : -1, size ? static_cast<uint16_t>(*size) : 0, colors_);
  QImage img(kEnemyPreviewWidth, kEnemyPreviewHeight, QImage::Format_RGB32);
  img.fill(Qt::black);
  // Pixels are copied only from a buffer of exactly the preview size; otherwise the preview stays
  // black. Alpha is forced opaque.
  if (px.Width() == kEnemyPreviewWidth && px.Height() == kEnemyPreviewHeight)
    for (int y = 0; y < kEnemyPreviewHeight; ++y)
      for (int x = 0; x < kEnemyPreviewWidth; ++x) img.setPixel(x, y, 0xFF000000u | px.Row(y)[x]);
  EnemyMenu1->setPixmap(QPixmap::fromImage(img));
}

bool SpeciesForm::PaletteEvent(QObject* watched, QEvent* event) {
  for (int i = 0; i < kEnemyPaletteColors; ++i) {
    if (watched != ColorLabel1[static_cast<size_t>(i)]) continue;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        SelectColor(i);
        return true;
      case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        // Only colour-value drags are accepted; any other drag is swallowed without acceptance.
        if (const auto item = shell::ReadDragMime(e->mimeData()); item && item->Kind == shell::kDragColorValue)
          e->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (const auto item = shell::ReadDragMime(e->mimeData()); item && item->Kind == shell::kDragColorValue) {
          // The dropped colour comes from the three bars, not from the drag data.
          colors_[static_cast<size_t>(i)] = render::SheetRgb(static_cast<uint8_t>(ColorScroll[0]->value() * 8),
                                                             static_cast<uint8_t>(ColorScroll[1]->value() * 8),
                                                             static_cast<uint8_t>(ColorScroll[2]->value() * 8));
          ShowColor(i);
          e->acceptProposedAction();
        }
        return true;
      }
      default:
        return false;
    }
  }
  for (int k = 0; k < 3; ++k) {
    // Only a press on one of the three value labels starts a drag.
    if (watched != ColorLabel2[static_cast<size_t>(k)] || event->type() != QEvent::MouseButtonPress) continue;
    // The bars drag themselves when pressed; the drop reads the scroll bars, not the bar dragged.
    auto* drag = new QDrag(ColorLabel2[static_cast<size_t>(k)]);
    QMimeData* data = shell::MakeDragMime({shell::kDragColorValue, 0});
    drag->setMimeData(data);
    // exec blocks until the drag ends; the drop is handled by the square's branch above.
    drag->exec(Qt::CopyAction);
    return true;
  }
  return false;
}

}  // namespace objects
