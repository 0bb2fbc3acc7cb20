/*
 * Builds the tileset editor window. It holds a sheet picture to select one of the tileset's
 * blocks, the tileset palette with RGB sliders, labels for the graphics pointers, and an editor
 * for the selected block's four 8 x 8 quarters (tile, palette, flips and priority). The selection
 * is the hidden TileTableScroll1's value. Its change loads the block's quarters from the sheets'
 * tables into quarters_ through LoadOpenTile. The quarter controls change only quarters_, which
 * StoreOpenTile writes back at Save or Paste. A sheets subscription keeps the selection range, the
 * pointers and the pictures current. Save writes the tables, reloads every view and keeps the edit
 * of a table whose write was declined. Keys and the mouse on GraphicsMenuPreview come through the
 * event filter.
 */
#include "tileset/windows/TilesetEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/windows/MainWindow.h"
#include "platform/win/VirtualKeys.h"
#include "render/SnesTile.h"
#include "render/windows/RipperMessages.h"
#include "render/windows/TilesetRoadWindows.h"
#include "shell/RuntimeFolders.h"
#include "shell/DragSource.h"
#include "shell/HexText.h"
#include "tileset/windows/TileTable.h"
#include "shell/windows/TargetFrame.h"

namespace tileset {

namespace {

// A quarter picture: a click toggles its priority, a drag item dropped on it goes to the editor.
class QuarterPicture : public PictureBox {
 public:
  // A 50 x 50 picture that takes drops.
  QuarterPicture(const QString& name, QWidget* parent) : PictureBox(name, 50, 50, parent) { setAcceptDrops(true); }
  std::function<void()> Clicked;
  std::function<void(shell::DragItem)> Dropped;

 protected:
  // Only a left press toggles the priority.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && Clicked) Clicked();
  }
  // The second press of a double click: its first press has toggled already (the default would call
  // mousePressEvent and toggle back).
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
  void dragEnterEvent(QDragEnterEvent* e) override {
    // Any drag item ReadDragMime can read is accepted; what it does to the quarters is decided
    // where Dropped leads.
    if (shell::ReadDragMime(e->mimeData())) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    const auto item = shell::ReadDragMime(e->mimeData());
    if (!item) return;
    e->acceptProposedAction();
    if (Dropped) Dropped(*item);
  }
};

// The palette button: a left click steps the row up, a right click down (shown pressed while held).
class PaletteButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  std::function<void(int step)> Stepped;

 protected:
  // A right press only draws the button pressed; the base handler is not called for it.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton) {
      setDown(true);
      return;
    }
    QPushButton::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton) {
      setDown(false);
      // The row steps down only when the right button is released inside the button, like a normal
      // click.
      if (Stepped && rect().contains(e->position().toPoint())) Stepped(-1);
      return;
    }
    QPushButton::mouseReleaseEvent(e);
  }
};

// Three upper-case hex digits: 0x2A gives "02A".
QString Hex3(int v) {
  return QStringLiteral("%1").arg(v, 3, 16, QChar('0')).toUpper();
}

}  // namespace

