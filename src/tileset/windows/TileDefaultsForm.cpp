/*
 * A modal dialog for one block's pair of tile defaults, left click and right click. Each half
 * picks a block type 0 to 15 with a scroll bar, shows its name and picture, and takes a two-digit
 * hex BTS. FormLoad reads the pair from file_ at block_. Save writes both halves back and closes
 * only when that works; Cancel closes without writing.
 */
#include "tileset/windows/TileDefaultsForm.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "room/LevelBlockWord.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/windows/HexKeys.h"

namespace tileset {

namespace {

constexpr int kPreviewSide = 45;
constexpr int kBlockTypes = 16;

// The type's picture, or a null pixmap when the file is missing or no picture: the preview is then blank.
QPixmap TypePicture(const std::filesystem::path& images, int type) {
  if (images.empty()) return {};
  const std::filesystem::path file = shell::FindCaseInsensitive(images, std::to_string(type) + ".gif");
  const shell::FileBytes read = shell::ReadFileBounded(file, shell::kPictureFileMaxBytes);
  if (!read.ok() || read.bytes.empty()) return {};
  QPixmap picture;
  if (!picture.loadFromData(reinterpret_cast<const uchar*>(read.bytes.data()),
                            static_cast<uint>(read.bytes.size()))) {
    return {};
  }
  return picture;
}

}  // namespace

// Reads the hex digits at the start and stops at the first other character. The mask keeps long
// input from overflowing, and only the low byte is returned. "1F" gives 0x1F, "ABC" gives 0xBC,
// and "" or "G1" give 0.
uint8_t BtsBoxValue(const QString& text) {
  unsigned value = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= '0' && u <= '9') digit = u - '0';
    else if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
    else if (u >= 'a' && u <= 'f') digit = u - 'a' + 10;
    if (digit < 0) break;
    value = ((value << 4) | static_cast<unsigned>(digit)) & 0xFFFu;
  }
  return static_cast<uint8_t>(value & 0xFF);
}

TileDefaultsForm::TileDefaultsForm(const std::filesystem::path& file, int block,
                                   const std::filesystem::path& imagesFolder, QWidget* owner)
    : QDialog(owner), file_(file), block_(std::clamp(block, 0, kTileDefaultsBlocks - 1)), images_(imagesFolder) {
  setObjectName("TileTableVal");
  setWindowTitle("Tile Table Defaults");
  setModal(true);
  // Closing leaves the dialog alive; whoever created it deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* halves = new QHBoxLayout;
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (int i = 0; i < 2; ++i) {
    const QString n = QString::number(i);
    Container[i] = new QFrame(this);
    Container[i]->setObjectName("Container(" + n + ")");
    Container[i]->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(Container[i]);
    DescLabel[i] = new QLabel(i == 0 ? "Left Click" : "Right Click", Container[i]);
    DescLabel[i]->setObjectName("DescLabel(" + n + ")");
    VScroll1[i] = new QScrollBar(Qt::Vertical, Container[i]);
    VScroll1[i]->setObjectName("VScroll1(" + n + ")");
    // One step per type. A page step of 1 makes a click in the track move by a single type too.
    VScroll1[i]->setRange(0, kBlockTypes - 1);
    VScroll1[i]->setPageStep(1);
    PatternPreview[i] = new QLabel(Container[i]);
    PatternPreview[i]->setObjectName("PatternPreview(" + n + ")");
    PatternPreview[i]->setFixedSize(kPreviewSide, kPreviewSide);
    PatternPreview[i]->setScaledContents(true);
    PatternText[i] = new QLineEdit(Container[i]);
    PatternText[i]->setObjectName("PatternText(" + n + ")");
    PatternText[i]->setEnabled(false);
    PatternText[i]->setAlignment(Qt::AlignCenter);
    HexLabel[i] = new QLineEdit("BTS $", Container[i]);
    HexLabel[i]->setObjectName("HexLabel(" + n + ")");
    HexLabel[i]->setReadOnly(true);
    HexLabel[i]->setFrame(false);
    HexLabel[i]->setFocusPolicy(Qt::NoFocus);
    HexLabel[i]->setMaximumWidth(HexLabel[i]->fontMetrics().horizontalAdvance("BTS $") + 12);
    BTS_List1[i] = new QLineEdit(Container[i]);
    BTS_List1[i]->setObjectName("BTS_List1(" + n + ")");
    BTS_List1[i]->setAlignment(Qt::AlignRight);
    BTS_List1[i]->setMaxLength(2);
    BTS_List1[i]->setFont(fixed);
    BTS_List1[i]->setMaximumWidth(BTS_List1[i]->fontMetrics().horizontalAdvance("WWW") + 12);
    // The box has no Enter of its own: the dialog's buttons do not take it either.
    shell::FilterHexKeys(BTS_List1[i], false, shell::HexEnter::Dropped);

    grid->addWidget(DescLabel[i], 0, 0, 1, 3);
    grid->addWidget(VScroll1[i], 1, 0, 2, 1);
    grid->addWidget(PatternPreview[i], 1, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(PatternText[i], 2, 1, 1, 2);
    grid->addWidget(HexLabel[i], 3, 1);
    grid->addWidget(BTS_List1[i], 3, 2);
    halves->addWidget(Container[i]);
    connect(VScroll1[i], &QScrollBar::valueChanged, this, [this, i] { VScroll1_Change(i); });
    // Pasted text goes through the same filter as typed keys.
    connect(BTS_List1[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      const QString filtered = QString::fromStdString(shell::FilterHexText(text.toStdString(), false)).toUpper();
      // Rewritten only when the filter changed something, so plain typing keeps its cursor.
      // left(2) keeps the two-character limit for pasted text.
      if (filtered != text) BTS_List1[i]->setText(filtered.left(2));
    });
  }
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    SaveCancel[i] = new QPushButton(i == 0 ? "Save" : "Cancel", this);
    SaveCancel[i]->setObjectName("SaveCancel(" + QString::number(i) + ")");
    // Enter in the hex box does not press Save.
    SaveCancel[i]->setAutoDefault(false);
    buttons->addWidget(SaveCancel[i]);
    connect(SaveCancel[i], &QPushButton::clicked, this, [this, i] { SaveCancel_Click(i); });
  }
  auto* all = new QVBoxLayout(this);
  all->addLayout(halves);
  all->addLayout(buttons);
  // Values are loaded before adjustSize, so the size fits what is shown.
  FormLoad();
  adjustSize();
  // Centred on the window that opened it.
  if (owner) move(owner->frameGeometry().center() - rect().center());
}

