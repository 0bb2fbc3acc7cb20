/*
 * A palette editor window that reads a run of two-byte colours from the image, shows them as a
 * grid of cells split into rows, and writes them back with "Save ROM". The colours come from one
 * of three sources: a suit and condition picked from the Samus table, a named entry from the
 * entries file, or the free entry whose address and last index are typed into hex boxes.
 * PaletteGrid paints the cells and passes clicks and colour drops to the editor, ColorValueCaption
 * starts those drops, and PalettePreviewView shows a template picture in the current row's colours
 * and maps clicks back to a colour. All reading, showing and saving go through one geometry (base,
 * last index, line size, line gap). listBusy_ stops reloads from re-entering while the lists and
 * boxes are refilled.
 */
#include "tables/windows/PaletteEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "shell/Addresses.h"
#include "shell/DragSource.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/windows/HexKeys.h"
#include "shell/windows/StatusCaption.h"
#include "tables/PaletteFile.h"

namespace tables {

namespace {

// The leading space is kept in window titles; Refuse trims it for the message box title, and
// SetStatus puts kStatusGap between it and the status text.
constexpr char kTitle[] = " Palette Editor";
constexpr char kStatusGap[] = "         ";
// The name shown for list entry 0, the free entry whose address and last index come from the two
// boxes.
constexpr char kFreeEntryName[] = "I'm A Genius";
// The timer ticks every 10 ms; AnimateTimer_Timer only moves the line every |AnimateSpeed| + 1
// ticks, so the starting speed of -5 moves it every 6 ticks, about 60 ms.
constexpr int kAnimateIntervalMs = 10;

// Builds an opaque QColor from the 8-bit channels of a packed colour.
QColor ToQColor(uint32_t c) { return QColor(Red8(c), Green8(c), Blue8(c)); }

// The leading hex digits of a typed text, as the count box is read: "" and "." read as 0.
int LeadingHex(const QString& text) {
  // Upper-cases each character and stops at the first one that is not a hex digit. For example,
  // "1F" gives 1 × 16 + 15 = 31 and "2G" gives 2; a character outside Latin-1 also stops the scan.
  int v = 0;
  for (QChar ch : text) {
    const char c = ch.toUpper().toLatin1();
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) break;
    // The 16-bit mask keeps only the last four digits of a long text, so "12345" reads as 0x2345.
    v = (v * 16 + d) & 0xFFFF;
  }
  return v;
}

// Dark grey marks a value caption whose scroll bar is disabled; black marks one that is live.
void SetCaptionGrey(QLabel* label, bool grey) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, grey ? QColor(0x40, 0x40, 0x40) : QColor(Qt::black));
  label->setPalette(pal);
}

// Builds a caption that shows "00" in white on a channel colour; the fade captions use it.
QLabel* ColoredCaption(QWidget* parent, const QString& name, QColor back, QRect at) {
  auto* l = new QLabel(QStringLiteral("00"), parent);
  l->setObjectName(name);
  l->setAutoFillBackground(true);
  QPalette pal = l->palette();
  pal.setColor(QPalette::Window, back);
  pal.setColor(QPalette::WindowText, Qt::white);
  l->setPalette(pal);
  l->setAlignment(Qt::AlignCenter);
  l->setGeometry(at);
  return l;
}

QScrollBar* HorizontalBar(QWidget* parent, const QString& name, int min, int max, int value, QRect at) {
  auto* s = new QScrollBar(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setRange(min, max);
  s->setValue(value);
  s->setGeometry(at);
  return s;
}

}  // namespace

// --- the colour cells ---

PaletteGrid::PaletteGrid(PaletteEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  // The size is fixed at 16 cells each way, whatever the line size, so a narrower line leaves
  // empty space to the right.
  setAcceptDrops(true);
  setFixedSize(16 * kCell, 16 * kCell);
}

// Maps a pixel to index row × lineSize + col. With a line size of 4, a point in column 2, row 1
// gives 6. Returns -1 for gaps beyond the line size, rows past kPaletteRows, indices past the
// label count, and hidden cells.
int PaletteGrid::CellAt(QPoint p) const {
  const int size = editor_.Geometry().lineSize;
  // This test is needed because integer division rounds toward zero, so a small negative
  // coordinate would otherwise fall into column or row 0.
  if (p.x() < 0 || p.y() < 0) return -1;
  const int col = p.x() / kCell, row = p.y() / kCell;
  if (col >= size || row >= kPaletteRows) return -1;
  const int i = row * size + col;
  return i < kPaletteLabelCount && editor_.LabelVisible(i) ? i : -1;
}

// The inverse of CellAt for a given index; it does not check whether the cell is visible.
QPoint PaletteGrid::CellCenter(int i) const {
  const int size = editor_.Geometry().lineSize;
  return QPoint((i % size) * kCell + kCell / 2, (i / size) * kCell + kCell / 2);
}

void PaletteGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int size = editor_.Geometry().lineSize;
  for (int i = 0; i < kPaletteLabelCount; ++i) {
    if (!editor_.LabelVisible(i)) continue;
    // Each cell is one pixel smaller than its pitch, which leaves a one-pixel gap in the
    // background between cells.
    const QRect cell((i % size) * kCell, (i / size) * kCell, kCell - 1, kCell - 1);
    p.fillRect(cell, ToQColor(editor_.Colors()[i]));
    // The selected cell gets a white outer frame and a black inner frame, so it stands out on both
    // light and dark colours.
    if (i == editor_.SelectedColor()) {
      p.setPen(QPen(Qt::white, 1));
      p.drawRect(cell.adjusted(0, 0, -1, -1));
      p.setPen(QPen(Qt::black, 1));
      p.drawRect(cell.adjusted(1, 1, -2, -2));
    }
  }
}