TilesetEditor::TilesetEditor(app::Program& program, shell::MainWindow& main, QWidget* parent)
    : shell::ToolWindow(main, 4, "TilesetEditor", " Tileset Editor", parent), program_(program), main_(main) {
  setFixedSize(760, 480);

  GraphicSetCombo1 = new QComboBox(this);
  GraphicSetCombo1->setObjectName("GraphicSetCombo1");
  GraphicSetCombo1->setGeometry(540, 8, 70, 22);
  GraphicCRESetCombo1 = new QComboBox(this);
  GraphicCRESetCombo1->setObjectName("GraphicCRESetCombo1");
  GraphicCRESetCombo1->setGeometry(620, 8, 70, 22);
  // Four CRE set items, $00 to $03.
  for (int i = 0; i < 4; ++i) GraphicCRESetCombo1->addItem(QStringLiteral("$%1").arg(i, 2, 16, QChar('0')));
  // The user's choice; code that sets the lists calls the handlers itself.
  connect(GraphicSetCombo1, &QComboBox::activated, this, [this] { GraphicSetCombo1_Click(); });
  connect(GraphicCRESetCombo1, &QComboBox::activated, this, [this] { GraphicCRESetCombo1_Click(); });

  GraphicsMenuFrame = new QWidget(this);
  GraphicsMenuFrame->setObjectName("GraphicsMenuFrame");
  GraphicsMenuFrame->setGeometry(4, 4, 512, 256);
  // A 512 x 514 picture in a 512 x 256 frame, so only part of it shows at a time.
  GraphicsMenuPreview = new PictureBox("GraphicsMenuPreview", 512, 514, GraphicsMenuFrame);
  GraphicsMenuPreview->setFocusPolicy(Qt::StrongFocus);  // PgUp and PgDn step the brightness
  GraphicsMenuPreview->installEventFilter(this);
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName("VScroll1");
  VScroll1->setGeometry(518, 4, 18, 256);
  VScroll1->setRange(0, 16);
  VScroll1->setPageStep(8);
  // Each step moves the picture up 16 pixels: the maximum 16 puts it at y = -256, showing the
  // lower half.
  connect(VScroll1, &QScrollBar::valueChanged, this,
          [this](int v) { GraphicsMenuPreview->move(0, -16 * v); });

  // 192 x 128: 16 colours of 12 pixels per row, in 8 rows of 16 pixels; these are the 128 colours
  // UpdatePalettePreview paints.
  Palette1 = new DragPicture("Palette1", 16 * 12, 8 * 16, this);
  Palette1->move(540, 40);
  for (int i = 0; i < 3; ++i) {
    RGBScroll1[i] = new QScrollBar(Qt::Horizontal, this);
    RGBScroll1[i]->setObjectName(QStringLiteral("RGBScroll1(%1)").arg(i));
    // 0-31: one 5-bit colour component.
    RGBScroll1[i]->setRange(0, 31);
    RGBScroll1[i]->setGeometry(540, 176 + 22 * i, 192, 18);
  }
  const std::array<std::pair<QLabel**, const char*>, 5> pointers = {{{&CRETable1, "CRETable1"},
                                                                     {&CRETiles1, "CRETiles1"},
                                                                     {&SCETable1, "SCETable1"},
                                                                     {&SCETiles1, "SCETiles1"},
                                                                     {&SCEPalette1, "SCEPalette1"}}};
  int y = 270;
  // The five pointer labels stack 20 pixels apart from y = 270.
  for (auto [label, name] : pointers) {
    *label = new QLabel(this);
    (*label)->setObjectName(name);
    (*label)->setGeometry(8, y, 200, 18);
    y += 20;
  }
  // The open tile: four quarter pictures in a 2 x 2 square with the red square over their corners, and
  // each quarter's tile number, palette button and flip boxes.
  TileTableScroll1 = new QScrollBar(Qt::Vertical, this);
  TileTableScroll1->setObjectName("TileTableScroll1");
  TileTableScroll1->hide();
  // The number of selectable blocks depends on the area; SheetsChanged updates it.
  TileTableScroll1->setRange(0, SelectionCount(program_.tileset.Sheets.Area6Shift) - 1);
  connect(TileTableScroll1, &QScrollBar::valueChanged, this, [this] { TileTableScroll1_Change(); });
  Target1 = shell::MakeTargetFrame(GraphicsMenuPreview, "Target(1)");
  TileTableLabel1 = new QLabel("$000", this);
  TileTableLabel1->setObjectName("TileTableLabel1");
  TileTableLabel1->setGeometry(540, 244, 60, 18);
  for (int q = 0; q < 4; ++q) {
    auto* picture = new QuarterPicture(QStringLiteral("TileTablePicture3(%1)").arg(q), this);
    // Quarter q goes to (230 + 50 * (q % 2), 270 + 50 * (q / 2)); for example, quarter 3 is at
    // (280, 320).
    picture->move(230 + 50 * (q % 2), 270 + 50 * (q / 2));
    picture->Clicked = [this, q] { SetPriority(q, !quarters_[static_cast<size_t>(q)].Priority); };
    picture->Dropped = [this, q](shell::DragItem item) { TileTablePicture3_DragDrop(q, item.Kind, item.Index); };
    TileTablePicture3[static_cast<size_t>(q)] = picture;
    const int y = 270 + 26 * q;
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("TileTable8x8(%1)").arg(q));
    label->setGeometry(350, y, 40, 22);
    TileTable8x8[static_cast<size_t>(q)] = label;
    auto* palette = new PaletteButton("0", this);
    palette->setObjectName(QStringLiteral("TileTablePaletteCommand1(%1)").arg(q));
    palette->setGeometry(392, y, 28, 22);
    palette->Stepped = [this, q](int step) {
      auto& f = quarters_[static_cast<size_t>(q)];
      // The palette row wraps through 0-7: 0 stepped down gives 7, and 7 stepped up gives 0.
      f.Palette = static_cast<uint8_t>((f.Palette + 8 + step) % 8);
      ShowQuarter(q);
    };
    // A left click (the clicked signal) steps up.
    connect(palette, &QPushButton::clicked, this, [palette] { palette->Stepped(1); });
    TileTablePaletteCommand1[static_cast<size_t>(q)] = palette;
    // name[9] is the letter after "TileTable" (9 characters), 'H' or 'V'. The member pointer picks
    // which flip field the box sets.
    auto flipBox = [&](const char* name, const char* tip, int x, bool QuarterFields::*field) {
      auto* box = new QToolButton(this);
      box->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(q));
      box->setText(name[9] == 'H' ? "H" : "V");
      box->setToolTip(tip);
      box->setCheckable(true);
      box->setGeometry(x, y, 24, 22);
      connect(box, &QToolButton::clicked, this, [this, q, field](bool on) {
        quarters_[static_cast<size_t>(q)].*field = on;
        ShowQuarter(q);
      });
      return box;
    };
    TileTableHFlip[static_cast<size_t>(q)] = flipBox("TileTableHFlip", "Horizontal Flip", 424, &QuarterFields::HFlip);
    TileTableVFlip[static_cast<size_t>(q)] = flipBox("TileTableVFlip", "Vertical Flip", 450, &QuarterFields::VFlip);
  }
  Command1 = new QPushButton(this);
  Command1->setObjectName("Command1");
  Command1->setEnabled(false);
  Command1->setStyleSheet("background: red; border: none");
  // 12 x 12 from (274, 314) to (286, 326): centred on (280, 320), where the four quarters' corners
  // meet.
  Command1->setGeometry(274, 314, 12, 12);
  // Raised above the quarters. SetPriority then raises a quarter over it, or stacks one under it.
  Command1->raise();
  const std::array<const char*, 2> copyCaptions = {"Copy", "Paste"};
  for (int i = 0; i < 2; ++i) {
    TileTableCopy[static_cast<size_t>(i)] = new QPushButton(copyCaptions[static_cast<size_t>(i)], this);
    TileTableCopy[static_cast<size_t>(i)]->setObjectName(QStringLiteral("TileTableCopy(%1)").arg(i));
    TileTableCopy[static_cast<size_t>(i)]->setGeometry(490 + 60 * i, 270, 56, 24);
    connect(TileTableCopy[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { TileTableCopy_Click(i); });
  }
  // Paste stays disabled until the first Copy.
  TileTableCopy[1]->setEnabled(false);
  TileTableSave1 = new QPushButton("Save", this);
  TileTableSave1->setObjectName("TileTableSave1");
  TileTableSave1->setGeometry(610, 270, 56, 24);
  connect(TileTableSave1, &QPushButton::clicked, this, [this] { TileTableSave1_Click(); });
  const std::array<const char*, 3> dragCaptions = {"Copy 16x16 Tiles", "16x16 Palettes", "Copy Tilesheet Palettes"};
  for (int i = 0; i < 3; ++i) {
    auto* box = new QCheckBox(dragCaptions[static_cast<size_t>(i)], this);
    box->setObjectName(QStringLiteral("TileDragCheck(%1)").arg(i));
    box->setGeometry(490, 300 + 22 * i, 200, 20);
    TileDragCheck[static_cast<size_t>(i)] = box;
  }
  GraphicsMenuPreview->setMouseTracking(true);
  BuildPaletteControls();
  BuildGraphicsControls();
  sheetsListener_ = program_.tileset.Sheets.Subscribe([this] { SheetsChanged(); });

  // Form_Load runs after every control it fills exists.
  Form_Load();
  hide();
}

