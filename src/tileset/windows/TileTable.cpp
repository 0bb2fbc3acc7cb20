/*
 * Builds the tile table window with two pages. The first shows the tileset's colour sheet in a
 * scrolling view: a press, a move and a release pick a rectangle of blocks into the brush. The
 * second is the Mode 7 page: tiles are dragged from a 16 x 16 grid of tiles into four-tile entries
 * of a custom table. The constructor subscribes to the tileset sheets and the destructor
 * unsubscribes, so every sheet change redraws the first page. eventFilter sends the watched
 * pictures' events to the handlers. The press cell that a press stores is the anchor that later
 * moves, the release and the double click read. The Mode 7 table and its selected entry tag live
 * in program_.tileTable and are drawn into Mode7Table, the preview and the four labels.
 */
#include "tileset/windows/TileTable.h"

#include <QDrag>
#include <QPixmap>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "editing/TileTableBrush.h"
#include "platform/win/VirtualKeys.h"
#include "render/TileDrawers.h"
#include "shell/DragSource.h"
#include "shell/FileHelpers.h"
#include "shell/RuntimeFolders.h"
#include "tileset/Mode7Tiles.h"
#include "tileset/TileDefaults.h"
#include "tileset/windows/TileDefaultsForm.h"
#include "shell/windows/TargetFrame.h"

