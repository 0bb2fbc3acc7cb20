/*
 * The message box editor dialog: it lists the image's messages, builds eight 128 x 128 tile sheets
 * (one a palette), and lets the user paint tiles from a sheet onto the loaded box's picture, then
 * write the box back. The constructor builds the widgets and runs the list, the sheets, the
 * palette and the first load in that order, because Redraw draws from sheets_. The picture and the
 * sheets send their mouse events through eventFilter to the press and move handlers. currentTile_,
 * currentAttr_ and staging_ make up the brush that the sheets set and the picture paints or picks
 * up. Saving goes through an ImageWriteBatch checked against kept_, and Save Msg is enabled only
 * while box_ holds a box.
 */
#include "tables/windows/MessageEditor1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "app/windows/MainWindow.h"
#include "app/windows/ViewMenusWindows.h"
#include "shell/HexText.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/ImageWritable.h"
#include "shell/windows/StatusCaption.h"
#include "tileset/windows/PictureBox.h"

namespace tables {

namespace {
constexpr const char* kCaption = " Message Box Editor";

// QImage::copy() makes a deep copy, so later drawing into buffer does not alter the image just
// handed to the box.
void ShowBuffer(tileset::PictureBox* box, const render::PixelBuffer& buffer) {
  box->SetImage(buffer.Image().copy());
}

// The 24 x 24 pixels from (left, top) of src scaled to 64 x 64; outside src stays black.
render::PixelBuffer Magnified(const render::PixelBuffer& src, int left, int top) {
  // The 24 x 24 area is stretched by 64/24 on each axis; callers clamp left and top so the pointer
  // sits near its centre.
  render::PixelBuffer out(64, 64);
  render::StretchBlt(out, 0, 0, 64, 64, src, left, top, 24, 24);
  return out;
}
}  // namespace

MessageEditor1::MessageEditor1(app::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
  setObjectName("MessageEditor1");
  setWindowTitle(kCaption);
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  outer->addLayout(left);
  // The picture and the eight sheets are plain PictureBoxes; the event filter set here is what
  // routes their mouse events to this dialog.
  MsgPicture2 = new tileset::PictureBox("MsgPicture2", kMsgPictureWidth, kMsgPictureHeight, this);
  MsgPicture2->setMouseTracking(true);
  MsgPicture2->installEventFilter(this);
  left->addWidget(MsgPicture2);
  auto* controls = new QGridLayout;
  left->addLayout(controls);
  MsgTypeCombo1 = new QComboBox(this);
  MsgTypeCombo1->setObjectName("MsgTypeCombo1");
  controls->addWidget(MsgTypeCombo1, 0, 0, 1, 2);
  MsgPicture3 = new tileset::PictureBox("MsgPicture3", 64, 64, this);
  MsgMagnify2 = new tileset::PictureBox("MsgMagnify2", 64, 64, this);
  controls->addWidget(MsgPicture3, 1, 0);
  controls->addWidget(MsgMagnify2, 1, 1);
  MsgPalCombo1 = new QComboBox(this);
  MsgPalCombo1->setObjectName("MsgPalCombo1");
  for (int p = 0; p < 8; ++p) MsgPalCombo1->addItem(QString::number(p));
  controls->addWidget(MsgPalCombo1, 2, 0);
  auto* flips = new QHBoxLayout;
  const std::array<const char*, 2> flipNames = {"H-Flip", "V-Flip"};
  for (int k = 0; k < 2; ++k) {
    MsgTileFlip[static_cast<size_t>(k)] = new QCheckBox(flipNames[static_cast<size_t>(k)], this);
    MsgTileFlip[static_cast<size_t>(k)]->setObjectName(QStringLiteral("MsgTileFlip(%1)").arg(k));
    flips->addWidget(MsgTileFlip[static_cast<size_t>(k)]);
    connect(MsgTileFlip[static_cast<size_t>(k)], &QCheckBox::clicked, this, [this, k] { MsgTileFlip_Click(k); });
  }
  controls->addLayout(flips, 2, 1);
  auto* colours = new QHBoxLayout;
  for (int c = 0; c < 4; ++c) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("MsgColorLabel(%1)").arg(c));
    label->setFixedSize(16, 16);
    label->setAutoFillBackground(true);
    MsgColorLabel[static_cast<size_t>(c)] = label;
    colours->addWidget(label);
  }
  controls->addLayout(colours, 3, 0, 1, 2);
  LoadMsg = new QPushButton("Load Msg", this);
  LoadMsg->setObjectName("LoadMsg");
  SaveMsg = new QPushButton("Save Msg", this);
  SaveMsg->setObjectName("SaveMsg");
  // In a QDialog an auto-default button can take the Enter key; turning it off keeps Enter from
  // loading or saving.
  for (QPushButton* b : {LoadMsg, SaveMsg}) b->setAutoDefault(false);
  controls->addWidget(LoadMsg, 4, 0);
  controls->addWidget(SaveMsg, 4, 1);
  // The stack shows one sheet at a time; its index is the palette number, and MsgPalCombo1_Click
  // picks it.
  sheetStack_ = new QStackedLayout;
  outer->addLayout(sheetStack_);
  for (int p = 0; p < 8; ++p) {
    MsgMenu1[static_cast<size_t>(p)] = new tileset::PictureBox(QStringLiteral("MsgMenu1(%1)").arg(p), 128, 128, this);
    MsgMenu1[static_cast<size_t>(p)]->setMouseTracking(true);
    MsgMenu1[static_cast<size_t>(p)]->installEventFilter(this);
    sheetStack_->addWidget(MsgMenu1[static_cast<size_t>(p)]);
  }
  // staging_ holds the chosen tile at 8x size and unflipped; the flips are applied only to
  // ShowPreview's copy.
  staging_.Create(64, 64);

  // activated fires only on a user's pick, so the constructor's own setCurrentIndex below does not
  // load, and LoadMessage is called explicitly.
  connect(MsgTypeCombo1, qOverload<int>(&QComboBox::activated), this, [this] { LoadMessage(); });
  connect(LoadMsg, &QPushButton::clicked, this, [this] { LoadMessage(); });
  connect(SaveMsg, &QPushButton::clicked, this, [this] { SaveMsg_Click(); });
  connect(MsgPalCombo1, qOverload<int>(&QComboBox::activated), this, [this] { MsgPalCombo1_Click(); });

  // Opening: the list, the colours and sheets of the room on screen now, palette 0, message 0.
  LoadMessages();
  BuildMessageTileSheets();
  MsgPalCombo1->setCurrentIndex(0);
  MsgPalCombo1_Click();
  if (MsgTypeCombo1->count() > 0) {
    MsgTypeCombo1->setCurrentIndex(0);
    LoadMessage();
  } else {
    ShowStatus("This image lists no messages");
  }
  // With no box loaded, Save stays disabled.
  SaveMsg->setEnabled(box_.has_value());
}