TilesetEditor::~TilesetEditor() {
  program_.tileset.Sheets.Unsubscribe(sheetsListener_);
}

bool TilesetEditor::IsArea6() const {
  return program_.tileset.Sheets.Area6Shift;
}

void TilesetEditor::SheetsChanged() {
  // Tables loaded from the image in place of the unsaved ones: nothing is left unsaved.
  if (unsavedTables_ && program_.tileset.Sheets.TilesetTileTable != keptTables_) MarkUnsavedTables(false, false);
  // The range follows the area of the tables now loaded; lowering the maximum clamps the selection,
  // whose change reloads the quarters.
  TileTableScroll1->setMaximum(SelectionCount(IsArea6()) - 1);
  // The pointer labels and the palette follow every sheet change.
  ShowGFXPointers();
  RefreshTileTablePalette();
  // New tables (another tileset, or the reload after Save) replace the open tile; a brightness change
  // only redraws it.
  if (program_.tileset.Sheets.TilesetTileTable != shownTables_) {
    TileTableScroll1_Change();
  } else {
    // The same tables: the quarters are only redrawn, and the quarter edits are kept.
    for (int q = 0; q < 4; ++q) UpdateLarge8x8(q);
  }
}

bool TilesetEditor::eventFilter(QObject* watched, QEvent* event) {
  // Page Up and Page Down on either picture step the brightness, as in the room view.
  auto brightnessKey = [this](const QKeyEvent& e, int vk) {
    if (vk != 33 && vk != 34) return false;
    main_.seams().RoomKeyCommand(static_cast<int16_t>(vk),
                                 static_cast<int16_t>(platform::win::ShiftBits(e.modifiers())), -1, -1);
    return true;
  };
  // On the graphic sheet picture every other key passes on.
  if (watched == GraphicSheetPicture && event->type() == QEvent::KeyPress) {
    const auto* e = static_cast<QKeyEvent*>(event);
    if (brightnessKey(*e, platform::win::VirtualKeyFromEvent(*e))) return true;
  }
  if (watched == GraphicsMenuPreview && event->type() == QEvent::KeyPress) {
    const auto* e = static_cast<QKeyEvent*>(event);
    const int vk = platform::win::VirtualKeyFromEvent(*e);
    if (brightnessKey(*e, vk)) return true;
    // On GraphicsMenuPreview any other key goes to PictureKey and is consumed.
    PictureKey(vk, e->modifiers());
    return true;
  }
  if (watched == GraphicsMenuPreview && event->type() == QEvent::ShortcutOverride) {
    // Ctrl+C, Ctrl+V and Ctrl+S on the picture are this window's, not the main window's shortcuts.
    auto* e = static_cast<QKeyEvent*>(event);
    const int vk = platform::win::VirtualKeyFromEvent(*e);
    // Accepting the override makes Ctrl+C, Ctrl+V and Ctrl+S arrive as key presses on the picture,
    // which then reach PictureKey. The keypad modifier is ignored in the test.
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && (vk == 'C' || vk == 'V' || vk == 'S')) {
      e->accept();
      return true;
    }
  }
  // Presses and moves are consumed here; releases pass through.
  if (watched == GraphicsMenuPreview &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
    PictureMouse(event);
    return true;
  }
  return shell::ToolWindow::eventFilter(watched, event);
}

