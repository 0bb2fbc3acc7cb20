// The tileset editor's palette frame: the grid of the 128 colours, the colour controls, the two holders
// and the row and holder buttons that move colours by drag and drop, "Save Palette" and the files.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include <algorithm>

#include "app/windows/MainWindow.h"
#include "render/windows/TilesetRoadWindows.h"
#include "shell/HexText.h"
#include "shell/KeptRead.h"
#include "tables/PaletteFile.h"
#include "tileset/windows/TilesetEditor.h"

namespace tileset {

namespace {

// Edits the tileset editor's 128-colour palette: clicking the grid selects a colour and loads the
// three colour bars, the bars and hex box store into the selected colour, and drags between grid,
// two 16-cell holders, colour labels and row and holder buttons are resolved by ApplyPaletteDrop
// on a copy. Edits touch only EditPalette until Save Palette succeeds, which copies it to
// DisplayPalette and rebuilds the sheets. guard_ stops the bar and hex handlers from storing while
// the bars are loaded. CellOfX maps x to one of 16 cells 12 pixels wide, so x=30 is cell 2 and
// anything past 191 is cell 15.
int CellOfX(int x) {
  return std::clamp(x / 12, 0, 15);
}

}  // namespace

void TilesetEditor::BuildPaletteControls() {
  const QPixmap icon = main_.BTS_Image1 ? main_.BTS_Image1->pixmap() : QPixmap();
  for (int i = 0; i < 3; ++i) {
    const int y = 176 + 22 * (2 - i);  // red on top
    RGBScroll1[static_cast<size_t>(i)]->setGeometry(540, y, 192, 18);
    connect(RGBScroll1[static_cast<size_t>(i)], &QScrollBar::valueChanged, this, [this] { RGBScroll1_Change(); });
    auto* label = new DragButton("00", this);
    label->setObjectName(QStringLiteral("ColorLabel(%1)").arg(i));
    label->setFlat(true);
    label->setGeometry(734, y, 22, 18);
    // Each component label drags the colour-label kind with index 0, whichever bar it stands by.
    label->Ends.ItemAt = [](QPoint) { return std::optional<shell::DragItem>(shell::DragItem{shell::kDragColorLabel, 0}); };
    label->Ends.Icon = icon;
    ColorLabel[static_cast<size_t>(i)] = label;
  }
  PaletteHex = new QLineEdit(this);
  PaletteHex->setObjectName("PaletteHex");
  PaletteHex->setGeometry(620, 244, 70, 20);
  PaletteHex->setMaxLength(6);
  PaletteHex->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,6}"), PaletteHex));
  connect(PaletteHex, &QLineEdit::textChanged, this, [this] { PaletteHex_Change(); });

  Palette1->Pressed = [this](QMouseEvent* e) { Palette1_MouseDown(e->position().toPoint()); };
  Palette1->Ends.Dropped = [this](QPoint p, shell::DragItem item) {
    // Drops land on row y/16, clamped to 0..7, and column CellOfX: the point (30, 40) is row 2,
    // cell 2, colour 34.
    PaletteDrop(PaletteTarget::Grid, std::clamp(p.y() / 16, 0, 7) * 16 + CellOfX(p.x()), item);
  };