void PaletteGrid::mousePressEvent(QMouseEvent* e) {
  const int i = CellAt(e->position().toPoint());
  if (i >= 0) editor_.ColorLabelClick(i);
}

namespace {
// Only drag items of the colour-value kind are taken; their second field is always 0, because the
// drop paints with the current slider colour instead.
bool CarriesColorValue(const QMimeData* mime) {
  const auto item = shell::ReadDragMime(mime);
  return item && item->Kind == shell::kDragColorValue;
}
}  // namespace

void PaletteGrid::dragEnterEvent(QDragEnterEvent* e) {
  if (CarriesColorValue(e->mimeData())) e->acceptProposedAction();
}

// Enter accepts any colour drag. Move then accepts it only over a visible cell, so gaps and hidden
// cells show the no-drop cursor.
void PaletteGrid::dragMoveEvent(QDragMoveEvent* e) {
  if (CarriesColorValue(e->mimeData()) && CellAt(e->position().toPoint()) >= 0) e->acceptProposedAction();
  else e->ignore();
}

void PaletteGrid::dropEvent(QDropEvent* e) {
  if (!CarriesColorValue(e->mimeData())) return;
  const int i = CellAt(e->position().toPoint());
  if (i < 0) return;
  // The dropped-on cell takes the three sliders' colour, not the selection's stored colour.
  editor_.ColorLabelDrop(i);
  e->acceptProposedAction();
}

// Only a left press arms a drag; the press point is where the drag distance is measured from.
void ColorValueCaption::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  pressAt_ = e->position().toPoint();
}

// A drag starts only after at least 4 pixels of Manhattan distance. Clearing pressed_ allows a
// single drag per press.
void ColorValueCaption::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_ || (e->position().toPoint() - pressAt_).manhattanLength() < 4) return;
  pressed_ = false;
  QMimeData* mime = shell::MakeDragMime({shell::kDragColorValue, 0});
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // The drag icon shows the caption's own channel background (red, green or blue), not the colour
  // that will be painted.
  QPixmap icon(16, 16);
  icon.fill(palette().color(QPalette::Window));
  drag->setPixmap(icon);
  // exec returns only when the drag ends, whether or not it was dropped.
  drag->exec(Qt::CopyAction);
}

PalettePreviewView::PalettePreviewView(PaletteEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setFixedSize(kPreviewSize, kPreviewSize);
}

// The view is black until DrawPalettePreview has set an image.
void PalettePreviewView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (image.isNull()) p.fillRect(rect(), Qt::black);
  else p.drawImage(0, 0, image);
}

void PalettePreviewView::mousePressEvent(QMouseEvent* e) { editor_.PreviewClick(e->position().toPoint()); }

// --- the window ---

PaletteEditor::PaletteEditor(app::Program& program, shell::ToolWindowHost& host, QWidget* parent)
    : shell::ToolWindow(host, 5, "PaletteEditor", kTitle, parent), program_(program) {
  // The window is a tool window with only a title and a close button, and with no minimise or
  // maximise button.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  BuildControls();
  // The template's own colours are worked out once here; each preview after that only swaps in the
  // current line's colours.
  templateColors_ = TemplateColors(PaletteTemplate());
  // The window's first use: the named palettes, then the "Samus" "Default" palette.
  MakeCustomPaletteList();
  PaletteCombo[1]->setCurrentIndex(0);
  PaletteCombo[0]->setCurrentIndex(0);
  // MakeCustomPaletteList has already loaded entry 0 and set source_ to 2. The last of these calls
  // sets source_ to 0, so the window opens on the suit palettes.
  PaletteComboClick(1);
  PaletteComboClick(0);
  ColorLabelClick(0);
  hide();
}

// Until this is called, Import does nothing and Export writes file type 0. The dialog services are
// kept by pointer, so they must outlive this window.
void PaletteEditor::Connect(const shell::DialogServices& dialogs, std::function<int()> paletteFileType) {
  dialogs_ = &dialogs;
  paletteFileType_ = std::move(paletteFileType);
}

