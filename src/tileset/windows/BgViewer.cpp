/*
 * Builds the modal background viewer. The constructor lays out the widgets by hand, then in order
 * draws the eight palette sheets, selects palette row 0 and loads the tilemap, and only then
 * clears loading_. The sheets in sheets_ feed both the tilemap picture and the scrollable sheet
 * view. Mouse events on the sheet view arrive through eventFilter, which turns them into button
 * codes for the Move and Down handlers. A left or right click copies one 8x8 tile into work_, and
 * the flip boxes toggle bits in attribute_ that DrawPreview applies as mirroring.
 */
#include "tileset/windows/BgViewer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "app/windows/MainWindow.h"
#include "app/windows/PointerPanelWindows.h"
#include "app/windows/ViewMenusWindows.h"
#include "render/windows/RipperMessages.h"
#include "room/PointerPanel.h"
#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/RuntimeFolders.h"
#include "tileset/GraphicSheet.h"
#include "shell/windows/NoDefaultButtons.h"
#include "shell/windows/TargetFrame.h"

namespace tileset {

namespace {

constexpr int kSheetViewWidth = 256;
constexpr int kSheetViewRows = 25;

// Combines the held buttons into the 1/2/4 codes the handlers test, e.g. left plus middle gives 5.
// Because of that, MouseMove's middle-drag check passes only with the middle button held alone.
int ButtonCode(Qt::MouseButtons b) {
  return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) | ((b & Qt::MiddleButton) ? 4 : 0);
}

// The !(v >= lo) test also sends NaN to lo. Examples: Floor(-3.5, 0, 255) is 0 and Floor(17.9, 0,
// 255) is 17.
int Floor(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;
  if (v >= hi) return hi;
  return std::clamp(static_cast<int>(std::floor(v)), lo, hi);
}

}  // namespace

BgViewer::BgViewer(app::Program& program, int tileset, const std::string& pointerText, QWidget* parent)
    : QDialog(parent), program_(program), tileset_(tileset), ceres_(tileset == kCeresTileset) {
  setObjectName("BGEditor");
  setWindowTitle(QStringLiteral(" Background Editor"));

  BGPicture = new PictureBox("BGPicture", kBgPicturePixels, kBgPicturePixels, this);
  BGPicture->move(8, 8);
  BGPicture->Image().fill(Qt::black);

  const int right = 8 + kBgPicturePixels + 8;
  // MenuVScroll1 counts 8-pixel sheet rows, each drawn 16 pixels high here; DrawSheetView
  // multiplies its value by 16 and MouseDown by 8.
  GraphicSheetPicture = new PictureBox("GraphicSheetPicture", kSheetViewWidth, 16 * kSheetViewRows, this);
  GraphicSheetPicture->move(right, 8);
  GraphicSheetPicture->setMouseTracking(true);
  // The event filter sends the picture's presses and moves to this dialog's handlers. Mouse
  // tracking makes moves arrive with no button held, so Target follows the pointer.
  GraphicSheetPicture->installEventFilter(this);
  Target = shell::MakeTargetFrame(GraphicSheetPicture, "Target");
  MenuVScroll1 = new QScrollBar(Qt::Vertical, this);
  MenuVScroll1->setObjectName("MenuVScroll1");
  MenuVScroll1->setGeometry(right + kSheetViewWidth, 8, 18, 16 * kSheetViewRows);
  MenuVScroll1->setPageStep(16);
  connect(MenuVScroll1, &QScrollBar::valueChanged, this, [this] { DrawSheetView(); });

  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (int i = 0; i < 8; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("PaletteDisplay(%1)").arg(i));
    b->setText(QString::number(i));
    b->setCheckable(true);
    b->setGeometry(right + 34 * i, 16 + 16 * kSheetViewRows, 32, 26);
    group->addButton(b, i);
    PaletteDisplay[static_cast<size_t>(i)] = b;
    connect(b, &QToolButton::clicked, this, [this, i] { PaletteDisplay_Click(i); });
  }
  const int lower = 16 + 16 * kSheetViewRows + 34;
  BGPicture3 = new PictureBox("BGPicture3", 64, 64, this);
  BGPicture3->move(right, lower);
  BGPicture3->Image().fill(Qt::black);
  const char* flipTexts[2] = {"H-Flip", "V-Flip"};
  for (int i = 0; i < 2; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(flipTexts[i]), this);
    box->setObjectName(QStringLiteral("BGTileFlip(%1)").arg(i));
    box->setGeometry(right + 76, lower + 4 + 28 * i, 120, 24);
    BGTileFlip[static_cast<size_t>(i)] = box;
    connect(box, &QCheckBox::clicked, this, [this, i] { BGTileFlip_Click(i); });
  }
  // FocusTaker sits off-screen so a palette button click can move focus away from itself.
  // NoDefaultButtons runs after every button exists.
  FocusTaker = new QPushButton(this);
  FocusTaker->setObjectName("FocusTaker");
  FocusTaker->setGeometry(-100, -100, 8, 8);
  shell::NoDefaultButtons(this);
  work_ = QImage(64, 64, QImage::Format_RGB32);
  work_.fill(Qt::black);

  setFixedSize(right + kSheetViewWidth + 18 + 8, std::max(8 + kBgPicturePixels + 8, lower + 64 + 8));

  // Form Load.
  BuildBGSheets();
  // PaletteDisplay_Click runs while loading_ is still true, so it skips the focus change.
  // BuildBGSheets must come before LoadBGData because RefreshBackGround draws from sheets_.
  PaletteDisplay_Click(0);
  LoadBGData(pointerText);
  loading_ = false;
}