void TilesetEditor::Form_Load() {
  // The lists are refilled first, then take the main window's current choices.
  RefillTilesetLists();
  ShowGFXPointers();
  GraphicSetCombo1->setCurrentIndex(main_.StateGraphicSetCombo1->currentIndex());
  GraphicCRESetCombo1->setCurrentIndex(main_.StateCRESetCombo1->currentIndex());
  // A tileset loaded before the window existed shows its palette and graphics too.
  UpdatePalettePreview(true);
  RefreshTileTablePalette();
}

void TilesetEditor::RefillTilesetLists() {
  GraphicSetCombo1->clear();
  // 0x00 to 0x1C: 29 items, "$00" to "$1C".
  for (int i = 0; i <= 0x1C; ++i) {
    GraphicSetCombo1->addItem(QStringLiteral("$%1").arg(i, 2, 16, QChar('0')).toUpper());
  }
  // No item is chosen until Form_Load copies the main window's choice.
  GraphicSetCombo1->setCurrentIndex(-1);
  GraphicCRESetCombo1->setEnabled(main_.StateCRESetCombo1->isEnabled());
  // A disabled CRE list shows no choice.
  if (!GraphicCRESetCombo1->isEnabled()) GraphicCRESetCombo1->setCurrentIndex(-1);
}