  Palette2 = new DragPicture("Palette2", 192, 16, this);
  Palette3 = new DragPicture("Palette3", 192, 16, this);
  Palette2->move(380, 384);
  Palette3->move(380, 404);
  for (DragPicture* holder : {Palette2, Palette3}) {
    const bool first = holder == Palette2;
    holder->setToolTip("Drag-and-drop palette holder");
    holder->Ends.Icon = icon;
    // A holder drags the cell under the pointer, tagged with which holder it came from.
    holder->Ends.ItemAt = [first](QPoint p) {
      return std::optional<shell::DragItem>(shell::DragItem{first ? shell::kDragPaletteCells2 : shell::kDragPaletteCells3,
                                                            static_cast<int16_t>(CellOfX(p.x()))});
    };
    holder->Ends.Dropped = [this, first](QPoint p, shell::DragItem item) {
      PaletteDrop(first ? PaletteTarget::Holder1 : PaletteTarget::Holder2, CellOfX(p.x()), item);
    };
  }
  for (int i = 0; i < 10; ++i) {
    auto* button = new DragButton(i < 8 ? QString::number(i) : QString(), this);
    button->setObjectName(QStringLiteral("TileTablePalette2(%1)").arg(i));
    if (i < 8) {
      button->setGeometry(734, 40 + 16 * i, 22, 16);
    } else {
      button->setGeometry(574, i == 8 ? 384 : 404, 22, 16);
    }
    button->Ends.Icon = icon;
    // Each button drags its own number as the kind with index 0; buttons 0 to 7 sit beside the
    // grid rows and 8 and 9 beside the two holders.
    button->Ends.ItemAt = [i](QPoint) { return std::optional<shell::DragItem>(shell::DragItem{static_cast<uint8_t>(i), 0}); };
    button->Ends.Dropped = [this, i](QPoint p, shell::DragItem item) {
      if (i < 8) return PaletteDrop(PaletteTarget::RowButton, i, item);
      // A holder button takes drops as its holder does, at the cell the point within the button gives.
      PaletteDrop(i == 8 ? PaletteTarget::Holder1 : PaletteTarget::Holder2, CellOfX(p.x()), item);
    };
    TileTablePalette2[static_cast<size_t>(i)] = button;
  }
  PaletteSave1 = new QPushButton("Save Palette", this);
  PaletteSave1->setObjectName("PaletteSave1");
  PaletteSave1->setGeometry(604, 382, 100, 22);
  connect(PaletteSave1, &QPushButton::clicked, this, [this] { PaletteSave1_Click(); });
  const std::array<const char*, 2> fileCaptions = {"Export", "Import"};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QPushButton(fileCaptions[static_cast<size_t>(i)], this);
    button->setObjectName(QStringLiteral("SaveLoadPaletteFile1(%1)").arg(i));
    button->setGeometry(604 + 52 * i, 406, 48, 22);
    connect(button, &QPushButton::clicked, this, [this, i] { SaveLoadPaletteFile1_Click(i); });
    SaveLoadPaletteFile1[static_cast<size_t>(i)] = button;
  }
  // The holders are drawn once here from holder1_ and holder2_.
  UpdatePalette2ClipboardPreview();
  UpdatePalette3ClipboardPreview();
}

uint32_t TilesetEditor::BarsColor() const {
  // Bar 2 is red, bar 1 green and bar 0 blue.
  return ColorOfComponents(RGBScroll1[2]->value(), RGBScroll1[1]->value(), RGBScroll1[0]->value());
}

void TilesetEditor::StoreSelectedColor(uint32_t color) {
  // The selection is clamped into the palette and the colour masked to 24 bits before it is
  // stored.
  const int sel = std::clamp(program_.tileTable.EditPaletteSelection, 0, kEditColors - 1);
  program_.tileset.Sheets.EditPalette[static_cast<size_t>(sel)] = color & 0xFFFFFF;
  UpdatePalettePreview(true);
}

void TilesetEditor::Palette1_MouseDown(QPoint p) {
  const int sel = std::clamp(p.y() / 16, 0, 7) * 16 + CellOfX(p.x());
  program_.tileTable.EditPaletteSelection = sel;
  const uint32_t c = program_.tileset.Sheets.EditPalette[static_cast<size_t>(sel)];
  // guard_ keeps each of the three setValue calls from storing a half-loaded colour.
  guard_ = true;
  // Each 8-bit component is divided by 8: 0xF81007 sets red 31, green 2 and blue 0.
  RGBScroll1[2]->setValue(static_cast<int>((c >> 16) & 0xFF) / 8);
  RGBScroll1[1]->setValue(static_cast<int>((c >> 8) & 0xFF) / 8);
  RGBScroll1[0]->setValue(static_cast<int>(c & 0xFF) / 8);
  guard_ = false;
  // Selecting rounds the colour to what the bars can show.
  StoreSelectedColor(BarsColor());
}

void TilesetEditor::RGBScroll1_Change() {
  if (guard_) return;
  StoreSelectedColor(BarsColor());
}

void TilesetEditor::PaletteHex_Change() {
  if (guard_) return;
  // Text that ColorOfHexText rejects, such as a partly typed value, leaves the colour alone.
  const auto color = ColorOfHexText(PaletteHex->text().toStdString());
  if (!color) return;
  StoreSelectedColor(*color);
}

namespace {

// Fills 16 cells of 12 by 16 pixels from the holder's colours and repaints the picture.
void DrawHolder(PictureBox* picture, const HolderColors& colors) {
  QImage& image = picture->Image();
  QPainter p(&image);
  for (int i = 0; i < 16; ++i) p.fillRect(12 * i, 0, 12, 16, QColor::fromRgb(colors[static_cast<size_t>(i)]));
  p.end();
  picture->Refresh();
}

}  // namespace

void TilesetEditor::UpdatePalette2ClipboardPreview() {
  DrawHolder(Palette2, holder1_);
}

void TilesetEditor::UpdatePalette3ClipboardPreview() {
  DrawHolder(Palette3, holder2_);
}