void MessageEditor1::ShowStatus(const QString& message) {
  shell::ShowStatusCaption(*this, kCaption, message, program_.shell.log);
}

void MessageEditor1::LoadMessages() {
  // Cleared first, so an image that cannot be opened leaves an empty list and the constructor
  // reports no messages.
  MsgTypeCombo1->clear();
  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  if (!rom) return;
  const int n = CountMessages(*rom);
  // Item i is message i, so LoadMessage can use the combo's current index directly as the message
  // number.
  for (int i = 0; i < n; ++i) MsgTypeCombo1->addItem("Msgbox ID $" + shell::HexPadText(i, 2));
}

void MessageEditor1::BuildMessageTileSheets() {
  render::TileColorSources& colors = program_.tileset.TileColors;
  const auto& display = program_.tileset.Sheets.DisplayPalette;
  // The message palettes are copied from the display palette; entries past its end become 0. Entry
  // 4 * p + c is colour c of palette p.
  for (size_t i = 0; i < colors.MsgPaletteLabel.size(); ++i) colors.MsgPaletteLabel[i] = i < display.size() ? display[i] : 0;
  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  // The sheets are recreated even when the image cannot be opened, so each sheet box still gets a
  // blank buffer to show.
  for (int p = 0; p < 8; ++p) sheets_[static_cast<size_t>(p)].Create(128, 128);
  if (rom) tables::BuildMessageTileSheets(*rom, colors, sheets_);
  for (int p = 0; p < 8; ++p) ShowBuffer(MsgMenu1[static_cast<size_t>(p)], sheets_[static_cast<size_t>(p)]);
}

void MessageEditor1::LoadMessage() {
  // Reset first, so a failed load leaves no box: Save is disabled and the picture is blanked.
  box_.reset();
  const int n = MsgTypeCombo1->currentIndex();
  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  if (!rom || n < 0) {
    ShowStatus("The image could not be read");
  } else {
    // The reads are taken into kept_ only when the box loads; after a failure kept_ still holds
    // those of the previous load.
    const shell::KeepReads keep(program_.shell.RomPath, program_.shell.RomBase,
                                "message box $" + shell::HexPad(n, 2));
    MessageLoad load = LoadMessageBox(*rom, n);
    if (load.Box) {
      box_ = std::move(load.Box);
      kept_ = keep.Take();
      // A successful load clears any earlier status caption.
      setWindowTitle(kCaption);
      if (!box_->KnownType())
        ShowStatus("Unknown box type $" + shell::HexPadText(box_->Type, 4) + ": no border line, only the tile map is saved");
    } else {
      ShowStatus("Message " + shell::HexPadText(n, 2) + " not loaded: " + QString::fromStdString(load.Error));
    }
  }
  SaveMsg->setEnabled(box_.has_value());
  Redraw(true);
}

