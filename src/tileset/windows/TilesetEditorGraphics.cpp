// The tileset editor's graphic sheet with its display rows and drag source, the "GFX" and "Tile Table"
// menus, and the "Special GFX" frame.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "app/windows/MainWindow.h"
#include "render/windows/RipperMessages.h"
#include "render/windows/TilesetRoadWindows.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/RuntimeFolders.h"
#include "shell/windows/HexKeys.h"
#include "shell/windows/OpenSave.h"
#include "shell/windows/StatusCaption.h"
#include "tileset/windows/TilesetEditor.h"
#include "shell/windows/TargetFrame.h"

namespace tileset {

namespace {

// Builds and drives the graphics half of the tileset editor: a menu bar of graphics and tile-table
// imports and exports, the scrollable graphic sheet with its eight palette-row buttons, and the
// Special GFX frame that exports or imports a compressed block at a typed offset.
// RefreshTileTablePalette is the hub: it refreshes the temp sheet files, redraws the cached sheet
// buffer only when its source changed, and reaches the picture through Menu8x8VScroll1_Change,
// which paints the visible slice. Import handlers call it after writing, so the sheet follows the
// image. File picks need ConnectFiles first, and outcomes go to the window title through
// SetStatus.
constexpr int kMenuHeight = 22;
// The sheet picture shows a 128-pixel-wide slice of the sheet buffer at twice its size, so its 480
// rows show 240 buffer rows.
constexpr int kSheetWidth = 256, kSheetHeight = 480;

// Each character of a file read becomes one byte of the vector the import routines take; an empty
// string gives an empty vector.
std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

}  // namespace

// Widgets made before this call are shifted down by the menu height; those made here are already
// placed below the menu, and any made later are not shifted.
void TilesetEditor::BuildGraphicsControls() {
  // Room for the menu bar above everything built so far.
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->move(child->pos() + QPoint(0, kMenuHeight));
  setFixedSize(1046, 546);

  MenuBar = new QMenuBar(this);
  MenuBar->setObjectName("MenuBar");
  MenuBar->setGeometry(0, 0, width(), kMenuHeight);
  QMenu* gfx = MenuBar->addMenu("GFX");
  const std::array<const char*, 4> gfxItems = {"Export CRE Graphics", "Import CRE Graphics", "Export SCE Graphics",
                                               "Import SCE Graphics"};
  const std::array<const char*, 4> tableItems = {"Export CRE Tile Table", "Import CRE Tile Table",
                                                 "Export SCE Tile Table", "Import SCE Tile Table"};
  QMenu* tables = MenuBar->addMenu("Tile Table");
  // Item i of each menu passes i to its handler, so the caption order fixes the dispatch: 0 and 1
  // are CRE, 2 and 3 SCE, even indices export and odd ones import.
  for (int i = 0; i < 4; ++i) {
    mnuIEGFX[static_cast<size_t>(i)] = gfx->addAction(gfxItems[static_cast<size_t>(i)]);
    mnuIEGFX[static_cast<size_t>(i)]->setObjectName(QStringLiteral("mnuIEGFX(%1)").arg(i));
    connect(mnuIEGFX[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { mnuIEGFX_Click(i); });
    mnuIETileTables[static_cast<size_t>(i)] = tables->addAction(tableItems[static_cast<size_t>(i)]);
    mnuIETileTables[static_cast<size_t>(i)]->setObjectName(QStringLiteral("mnuIETileTables(%1)").arg(i));
    connect(mnuIETileTables[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { mnuIETileTables_Click(i); });
  }

  auto* sheetFrame = new QGroupBox("Tile Sheet", this);
  sheetFrame->setObjectName("TileSheetFrame");
  sheetFrame->setGeometry(758, kMenuHeight, 286, 522);
  // Eight auto-exclusive row buttons choose which palette row the sheet is drawn in; their handler
  // also redraws the sheet.
  for (int r = 0; r < 8; ++r) {
    auto* button = new QToolButton(sheetFrame);
    button->setObjectName(QStringLiteral("PaletteDisplay(%1)").arg(r));
    button->setText(QString::number(r));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setGeometry(6 + 28 * r, 16, 26, 20);
    connect(button, &QToolButton::clicked, this, [this, r] { PaletteDisplay_Click(r); });
    PaletteDisplay[static_cast<size_t>(r)] = button;
  }
  GraphicSheetPicture = new DragPicture("GraphicSheetPicture", kSheetWidth, kSheetHeight, sheetFrame);
  GraphicSheetPicture->move(6, 38);
  GraphicSheetPicture->setFocusPolicy(Qt::StrongFocus);  // PgUp and PgDn step the brightness
  GraphicSheetPicture->installEventFilter(this);
  Menu8x8VScroll1 = new QScrollBar(Qt::Vertical, sheetFrame);
  Menu8x8VScroll1->setObjectName("Menu8x8VScroll1");
  Menu8x8VScroll1->setGeometry(264, 38, 18, kSheetHeight);
  // Starts with the maximum for sets other than 1A; RefreshTileTablePalette sets it for the
  // current set.
  Menu8x8VScroll1->setRange(0, SheetScrollMax(false));
  // One scroll unit is one tile row of 16 display pixels, so a page step of 16 moves 256 of the
  // 480 visible pixels.
  Menu8x8VScroll1->setPageStep(16);
  connect(Menu8x8VScroll1, &QScrollBar::valueChanged, this, [this] { Menu8x8VScroll1_Change(); });
  Target0 = shell::MakeTargetFrame(GraphicSheetPicture, "Target(0)");
  // A drag starts only over a tile: SheetPointAt turns the point, scroll position, large-tile
  // option and 1A flag into a tile number, and a negative number means no tile there.
  GraphicSheetPicture->Ends.ItemAt = [this](QPoint p) -> std::optional<shell::DragItem> {
    const SheetPoint at = SheetPointAt(p.x(), p.y(), kSheetWidth, kSheetHeight, Menu8x8VScroll1->value(),
                                       TileDragCheck[0]->isChecked(), IsTileset1A());
    if (at.Tile < 0) return std::nullopt;
    return shell::DragItem{shell::kDragSheetTile, static_cast<int16_t>(at.Tile)};
  };
  if (main_.BTS_Image1) GraphicSheetPicture->Ends.Icon = main_.BTS_Image1->pixmap();
  // Records the 16-pixel cell row under the press, which SheetMoved uses as the reference for
  // middle-button scrolling.
  GraphicSheetPicture->Pressed = [this](QMouseEvent* e) {
    pressCellY_ = static_cast<int16_t>(std::floor(e->position().y()) / 16);
  };
  GraphicSheetPicture->Moved = [this](QMouseEvent* e) { SheetMoved(e); };
  // The drag options resize the cursor where it stands.
  for (QCheckBox* box : TileDragCheck) {
    connect(box, &QCheckBox::toggled, this, [this] { Target0->resize(TileDragCheck[0]->isChecked() ? QSize(32, 32) : QSize(16, 16)); });
  }
  // Row 0 starts selected and bold, matching the single checked button.
  displayRow_ = 0;
  PaletteDisplay[0]->setChecked(true);
  QFont bold = PaletteDisplay[0]->font();
  bold.setBold(true);
  PaletteDisplay[0]->setFont(bold);

  auto* special = new QGroupBox("Special GFX", this);
  special->setObjectName("SpecialGFXFrame");
  special->setGeometry(4, 404, 360, 100);
  SpecialGFXCombo = new QComboBox(special);
  SpecialGFXCombo->setObjectName("SpecialGFXCombo");
  SpecialGFXCombo->setGeometry(8, 20, 250, 22);
  SpecialGFXAddress = new QLineEdit(special);
  SpecialGFXAddress->setObjectName("SpecialGFXAddress");
  SpecialGFXAddress->setGeometry(264, 20, 80, 22);
  SpecialGFXAddress->setMaxLength(6);
  // Upper-case hex digits only, typed or pasted, as every hex box takes them: the text becomes part of
  // a file name.
  SpecialGFXAddress->setValidator(new shell::UpperHexValidator(SpecialGFXAddress));
  const std::array<const char*, 2> ripCaptions = {"Export Graphics", "Import Graphics"};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QPushButton(ripCaptions[static_cast<size_t>(i)], special);
    button->setObjectName(QStringLiteral("SpecialGFXRipSave1(%1)").arg(i));
    button->setGeometry(8 + 130 * i, 54, 124, 26);
    connect(button, &QPushButton::clicked, this, [this, i] { SpecialGFXRipSave1_Click(i); });
    SpecialGFXRipSave1[static_cast<size_t>(i)] = button;
  }
  // The list is read once, when the window is made.
  specialList_ = ReadSpecialGfxList(program_.shell);
  // Each entry keeps its offset as item data; the last item, Custom Graphics, starts at 0 and
  // takes the offset typed into the address box.
  for (const SpecialGfxEntry& e : specialList_) SpecialGFXCombo->addItem(QString::fromStdString(e.Name), e.Offset);
  SpecialGFXCombo->addItem("Custom Graphics", 0);
  connect(SpecialGFXCombo, &QComboBox::currentIndexChanged, this, [this] { SpecialGFXCombo_Click(); });
  // Typing changes an offset only while Custom Graphics is chosen, so preset entries keep theirs;
  // text that does not parse as hex stores 0.
  connect(SpecialGFXAddress, &QLineEdit::textChanged, this, [this](const QString& text) {
    const int last = SpecialGFXCombo->count() - 1;
    if (SpecialGFXCombo->currentIndex() == last) SpecialGFXCombo->setItemData(last, text.toInt(nullptr, 16));
  });
  // Adding the first item already made index 0 current before the signal was connected, so this
  // emits nothing and the explicit call below fills the address box.
  SpecialGFXCombo->setCurrentIndex(0);
  SpecialGFXCombo_Click();
}

// Only a pointer to the dialog services is kept, so they must outlive the editor; until this runs,
// PickFile returns an empty path and imports do nothing.
void TilesetEditor::ConnectFiles(const shell::DialogServices& dialogs, std::function<int()> paletteFileType) {
  dialogs_ = &dialogs;
  paletteFileType_ = std::move(paletteFileType);
}

// False when the main window has no graphic set combo.
bool TilesetEditor::IsTileset1A() const {
  return main_.StateGraphicSetCombo1 != nullptr && main_.StateGraphicSetCombo1->currentIndex() == kTileset1AIndex;
}

// The window title serves as the status line, and the caption age in toolWindows is reset with
// each new message.
void TilesetEditor::SetStatus(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
  program_.toolWindows.TilesetCaptionAge = 0;
}

// With alwaysBox the refusal goes to a message box as well as the title; otherwise the title-only
// routine is used.
void TilesetEditor::ShowRefusal(const std::string& caption, bool alwaysBox) {
  SetStatus(caption);
  (alwaysBox ? shell::ShowRefusalTitleAndBox : shell::ShowRefusalTitle)(*this, QStringLiteral("Tileset Editor"),
                                                                          QString::fromStdString(caption));
}

// Returns an empty path when no dialog services are connected or the dialog is cancelled; every
// caller treats that as nothing to do.
std::filesystem::path TilesetEditor::PickFile(const QString& title, const QString& filter) {
  if (!dialogs_) return {};
  shell::OpenSave dialog(*dialogs_);
  dialog.SetDialogTitle(title);
  dialog.SetFilter(filter);
  if (!dialog.ShowOpen()) return {};
  QString name = dialog.FileName();
  // The name ends at the first NUL character, if one is present.
  if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0) name.truncate(nul);
  return std::filesystem::path(name.toStdString());
}

void TilesetEditor::RefreshTileTablePalette() {
  const shell::ShellState& s = program_.shell;
  const bool is1A = IsTileset1A();
  if (!s.ProgramFolder.empty()) {
    // Temp graphics are rebuilt only when a program folder is known; -1 is passed when there is no
    // set combo.
    const int index = main_.StateGraphicSetCombo1 ? main_.StateGraphicSetCombo1->currentIndex() : -1;
    temp_ = RefreshTempGraphics(s, index, program_.tileset.CreGraphicsPc);
  }
  // The sheet is read back from the temp files just written; without an image, or when they could not be
  // written (they hold older graphics), it stays black. The same graphics in the same colours (a pick of
  // another room of the tileset) leave the sheet as it is drawn.
  std::vector<std::string> refusals;
  std::optional<SheetSource> source;
  if (TempSheetsCurrent(temp_)) source = SheetSource{temp_.Cre, temp_.Ure, program_.tileset.Sheets.DisplayPalette, displayRow_, is1A};
  // A missing source always redraws, blanking the buffer; otherwise only a source different from
  // the one last drawn does.
  const bool redraw = !source || source != sheetDrawnFrom_;
  if (redraw && source) {
    // Only the selected palette row is drawn, so the first sheet returned is the one shown.
    const int rows[] = {displayRow_};
    GraphicSheetDrawing drawn = DrawGraphicSheets(shell::RuntimeFolderPath(s, shell::RuntimeFolder::Temp),
                                                  program_.tileset.Sheets.DisplayPalette, rows, is1A);
    sheetBuffer_ = std::move(drawn.Sheets.front());
    refusals = std::move(drawn.Refusals);
  } else if (redraw) {
    sheetBuffer_ = render::PixelBuffer(kSheetBufferWidth, kSheetBufferHeight);
  }
  // A draw that produced refusals is not remembered as done, so the next refresh tries it again.
  sheetDrawnFrom_ = refusals.empty() ? source : std::nullopt;
  // A maximum that moves the value redraws the picture through the scroll bar's change.
  const int shownRow = Menu8x8VScroll1->value();
  Menu8x8VScroll1->setMaximum(SheetScrollMax(is1A));
  // When the maximum leaves the value where it was, no change signal fires, so the repaint is made
  // directly.
  if (redraw && Menu8x8VScroll1->value() == shownRow) Menu8x8VScroll1_Change();
  render::ShowRipperRefusals(this, refusals);
  // Said once each time the files stop being written, not at every redraw while they cannot be.
  const bool unwritten = temp_.Attempted && !temp_.Written;
  if (unwritten && !tempUnwrittenTold_) TellTempSheetsUnwritten(program_.shell, " Tileset Editor");
  tempUnwrittenTold_ = unwritten;
  // The four quarters UpdateLarge8x8 draws are refreshed on every call, whether or not the sheet
  // changed.
  for (int q = 0; q < 4; ++q) UpdateLarge8x8(q);
}

// Each scroll unit is 8 buffer rows: at value 3 the slice covers buffer rows 24 to 263, stretched
// to the full picture; an empty buffer leaves the picture black.
void TilesetEditor::Menu8x8VScroll1_Change() {
  QImage& image = GraphicSheetPicture->Image();
  image.fill(Qt::black);
  if (!sheetBuffer_.IsEmpty()) {
    QPainter p(&image);
    const int top = 8 * Menu8x8VScroll1->value();
    p.drawImage(QRect(0, 0, kSheetWidth, kSheetHeight), sheetBuffer_.Image(), QRect(0, top, 128, kSheetHeight / 2));
  }
  GraphicSheetPicture->Refresh();
}

void TilesetEditor::PaletteDisplay_Click(int row) {
  // Rows are clamped to 0..7, so 9 becomes 7, and exactly the chosen button ends up checked and
  // bold.
  displayRow_ = std::clamp(row, 0, 7);
  for (int r = 0; r < 8; ++r) {
    QFont f = PaletteDisplay[static_cast<size_t>(r)]->font();
    f.setBold(r == displayRow_);
    PaletteDisplay[static_cast<size_t>(r)]->setFont(f);
    PaletteDisplay[static_cast<size_t>(r)]->setChecked(r == displayRow_);
  }
  RefreshTileTablePalette();
}

void TilesetEditor::PlaceSheetTarget(const SheetPoint& p) {
  Target0->setGeometry(p.TargetX, p.TargetY, p.TargetSize, p.TargetSize);
}

void TilesetEditor::SheetMoved(QMouseEvent* e) {
  main_.seams().RememberHoverFocus("TilesetEditor", "GraphicSheetPicture");
  const QPoint pos = e->position().toPoint();
  const SheetPoint at = SheetPointAt(pos.x(), pos.y(), kSheetWidth, kSheetHeight, Menu8x8VScroll1->value(),
                                     TileDragCheck[0]->isChecked(), IsTileset1A());
  // The target frame follows the tile under the pointer on every move, with or without a button
  // held.
  PlaceSheetTarget(at);
  // A middle-button drag scrolls one unit per 16-pixel cell row crossed, and moving down lowers
  // the value so the sheet follows the pointer: pressed at y=40 (cell 2) and moved to y=50 (cell
  // 3), the value drops by one and cell 3 becomes the new reference.
  if (e->buttons() & Qt::MiddleButton) {
    const int cellY = std::clamp(pos.y(), 0, kSheetHeight - 1) / 16;
    if (cellY > pressCellY_) Menu8x8VScroll1->setValue(std::max(Menu8x8VScroll1->minimum(), Menu8x8VScroll1->value() - 1));
    if (cellY < pressCellY_) Menu8x8VScroll1->setValue(std::min(Menu8x8VScroll1->maximum(), Menu8x8VScroll1->value() + 1));
    pressCellY_ = static_cast<int16_t>(cellY);
  }
}

// setNumber counts from 1, as combo index plus one; CRE sheets come from the loaded CRE graphics
// address with a suffix that depends on whether the CRE set combo is enabled, while SCE sheets
// look up the set's address and stop with a status if it has none.
void TilesetEditor::ExportGraphicSheet(int setNumber, bool isCre) {
  const shell::ShellState& s = program_.shell;
  int32_t pc = program_.tileset.CreGraphicsPc;
  std::string suffix;
  if (isCre) {
    suffix = CreGraphicsSuffix(GraphicCRESetCombo1->isEnabled(), setNumber - 1);
  } else {
    const auto graphics = TilesetGraphicsPc(s, setNumber - 1);
    if (!graphics) return SetStatus(TilesetStatus("SCE Graphic Sheet Not Saved: no such tileset"));
    pc = *graphics;
    suffix = SceGraphicsSuffix(setNumber - 1);
  }
  const std::string what = isCre ? "CRE Graphic Sheet" : "SCE Graphic Sheet";
  const std::filesystem::path path = BesideImage(s, suffix);
  std::string error;
  if (!ExportCompressedBlock(s, pc, path, error)) return SetStatus(TilesetStatus(what + " Not Saved: " + error));
  SetStatus(TilesetStatus(what + " saved to " + path.string()));
}

// Indices 0 and 2 export the current CRE or SCE set's sheet, 1 and 3 import a picked file, and any
// other index does nothing.
void TilesetEditor::mnuIEGFX_Click(int index) {
  if (index == 0) return ExportGraphicSheet(GraphicCRESetCombo1->currentIndex() + 1, true);
  if (index == 2) return ExportGraphicSheet(GraphicSetCombo1->currentIndex() + 1, false);
  if (index != 1 && index != 3) return;
  const bool cre = index == 1;
  const std::filesystem::path path = PickFile(cre ? "Import CRE Graphics" : "Import SCE Graphics", "GFX|*.GFX");
  if (path.empty()) return;
  // A file over the size limit is reported as too large instead of imported.
  const shell::FileBytes file = shell::ReadFileBounded(path, kMaxGraphicsFileSize);
  // The caption starts as the current title, and ImportTilesetGraphics may replace it with its own
  // outcome message.
  std::string caption = windowTitle().toStdString();
  if (file.status == shell::FileReadStatus::TooLarge) {
    caption = TilesetStatus(std::string(cre ? "CRE" : "SCE") + " Tile Sheet Not Imported: larger than 65536 bytes");
  } else if (!file.ok()) {
    caption = TilesetStatus("Graphics Not Imported: " + path.string() + " " + shell::FileReadProblem(file.status));
  } else {
    const std::vector<uint8_t> bytes = Bytes(file.bytes);
    const render::TilesetState& t = program_.tileset;
    // The bytes go to the CRE or SCE graphics address and are checked against the matching read
    // record.
    if (ImportTilesetGraphics(program_.shell, program_.toolWindows, bytes, cre ? t.CreGraphicsPc : t.SceGraphicsPc,
                              cre, caption, cre ? t.CreGraphicsRead : t.SceGraphicsRead) == ImportOutcome::WriteFailed) {
      // A failed write is raised as a refusal and skips the status line, but the sheet is still
      // refreshed.
      ShowRefusal(caption);
      return RefreshTileTablePalette();
    }
  }
  SetStatus(caption);
  // Written or not, the temp sheets and the sheet show what the image now holds.
  RefreshTileTablePalette();
}

void TilesetEditor::mnuIETileTables_Click(int index) {
  auto& sheets = program_.tileset.Sheets;
  const shell::ShellState& s = program_.shell;
  if (index == 0 || index == 2) {
    // TileTableSaveArray runs before the table is chosen, so the file holds the table as that call
    // leaves it.
    TileTableSaveArray();
    const bool cre = index == 0;
    const std::string suffix = cre ? CreTileTableSuffix(GraphicCRESetCombo1->isEnabled(), GraphicCRESetCombo1->currentIndex())
                                   : SceTileTableSuffix(GraphicSetCombo1->currentIndex());
    const std::string what = cre ? "CRE Tile Table" : "SCE Tile Table";
    const std::filesystem::path path = BesideImage(s, suffix);
    const auto& table = cre ? sheets.CreTileTable : sheets.SceTileTable;
    // An empty path and then an empty table each stop the export with a status.
    if (path.empty()) return SetStatus(TilesetStatus(what + " Not Saved: no file name beside the image"));
    if (table.empty()) return SetStatus(TilesetStatus(what + " Not Saved: no table is loaded"));
    if (!shell::WriteFileWhole(path, std::span<const uint8_t>(table)))
      return SetStatus(TilesetStatus(what + " Not Saved: \"" + path.string() + "\" could not be written"));
    return SetStatus(TilesetStatus(what + " saved to \"" + path.string() + "\""));
  }
  if (index != 1 && index != 3) return;
  const bool cre = index == 1;
  const std::filesystem::path path = PickFile(cre ? "Import CRE Tile Table" : "Import SCE Tile Table", "Tile Tables|*.TTB");
  if (path.empty()) return;
  const shell::FileBytes file = shell::ReadFileBounded(path, kMaxGraphicsFileSize, true);
  if (!file.ok()) return SetStatus(TilesetStatus("Tile Table Not Imported: " + path.string() + " " + shell::FileReadProblem(file.status)));
  const std::vector<uint8_t> bytes = Bytes(file.bytes);
  // Files are checked only by size; a CRE file replaces the whole CRE table, while an SCE file is
  // overlaid onto the existing SCE table.
  if (cre) {
    if (!IsCreTileTableFile(bytes.size())) return SetStatus(kInvalidCreTable);
    sheets.CreTileTable = bytes;
  } else {
    if (!IsSceTileTableFile(bytes.size())) return SetStatus(kInvalidSceTable);
    OverlaySceTileTable(sheets.SceTileTable, bytes);
  }
  // Saved as by "Save", without storing the open tile over what was imported.
  program_.tileset.TilesetBusy = true;
  TileTableSave1_Click();
  // The table view is redrawn from the imported data after it is saved.
  UpdateTileTable1();
}

// Shows the chosen entry's offset as six hex digits and enables the box only for the last item,
// Custom Graphics.
void TilesetEditor::SpecialGFXCombo_Click() {
  const int index = SpecialGFXCombo->currentIndex();
  const bool custom = index == SpecialGFXCombo->count() - 1;
  const int offset = SpecialGFXCombo->itemData(index).toInt();
  {
    // Blocking keeps this write from running the textChanged handler, which would store the text
    // back into the custom item.
    const QSignalBlocker block(SpecialGFXAddress);
    SpecialGFXAddress->setText(QString::fromStdString(shell::HexPad(static_cast<uint32_t>(offset), 6)));
  }
  SpecialGFXAddress->setEnabled(custom);
}

void TilesetEditor::SpecialGFXRipSave1_Click(int index) {
  const QString text = SpecialGFXAddress->text();
  bool ok = false;
  // The offset is parsed before export and import are told apart, so both need a valid hex offset.
  const int32_t offset = text.toInt(&ok, 16);
  if (!ok || text.isEmpty()) return SetStatus(TilesetStatus("Special Graphics: no offset given"));
  shell::ShellState& s = program_.shell;
  if (index == 0) {
    // The file is named after the typed text: address 1A2B3C gives a name ending in _1A2B3C.GFX
    // beside the image.
    const std::filesystem::path path = BesideImage(s, QStringLiteral("_%1.GFX").arg(text).toStdString());
    std::string error;
    if (!ExportCompressedBlock(s, offset, path, error)) return SetStatus(TilesetStatus("Special Graphics Not Saved: " + error));
    return SetStatus(TilesetStatus("Special Graphics saved to " + path.string()));
  }
  if (index != 1) return;
  const std::filesystem::path path = PickFile("Import Graphics", "GFX|*.GFX");
  if (path.empty()) return;
  const shell::FileBytes file = shell::ReadFileBounded(path, kMaxGraphicsFileSize);
  std::string message;
  if (file.status == shell::FileReadStatus::TooLarge) {
    message = "Special Graphics Not Imported: larger than 65536 bytes";
  } else if (!file.ok()) {
    message = "Special Graphics Not Imported: " + path.string() + " " + shell::FileReadProblem(file.status);
  } else {
    const std::vector<uint8_t> bytes = Bytes(file.bytes);
    // Only a failed write becomes a refusal; every other outcome, including the read problems
    // above, goes to the title.
    if (ImportSpecialGraphics(s, bytes, offset, message) == ImportOutcome::WriteFailed)
      return ShowRefusal(TilesetStatus(message));
  }
  SetStatus(TilesetStatus(message));
}

}  // namespace tileset