void PaletteEditor::BuildControls() {
  // Every control is placed at a fixed pixel position inside this fixed-size window.
  setFixedSize(760, 470);

  auto* chooser = new QGroupBox(QStringLiteral("Palette Chooser"), this);
  chooser->setObjectName(QStringLiteral("Frame3"));
  chooser->setGeometry(8, 4, 330, 320);
  // Each radio button sits at its grid row's height: both start at y 24 and step by kCell.
  for (int r = 0; r < kPaletteRows; ++r) {
    Option1[r] = new QRadioButton(chooser);
    Option1[r]->setObjectName(QStringLiteral("Option1(%1)").arg(r));
    Option1[r]->setGeometry(8, 24 + r * PaletteGrid::kCell, 18, PaletteGrid::kCell);
    connect(Option1[r], &QRadioButton::clicked, this, [this, r] { OptionClick(r); });
  }
  Option1[0]->setChecked(true);
  ColorLabel1 = new PaletteGrid(*this, chooser);
  ColorLabel1->setObjectName(QStringLiteral("ColorLabel1"));
  ColorLabel1->move(32, 24);

  PalettePreview = new PalettePreviewView(*this, this);
  PalettePreview->setObjectName(QStringLiteral("PalettePreview"));
  PalettePreview->move(346, 10);

  auto* suits = new QGroupBox(QStringLiteral("Samus Palettes"), this);
  suits->setObjectName(QStringLiteral("Frame1(0)"));
  suits->setGeometry(548, 4, 204, 84);
  auto* special = new QGroupBox(QStringLiteral("Special Palettes"), this);
  special->setObjectName(QStringLiteral("Frame1(1)"));
  special->setGeometry(548, 92, 204, 110);
  // Combos 0 and 1 (suit and condition) go in the Samus frame, stacked 28 pixels apart; combo 2
  // (the entry list) goes in the special frame.
  for (int i = 0; i < 3; ++i) {
    PaletteCombo[i] = new QComboBox(i < 2 ? suits : special);
    PaletteCombo[i]->setObjectName(QStringLiteral("PaletteCombo(%1)").arg(i));
    PaletteCombo[i]->setGeometry(70, 22 + (i == 1 ? 28 : 0), 126, 22);
  }
  auto label = [](QWidget* parent, const char* text, QRect at) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(at);
    return l;
  };
  label(suits, "Suit", QRect(8, 22, 60, 22));
  label(suits, "Condition", QRect(8, 50, 60, 22));
  label(special, "Palette", QRect(8, 22, 60, 22));
  label(special, "Address", QRect(8, 50, 60, 22));
  label(special, "#", QRect(8, 78, 60, 22));
  label(special, "$", QRect(70, 50, 10, 22));
  label(special, "$", QRect(70, 78, 10, 22));
  {
    // Signals are blocked while the lists fill, so adding items does not start palette loads
    // before the rest of the window exists.
    const QSignalBlocker b0(PaletteCombo[0]), b1(PaletteCombo[1]);
    for (const char* s : kSuitNames) PaletteCombo[0]->addItem(QString::fromUtf8(s));
    for (const SuitCondition& c : kSamusPaletteTable) PaletteCombo[1]->addItem(QString::fromUtf8(c.name));
  }
  for (int i = 0; i < 3; ++i) {
    connect(PaletteCombo[i], &QComboBox::currentIndexChanged, this, [this, i] {
      // A user pick of a different item first emits currentIndexChanged, which loads the palette
      // and sets the flag, and then emits activated, which sees the flag and skips a second load.
      // Picking the same item emits only activated, which then loads. The zero-delay timer clears
      // a flag that no activated signal consumed, as happens when the index is changed from code.
      pickHandled_[i] = true;
      QTimer::singleShot(0, this, [this, i] { pickHandled_[i] = false; });
      PaletteComboClick(i);
    });
    // Picking the item already shown loads it again, which drops unsaved edits.
    connect(PaletteCombo[i], &QComboBox::activated, this, [this, i] {
      if (!std::exchange(pickHandled_[i], false)) PaletteComboClick(i);
    });
  }
  // The address box holds up to six hex digits; the last-index box holds two.
  PalSetAddText1 = new QLineEdit(QStringLiteral("000000"), special);
  PalSetAddText1->setObjectName(QStringLiteral("PalSetAddText1"));
  PalSetAddText1->setMaxLength(6);
  PalSetAddText1->setGeometry(82, 50, 80, 22);
  MaxColText1 = new QLineEdit(QStringLiteral("00"), special);
  MaxColText1->setObjectName(QStringLiteral("MaxColText1"));
  MaxColText1->setMaxLength(2);
  MaxColText1->setGeometry(82, 78, 40, 22);
  // Every text change, including setText from code, reaches BoxChange, which does nothing while
  // listBusy_ is set.
  for (QLineEdit* box : {PalSetAddText1, MaxColText1}) {
    shell::FilterHexKeys(box);
    connect(box, &QLineEdit::textChanged, this, [this] { BoxChange(); });
  }

  auto* editor = new QGroupBox(QStringLiteral("Palette Editor"), this);
  editor->setObjectName(QStringLiteral("Frame1(2)"));
  editor->setGeometry(346, 206, 406, 118);
  // The red, green and blue backgrounds for the channel captions and the fade captions.
  const std::array<QColor, 3> backs = {QColor(160, 0, 0), QColor(0, 128, 0), QColor(0, 0, 160)};
  for (int k = 0; k < 3; ++k) {
    // Each slider holds one 5-bit channel, 0 to 31; the colour takes eight times the slider value.
    ColorScroll[k] = HorizontalBar(editor, QStringLiteral("ColorScroll(%1)").arg(k), 0, 31, 0,
                                   QRect(8, 22 + k * 24, 200, 18));
    // These captions show the slider values in hex and are the drag sources for painting a cell.
    ColorLabel2[k] = new ColorValueCaption(editor);
    ColorLabel2[k]->setObjectName(QStringLiteral("ColorLabel2(%1)").arg(k));
    ColorLabel2[k]->setText(QStringLiteral("00"));
    ColorLabel2[k]->setAutoFillBackground(true);
    QPalette pal = ColorLabel2[k]->palette();
    pal.setColor(QPalette::Window, backs[k]);
    pal.setColor(QPalette::WindowText, Qt::white);
    ColorLabel2[k]->setPalette(pal);
    ColorLabel2[k]->setAlignment(Qt::AlignCenter);
    ColorLabel2[k]->setGeometry(212, 22 + k * 24, 28, 18);
    ColorLabel2[k]->setToolTip(QStringLiteral("Drag onto a colour to paint it"));
    connect(ColorScroll[k], &QScrollBar::valueChanged, this, [this, k] { ColorScrollChange(k); });
  }
  const std::array<const char*, 2> copyPaste = {"Copy", "Paste"};
  for (int i = 0; i < 2; ++i) {
    CopyPastePalette[i] = new QPushButton(QString::fromUtf8(copyPaste[i]), editor);
    CopyPastePalette[i]->setObjectName(QStringLiteral("CopyPastePalette(%1)").arg(i));
    CopyPastePalette[i]->setGeometry(250, 20 + i * 30, 70, 26);
    connect(CopyPastePalette[i], &QPushButton::clicked, this, [this, i] { CopyPaste(i); });
  }
  SavePalette = new QPushButton(QStringLiteral("Save ROM"), editor);
  SavePalette->setObjectName(QStringLiteral("SavePalette"));
  SavePalette->setGeometry(326, 20, 72, 26);
  connect(SavePalette, &QPushButton::clicked, this, [this] { SavePaletteClick(); });
  const std::array<const char*, 2> importExport = {"Import", "Export"};
  for (int i = 0; i < 2; ++i) {
    ImportExportPalette[i] = new QPushButton(QString::fromUtf8(importExport[i]), editor);
    ImportExportPalette[i]->setObjectName(QStringLiteral("ImportExportPalette(%1)").arg(i));
    ImportExportPalette[i]->setGeometry(250 + i * 76, 80, 72, 26);
    // Button 1 exports and button 0 imports.
    connect(ImportExportPalette[i], &QPushButton::clicked, this,
            [this, i] { i == 1 ? ExportPalette() : ImportPalette(); });
  }

  auto* tools = new QGroupBox(QStringLiteral("Palette Tools"), this);
  tools->setGeometry(8, 328, 330, 136);
  for (int k = 0; k < 3; ++k) {
    // Each fade bar is a signed per-channel step from -31 to 31, passed to the tools as it stands.
    RGBFadeScroll1[k] = HorizontalBar(tools, QStringLiteral("RGBFadeScroll1(%1)").arg(k), -31, 31, 0,
                                      QRect(8, 22 + k * 24, 180, 18));
    FadeLabel1[k] = ColoredCaption(tools, QStringLiteral("FadeLabel1(%1)").arg(k), backs[k],
                                   QRect(192, 22 + k * 24, 28, 18));
    connect(RGBFadeScroll1[k], &QScrollBar::valueChanged, this, [this, k] { FadeScrollChange(k); });
  }
  // ToolClick casts the button index to PaletteTool, so this order must match that type's values.
  const std::array<const char*, 3> toolNames = {"Fade Out", "Heat Glow", "Transition"};
  for (int t = 0; t < 3; ++t) {
    PaletteTools[t] = new QPushButton(QString::fromUtf8(toolNames[t]), tools);
    PaletteTools[t]->setObjectName(QStringLiteral("PaletteTools(%1)").arg(t));
    PaletteTools[t]->setGeometry(230, 18 + t * 30, 92, 26);
    connect(PaletteTools[t], &QPushButton::clicked, this, [this, t] { ToolClick(t); });
  }

  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  options->setObjectName(QStringLiteral("Frame4"));
  options->setGeometry(346, 328, 406, 136);
  AnimatedCheck = new QCheckBox(QStringLiteral("Animated Palette"), options);
  AnimatedCheck->setObjectName(QStringLiteral("AnimatedCheck"));
  AnimatedCheck->setGeometry(8, 20, 140, 22);
  // Only the size of the speed value counts: it is the number of timer ticks skipped between line
  // changes, from 10 down to 0.
  AnimateSpeed = HorizontalBar(options, QStringLiteral("AnimateSpeed"), -10, 0, -5, QRect(150, 22, 120, 18));
  label(options, "Palette Line Size", QRect(8, 50, 120, 22));
  // The line size runs from 1 to 16 and stays disabled except for the free entry; its caption
  // shows the value in hex, so "10" means 16.
  PaletteSize = HorizontalBar(options, QStringLiteral("PaletteSize"), 1, 16, 16, QRect(130, 52, 200, 18));
  PaletteSize->setEnabled(false);
  PaletteSizeVal = new QLabel(QStringLiteral("10"), options);
  PaletteSizeVal->setObjectName(QStringLiteral("PaletteSizeVal"));
  PaletteSizeVal->setGeometry(336, 50, 40, 22);
  label(options, "Palette Offset", QRect(8, 80, 120, 22));
  // The line gap for the free entry, 0 to 255; it also stays disabled for the other sources.
  PaletteOffset = HorizontalBar(options, QStringLiteral("PaletteOffset"), 0, 255, 0, QRect(130, 82, 200, 18));
  PaletteOffset->setEnabled(false);
  PaletteOffsetVal = new QLabel(QStringLiteral("00"), options);
  PaletteOffsetVal->setObjectName(QStringLiteral("PaletteOffsetVal"));
  PaletteOffsetVal->setGeometry(336, 80, 40, 22);
  connect(PaletteSize, &QScrollBar::valueChanged, this, [this](int v) { PaletteSizeChange(v); });
  connect(PaletteOffset, &QScrollBar::valueChanged, this, [this](int v) { PaletteOffsetChange(v); });

  // The timer always runs; each tick returns at once unless "Animated Palette" is checked.
  AnimateTimer = new QTimer(this);
  AnimateTimer->setObjectName(QStringLiteral("AnimateTimer"));
  AnimateTimer->setInterval(kAnimateIntervalMs);
  connect(AnimateTimer, &QTimer::timeout, this, [this] { AnimateTimer_Timer(); });
  AnimateTimer->start();
}