namespace tileset {

namespace {

// Turns Qt buttons into the code the handlers take: 1 left, 2 right, 4 middle. A mask of held
// buttons can combine them; for example, left and right held together give 3.
int MouseButtonCode(Qt::MouseButtons buttons) {
  return ((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0) |
         ((buttons & Qt::MiddleButton) ? 4 : 0);
}

// Two upper-case hex digits of the low byte only: 10 gives "0A", 255 gives "FF", 0x1AB gives "AB".
QString TwoHex(int v) {
  return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QChar('0')).toUpper();
}

}  // namespace

TileTable::TileTable(app::Program& program, shell::ToolWindowHost& host, QWidget* parent)
    : shell::ToolWindow(host, 1, "TileTable", " Tile Table", parent), program_(program) {
  // 530 pixels wide (the 512-pixel view plus the 18-pixel bar). 4200 / 15 is 280 high, room for
  // the 256-pixel view and the 18-pixel bar under it.
  setFixedSize(512 + 18, 4200 / 15);

  NormalTiles = new QFrame(this);
  NormalTiles->setObjectName("NormalTiles");
  NormalTiles->setGeometry(0, 0, width(), height());

  MenuPictureView = new QWidget(NormalTiles);
  MenuPictureView->setObjectName("MenuPictureView");
  MenuPictureView->setGeometry(0, 0, 512, 256);
  // MenuPicture2 and MenuPictureMask1 only hold the sheet images and stay hidden. MenuPicture1 is
  // created last, so it lies above them in the view.
  MenuPicture2 = new PictureBox("MenuPicture2", 512, 512, MenuPictureView);
  MenuPicture2->hide();
  MenuPictureMask1 = new PictureBox("MenuPictureMask1", 512, 512, MenuPictureView);
  MenuPictureMask1->hide();
  MenuPicture1 = new PictureBox("MenuPicture1", 512, 512, MenuPictureView);
  // Target0 is a child of MenuPicture1, so its geometry is in picture pixels and it scrolls with
  // the picture.
  Target0 = new QFrame(MenuPicture1);
  Target0->setObjectName("Target(0)");
  Target0->setFrameShape(QFrame::Box);
  Target0->setEnabled(false);
  Target0->setGeometry(0, 0, 16, 16);
  MenuPicture1->setMouseTracking(true);
  MenuPicture1->setFocusPolicy(Qt::StrongFocus);  // its keys step the brightness and the block size
  // MenuPicture1's mouse and key events reach this window's eventFilter before the picture sees
  // them.
  MenuPicture1->installEventFilter(this);

  PictureVScroll = new QScrollBar(Qt::Vertical, NormalTiles);
  PictureVScroll->setObjectName("PictureVScroll");
  PictureVScroll->setGeometry(512, 0, 18, 256);
  // Both bars count blocks; the picture's offset is value times tableTileSize_. At 16 pixels the
  // 512-pixel picture has 32 rows and the view shows 16, so the maximum is 16. ShowTilesetSheet
  // resets the vertical maximum.
  PictureVScroll->setRange(0, 16);
  PictureVScroll->setPageStep(8);
  PictureHScroll = new QScrollBar(Qt::Horizontal, NormalTiles);
  PictureHScroll->setObjectName("PictureHScroll");
  PictureHScroll->setGeometry(0, 256, 512, 18);
  // Horizontally only the 32-pixel picture scrolls: it is 1024 wide, 32 columns, of which the
  // 512-pixel view shows 16, leaving 16 to scroll.
  PictureHScroll->setRange(0, 16);
  PictureHScroll->setPageStep(4);
  MapClicker = new QPushButton("__", NormalTiles);
  MapClicker->setObjectName("MapClicker");
  MapClicker->setGeometry(512, 256, 18, 18);
  MapClicker->setFocusPolicy(Qt::NoFocus);  // the keyboard stays on the tiles
  connect(PictureVScroll, &QScrollBar::valueChanged, this, [this] { PictureVScroll_Change(); });
  connect(PictureHScroll, &QScrollBar::valueChanged, this, [this] { PictureHScroll_Change(); });
  // MapClicker jumps both bars to their maximum: the picture's bottom-right corner.
  connect(MapClicker, &QPushButton::clicked, this, [this] {
    PictureHScroll->setValue(PictureHScroll->maximum());
    PictureVScroll->setValue(PictureVScroll->maximum());
  });

  Mode7Tiles = new QFrame(this);
  Mode7Tiles->setObjectName("Mode7Tiles");
  Mode7Tiles->setGeometry(0, 0, width(), height());
  Mode7Tiles->hide();
  Mode7GFX = new PictureBox("Mode7GFX", 128, 128, Mode7Tiles);
  Mode7GFX->hide();
  Mode7Picture = new PictureBox("Mode7Picture", 256, 256, Mode7Tiles);
  Mode7Picture->setMouseTracking(true);
  Mode7Picture->installEventFilter(this);
  // Target1 marks the 16 x 16 tile of Mode7Picture under the mouse.
  Target1 = shell::MakeTargetFrame(Mode7Picture, "Target(1)");

  Mode7TableFrame = new QGroupBox(QStringLiteral("Custom Tile Table"), Mode7Tiles);
  Mode7TableFrame->setObjectName("Mode7TableFrame");
  Mode7TableFrame->setGeometry(258, 0, width() - 260, height() - 2);
  Mode7TableFrame->setMouseTracking(true);
  Mode7TableFrame->installEventFilter(this);
  // Mode7Table's presses and moves reach Mode7Event through eventFilter.
  Mode7Table = new PictureBox("Mode7Table", kMode7TableWidth, kMode7TableHeight, Mode7TableFrame);
  Mode7Table->move(4, 18);
  Mode7Table->setMouseTracking(true);
  Mode7Table->installEventFilter(this);
  Mode7Table->Image().fill(Qt::black);
  Target2 = shell::MakeTargetFrame(Mode7Table, "Target(2)");
  Mode7TilePreview = new PictureBox("Mode7TilePreview", kMode7PreviewSide, kMode7PreviewSide, Mode7TableFrame);
  Mode7TilePreview->move(4, 152);
  Mode7TilePreview->Image().fill(Qt::black);
  // The preview's drag enter, drag move and drop events come through eventFilter.
  Mode7TilePreview->setAcceptDrops(true);
  Mode7TilePreview->installEventFilter(this);
  // The four labels form a 2 x 2 grid in quarter order: i % 2 is the column (44 pixels apart) and
  // i / 2 the row (20 pixels apart). So 0 is top-left, 1 top-right, 2 bottom-left and 3
  // bottom-right.
  for (int i = 0; i < 4; ++i) {
    auto* dollar = new QLabel(QStringLiteral("$"), Mode7TableFrame);
    dollar->setGeometry(108 + (i % 2) * 44, 152 + (i / 2) * 20, 10, 18);
    TileTable8x8[i] = new QLabel(QStringLiteral("FF"), Mode7TableFrame);
    TileTable8x8[i]->setObjectName(QStringLiteral("TileTable8x8(%1)").arg(i));
    TileTable8x8[i]->setGeometry(118 + (i % 2) * 44, 152 + (i / 2) * 20, 30, 18);
  }
  const char* buttonTexts[2] = {"Save Table", "Load Table"};
  for (int i = 0; i < 2; ++i) {
    cmdSaveLoadM7Table[i] = new QPushButton(QString::fromUtf8(buttonTexts[i]), Mode7TableFrame);
    cmdSaveLoadM7Table[i]->setObjectName(QStringLiteral("cmdSaveLoadM7Table(%1)").arg(i));
    cmdSaveLoadM7Table[i]->setGeometry(108, 196 + 28 * i, Mode7TableFrame->width() - 114, 26);
    connect(cmdSaveLoadM7Table[i], &QPushButton::clicked, this, [this, i] { cmdSaveLoadM7Table_Click(i); });
  }
  hide();
  // Created on first use: the sheets of a tileset loaded before are shown at once.
  ShowTilesetSheet();
  // The listener id is kept so that the destructor can unsubscribe it.
  sheetsListener_ = program_.tileset.Sheets.Subscribe([this] { ShowTilesetSheet(); });
}

TileTable::~TileTable() {
  program_.tileset.Sheets.Unsubscribe(sheetsListener_);
}

void TileTable::ShowTilesetSheet() {
  const render::TilesetSheets& sheets = program_.tileset.Sheets;
  // Deep copies: later changes to the sheets reach the pictures only through the next call.
  MenuPictureMask1->SetImage(sheets.MaskSheet.Image().copy());
  MenuPicture2->SetImage(sheets.ColorSheet.Image().copy());
  // One band of 256 blocks less to scroll through on area 6.
  const int band = sheets.Area6Shift ? 8 : 0;
  // At 16 pixels the maximum is 32 - 16 = 16 rows. At 32 pixels the picture's 32 rows of 32 pixels
  // leave 24 rows past the 8 visible ones. On area 6 these become 8 and 16.
  PictureVScroll->setMaximum((tableTileSize_ == 32 ? 24 : 16) - band);
  ShowMenuPicture1();
}

void TileTable::ReadMode7GFX(const std::filesystem::path& file) {
  // In the mask pass nothing is read and nothing is reset.
  if (program_.tileset.TilesetMaskPass) return;
  std::array<uint8_t, 256 * 64> bytes{};
  // What the file lacks (or all of it, when it is no regular file) reads as 0.
  const shell::FileBytes read = shell::ReadFileBounded(file, bytes.size(), /*prefix=*/true);
  std::copy(read.bytes.begin(), read.bytes.end(), bytes.begin());
  const render::Mode7Palette palette =
      render::BuildMode7Palette(0, program_.tileset.Sheets.DisplayPalette, nullptr);
  render::PixelBuffer tiles(128, 128);
  // Tile i is the 64 bytes from 64 * i, painted at (8 * (i % 16), 8 * (i / 16)); for example, tile
  // 17 goes to (8, 8).
  for (int i = 0; i < 256; ++i) {
    const auto px = render::DecodeMode7Tile(std::span<const uint8_t, 64>(bytes.data() + 64 * i, 64));
    render::PaintMode7Tile(tiles, 8 * (i % 16), 8 * (i / 16), px, palette);
  }
  Mode7GFX->SetImage(tiles.Image().copy());
  // Doubled to 256 x 256, each tile is a 16 x 16 cell. Drags, drops and ShowMode7Entry all read
  // tiles from cells of that size.
  Mode7Picture->SetImage(Mode7GFX->Image().scaled(256, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // Tag 0 selects entry 0, and every slot of the custom table holds tile number FF.
  program_.tileTable.Mode7TilePreviewTag = 0;
  program_.tileTable.Mode7CustomTable.fill(0xFF);
  // The table is empty now: its picture, the preview and the labels must not show the entries of the
  // tileset before.
  Mode7Table->Image().fill(Qt::black);
  Mode7Table->Refresh();
  Mode7TilePreview->Image().fill(Qt::black);
  Mode7TilePreview->Refresh();
  for (QLabel* label : TileTable8x8) label->setText(QStringLiteral("FF"));
  // Counts each reload of the Mode 7 graphics.
  ++program_.tileTable.Mode7GraphicsSerial;
}

void TileTable::ShowMode7Entry() {
  // The tag is clamped to 0-508 and rounded down to a multiple of 4: the first of the entry's four
  // slots. For example, tag 11 gives s = 8, entry 2.
  const int s = std::clamp(program_.tileTable.Mode7TilePreviewTag, 0, 508) / 4 * 4;
  const int e = s / 4;
  const QImage& tiles = Mode7Picture->Image();
  QPainter preview(&Mode7TilePreview->Image());
  QPainter table(&Mode7Table->Image());
  for (int k = 0; k < 4; ++k) {
    const int t = program_.tileTable.Mode7CustomTable[static_cast<size_t>(s + k)];
    const int i = k / 2, j = k % 2;
    TileTable8x8[static_cast<size_t>(k)]->setText(QStringLiteral("%1").arg(t, 2, 16, QChar('0')).toUpper());
    // Tile t is taken from its 16 x 16 cell of Mode7Picture.
    const QRect from(16 * (t % 16), 16 * (t / 16), 16, 16);
    // In the preview each quarter is 48 x 48. In the table each entry is a 16 x 16 square, 16 to a
    // row, with 8 x 8 quarters; for example, entry 17's quarter 3 is at (24, 24).
    preview.drawImage(QRect(48 * j, 48 * i, 48, 48), tiles, from);
    table.drawImage(QRect(16 * (e % 16) + 8 * j, 16 * (e / 16) + 8 * i, 8, 8), tiles, from);
  }
  // Both painters are ended before the pictures are refreshed, so the refresh shows finished
  // drawing.
  preview.end();
  table.end();
  Mode7TilePreview->Refresh();
  Mode7Table->Refresh();
}

void TileTable::ShowMenuPicture1() {
  const QImage& sheet = MenuPicture2->Image();
  // At 32 pixels a block the 512 x 512 sheet is doubled to 1024 x 1024, nearest pixel.
  MenuPicture1->SetImage(tableTileSize_ == 16 ? sheet
                                              : sheet.scaled(sheet.width() * 2, sheet.height() * 2,
                                                             Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void TileTable::SetPictureTileSize(int tableTileSize) {
  // Any other size is ignored and changes nothing.
  if (tableTileSize != 16 && tableTileSize != 32) return;
  tableTileSize_ = tableTileSize;
  // 16 gives a 512 x 512 picture and 32 a 1024 x 1024 one. The two scroll handlers then place it
  // for the new size.
  MenuPicture1->setFixedSize(tableTileSize * 32, tableTileSize * 32);
  ShowMenuPicture1();
  PictureHScroll_Change();
  PictureVScroll_Change();
}

void TileTable::PictureHScroll_Change() {
  // The 16-pixel picture is exactly as wide as the view: it stands at the view's left edge whatever the
  // bar says, also when it was scrolled at 32.
  const int x = tableTileSize_ == 16 ? 0 : -PictureHScroll->value() * tableTileSize_;
  MenuPicture1->move(x, MenuPicture1->y());
}

void TileTable::PictureVScroll_Change() {
  // For example, value 5 at 32 pixels a block puts the picture at y = -160.
  MenuPicture1->move(MenuPicture1->x(), -PictureVScroll->value() * tableTileSize_);
}

bool TileTable::eventFilter(QObject* watched, QEvent* event) {
  // The Mode 7 controls go first; when Mode7Event returns true the event is consumed.
  if (watched == Mode7Picture || watched == Mode7Table || watched == Mode7TilePreview ||
      watched == Mode7TableFrame) {
    if (Mode7Event(watched, event)) return true;
    return shell::ToolWindow::eventFilter(watched, event);
  }
  // Objects other than MenuPicture1 get the base class's handling.
  if (watched != MenuPicture1) return shell::ToolWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPointF p = e->position();
      if (event->type() == QEvent::MouseButtonPress) {
        // A press or release passes button() (the one that changed); a move passes buttons() (all
        // held), so a move can carry a combined code.
        MenuPicture1_MouseDown(MouseButtonCode(e->button()), p.x(), p.y());
      } else if (event->type() == QEvent::MouseMove) {
        MenuPicture1_MouseMove(MouseButtonCode(e->buttons()), p.x(), p.y());
      } else {
        MenuPicture1_MouseUp(MouseButtonCode(e->button()), p.x(), p.y());
      }
      // The picture itself never sees these mouse events.
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      // The double click takes the place of the second press; the first release has set the press cell.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) MenuPicture1_DblClick();
      return true;
    }
    case QEvent::KeyPress: {
      const auto* e = static_cast<QKeyEvent*>(event);
      const int vk = platform::win::VirtualKeyFromEvent(*e);
      // PgUp, PgDn, End and Home only; the picture has no other keys.
      if (vk < 33 || vk > 36) return false;
      if (RoomKeyCommand) {
        RoomKeyCommand(static_cast<int16_t>(vk), static_cast<int16_t>(platform::win::ShiftBits(e->modifiers())));
      }
      return true;
    }
    default:
      return shell::ToolWindow::eventFilter(watched, event);
  }
}

int TileTable::PickableRows() const {
  // On area 6 the sheet is drawn one band higher: its last band shows nothing of the tileset.
  return program_.tileset.Sheets.Area6Shift ? editing::kTileTableSide - render::kArea6ShiftPixels / 16
                                            : editing::kTileTableSide;
}

void TileTable::MenuPicture1_MouseDown(int /*button*/, double x, double y) {
  // A checked box would mirror the brush that is about to be replaced.
  editing::ClearFlipBoxes(program_.clipboard);
  const int t = tableTileSize_;
  // The press cell is pixel / block size, clamped to the table. Rows stop at the last pickable
  // row, so a press in area 6's empty band lands on the row above it. For example, x = 100 at 16
  // pixels gives column 6.
  PressCellX =
      static_cast<int16_t>(std::clamp(static_cast<int>(std::floor(x)) / t, 0, editing::kTileTableSide - 1));
  PressCellY = static_cast<int16_t>(std::clamp(static_cast<int>(std::floor(y)) / t, 0, PickableRows() - 1));
}

void TileTable::PlaceCursorOnCell(int cell) {
  // Cells outside 0 to side² - 1 are ignored. On a 32-block side at 16 pixels, cell 33 puts the
  // cursor at (16, 16).
  if (cell < 0 || cell >= editing::kTileTableSide * editing::kTileTableSide) return;
  const int t = tableTileSize_;
  CursorCellX = static_cast<int16_t>(t * (cell % editing::kTileTableSide));
  CursorCellY = static_cast<int16_t>(t * (cell / editing::kTileTableSide));
  Target0->setGeometry(CursorCellX, CursorCellY, t, t);
}

void TileTable::MenuPicture1_MouseMove(int button, double x, double y) {
  // Only no button, or left, right or middle alone, is handled; a move with a combined code
  // changes nothing.
  if (button != 0 && button != 1 && button != 2 && button != 4) return;
  if (RememberHoverFocus) RememberHoverFocus("TileTable", "MenuPicture1");
  const int t = tableTileSize_;
  const int px = std::clamp(static_cast<int>(std::floor(x)), 0, MenuPicture1->width() - 1);
  const int py = std::clamp(static_cast<int>(std::floor(y)), 0, MenuPicture1->height() - 1);
  // The mouse is snapped to the corner of its block: x = 70 at 16 pixels gives left = 64.
  const int left = t * (px / t), top = t * (py / t);
  if (button == 4) {
    // Panning: the picture moves under the mouse until the pressed block is back under it.
    auto step = [](QScrollBar* bar, int delta) {
      bar->setValue(std::clamp(bar->value() + delta, bar->minimum(), bar->maximum()));
    };
    // A middle-button drag steps each bar by one block per move, toward bringing the pressed row
    // and column back under the mouse.
    if (top / t > PressCellY) step(PictureVScroll, -1);
    if (top / t < PressCellY) step(PictureVScroll, 1);
    if (left / t > PressCellX) step(PictureHScroll, -1);
    if (left / t < PressCellX) step(PictureHScroll, 1);
    return;
  }
  QRect frame = Target0->geometry();
  // A side that would pass 16 blocks keeps its last place and size.
  if (std::abs(CursorCellX - left) + t < 16 * t + 1) {
    frame.setLeft(std::min<int>(left, CursorCellX));
    frame.setWidth(std::abs(CursorCellX - left) + t);
  }
  if (std::abs(CursorCellY - top) + t < 16 * t + 1) {
    frame.setTop(std::min<int>(top, CursorCellY));
    frame.setHeight(std::abs(CursorCellY - top) + t);
  }
  // Without a button the frame shrinks to the one block under the mouse, and that block's corner
  // becomes the new anchor.
  if (button == 0) {
    frame = QRect(left, top, t, t);
    CursorCellX = static_cast<int16_t>(left);
    CursorCellY = static_cast<int16_t>(top);
  }
  Target0->setGeometry(frame);
}

void TileTable::MenuPicture1_MouseUp(int button, double x, double y) {
  // A middle release only ends the panning; no brush is made.
  if (button != 1 && button != 2) return;
  const int t = tableTileSize_;
  const int px = std::clamp(static_cast<int>(std::floor(x)), 0, MenuPicture1->width() - 1);
  const int py = std::clamp(static_cast<int>(std::floor(y)), 0, MenuPicture1->height() - 1);
  // Rows past the tileset's blocks (area 6's empty band) are never picked.
  const int lastRow = PickableRows() - 1;
  const editing::TileTableSelection sel = editing::SelectTileTableRect(
      PressCellX, std::min<int>(PressCellY, lastRow), px / t, std::min(py / t, lastRow));
  PressCellX = static_cast<int16_t>(sel.PressCellX);
  PressCellY = static_cast<int16_t>(sel.PressCellY);
  // The defaults file is read once for the whole brush. Without a located Menus folder (no image open)
  // there is no defaults file to make: every block is then Air with BTS 00.
  const std::filesystem::path file = DefaultsFile();
  const std::optional<TileDefaultsBytes> bytes =
      file.empty() ? std::nullopt : LoadTileDefaults(file);
  // Without a file, or when LoadTileDefaults gives nothing, every block's lookup is nullopt.
  const editing::TileDefaultLookup defaults = [&bytes](int b, int block) -> std::optional<TileDefault> {
    if (!bytes) return std::nullopt;
    return TileDefaultOf(*bytes, b, block);
  };
  // MenuPicture1 is the colour sheet at the table's block size: the brush is drawn from the sheet.
  editing::FillClipboardFromTileTable(program_.clipboard, sel, button, defaults,
                                      program_.tileset.Sheets.ColorSheet, 16);
  // The level editor's paste frame takes the brush's size at once.
  editing::RoomCanvasState& canvas = program_.canvas;
  const int levelTile = program_.levelView.LevelTileSize;
  // For example, a selection 3 blocks wide with a level tile size of 16 gives a 48-pixel-wide
  // frame.
  canvas.Target1.Width = sel.Columns * levelTile;
  canvas.Target1.Height = sel.Rows * levelTile;
  if (canvas.Hooks.FrameChanged) canvas.Hooks.FrameChanged();
}

std::filesystem::path TileTable::DefaultsFile() const {
  const std::filesystem::path& menus = program_.shell.Located.MenusFolder;
  // Without a TilesetListIndex callback the tileset is -1, so the path comes back empty.
  const int tileset = TilesetListIndex ? TilesetListIndex() : -1;
  if (menus.empty() || tileset < 0) return {};
  return TileDefaultsFile(menus, tileset);
}

void TileTable::MenuPicture1_DblClick() {
  const std::filesystem::path file = DefaultsFile();
  if (file.empty()) return;  // no image open: no tileset to give defaults to
  // Block = row * side + column from the clamped press cell; for example, row 2, column 5 on a
  // 32-block side is block 69.
  const int block = std::clamp<int>(PressCellY, 0, PickableRows() - 1) * editing::kTileTableSide +
                    std::clamp<int>(PressCellX, 0, editing::kTileTableSide - 1);
  TileDefaultsForm dialog(file, block, shell::RuntimeFolderPath(program_.shell, shell::RuntimeFolder::Images),
                          this);
  // exec runs the dialog modally; the dialog lives on the stack until it closes.
  dialog.exec();
}

// The Mode 7 face.

bool TileTable::Mode7Event(QObject* watched, QEvent* event) {
  // Returns true when it has consumed the event; false leaves the event to the base filter.
  const QEvent::Type type = event->type();
  if (watched == Mode7TilePreview) {
    // Both enter and move are answered, so the drop cursor shows acceptance all the time the drag
    // is over the preview.
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
      auto* e = static_cast<QDropEvent*>(event);
      // Only a Mode 7 tile is a tile number here: a sheet tile or a colour is no drop.
      if (Mode7DropTile(shell::ReadDragMime(e->mimeData()))) {
        e->acceptProposedAction();
      } else {
        e->ignore();
      }
      return true;
    }
    if (type == QEvent::Drop) {
      auto* e = static_cast<QDropEvent*>(event);
      const QPointF at = e->position();
      if (Mode7TilePreview_DragDrop(e->mimeData(), at.x(), at.y())) {
        e->acceptProposedAction();
      } else {
        e->ignore();
      }
      return true;
    }
    // The preview's other events are not consumed.
    return false;
  }
  // Releases, double clicks and any other events of these controls pass through.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  const QPointF at = e->position();
  if (watched == Mode7TableFrame) {
    if (type == QEvent::MouseMove && RememberHoverFocus) RememberHoverFocus("TileTable", "Mode7TableFrame");
    // Over the frame a move only records the hover, and the event goes on.
    return false;
  }
  if (watched == Mode7Picture) {
    Mode7Picture_MouseMove(at.x(), at.y());
    // The move handler runs first, so that DragItemIndex is the tile under the press point when
    // the drag starts.
    if (type == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) StartMode7TileDrag();
    return true;
  }
  // Mode7Table.
  if (type == QEvent::MouseButtonPress) {
    Mode7Table_MouseDown(MouseButtonCode(e->button()), at.x(), at.y());
  } else {
    Mode7Table_MouseMove(MouseButtonCode(e->buttons()), at.x(), at.y());
  }
  return true;
}

void TileTable::Mode7Picture_MouseMove(double x, double y) {
  if (RememberHoverFocus) RememberHoverFocus("TileTable", "Mode7Picture");
  // The point is clamped to the 256 x 256 picture before it is cut into 16-pixel cells; for
  // example, x = 200 gives column 12.
  const int px = std::clamp(static_cast<int>(std::floor(std::clamp(x, -1.0, 4096.0))), 0, 255);
  const int py = std::clamp(static_cast<int>(std::floor(std::clamp(y, -1.0, 4096.0))), 0, 255);
  const int c = px / 16, r = py / 16;
  // Row-major over 16 columns, so the index matches the tile's place in the file: r = 2, c = 3 is
  // tile 35.
  DragItemIndex = r * 16 + c;
  Target1->setGeometry(16 * c, 16 * r, 16, 16);
}

void TileTable::StartMode7TileDrag() {
  const int t = std::clamp(DragItemIndex, 0, 255);
  auto* drag = new QDrag(Mode7Picture);
  // The payload is the Mode 7 tile kind with the tile's number; the pixmap is its 16 x 16 cell.
  drag->setMimeData(shell::MakeDragMime({shell::kDragMode7Tile, static_cast<int16_t>(t)}));
  drag->setPixmap(QPixmap::fromImage(Mode7Picture->Image().copy(16 * (t % 16), 16 * (t / 16), 16, 16)));
  drag->exec(Qt::CopyAction);
}

bool TileTable::Mode7TilePreview_DragDrop(const QMimeData* data, double x, double y) {
  const std::optional<uint8_t> tile = Mode7DropTile(shell::ReadDragMime(data));
  if (!tile) return false;
  const int q = Mode7PreviewQuarter(x, y);
  // The quarter's column is q % 2 and its row q / 2, as for the labels.
  const int qc = q % 2, qr = q / 2;
  TileTableState& st = program_.tileTable;
  const int at = DropMode7Tile(st.Mode7CustomTable, st.Mode7TilePreviewTag, q, *tile);
  // DropMode7Tile returns the slot the tile went to; slot / 4 is its entry.
  const int e = at / 4;
  TileTable8x8[static_cast<size_t>(q)]->setText(TwoHex(*tile));
  const QRect from(16 * (*tile % 16), 16 * (*tile / 16), 16, 16);
  {
    QPainter preview(&Mode7TilePreview->Image());
    preview.drawImage(QRect(48 * qc, 48 * qr, 48, 48), Mode7Picture->Image(), from);
    QPainter table(&Mode7Table->Image());
    table.drawImage(QRect(16 * (e % 16) + 8 * qc, 16 * (e / 16) + 8 * qr, 8, 8), Mode7Picture->Image(), from);
  }
  Mode7TilePreview->Refresh();
  Mode7Table->Refresh();
  return true;
}

void TileTable::Mode7Table_MouseDown(int button, double x, double y) {
  const int e = Mode7TableEntryAt(x, y);
  const int c = e % 16, r = e / 16;
  // The frame follows the mouse whatever the button; only a left or right button selects.
  Target2->setGeometry(16 * c, 16 * r, 16, 16);
  if (button != 1 && button != 2) return;
  TileTableState& st = program_.tileTable;
  // The tag is the entry's first slot, 4 * e.
  st.Mode7TilePreviewTag = 4 * e;
  {
    QPainter preview(&Mode7TilePreview->Image());
    // The preview takes the entry's square from Mode7Table, scaled up from 16 x 16: the table's
    // 8-pixel drawing of its tiles, enlarged.
    preview.drawImage(QRect(0, 0, kMode7PreviewSide, kMode7PreviewSide), Mode7Table->Image(),
                      QRect(16 * c, 16 * r, 16, 16));
  }
  Mode7TilePreview->Refresh();
  for (int k = 0; k < 4; ++k) {
    TileTable8x8[static_cast<size_t>(k)]->setText(TwoHex(st.Mode7CustomTable[static_cast<size_t>(4 * e + k)]));
  }
}

void TileTable::Mode7Table_MouseMove(int button, double x, double y) {
  if (RememberHoverFocus) RememberHoverFocus("TileTable", "Mode7Table");
  // A move does what a press does, so a held button keeps selecting, and with no button (code 0)
  // only the frame moves.
  Mode7Table_MouseDown(button, x, y);
}

void TileTable::DrawMode7TableEntry(int e) {
  // Entries outside 0 to kMode7Entries - 1 are ignored.
  if (e < 0 || e >= kMode7Entries) return;
  QPainter table(&Mode7Table->Image());
  for (int k = 0; k < 4; ++k) {
    const int t = program_.tileTable.Mode7CustomTable[static_cast<size_t>(4 * e + k)];
    table.drawImage(QRect(16 * (e % 16) + 8 * (k % 2), 16 * (e / 16) + 8 * (k / 2), 8, 8), Mode7Picture->Image(),
                    QRect(16 * (t % 16), 16 * (t / 16), 16, 16));
  }
}

void TileTable::cmdSaveLoadM7Table_Click(int index) {
  // Any index other than 0 or 1, or a missing dialog service, does nothing.
  if ((index != 0 && index != 1) || !FileDialogs) return;
  shell::OpenSave dialog(*FileDialogs);
  dialog.SetFilter(QStringLiteral("QX Tile Tables|*.QXTT"));
  dialog.SetInitDir(
      QString::fromStdString(shell::RuntimeFolderPath(program_.shell, shell::RuntimeFolder::Menus).string()));
  const bool chosen = index == 0 ? dialog.ShowSave() : dialog.ShowOpen();
  if (!chosen) return;
  QString name = dialog.FileName();
  // The name is cut at its first NUL character.
  if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0) name.truncate(nul);
  if (name.isEmpty()) return;
  const std::filesystem::path file(name.toStdString());
  TileTableState& st = program_.tileTable;
  if (index == 0) {
    // A failed write is only logged; the table in memory stays as it is.
    if (!WriteQxttFile(file, st.Mode7CustomTable))
      program_.shell.log.LogLine("Mode 7 tile table not saved: " + file.string() + " could not be written");
    return;
  }
  const QxttRead read = ReadQxttFile(file);
  if (!read.ok) {
    program_.shell.log.LogLine("Mode 7 tile table not loaded: " + file.string() + " could not be read");
    return;
  }
  // The loaded table replaces the whole table; every entry is redrawn, then Mode7Table is
  // refreshed once.
  st.Mode7CustomTable = read.table;
  for (int e = 0; e < kMode7Entries; ++e) DrawMode7TableEntry(e);
  Mode7Table->Refresh();
  // The preview and the labels show the selected entry as it now is, not as it was.
  ShowMode7Entry();
}

}  // namespace tileset