void TilesetEditor::GraphicSetCombo1_Click() {
  // With nothing chosen here there is nothing to copy; the main window keeps its tileset.
  const int index = GraphicSetCombo1->currentIndex();
  // The main list takes the index only when it has that many items.
  if (index >= 0 && index < main_.StateGraphicSetCombo1->count()) {
    main_.StateGraphicSetCombo1->setCurrentIndex(index);
  }
  // The quarters are drawn once, from the sheets as RefreshTileTablePalette rewrites them.
  quartersLater_ = true;
  TileTableScroll1_Change();
  quartersLater_ = false;
  RefreshTileTablePalette();
  ShowGFXPointers();
}

void TilesetEditor::GraphicCRESetCombo1_Click() {
  const int index = GraphicCRESetCombo1->currentIndex();
  if (index >= 0 && index < main_.StateCRESetCombo1->count()) main_.StateCRESetCombo1->setCurrentIndex(index);
  // A CRE choice then runs the whole graphic set handling.
  GraphicSetCombo1_Click();
}

void TilesetEditor::UpdatePalettePreview(bool setSliders) {
  const auto& palette = program_.tileset.Sheets.EditPalette;  // the loaded tileset's true colours
  QImage& image = Palette1->Image();
  QPainter p(&image);
  // 128 colours in a 16 x 8 grid: colour 20 fills (48, 16).
  for (int i = 0; i < 128; ++i) {
    p.fillRect((i % 16) * 12, (i / 16) * 16, 12, 16, QColor::fromRgb(palette[static_cast<size_t>(i)]));
  }
  p.end();
  Palette1->Refresh();
  if (!setSliders) return;
  // The selected colour is clamped into the edit palette before it is read.
  const int sel = std::clamp(program_.tileTable.EditPaletteSelection, 0, kEditColors - 1);
  const uint32_t c = palette[static_cast<size_t>(sel)];
  // Channels are shown as 5-bit SNES components: 2 red, 1 green, 0 blue.
  guard_ = true;
  // An 8-bit channel divided by 8 fits 0-31: 0xF8 gives 31, 0x7F gives 15.
  RGBScroll1[2]->setValue(static_cast<int>((c >> 16) & 0xFF) / 8);
  RGBScroll1[1]->setValue(static_cast<int>((c >> 8) & 0xFF) / 8);
  RGBScroll1[0]->setValue(static_cast<int>(c & 0xFF) / 8);
  // Each label shows its slider's value as two hex digits.
  for (size_t i = 0; i < 3; ++i)
    ColorLabel[i]->setText(QString::fromStdString(shell::HexPad(static_cast<uint32_t>(RGBScroll1[i]->value()), 2)));
  PaletteHex->setText(QString::fromStdString(HexTextOfColor(c)));
  guard_ = false;
}

void TilesetEditor::UpdateLarge8x8(int q) {
  // Quarters outside 0-3 are ignored, as is any call while quartersLater_ is set.
  if (q < 0 || q > 3 || quartersLater_) return;
  const QuarterFields& f = quarters_[static_cast<size_t>(q)];
  const auto& sheets = program_.tileset.Sheets;
  // Tiles are read from the temp sheets as last written (a graphics import shows there before the
  // next tileset load); before them, from the loaded graphics, which hold the common tiles from tile
  // 640 on as well. Tiles past their end are blank. A cell without an entry shows nothing, nor do temp
  // files that could not be written (they hold older graphics).
  QImage tile;
  std::string refusal;
  if (hasEntry_ && TempSheetsCurrent(temp_)) {
    const TempTile ripped = DrawTempSheetTile(shell::RuntimeFolderPath(program_.shell, shell::RuntimeFolder::Temp),
                                              f.Tile, IsTileset1A(), f.Palette, sheets.DisplayPalette);
    tile = ripped.Pixels.Image().copy();
    refusal = ripped.Refusal;
  } else if (hasEntry_ && !temp_.Attempted) {
    std::array<uint8_t, 32> bytes{};
    // 32 bytes a 4bpp tile: tile 3 starts at byte 96. A tile past the graphics' end stays all
    // zero, which gives colour 0 of its palette row.
    const size_t at = size_t{f.Tile} * 32;
    if (at + 32 <= sheets.TilesetGraphics.size()) {
      std::copy_n(sheets.TilesetGraphics.begin() + static_cast<std::ptrdiff_t>(at), 32, bytes.begin());
    }
    const render::TilePixels pixels = render::Decode4bppTile(bytes);
    tile = QImage(8, 8, QImage::Format_RGB32);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        tile.setPixel(c, r, 0xFF000000u | sheets.DisplayPalette[static_cast<size_t>(f.Palette * 16 + pixels[static_cast<size_t>(8 * r + c)])]);
  }
  PictureBox& picture = *TileTablePicture3[static_cast<size_t>(q)];
  // A new black image of the picture's size and format. When neither branch drew a tile (for
  // example, temp files attempted but not current), the quarter stays black.
  QImage image(picture.Image().size(), picture.Image().format());
  image.fill(Qt::black);
  QPainter p(&image);
  // The 8 x 8 tile is scaled to 48 x 48 at the top-left of the 50 x 50 picture, mirrored by the
  // quarter's flips.
  if (!tile.isNull()) p.drawImage(QRect(0, 0, 48, 48), tile.mirrored(f.HFlip, f.VFlip));
  p.end();
  picture.SetImage(image);
  // The refusal is shown after the picture is set.
  if (!refusal.empty()) render::ShowRipperRefusals(this, {refusal});
}