// The clamp keeps the suit index in the range 0 to 2, so a combo with no current item (-1) still
// gives a usable index into a condition's pc addresses.
int PaletteEditor::Suit() const { return std::clamp(PaletteCombo[0]->currentIndex(), 0, 2); }

// --- sources (the three lists, the boxes, line size and gap) ---

void PaletteEditor::MakeCustomPaletteList() {
  // This guard stops re-entry. Entry 0 is rebuilt fresh as the free entry with address "000000"
  // and last index "00", so typed free values are lost on a rebuild.
  if (listBusy_) return;
  listBusy_ = true;
  entries_.clear();
  entries_.push_back({kFreeEntryName, "000000", "00"});
  // If the entries file cannot be read, the list holds only the free entry.
  const shell::FileBytes file = shell::ReadFileBounded(program_.shell.Located.PaletteEntriesPath, shell::kTextFileMaxBytes);
  if (file.ok())
    for (PaletteEntry& e : ParsePaletteEntries(file.bytes)) entries_.push_back(std::move(e));
  {
    const QSignalBlocker block(PaletteCombo[2]);
    PaletteCombo[2]->clear();
    for (const PaletteEntry& e : entries_)
      PaletteCombo[2]->addItem(QString::fromLatin1(e.name.data(), static_cast<qsizetype>(e.name.size())));
    PaletteCombo[2]->setCurrentIndex(0);
  }
  // listBusy_ is cleared before the load, because PaletteComboClick would otherwise return without
  // reading anything.
  listBusy_ = false;
  PaletteComboClick(2);
}