void TilesetEditor::PaletteDrop(PaletteTarget target, int cell, shell::DragItem item) {
  auto& palette = program_.tileset.Sheets.EditPalette;
  // Works on a copy, so the palette and selection change only when ApplyPaletteDrop accepts the
  // drop; the bar colour is passed along for drops that use it.
  EditColors colors{};
  std::copy_n(palette.begin(), kEditColors, colors.begin());
  int selected = std::clamp(program_.tileTable.EditPaletteSelection, 0, kEditColors - 1);
  PaletteDropState state{colors, holder1_, holder2_, selected, BarsColor()};
  if (!ApplyPaletteDrop(state, target, cell, item.Kind, item.Index)) return;
  std::copy(colors.begin(), colors.end(), palette.begin());
  program_.tileTable.EditPaletteSelection = selected;
  // A drop onto a holder redraws only that holder; any other target redraws the palette.
  if (target == PaletteTarget::Holder1) return UpdatePalette2ClipboardPreview();
  if (target == PaletteTarget::Holder2) return UpdatePalette3ClipboardPreview();
  UpdatePalettePreview(true);
}

void TilesetEditor::PaletteSave1_Click() {
  render::TilesetState& t = program_.tileset;
  // The caption starts as the title so messages SaveTilesetPalette sets are kept; the too-large
  // and changed-elsewhere outcomes replace it.
  std::string caption = windowTitle().toStdString();
  const std::span<const uint32_t> colors(t.Sheets.EditPalette.data(), kEditColors);
  std::string why;
  const PaletteSaveOutcome outcome =
      SaveTilesetPalette(program_.shell, program_.toolWindows, colors, t.TilesetPalettePc, caption, &why, t.PaletteRead);
  if (outcome == PaletteSaveOutcome::TooLarge) caption = TilesetStatus("Palette Not Saved: it does not compress");
  if (outcome == PaletteSaveOutcome::ChangedElsewhere)
    caption = TilesetStatus("Palette Not Saved: " + shell::ChangedSinceReadReason(t.PaletteRead.get()));
  if (outcome == PaletteSaveOutcome::WriteFailed)
    return ShowRefusal(TilesetStatus("Palette Not Saved: " + why), true);
  SetStatus(caption);
  // Only a written palette becomes the display palette; otherwise the edits stay in EditPalette
  // alone.
  if (outcome != PaletteSaveOutcome::Written) return;
  std::copy_n(t.Sheets.EditPalette.begin(), kEditColors, t.Sheets.DisplayPalette.begin());
  RefreshTileTablePalette();  // also redraws the quarters
  // The reload rebuilds every sheet from the saved palette at the brightness setting.
  main_.TilesetRoad().StateGraphicSetCombo1_Click();
}

void TilesetEditor::SaveLoadPaletteFile1_Click(int index) {
  auto& palette = program_.tileset.Sheets.EditPalette;
  if (index == 0) {
    // Without a type callback the none type is used; the set index, clamped to 0, names the file,
    // so set 10 gives " $0A" before the extension.
    const int type = paletteFileType_ ? paletteFileType_() : tables::kPaletteTypeNone;
    const std::string suffix = " $" + shell::HexPad(static_cast<uint32_t>(std::max(GraphicSetCombo1->currentIndex(), 0)), 2) +
                               std::string(tables::PaletteFileExtension(type));
    const std::filesystem::path path = BesideImage(program_.shell, suffix);
    // The preset message covers an empty path; a failed write replaces it with its own.
    std::string error = "no file name beside the image";
    if (path.empty() ||
        !tables::WritePaletteFile(path, TilesetPaletteFileBytes(type, std::span<const uint32_t>(palette.data(), kEditColors)), &error))
      return SetStatus(TilesetStatus("Palette Not Saved: " + error));
    return SetStatus(TilesetStatus("Palette saved to \"" + path.string() + "\""));
  }
  if (index != 1) return;
  const std::filesystem::path path = PickFile("Import Palette", "Usable Palettes|*.TPL;*.PAL;*.FPL");
  if (path.empty()) return;
  // The read starts from the current colours, and the palette changes only if it succeeds.
  EditColors colors{};
  std::copy_n(palette.begin(), kEditColors, colors.begin());
  std::string error;
  if (!ReadTilesetPaletteFile(path, colors, error))
    return SetStatus(TilesetStatus("Palette Not Imported: \"" + path.string() + "\" " + error));
  std::copy(colors.begin(), colors.end(), palette.begin());
  // Colour 0 is selected, which redraws the grid.
  Palette1_MouseDown(QPoint(0, 0));
}

}  // namespace tileset