void TilesetEditor::ShowGFXPointers() {
  const auto& t = program_.tileset;
  auto show = [](QLabel* label, int32_t pc) {
    // "PC $" followed by six hex digits.
    label->setText(QString::fromStdString("PC $" + shell::HexPad(static_cast<uint32_t>(pc), 6)));
  };
  show(CRETable1, t.CreTablePc);
  show(CRETiles1, t.CreGraphicsPc);
  show(SCETable1, t.SceTablePc);
  show(SCETiles1, t.SceGraphicsPc);
  show(SCEPalette1, t.TilesetPalettePc);
}

void TilesetEditor::TileTableScroll1_Change() {
  ShowSelection();
  UpdateTileTable1();
}

void TilesetEditor::ShowSelection() {
  const int cell = TileTableScroll1->value();
  TileTableLabel1->setText("$" + Hex3(cell));
  // Target1 moves to the selected block on GraphicsMenuPreview.
  Target1->move(render::SheetBlockX(cell), render::SheetBlockY(cell));
  // The tile table's cursor follows only when that window exists.
  if (main_.TileTableExists()) main_.TileTable().PlaceCursorOnCell(cell);
}

void TilesetEditor::UpdateTileTable1() {
  const auto& sheets = program_.tileset.Sheets;
  // shownTables_ is what SheetsChanged compares to tell new tables from a redraw.
  shownTables_ = sheets.TilesetTileTable;
  const auto tile = LoadOpenTile(sheets, TileTableScroll1->value(), IsArea6());
  hasEntry_ = tile.has_value();
  // A cell without an entry gets default quarters, and ShowQuarter leaves its tile labels empty.
  quarters_ = tile.value_or(OpenTile{});
  for (int q = 0; q < 4; ++q) ShowQuarter(q);
}

void TilesetEditor::ShowQuarter(int q) {
  const auto i = static_cast<size_t>(q);
  const QuarterFields& f = quarters_[i];
  TileTable8x8[i]->setText(hasEntry_ ? Hex3(f.Tile) : QString());
  TileTablePaletteCommand1[i]->setText(QString::number(f.Palette));
  TileTableHFlip[i]->setChecked(f.HFlip);
  TileTableVFlip[i]->setChecked(f.VFlip);
  // SetPriority also restacks the picture and redraws the quarter.
  SetPriority(q, f.Priority);
}

void TilesetEditor::SetPriority(int q, bool priority) {
  const auto i = static_cast<size_t>(q);
  quarters_[i].Priority = priority;
  // A quarter with priority covers the red square's corner; one without lies under it.
  if (priority) {
    TileTablePicture3[i]->raise();
  } else {
    // A quarter without priority goes under Command1, so the red square covers its corner.
    TileTablePicture3[i]->stackUnder(Command1);
  }
  UpdateLarge8x8(q);
}

void TilesetEditor::TileTableSaveArray() {
  // Without an entry there is nothing to store.
  if (!hasEntry_) return;
  StoreOpenTile(program_.tileset.Sheets, TileTableScroll1->value(), IsArea6(), quarters_);
}