void PaletteEditor::PaletteComboClick(int index) {
  if (listBusy_) return;
  // source_ records which of the three combos was used last; ExportSuffix reads it to name the
  // file.
  source_ = index;
  if (index == 0) SelectSuitPalettes();
  else if (index == 1) LoadSamusPalette();
  else LoadSpecialPalette();
}

void PaletteEditor::SelectSuitPalettes() {
  LoadSamusPalette();
  RefreshValueCaptions();
  SetFixedShapeControls();
  LayoutPaletteLabels(false);
}

void PaletteEditor::LoadSamusPalette() {
  // With no suit chosen, suit 0 is selected silently; the blocker stops that change from starting
  // another load.
  if (PaletteCombo[0]->currentIndex() < 0) {
    const QSignalBlocker block(PaletteCombo[0]);
    PaletteCombo[0]->setCurrentIndex(0);
  }
  const int condition = PaletteCombo[1]->currentIndex();
  // An out-of-range condition keeps the previous base, last index and gap.
  if (condition >= 0 && condition < static_cast<int>(kSamusPaletteTable.size())) {
    const SuitCondition& c = kSamusPaletteTable[condition];
    geo_.base = c.pc[Suit()];
    geo_.lastIndex = c.lastIndex;
    geo_.lineGap = c.lineGap;
  }
  SetFixedShapeControls();
  ReadColors(0, geo_.lastIndex);
  // The selection stays where it was, even beyond a smaller palette.
  ColorLabelClick(selected_);
  OptionClick(line_);
  LayoutPaletteLabels(false);
}

void PaletteEditor::SetFixedShapeControls() {
  // The line size is 16 here; the bar keeps the free palette's value for its return.
  PaletteSize->setEnabled(false);
  geo_.lineSize = 16;
  PaletteSizeVal->setText(QStringLiteral("10"));
  SetCaptionGrey(PaletteSizeVal, true);
  PaletteOffset->setEnabled(false);
  PaletteOffsetVal->setText(QStringLiteral("00"));
  SetCaptionGrey(PaletteOffsetVal, true);
}

void PaletteEditor::LoadSpecialPalette() {
  // This guard is held while the boxes are rewritten, so their textChanged signals and BoxChange
  // do not reload in the middle.
  listBusy_ = true;
  const int entry = std::max(PaletteCombo[2]->currentIndex(), 0);
  // A named entry fills both boxes from the list (padded to 6 and 2 digits), locks them, and uses
  // line size 16 with no gap.
  if (entry >= 1 && entry < static_cast<int>(entries_.size())) {
    PalSetAddText1->setText(QString::fromLatin1(PadBoxText(entries_[entry].addressText, 6).c_str()));
    MaxColText1->setText(QString::fromLatin1(PadBoxText(entries_[entry].lastText, 2).c_str()));
    PalSetAddText1->setEnabled(false);
    MaxColText1->setEnabled(false);
    SetFixedShapeControls();
    geo_.lineGap = 0;
  } else if (!entries_.empty()) {
    PalSetAddText1->setText(QString::fromLatin1(entries_[0].addressText.c_str()));
    MaxColText1->setText(QString::fromLatin1(entries_[0].lastText.c_str()));
    PalSetAddText1->setEnabled(true);
    MaxColText1->setEnabled(true);
    PaletteSize->setEnabled(true);
    SetCaptionGrey(PaletteSizeVal, false);
    PaletteSizeVal->setText(shell::HexPadText(PaletteSize->value(), 2));
    geo_.lineSize = PaletteSize->value();
    PaletteOffset->setEnabled(true);
    SetCaptionGrey(PaletteOffsetVal, false);
    PaletteOffsetVal->setText(shell::HexPadText(PaletteOffset->value(), 2));
    geo_.lineGap = PaletteOffset->value();
  }
  listBusy_ = false;
  // An address box that is empty or holds no hex number reads as PC 0.
  geo_.base = shell::AddressTextToPc(program_.shell, PalSetAddText1->text().toStdString()).value_or(0);
  // The last index keeps the low byte of the leading hex digits; for example, "1F" reads as 31,
  // and a box with no leading digit reads as 0.
  geo_.lastIndex = LeadingHex(MaxColText1->text()) & 0xFF;
  ReadColors(0, geo_.lastIndex);
  LayoutPaletteLabels(false);
  ColorLabelClick(0);
  Option1[0]->setChecked(true);
  OptionClick(0);
  RefreshValueCaptions();
}