void MessageEditor1::Redraw(bool clear) {
  if (box_) {
    RefreshMsg(*box_, sheets_, picture_, clear);
  } else {
    // No box: a fresh buffer of the picture's size, so nothing of an earlier box remains.
    picture_.Create(kMsgPictureWidth, kMsgPictureHeight);
  }
  ShowBuffer(MsgPicture2, picture_);
}

void MessageEditor1::SaveMsg_Click() {
  if (!box_) return;
  bool borderChanged = false;
  std::optional<std::string> refused;
  // Over the box as this window read it; another program's save of it is asked about first.
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    shell::ImageWriteBatch batch(program_.shell.RomPath);  // the border and the tile map, or neither
    batch.Expect(expect);
    auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase, shell::RomFile::Mode::ReadWrite);
    // Asked before SaveMessageBox runs, so it is the line as the image held it before this save
    // that gets compared.
    borderChanged = rom && BorderLineChanged(*rom, *box_);
    // nullopt means no refusal; when the image cannot be opened it is also nullopt, and the failed
    // Finish below then supplies the reason.
    refused = rom ? SaveMessageBox(*rom, *box_) : std::nullopt;
    rom.reset();
    // The box's own reasons stand; a write that did not land says what kept it from the image.
    if (!batch.Finish() && (!refused || *refused == kMessageBoxNotWritten))
      refused = shell::SaveRefusal(batch, program_.shell.RomPath);
    return batch.ChangedElsewhere();
  };
  // False when the save did not go ahead over another program's change; then nothing was written.
  if (!shell::SaveOverKeptRead(program_.shell.alerts, program_.shell.RomPath, kept_, save)) {
    ShowStatus("Not Saved: another program saved it since it was read here");
    return;
  }
  if (refused) {
    // The title bar may cut a long caption in the middle: a box says it whole then.
    shell::ShowRefusalCaption(*this, kCaption, "Not Saved: " + QString::fromStdString(*refused), program_.shell.log);
    return;
  }
  // A box type without a border line of its own has only its tile map saved.
  if (!box_->KnownType()) {
    shell::ShowRefusalCaption(*this, kCaption,
                              "Tile map saved; border line Not Saved: unknown box type $" +
                                  shell::HexPadText(box_->Type, 4),
                              program_.shell.log);
    return;
  }
  setWindowTitle(kCaption);
  // The border line is shared: the user learns that the edit reaches further than this message.
  if (borderChanged) {
    // BorderPc is a PC offset; subtracting 0x28000 and adding 0x8000 gives its bank-$85 address,
    // e.g. PC 0x2A000 becomes $85:A000.
    const QString line =
        QStringLiteral("Message Box Editor: the border line at $85:%1 was saved; it serves every message of box "
                       "type $%2, not only %3")
            .arg(shell::HexPadText(static_cast<uint16_t>(*box_->BorderPc - 0x28000 + 0x8000), 4),
                 shell::HexPadText(box_->Type, 4), MsgTypeCombo1->currentText());
    program_.shell.log.LogLine(line.toStdString());
  }
}

void MessageEditor1::MsgPalCombo1_Click() {
  const int p = std::clamp(MsgPalCombo1->currentIndex(), 0, 7);
  const auto& colors = program_.tileset.TileColors.MsgPaletteLabel;
  for (int c = 0; c < 4; ++c) {
    // Colour 0 is always shown as black, whatever the palette entry holds.
    const QColor color = c == 0 ? QColor(Qt::black) : QColor::fromRgb(colors[static_cast<size_t>(4 * p + c)]);
    QPalette pal = MsgColorLabel[static_cast<size_t>(c)]->palette();
    pal.setColor(QPalette::Window, color);
    MsgColorLabel[static_cast<size_t>(c)]->setPalette(pal);
  }
  sheetStack_->setCurrentIndex(p);  // that palette's sheet in front
}

// Tile t sits at column t % 16 and row t / 16 of 8 x 8 cells; tile $25 (37) is taken from (40, 16)
// and stretched to 64 x 64.
void MessageEditor1::StageTile(int palette, uint8_t tile) {
  render::StretchBlt(staging_, 0, 0, 64, 64, sheets_[static_cast<size_t>(palette & 7)], (tile % 16) * 8,
                     (tile / 16) * 8, 8, 8);
}