std::filesystem::path BgViewer::BackgroundFile() const {
  return shell::RuntimeFolderPath(program_.shell, shell::RuntimeFolder::Temp) / "Background.bin";
}

void BgViewer::BuildBGSheets() {
  // The temp sheets are written again from the image as it is now and the sheets drawn from them, so
  // graphics imported since the last tileset load show here too.
  const TempSheets temp = RefreshTempGraphics(program_.shell, tileset_, program_.tileset.CreGraphicsPc);
  std::vector<std::string> refusals;
  // Files that could not be written hold older graphics: the sheets stay black, and the user is told.
  if (TempSheetsCurrent(temp)) {
    // All eight palette rows are drawn, one sheet each, matching the eight entries of sheets_.
    const int rows[] = {0, 1, 2, 3, 4, 5, 6, 7};
    GraphicSheetDrawing drawn =
        DrawGraphicSheets(shell::RuntimeFolderPath(program_.shell, shell::RuntimeFolder::Temp),
                          program_.tileset.Sheets.DisplayPalette, rows, ceres_);
    for (size_t p = 0; p < sheets_.size(); ++p) sheets_[p] = std::move(drawn.Sheets[p]);
    refusals = std::move(drawn.Refusals);
  } else {
    // Blank sheets keep the full size, so the scroll range and sheet drawing work the same on
    // black sheets.
    for (render::PixelBuffer& sheet : sheets_) sheet = render::PixelBuffer(kBgSheetWidth, kBgSheetHeight);
  }
  // The maximum is the sheet's row count minus the 25 visible rows, so at full scroll the last row
  // sits at the bottom of the view.
  MenuVScroll1->setRange(0, BgSheetRows(ceres_) - kSheetViewRows);
  DrawSheetView();
  render::ShowRipperRefusals(this, refusals);
  // Ripper refusals are shown first; the unwritten temp sheets are reported only when a write was
  // tried and failed.
  if (temp.Attempted && !temp.Written) TellTempSheetsUnwritten(program_.shell, " Background Editor");
}

// Each missing step (no image path, image not opened, no pointer from the box text, tilemap not
// loaded) returns and leaves the picture black.
void BgViewer::LoadBGData(const std::string& pointerText) {
  const shell::ShellState& s = program_.shell;
  if (s.RomPath.empty()) return;
  std::optional<shell::RomFile> rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) return;
  const std::optional<int32_t> pc =
      BackgroundPointerPc(pointerText, shell::IsLargeRomLength(rom->Length(), rom->RomBase()));
  if (!pc) return;
  tilemap_ = LoadBgTilemap(*rom, *pc);
  // The image is closed as soon as the tilemap is read, before the temp file is touched.
  rom.reset();
  if (!tilemap_.Loaded) return;
  // Background.bin holds what was loaded, and nothing of an earlier opening.
  const std::filesystem::path file = BackgroundFile();
  shell::DeleteFile(file);
  // An empty tilemap writes no file, so Background.bin is then absent rather than empty; a failed
  // write is only logged.
  if (!tilemap_.Bytes.empty() && !shell::WriteFileWhole(file, std::span<const uint8_t>(tilemap_.Bytes), true)) {
    program_.shell.log.LogLine("Background viewer: " + file.string() + " could not be written");
  }
  RefreshBackGround();
}

void BgViewer::RefreshBackGround() {
  // Cells past the tilemap's end keep the picture's background.
  const render::PixelBuffer map = DrawBgMap(tilemap_.Words, sheets_, ceres_, 0);
  BGPicture->SetImage(map.Image().copy());
}

void BgViewer::DrawSheetView() {
  QImage& view = GraphicSheetPicture->Image();
  view.fill(Qt::black);
  {
    QPainter p(&view);
    const QImage sheet = sheets_[static_cast<size_t>(paletteRow_)].Image();
    // The sheet is drawn at twice its size and shifted up 16 pixels per scrolled row, e.g. scroll
    // value 3 starts the view at sheet row 3.
    p.drawImage(QRect(0, -MenuVScroll1->value() * 16, 2 * kBgSheetWidth, 2 * kBgSheetHeight), sheet);
  }
  GraphicSheetPicture->Refresh();
}