void PaletteEditor::BoxChange() {
  // Ignored while a load is rewriting the boxes. Otherwise any typed change reloads the palette at
  // once.
  if (listBusy_) return;
  // Typed text keeps to what the box may hold: upper-case hex digits.
  for (QLineEdit* box : {PalSetAddText1, MaxColText1}) {
    const QString upper = box->text().toUpper();
    if (upper != box->text()) {
      const QSignalBlocker block(box);
      box->setText(upper);
    }
  }
  // The free entry remembers what was typed, so picking it again later shows the same address and
  // last index.
  if (PaletteCombo[2]->currentIndex() == 0 && !entries_.empty()) {
    entries_[0].addressText = PalSetAddText1->text().toStdString();
    entries_[0].lastText = MaxColText1->text().toStdString();
  }
  LoadSpecialPalette();
}

void PaletteEditor::PaletteSizeChange(int value) {
  PaletteSizeVal->setText(shell::HexPadText(value, 2));
  // The caption shows the raw value, but the geometry is clamped to 1–16. The reload then reads
  // colours 1 and up again, because their addresses depend on the line size.
  geo_.lineSize = std::clamp(value, 1, 16);
  LayoutPaletteLabels(true);
}

void PaletteEditor::PaletteOffsetChange(int value) {
  PaletteOffsetVal->setText(shell::HexPadText(value, 2));
  // The caption follows the bar even during a load, but the gap and the reload only change once
  // the load is over.
  if (listBusy_) return;
  geo_.lineGap = value;
  BoxChange();
}

void PaletteEditor::ReadColors(int from, int to) {
  // Nothing is read without an image path, or when the range is empty (from > to).
  if (program_.shell.RomPath.empty() || from > to) return;
  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  if (!rom) return;
  // What "Save ROM" writes over is kept as read here. Colours before `from` are not read again, so
  // they keep what was read of them before.
  const shell::KeepReads keep(program_.shell.RomPath, program_.shell.RomBase,
                              "the palette at $" + shell::HexPad(shell::PcToSnes(static_cast<uint32_t>(geo_.base)), 6));
  // When the last read came from this same image, the kept record of colours 0 to from − 1 (two
  // bytes each) is carried into the new record, so the save still checks them.
  if (kept_ && kept_->Image() == program_.shell.RomPath)
    for (int i = 0; i < from; ++i) shell::KeepPart(*kept_, rom->RomBase() - 1 + geo_.ColorAddress(i), 2, *keep.Take());
  // Colours outside the image are never read: they show as black, and "Save ROM" refuses them.
  ReadPaletteColors(*rom, geo_, colors_, from, to);
  // The new record replaces the old one, so the next save is checked against this read.
  kept_ = keep.Take();
  // Only the status reports a palette that runs past the end; the colours are still shown.
  if (!PaletteInsideImage(geo_, PcEnd(*rom))) SetStatus("The palette reaches past the end of the image");
}

void PaletteEditor::LayoutPaletteLabels(bool reload) {
  // Colour 0's address does not depend on the line size, so it keeps even an edited colour.
  if (reload) ReadColors(1, kPaletteLabelCount - 1);
  // A row's radio button shows only when that row's first cell is visible.
  for (int r = 0; r < kPaletteRows; ++r) Option1[r]->setVisible(LabelVisible(r * geo_.lineSize));
  ColorLabel1->update();
  DrawPalettePreview();
}

// --- selection, sliders, lines ---

void PaletteEditor::ColorLabelClick(int n) {
  // Indices outside the label range are ignored and leave the selection unchanged.
  if (n < 0 || n >= kPaletteLabelCount) return;
  selected_ = n;
  // While this guard is set, the slider signals only update the captions and do not write back
  // into the colour. The sliders take the 8-bit channels divided by 8; for example, a red of 0xF8
  // gives 31.
  sliderGuard_ = true;
  const uint32_t c = colors_[n];
  ColorScroll[0]->setValue(Red8(c) / 8);
  ColorScroll[1]->setValue(Green8(c) / 8);
  ColorScroll[2]->setValue(Blue8(c) / 8);
  sliderGuard_ = false;
  RefreshValueCaptions();
  ColorLabel1->update();
}