void TilesetEditor::TileTableCopy_Click(int index) {
  if (index == 0) {
    // Copy takes the quarters as they are edited, stored or not.
    quarterClipboard_ = quarters_;
    TileTableCopy[1]->setEnabled(true);
    return;
  }
  // Paste needs an earlier Copy; it shows the copied quarters and stores them at once.
  if (!TileTableCopy[1]->isEnabled() || !quarterClipboard_) return;
  quarters_ = *quarterClipboard_;
  for (int q = 0; q < 4; ++q) ShowQuarter(q);
  TileTableSaveArray();
}

void TilesetEditor::TileTablePicture3_DragDrop(int q, uint8_t kind, int16_t index) {
  // The three check boxes, the display row and the tileset 1A state go to ApplyDrop. It can change
  // any of the quarters, so all four are shown again; nothing is stored.
  DropOptions options;
  options.Copy16x16Tiles = TileDragCheck[0]->isChecked();
  options.Palettes16x16 = TileDragCheck[1]->isChecked();
  options.SheetPalettes = TileDragCheck[2]->isChecked();
  options.SheetRow = displayRow_;
  options.Tileset1A = IsTileset1A();
  ApplyDrop(quarters_, q, kind, index, options);
  for (int i = 0; i < 4; ++i) ShowQuarter(i);
}

void TilesetEditor::TileTableSave1_Click() {
  auto& tileset = program_.tileset;
  // While TilesetBusy is set the quarters are not stored; the flag is cleared either way.
  if (!tileset.TilesetBusy) TileTableSaveArray();
  tileset.TilesetBusy = false;
  std::string caption = windowTitle().toStdString();
  // caption is passed by reference; whatever SaveTileTables leaves in it is what the refusal or
  // the status then shows.
  const TileTablesSaveResult saved = SaveTileTables(program_.shell, program_.toolWindows, tileset.Sheets,
                                                    tileset.CreTablePc, tileset.SceTablePc, caption,
                                                    tileset.TablesRead);
  if (saved.Cre == TableSaveOutcome::WriteFailed || saved.Sce == TableSaveOutcome::WriteFailed) {
    ShowRefusal(caption);
  } else {
    SetStatus(caption);
  }
  // The declined tables are copied before the reload replaces them.
  std::optional<std::vector<uint8_t>> keepCre, keepSce;
  if (IsDeclined(saved.Cre)) keepCre = tileset.Sheets.CreTileTable;
  if (IsDeclined(saved.Sce)) keepSce = tileset.Sheets.SceTileTable;
  // The pointer is held across the reload, so a kept edit can get it back.
  const std::shared_ptr<shell::KeptRead> tablesRead = tileset.TablesRead;
  // Every view shows what the image now holds...
  main_.TilesetRoad().StateGraphicSetCombo1_Click();
  // ...but a table left unwritten keeps its edit, in every view too, for another try: the reload would
  // have dropped it without a word. The edit keeps what it was made over, so that the next save still
  // asks about another program's save of the tables.
  if (keepCre || keepSce) {
    tileset.TablesRead = tablesRead;
    RestoreTileTables(tileset.Sheets, keepCre, keepSce);
    GraphicsMenuPreview->SetImage(tileset.Sheets.ColorSheet.Image().copy());
    main_.TilesetRoad().DrawRoomLevel();
  }
  // The mark shows which tables still hold an unwritten edit; with neither, nothing is unsaved.
  MarkUnsavedTables(keepCre.has_value(), keepSce.has_value());
  // The open tile is reloaded from the tables the sheets now hold.
  TileTableScroll1_Change();
}

bool TilesetEditor::HoldsUnsavedEdits() const {
  if (unsavedTables_ || program_.tileset.EditedSinceLoad()) return true;
  // The quarters' controls go into the tables only at Save or Paste.
  if (!hasEntry_) return false;
  // Otherwise the open quarters count as unsaved when they differ from the ones stored for the
  // selected cell.
  const auto stored = LoadOpenTile(program_.tileset.Sheets, TileTableScroll1->value(), IsArea6());
  return stored && *stored != quarters_;
}