void MessageEditor1::ShowPreview() {
  // Flipping a copy keeps staging_ unflipped, so toggling a flip box twice restores the preview.
  render::PixelBuffer preview(64, 64);
  staging_.Render(preview, 0, 0);
  if (currentAttr_ & 0x40) preview.HFlip();
  if (currentAttr_ & 0x80) preview.VFlip();
  ShowBuffer(MsgPicture3, preview);
}

void MessageEditor1::MsgTileFlip_Click(int k) {
  currentAttr_ ^= k == 0 ? 0x40 : 0x80;
  ShowPreview();
}

void MessageEditor1::SheetPress(int x, int y) {
  x = std::clamp(x, 0, 127);
  y = std::clamp(y, 0, 127);
  // Each sheet cell is 8 pixels square: a press at (20, 37) picks row 4, column 2, which is tile
  // $42.
  currentTile_ = static_cast<uint8_t>((y / 8) * 16 + (x / 8) % 16);
  // setChecked does not emit clicked, so MsgTileFlip_Click does not run here and currentAttr_ is
  // not toggled.
  for (QCheckBox* box : MsgTileFlip) box->setChecked(false);
  const int p = std::clamp(MsgPalCombo1->currentIndex(), 0, 7);
  // Palette 3 gives (3 + 8) * 4 = $2C: the palette in bits 2-4 and bit 5 set.
  currentAttr_ = static_cast<uint8_t>((p + 8) * 4);  // the palette bits and the priority bit
  StageTile(p, currentTile_);
  ShowPreview();
}

void MessageEditor1::SheetMove(int x, int y) {
  const int p = std::clamp(MsgPalCombo1->currentIndex(), 0, 7);
  // The clamp keeps left and top within 0..105 on the sheet.
  ShowBuffer(MsgMagnify2, Magnified(sheets_[static_cast<size_t>(p)], std::clamp(x, 8, 113) - 8,
                                    std::clamp(y, 8, 113) - 8));
}

void MessageEditor1::PicturePress(Qt::MouseButtons buttons, int x, int y) {
  if (!box_) return;
  x = std::clamp(x, 0, kMsgPictureWidth - 1);
  y = std::clamp(y, 0, kMsgPictureHeight - 1);
  const std::optional<MessageCell> cell = MessageCellAt(*box_, x / 8, y / 8);
  // Points outside the box's tile cells map to no cell and change nothing.
  if (!cell) return;
  // A reference into box_, so the left button's write edits the loaded box directly.
  uint16_t& word = CellWord(*box_, *cell);
  // A press passes the button pressed, a move every button held: a move with both held does nothing.
  if (buttons == Qt::LeftButton) {
    word = static_cast<uint16_t>(currentAttr_ << 8 | currentTile_);
    // false: only the changed cell needs to reach the picture, without clearing it.
    Redraw(false);
  } else if (buttons == Qt::RightButton) {
    currentTile_ = static_cast<uint8_t>(word & 0xFF);
    currentAttr_ = static_cast<uint8_t>(word >> 8);
    // The palette comes from bits 2-4 of the picked attribute, so the preview uses the sheet the
    // tile was painted with.
    StageTile((currentAttr_ >> 2) & 7, currentTile_);
    ShowBuffer(MsgPicture3, staging_);
  }
}

void MessageEditor1::PictureMove(Qt::MouseButtons buttons, int x, int y) {
  // Clamped to the picture's own edges; then the same handler paints or picks, so dragging with
  // the left button paints every cell passed over.
  ShowBuffer(MsgMagnify2, Magnified(picture_, std::clamp(x, 8, 241) - 8, std::clamp(y, 8, 57) - 8));
  PicturePress(buttons, x, y);
}

bool MessageEditor1::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress, move = event->type() == QEvent::MouseMove;
  if (press || move) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (watched == MsgPicture2) {
      // A press reports the one button that changed, a move all buttons held, which is the
      // distinction PicturePress relies on.
      if (press) PicturePress(mouse->button(), at.x(), at.y());
      else PictureMove(mouse->buttons(), at.x(), at.y());
      // Returning true consumes the event, so the box itself never handles it.
      return true;
    }
    if (std::find(MsgMenu1.begin(), MsgMenu1.end(), watched) != MsgMenu1.end()) {
      if (press) SheetPress(at.x(), at.y());
      else SheetMove(at.x(), at.y());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void WireMessageEditor(shell::MainWindow& w) {
  w.ViewMenus().ShowMessageEditor = [&w] {
    // The dialog is built anew and run modally each time the menu opens it, so each opening reads
    // the image and the current colours again.
    MessageEditor1 editor(w.program(), &w);
    editor.exec();
  };
}

}  // namespace tables