void PaletteEditor::ColorScrollChange(int k) {
  ColorLabel2[k]->setText(shell::HexPadText(ColorScroll[k]->value(), 2));
  if (sliderGuard_) return;
  // Writes the three sliders back as 8-bit channels; for example, a slider at 31 gives 248.
  colors_[selected_] = PaletteRgb(ColorScroll[0]->value() * 8, ColorScroll[1]->value() * 8, ColorScroll[2]->value() * 8);
  ColorLabel1->update();
  DrawPalettePreview();
}

void PaletteEditor::ColorLabelDrop(int n) {
  if (n < 0 || n >= kPaletteLabelCount) return;
  // Like a slider change, but it paints cell n and leaves the selection and sliders where they
  // were.
  colors_[n] = PaletteRgb(ColorScroll[0]->value() * 8, ColorScroll[1]->value() * 8, ColorScroll[2]->value() * 8);
  ColorLabel1->update();
  DrawPalettePreview();
}

void PaletteEditor::RefreshValueCaptions() {
  for (int k = 0; k < 3; ++k) ColorLabel2[k]->setText(shell::HexPadText(ColorScroll[k]->value(), 2));
}

void PaletteEditor::OptionClick(int n) {
  // The row is clamped to the valid rows. Its radio button is checked with signals blocked, so
  // this call does not run again.
  line_ = std::clamp(n, 0, kPaletteRows - 1);
  if (!Option1[line_]->isChecked()) {
    const QSignalBlocker block(Option1[line_]);
    Option1[line_]->setChecked(true);
  }
  DrawPalettePreview();
  RefreshValueCaptions();
}

void PaletteEditor::CopyPaste(int which) {
  const int size = geo_.lineSize;
  for (int k = 0; k < size; ++k) {
    const int i = line_ * size + k;
    if (i >= kPaletteLabelCount) break;
    if (which == 0) lineClipboard_[k] = colors_[i];
    else colors_[i] = lineClipboard_[k];
  }
  // After a paste, the sliders and captions reload from the selected colour, which may have
  // changed.
  if (which == 1) ColorLabelClick(selected_);
  ColorLabel1->update();
  DrawPalettePreview();
}

void PaletteEditor::DrawPalettePreview() {
  LineColors line{};
  for (int k = 0; k < 16; ++k) {
    const int i = geo_.lastIndex == 0 ? 0 : line_ * 16 + k;
    line[k] = colors_[std::min(i, kPaletteLabelCount - 1)];
  }
  PalettePreview->image = tables::DrawPalettePreview(PaletteTemplate(), templateColors_, line);
  PalettePreview->update();
}

void PaletteEditor::PreviewClick(QPoint p) {
  // Clicks do nothing while colour 1 is hidden; otherwise they select the first colour of the
  // 16-colour line whose RGB equals the clicked pixel, with alpha masked off.
  if (!LabelVisible(1)) return;
  const QImage& img = PalettePreview->image;
  if (!img.valid(p)) return;
  const uint32_t px = img.pixel(p) & 0xFFFFFF;
  for (int k = 0; k < 16; ++k) {
    const int i = line_ * 16 + k;
    if (i < kPaletteLabelCount && colors_[i] == px) {
      ColorLabelClick(i);
      return;
    }
  }
}

void PaletteEditor::AnimateTimer_Timer() {
  // The animation needs at least two lines: it stops when one line already covers the last index,
  // for example a line size of 16 with a last index of 15.
  if (!AnimatedCheck->isChecked() || geo_.lineSize > geo_.lastIndex) return;
  ++animateTickCount_;
  if (animateTickCount_ <= std::abs(AnimateSpeed->value())) return;
  animateTickCount_ = 0;
  std::array<bool, kPaletteRows> rows{};
  // Only rows whose first cell is visible are offered to NextAnimatedLine.
  for (int r = 0; r < kPaletteRows; ++r) rows[r] = LabelVisible(r * geo_.lineSize);
  const int next = NextAnimatedLine(line_, rows);
  Option1[next]->setChecked(true);
  OptionClick(next);
}

void PaletteEditor::FadeScrollChange(int k) {
  FadeLabel1[k]->setText(shell::HexPadText(static_cast<int16_t>(RGBFadeScroll1[k]->value()), 2));
}

void PaletteEditor::ToolClick(int tool) {
  // The tool works on the visible colours, split into lines of the current size, with the three
  // signed fade steps.
  const bool changed = ApplyPaletteTool(colors_, PaletteVisibility(geo_), geo_.lineSize, static_cast<PaletteTool>(tool),
                                        RGBFadeScroll1[0]->value(), RGBFadeScroll1[1]->value(),
                                        RGBFadeScroll1[2]->value());
  // The tool reports no change when there are not enough lines; the status then says at least two
  // are needed.
  if (!changed) {
    SetStatus("The tools need at least two lines");
    return;
  }
  ColorLabel1->update();
  DrawPalettePreview();
}

// --- the image and palette files ---

void PaletteEditor::SetStatus(const std::string& text) {
  // Status text is shown in the window title after the gap, replacing the previous status.
  setWindowTitle(QString::fromUtf8(kTitle) + kStatusGap + QString::fromStdString(text));
}

void PaletteEditor::Refuse(const std::string& text) {
  shell::ShowRefusalTitleAndBox(*this, QString::fromUtf8(kTitle).trimmed(),
                          QString::fromUtf8(kTitle) + kStatusGap + QString::fromStdString(text));
}