void BgViewer::PaletteDisplay_Click(int index) {
  // Indexes outside 0-7 are ignored, so paletteRow_ always indexes sheets_ in range.
  if (index < 0 || index > 7) return;
  if (!loading_) FocusTaker->setFocus(Qt::OtherFocusReason);
  // Each button's bold state and checked state are set together, so only the chosen button shows
  // both.
  for (int i = 0; i < 8; ++i) {
    QToolButton* b = PaletteDisplay[static_cast<size_t>(i)];
    QFont f = b->font();
    f.setBold(i == index);
    b->setFont(f);
    b->setChecked(i == index);
  }
  paletteRow_ = index;
  DrawSheetView();
}

void BgViewer::GraphicSheetPicture_MouseMove(int button, double x, double y) {
  const int px = Floor(x, 0, GraphicSheetPicture->width() - 1);
  const int py = Floor(y, 0, GraphicSheetPicture->height() - 1);
  // Target snaps to the 16-pixel cell under the pointer, e.g. x 37 places it at 32.
  Target->setGeometry(16 * (px / 16), 16 * (py / 16), 16, 16);
  if (button != 4) return;
  // The middle button pulls the sheet along with the mouse, as on the other tile pickers: moved down,
  // the sheet comes down and shows the rows above.
  const int row = py / 16;
  // Moving down one screen row scrolls one sheet row back, and moving up scrolls one forward.
  // pressedRow_ is set on press and then updated after each step.
  if (row > pressedRow_) {
    MenuVScroll1->setValue(std::max(MenuVScroll1->minimum(), MenuVScroll1->value() - 1));
  } else if (row < pressedRow_) {
    MenuVScroll1->setValue(std::min(MenuVScroll1->maximum(), MenuVScroll1->value() + 1));
  }
  pressedRow_ = row;
}

void BgViewer::GraphicSheetPicture_MouseDown(int button, double x, double y) {
  const int px = Floor(x, 0, GraphicSheetPicture->width() - 1);
  const int py = Floor(y, 0, GraphicSheetPicture->height() - 1);
  // pressedRow_ is set for any button, so a middle drag measures from the row where it was
  // pressed.
  pressedRow_ = py / 16;
  if (button != 1 && button != 2) return;
  const int column = px / 16;
  // Example: a click at x 100, y 40 with scroll 10 picks column 6 and sheet row 12, i.e. the 8x8
  // source square at (48, 96).
  const int sheetRow = MenuVScroll1->value() + py / 16;
  // setChecked does not emit clicked, so clearing both boxes leaves attribute_ alone. attribute_
  // is then reset to the palette row times 4 with no flip bits, keeping the boxes and the bits in
  // step.
  for (QCheckBox* box : BGTileFlip) box->setChecked(false);
  attribute_ = paletteRow_ * 4;
  work_.fill(Qt::black);
  {
    QPainter p(&work_);
    p.drawImage(QRect(0, 0, 64, 64), sheets_[static_cast<size_t>(paletteRow_)].Image(),
                QRect(column * 8, sheetRow * 8, 8, 8));
  }
  DrawPreview();
}

void BgViewer::BGTileFlip_Click(int index) {
  // Each click toggles its bit; because a pick clears boxes and bits together, the bit follows the
  // box's checked state.
  if (index == 0) attribute_ ^= 0x40;
  if (index == 1) attribute_ ^= 0x80;
  DrawPreview();
}

void BgViewer::DrawPreview() {
  // mirrored takes horizontal then vertical, so $40 flips the tile left-right and $80 flips it
  // top-bottom.
  BGPicture3->SetImage(work_.mirrored((attribute_ & 0x40) != 0, (attribute_ & 0x80) != 0));
}

// Presses pass the button that changed, while moves pass all held buttons, since button() is
// NoButton during a move. Returning true keeps these events from reaching GraphicSheetPicture
// itself.
bool BgViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GraphicSheetPicture &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
    auto* e = static_cast<QMouseEvent*>(event);
    const QPointF at = e->position();
    if (event->type() == QEvent::MouseButtonPress) {
      GraphicSheetPicture_MouseDown(ButtonCode(e->button()), at.x(), at.y());
    } else {
      GraphicSheetPicture_MouseMove(ButtonCode(e->buttons()), at.x(), at.y());
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void WireBgViewer(shell::MainWindow& w) {
  w.ViewMenus().ShowBGEditor = [&w] {
    // Without the tileset combo, -1 is passed as the tileset index.
    const int tileset = w.StateGraphicSetCombo1 ? w.StateGraphicSetCombo1->currentIndex() : -1;
    // The box as shown: a typed but unsaved pointer is the one used.
    QLineEdit* box = w.PointerPanel().PointerText1[room::kBackgroundBox];
    const std::string text = box ? box->text().toStdString() : std::string();
    BgViewer viewer(w.program(), tileset, text, &w);
    viewer.exec();
  };
}

}  // namespace tileset