void TileDefaultsForm::FormLoad() {
  // A missing or short file is completed here; one that cannot be read shows Air and 00.
  const TileDefaultPair pair = ReadTileDefaultPair(file_, block_).value_or(TileDefaultPair{});
  for (int i = 0; i < 2; ++i) {
    // A type above 15 (the file is written by other tools too) shows as the brush would paint it:
    // its low four bits.
    const int type = pair[static_cast<size_t>(i)].blockType & 0x0F;
    {
      // Blocked so setValue does not call VScroll1_Change itself. It is called once by hand below,
      // because an unchanged value, such as 0 on a new bar, emits no signal and would leave the
      // name and picture empty.
      const QSignalBlocker quiet(VScroll1[i]);
      VScroll1[i]->setValue(type);
    }
    VScroll1_Change(i);
    BTS_List1[i]->setText(shell::HexPadText(pair[static_cast<size_t>(i)].bts, 2));
  }
}

void TileDefaultsForm::VScroll1_Change(int i) {
  const int type = VScroll1[i]->value();
  const std::string_view name = room::BlockTypeName(static_cast<room::BlockType>(type));
  PatternText[i]->setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  const QPixmap picture = TypePicture(images_, type);
  if (picture.isNull()) {
    PatternPreview[i]->clear();
  } else {
    PatternPreview[i]->setPixmap(picture);
  }
}

void TileDefaultsForm::SaveCancel_Click(int i) {
  if (i == 0) {
    TileDefaultPair pair;
    for (int h = 0; h < 2; ++h) {
      // Types come from the scroll bars, so a type above 15 read from the file is saved back as
      // its low four bits.
      pair[static_cast<size_t>(h)].blockType = static_cast<uint8_t>(VScroll1[h]->value());
      pair[static_cast<size_t>(h)].bts = BtsBoxValue(BTS_List1[h]->text());
    }
    // Both halves are written together, or the dialog stays open.
    if (!SaveTileDefaultPair(file_, block_, pair)) {
      // Nothing was written: the dialog stays open with the values for another try or Cancel.
      QMessageBox::warning(this, windowTitle(),
                           QStringLiteral("The defaults were not saved: %1 could not be written.")
                               .arg(QString::fromStdString(file_.string())));
      return;
    }
    accept();
    return;
  }
  reject();
}

}  // namespace tileset