void PaletteEditor::SavePaletteClick() {
  if (program_.shell.RomPath.empty()) return;
  // The charge-release condition's address for the current suit is passed to the save.
  const int32_t chargeRelease = kSamusPaletteTable[kChargeReleaseCondition].pc[Suit()];
  PaletteSaveResult saved = PaletteSaveResult::WriteFailed;
  std::string why;
  // Over the colours as this window read them; another program's save of them is asked about first.
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    // The file is opened for writing inside the batch, and rom is reset before Finish, so the file
    // is closed before the batch completes.
    shell::ImageWriteBatch batch(program_.shell.RomPath);  // every line of the palette, or none
    batch.Expect(expect);
    auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase, shell::RomFile::Mode::ReadWrite);
    saved = rom ? SavePaletteColors(*rom, geo_, colors_, chargeRelease) : PaletteSaveResult::WriteFailed;
    rom.reset();
    if (!batch.Finish()) saved = PaletteSaveResult::WriteFailed;
    if (saved == PaletteSaveResult::WriteFailed) why = shell::SaveRefusal(batch, program_.shell.RomPath);
    // The lambda tells SaveOverKeptRead whether another writer changed the expected bytes.
    return batch.ChangedElsewhere();
  };
  // A false result means nothing was written; the status gives the reason taken from kept_.
  if (!shell::SaveOverKeptRead(program_.shell.alerts, program_.shell.RomPath, kept_, save)) {
    SetStatus("Palette not saved: " + shell::ChangedSinceReadReason(kept_.get()));
    return;
  }
  // Saved and ChargeReleaseGuard show no message. Only a failed write raises a box; a palette past
  // the end only sets the status.
  switch (saved) {
    case PaletteSaveResult::Saved:
    case PaletteSaveResult::ChargeReleaseGuard:
      break;
    case PaletteSaveResult::OutsideImage:
      SetStatus("Palette not saved: it reaches past the end of the image");
      break;
    case PaletteSaveResult::WriteFailed:
      Refuse("Palette not saved: " + why);
      break;
  }
  DrawPalettePreview();
}

std::string PaletteEditor::ExportSuffix() const {
  // The suffix names the source. For example, a suit palette gives "_Suit_Condition" with the
  // combo texts, a named entry gives "_" followed by its name, and the free entry gives "_$"
  // followed by the address and "_$" followed by the last index.
  std::string suffix = "_";
  const int entry = PaletteCombo[2]->currentIndex();
  // source_ is not 2 for the suit and condition combos, so both of their texts name the file.
  if (source_ != 2) {
    suffix += PaletteCombo[0]->currentText().toStdString();
    suffix += '_';
    suffix += PaletteCombo[1]->currentText().toStdString();
  } else if (entry >= 1 && entry < static_cast<int>(entries_.size())) {
    suffix += entries_[entry].name;
  } else {
    suffix += '$';
    suffix += PalSetAddText1->text().toStdString();
    suffix += "_$";
    suffix += MaxColText1->text().toStdString();
  }
  return suffix;
}

void PaletteEditor::ExportPalette() {
  if (program_.shell.RomPath.empty()) return;
  const int type = paletteFileType_ ? paletteFileType_() : 0;
  const std::filesystem::path path =
      PaletteExportPath(program_.shell.RomPath, ExportSuffix() + std::string(PaletteFileExtension(type)));
  if (path.empty()) {
    SetStatus("Palette not saved: no file name beside the image");
    return;
  }
  std::vector<uint32_t> shown;
  // Only the leading run of visible colours is exported; the run ends at the first hidden colour.
  for (int i = 0; i < kPaletteLabelCount && LabelVisible(i); ++i) shown.push_back(colors_[i]);
  std::string error;
  if (!WritePaletteFile(path, BuildPaletteFile(type, shown), &error)) {
    SetStatus("Palette not saved to \"" + path.string() + "\": " + error);
    return;
  }
  SetStatus("Palette saved to \"" + path.string() + "\"");
}

void PaletteEditor::ImportPalette() {
  if (!dialogs_) return;
  shell::OpenSave dialog(*dialogs_);
  dialog.SetDialogTitle(QStringLiteral("Import Palette"));
  dialog.SetFilter(QStringLiteral("Usable Palettes|*.TPL;*.PAL;*.FPL"));
  if (!dialog.ShowOpen()) return;
  QString name = dialog.FileName();
  // The file name is cut at the first NUL, and an empty name is ignored.
  if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0) name.truncate(nul);
  if (name.isEmpty()) return;
  const std::filesystem::path path(name.toStdString());
  const PaletteFileRead read = ReadPaletteFile(path);
  switch (read.status) {
    case PaletteFileStatus::Ok:
      break;
    case PaletteFileStatus::Unreadable:
      SetStatus("Palette not imported: \"" + path.string() + "\" could not be read");
      return;
    case PaletteFileStatus::NoColors:
      SetStatus("Palette not imported: \"" + path.string() + "\" holds no whole colour");
      return;
  }
  // Colours from the file overwrite colours from index 0 onward, as many as both hold, whether
  // visible or not; nothing is written to the image until "Save ROM".
  for (size_t i = 0; i < read.colors.size() && i < colors_.size(); ++i) colors_[i] = read.colors[i];
  // The sliders reload from the selected colour, which the import may have changed.
  ColorLabelClick(selected_);
  ColorLabel1->update();
  DrawPalettePreview();
}

}  // namespace tables