void TilesetEditor::MarkUnsavedTables(bool cre, bool sce) {
  std::string& plain = program_.toolWindows.TilesetPlainCaption;
  // before is the caption as it now is, or the unmarked caption when none is set yet.
  const std::string before = plain.empty() ? TilesetPlainCaption(false, false) : plain;
  plain = TilesetPlainCaption(cre, sce);
  unsavedTables_ = cre || sce;
  // The snapshot is taken only while something is unsaved; SheetsChanged compares against it.
  keptTables_ = unsavedTables_ ? program_.tileset.Sheets.TilesetTileTable : std::vector<uint8_t>{};
  // A title showing no message shows the new mark at once.
  if (windowTitle().toStdString() == before) setWindowTitle(QString::fromStdString(plain));
}

void TilesetEditor::SelectCell(int cell) {
  // Clamped into the selection range; setValue only runs for a different cell, so the same cell
  // reloads nothing.
  cell = std::clamp(cell, TileTableScroll1->minimum(), TileTableScroll1->maximum());
  // The same cell again keeps the quarters' edits.
  if (cell == TileTableScroll1->value()) {
    ShowSelection();
  } else {
    TileTableScroll1->setValue(cell);
  }
}

void TilesetEditor::PictureMouse(QEvent* event) {
  const auto* e = static_cast<QMouseEvent*>(event);
  const QPointF pos = e->position();
  const int x = static_cast<int>(std::floor(pos.x())), y = static_cast<int>(std::floor(pos.y()));
  // top is the picture's first visible pixel row: value 3 gives 48.
  const int top = 16 * VScroll1->value();
  if (event->type() == QEvent::MouseButtonPress) {
    // Every press stores its row, which a later middle-button drag compares against.
    pressCellY_ = static_cast<int16_t>(y / 16);
    // A left press inside the picture's 512-pixel width selects the block under it: row (y / 16)
    // times kSheetBlocksPerRow plus column x / 16.
    if (e->button() == Qt::LeftButton && x >= 0 && x < 512 && y >= 0)
      SelectCell((y / 16) * render::kSheetBlocksPerRow + x / 16);
    return;
  }
  main_.seams().RememberHoverFocus("TilesetEditor", "GraphicsMenuPreview");
  // Moves more than 16 pixels outside the visible part are ignored; nearer ones are clamped into
  // it.
  if (x < -16 || x > 527 || y < top - 16 || y > top + 271) return;
  const int cx = std::clamp(x, 0, 511), cy = std::clamp(y, top, top + 255);
  if (e->buttons() & Qt::MiddleButton) {
    // A middle-button drag scrolls one row per move toward the pressed row.
    if (cy / 16 > pressCellY_) VScroll1->setValue(std::max(VScroll1->minimum(), VScroll1->value() - 1));
    if (cy / 16 < pressCellY_) VScroll1->setValue(std::min(VScroll1->maximum(), VScroll1->value() + 1));
  }
  // A left-button drag keeps selecting the block under the clamped point.
  if (e->buttons() & Qt::LeftButton) SelectCell((cy / 16) * render::kSheetBlocksPerRow + cx / 16);
}

void TilesetEditor::PictureKey(int vk, Qt::KeyboardModifiers mods) {
  // Ctrl+C copies, Ctrl+V pastes and Ctrl+S saves; the keypad modifier does not matter.
  if ((mods & ~Qt::KeypadModifier) == Qt::ControlModifier) {
    if (vk == 'C') return TileTableCopy_Click(0);
    if (vk == 'V') return TileTableCopy_Click(1);
    if (vk == 'S') return TileTableSave1_Click();
  }
  // Only the arrow keys, 37 to 40, move the selection.
  if (vk < 37 || vk > 40) return;
  // MoveSelection is given the number of cells, one more than the bar's maximum.
  const int cell = MoveSelection(TileTableScroll1->value(), vk, TileTableScroll1->maximum() + 1);
  SelectCell(cell);
  // The view follows the selection by a row at a time.
  if (cell < VScroll1->value() * render::kSheetBlocksPerRow) {
    VScroll1->setValue(std::max(VScroll1->minimum(), VScroll1->value() - 1));
  } else if (cell >= (VScroll1->value() + 16) * render::kSheetBlocksPerRow) {
    VScroll1->setValue(std::min(VScroll1->maximum(), VScroll1->value() + 1));
  }
}

}  // namespace tileset
