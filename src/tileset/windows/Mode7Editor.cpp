/*
 * Builds the Mode 7 scene dialog and runs its editing. Choosing a scene reads its compressed
 * graphics and tilemap from the image and records both reads in graphicsRead_ and tilemapRead_. It
 * then draws the graphics into the tile sheet and builds the tilemap picture from that sheet.
 * Presses and moves on the sheet and the tilemap reach the handlers through eventFilter: a left
 * press paints the selected tile into tilemap_ and the picture, and a right press picks a cell's
 * tile up. Saves and imports both go through WritePart, which writes only over what the load
 * recorded unless the user overrides it.
 */
#include "tileset/windows/Mode7Editor.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/windows/MainWindow.h"
#include "app/windows/ViewMenusWindows.h"
#include "shell/FileHelpers.h"
#include "shell/windows/StatusCaption.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/RuntimeFolders.h"
#include "shell/windows/NoDefaultButtons.h"
#include "tileset/Mode7Scenes.h"
#include "tileset/TilesetSpace.h"

namespace tileset {

namespace {

constexpr char kCaption[] = " Mode 7 Scene Editor";
constexpr int kFramePixels = kSceneVisibleSide * kSceneCellPixels;  // 256

// Maps Qt's buttons to the handlers' codes: left 1, right 2, both 3. A handler acts only on 1 or
// 2, so a press or drag with both buttons, or with neither, does nothing.
int ButtonCode(Qt::MouseButtons b) {
  return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0);
}

// Clamps, then floors. The negated test also sends NaN to lo, and hi comes back as it is. Example
// with 0 and 127: -0.5 gives 0, 12.9 gives 12 and 130.7 gives 127.
int ClampFloor(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(std::floor(v));
}

// Sizes in the status texts, through shell::HexPad with a width of 4.
QString Hex(int32_t v) {
  return QString::fromStdString(shell::HexPad(v, 4));
}

}  // namespace

Mode7Editor::Mode7Editor(app::Program& program, const shell::DialogServices& dialogs, QWidget* parent)
    : QDialog(parent), program_(program), dialogs_(dialogs) {
  setObjectName("Mode7Form1");
  setWindowTitle(QString::fromUtf8(kCaption));

  Mode7Options = new QGroupBox(QStringLiteral("Mode 7 Options"), this);
  Mode7Options->setObjectName("Mode7Options");
  Mode7Options->setGeometry(8, 8, 200, 206);
  Mode7Type = new QListWidget(Mode7Options);
  Mode7Type->setObjectName("Mode7Type");
  for (const Mode7Scene& s : kMode7Scenes) Mode7Type->addItem(QString::fromUtf8(s.Name));
  Mode7Type->setGeometry(8, 22, 184, 46);
  const char* texts[2] = {"Import GFX", "Export GFX"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(texts[i]), Mode7Options);
    b->setObjectName(QStringLiteral("ImportExportMode7(%1)").arg(i));
    b->setGeometry(8 + 94 * i, 74, 90, 26);
    ImportExportMode7[static_cast<size_t>(i)] = b;
    connect(b, &QPushButton::clicked, this, [this, i] { ImportExportMode7_Click(i); });
  }
  Mode7TilePreview = new PictureBox("Mode7TilePreview", 64, 64, Mode7Options);
  Mode7TilePreview->move(8, 110);
  Mode7TilePreview->Image().fill(Qt::black);
  Mode7Magnify = new PictureBox("Mode7Magnify", 64, 64, Mode7Options);
  Mode7Magnify->move(102, 110);
  Mode7Magnify->Image().fill(Qt::black);

  Mode7GFX = new PictureBox("Mode7GFX", 128, 128, this);
  Mode7GFX->move(8, 222);
  Mode7GFX->Image().fill(Qt::black);
  // Tracking sends moves with no button held to eventFilter too, so the magnifier follows the
  // pointer over the sheet.
  Mode7GFX->setMouseTracking(true);
  Mode7GFX->installEventFilter(this);
  SaveMode7 = new QPushButton(QStringLiteral("Save Mode 7 Tilemap"), this);
  SaveMode7->setObjectName("SaveMode7");
  SaveMode7->setGeometry(8, 356, 200, 28);
  connect(SaveMode7, &QPushButton::clicked, this, [this] { SaveMode7_Click(); });

  Frame1 = new QFrame(this);
  Frame1->setObjectName("Frame1");
  Frame1->setGeometry(216, 8, kFramePixels, kFramePixels);
  // The tilemap picture is kSceneRowCells cells wide. Frame1 is only kFramePixels on each side, so
  // it shows just the picture's top-left square.
  Mode7Picture = new PictureBox("Mode7Picture", kSceneRowCells * kSceneCellPixels, kFramePixels, Frame1);
  Mode7Picture->Image().fill(Qt::black);
  Mode7Picture->setMouseTracking(true);
  Mode7Picture->installEventFilter(this);
  // Width is the frame's right edge plus a margin. Height is the taller of the two columns: with a
  // frame of 256 that is max(272, 392) = 392, set by the save button's bottom.
  setFixedSize(216 + kFramePixels + 8, std::max(8 + kFramePixels + 8, 356 + 28 + 8));

  // Form Load: the first scene.
  connect(Mode7Type, &QListWidget::currentRowChanged, this, [this](int row) {
    // The flag lasts only until the event loop turns again, when the zero-delay timer clears it.
    // itemPressed from the same press still sees it set; a later press on this row does not.
    rowJustChosen_ = true;
    QTimer::singleShot(0, this, [this] { rowJustChosen_ = false; });
    Mode7Type_Click(row);
  });
  // A press on the scene already shown loads it again, dropping its paint; the press that chose a
  // new scene (in the same event) has loaded it already.
  connect(Mode7Type, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
    if (!rowJustChosen_) Mode7Type_Click(Mode7Type->row(item));
  });
  // A new list's current row is -1, so this fires currentRowChanged and the first scene loads
  // before the dialog is shown.
  Mode7Type->setCurrentRow(0);
  // Enter in the scene list must not press an option or the save.
  shell::NoDefaultButtons(this);

  // Centred on the primary screen's free area; with no screen, the dialog stays where Qt puts it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void Mode7Editor::ShowStatus(const QString& message) {
  shell::ShowStatusCaption(*this, QString::fromUtf8(kCaption), message, program_.shell.log);
}

// Goes to the title and to a notice box as well.
void Mode7Editor::Refuse(const QString& message) {
  ShowStatus(message);
  // The edit stays unsaved: said in a box too, so no title bar can cut it.
  program_.shell.alerts.ShowNotice(kCaption, message.toStdString());
}

void Mode7Editor::Mode7Type_Click(int index) {
  // An index outside the scene table, such as the -1 of an emptied list, changes nothing.
  if (index < 0 || index >= static_cast<int>(kMode7Scenes.size())) return;
  scene_ = index;
  ShowStatus({});
  const Mode7Scene& s = kMode7Scenes[static_cast<size_t>(index)];
  tilemap_.clear();
  std::vector<uint8_t> graphics;
  const shell::ShellState& sh = program_.shell;
  // Both records are cleared first. If the image cannot be opened, they stay null and tilemap_
  // stays empty, and SaveMode7_Click then refuses to save.
  tilemapRead_.reset();
  graphicsRead_.reset();
  if (!sh.RomPath.empty()) {
    if (std::optional<shell::RomFile> rom = shell::RomFile::Open(sh.RomPath, sh.RomBase)) {
      // Each save writes over its part only while the file holds it as read here.
      const std::string of = std::string(" of the Mode 7 scene \"") + s.Name + "\"";
      {
        // Its own block closes the graphics' KeepReads before the tilemap's opens, so the two
        // never overlap.
        const shell::KeepReads keep(sh.RomPath, sh.RomBase, "the graphics" + of);
        graphics = ReadCompressed(*rom, s.GraphicsPc).Bytes;
        graphicsRead_ = keep.Take();
      }
      const shell::KeepReads keep(sh.RomPath, sh.RomBase, "the tilemap" + of);
      tilemap_ = ReadCompressed(*rom, s.TilemapPc).Bytes;
      tilemapRead_ = keep.Take();
    }
  }
  // Mode7GFX.gfx holds the graphics of the scene last loaded from the image.
  const std::filesystem::path temp = shell::RuntimeFolderPath(sh, shell::RuntimeFolder::Temp) / "Mode7GFX.gfx";
  // Deleted first, so a scene whose graphics do not decompress leaves behind no file from the
  // scene before.
  shell::DeleteFile(temp);
  if (!graphics.empty()) shell::WriteFileWhole(temp, std::span<const uint8_t>(graphics), true);
  // The order matters: DrawSceneTilemap takes its tiles from sheet_, which this call rebuilds.
  LoadMode7Graphics(graphics);
  DrawTilemap();
}

void Mode7Editor::LoadMode7Graphics(std::span<const uint8_t> graphics) {
  // Before any scene is chosen (scene_ is -1), the palette is the first scene's. If the image
  // cannot be opened, the palette stays value-initialised.
  const Mode7Scene& s = kMode7Scenes[static_cast<size_t>(std::max(scene_, 0))];
  render::Mode7Palette palette{};
  const shell::ShellState& sh = program_.shell;
  if (!sh.RomPath.empty()) {
    if (std::optional<shell::RomFile> rom = shell::RomFile::Open(sh.RomPath, sh.RomBase)) {
      palette = render::BuildMode7Palette(s.PalettePc, {}, &*rom);
    }
  }
  sheet_ = DrawSceneGraphics(graphics, palette);
  // copy() gives the picture box a pixel buffer of its own, kept apart from sheet_.
  Mode7GFX->SetImage(sheet_.Image().copy());
  ShowPreview();
}

void Mode7Editor::DrawTilemap() {
  const render::PixelBuffer map = DrawSceneTilemap(tilemap_, sheet_);
  Mode7Picture->SetImage(map.Image().copy());
}

// Redraws one cell instead of the whole map. The cell lands at column cell % kSceneRowCells and
// row cell / kSceneRowCells, 8 pixels each. Tile t comes from column t % 16 and row t / 16 of the
// 128-pixel sheet; tile 35 is the square at (24, 16). A cell with no tile is left as drawn.
void Mode7Editor::DrawCell(int cell) {
  const std::optional<uint8_t> t = SceneCellTile(tilemap_, cell);
  if (!t) return;
  {
    QPainter p(&Mode7Picture->Image());
    p.drawImage(QPoint((cell % kSceneRowCells) * 8, (cell / kSceneRowCells) * 8), Mode7GFX->Image(),
                QRect((*t % 16) * 8, (*t / 16) * 8, 8, 8));
  }
  Mode7Picture->Refresh();
}

void Mode7Editor::ShowPreview() {
  // Scales the selected tile's 8 x 8 square to 64 x 64, which is eight screen pixels per tile
  // pixel.
  const int t = selectedTile_;
  Mode7TilePreview->Image().fill(Qt::black);
  {
    QPainter p(&Mode7TilePreview->Image());
    p.drawImage(QRect(0, 0, 64, 64), Mode7GFX->Image(), QRect((t % 16) * 8, (t / 16) * 8, 8, 8));
  }
  Mode7TilePreview->Refresh();
}

// Scales a 24 x 24 square to 64 x 64. The square starts 8 pixels above and left of (x, y), so (8,
// 8) takes (0, 0) to (24, 24). Any part of it outside the source stays black from the fill.
void Mode7Editor::Magnify(const QImage& from, int x, int y) {
  Mode7Magnify->Image().fill(Qt::black);
  {
    QPainter p(&Mode7Magnify->Image());
    p.drawImage(QRect(0, 0, 64, 64), from, QRect(x - 8, y - 8, 24, 24));
  }
  Mode7Magnify->Refresh();
}

// Pixel to tile on the 16-tile-wide sheet: (37.5, 20) clamps to (37, 20), which is tile (20 / 8) *
// 16 + 37 / 8 = 2 * 16 + 4 = 36.
void Mode7Editor::Mode7GFX_MouseDown(double x, double y) {
  const int px = ClampFloor(x, 0, 127), py = ClampFloor(y, 0, 127);
  selectedTile_ = (py / 8) * 16 + px / 8;
  ShowPreview();
}

void Mode7Editor::Mode7GFX_MouseMove(double x, double y) {
  // The square stays inside the 128-pixel sheet.
  Magnify(Mode7GFX->Image(), ClampFloor(x, 8, 112), ClampFloor(y, 8, 112));
}

// A left press paints the selected tile; the cell is redrawn only when PaintSceneCell returns
// true. A right press takes the cell's tile as the selection and shows it in the preview.
void Mode7Editor::Mode7Picture_MouseDown(int button, double x, double y) {
  const int cell = SceneCellAt(x, y);
  if (button == 1) {
    if (PaintSceneCell(tilemap_, cell, static_cast<uint8_t>(selectedTile_))) DrawCell(cell);
  } else if (button == 2) {
    if (const std::optional<uint8_t> t = SceneCellTile(tilemap_, cell)) {
      selectedTile_ = *t;
      ShowPreview();
    }
  }
}

void Mode7Editor::Mode7Picture_MouseMove(int button, double x, double y) {
  // Only the cells the frame shows are painted: a drag past its edge reaches none beyond it.
  if (!(x >= 0 && y >= 0 && x < kFramePixels && y < kFramePixels)) return;
  // With a button held, a drag paints or picks up each cell it crosses, as a press there would.
  if (button == 1 || button == 2) Mode7Picture_MouseDown(button, x, y);
  // The clamp keeps the 24-pixel square inside the frame: with a frame of 256, x = 250 becomes
  // 240, which shows 232 to 256.
  Magnify(Mode7Picture->Image(), ClampFloor(x, 8, kFramePixels - 16), ClampFloor(y, 8, kFramePixels - 16));
}

bool Mode7Editor::SaveAnyway(uint8_t partKind) {
  // The part kind is set before the alert is shown, so alert 4 is about this part. Only OK returns
  // true.
  program_.shell.alerts.AlertPartKind = partKind;
  return program_.shell.alerts.ShowMessage(4, shell::kAlertAlwaysShow) == shell::kAlertOK;
}

void Mode7Editor::SaveMode7_Click() {
  // With no scene or no image, nothing happens and no message is shown.
  if (scene_ < 0) return;
  const shell::ShellState& sh = program_.shell;
  if (sh.RomPath.empty()) return;
  if (tilemap_.empty()) {
    ShowStatus(QStringLiteral("Tilemap Not Saved: no tilemap was read"));
    return;
  }
  WritePart(kMode7Scenes[static_cast<size_t>(scene_)].TilemapPc, tilemap_, kMode7SceneTilemap, tilemapRead_,
            QStringLiteral("Tilemap"), QStringLiteral("Saved"));
}

// The save lambda can run more than once. Each run opens a batch that expects the kept read, opens
// the image for writing, and lets WriteSceneData ask the oversize question through the callback.
// It returns whether the batch found the file changed by another program, which SaveOverKeptRead
// takes in.
bool Mode7Editor::WritePart(int32_t pc, std::span<const uint8_t> raw, uint8_t partKind,
                            const std::shared_ptr<const shell::KeptRead>& kept, const QString& what,
                            const QString& done) {
  shell::ShellState& sh = program_.shell;
  SceneWrite w;
  std::string refusal;
  bool opened = false;
  std::optional<bool> anyway;  // alert 4 is asked once, also when the write goes again over another save
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    shell::ImageWriteBatch batch(sh.RomPath);
    batch.Expect(expect);
    std::optional<shell::RomFile> rom = shell::RomFile::Open(sh.RomPath, sh.RomBase, shell::RomFile::Mode::ReadWrite);
    opened = rom.has_value();
    if (opened) {
      w = WriteSceneData(*rom, pc, raw, [&](const SceneWrite&) {
        if (!anyway) anyway = SaveAnyway(partKind);
        return *anyway;
      });
    }
    // The image file is closed before the batch finishes. If Finish fails, a write that already
    // reported success still comes out as WriteFailed.
    rom.reset();
    if (!batch.Finish()) w.Status = SceneWriteStatus::WriteFailed;
    refusal = shell::SaveRefusal(batch, sh.RomPath);
    return batch.ChangedElsewhere();
  };
  if (!shell::SaveOverKeptRead(sh.alerts, sh.RomPath, kept, save)) {
    // The question's Cancel has said it in a box.
    ShowStatus(QStringLiteral("%1 Not %2: another program saved it since it was read here").arg(what, done));
    return false;
  }
  // The image could not be opened for writing; the refusal text from SaveRefusal says why.
  if (!opened) {
    Refuse(QStringLiteral("%1 Not %2: ").arg(what, done) + QString::fromStdString(refusal));
    return false;
  }
  ShowOutcome(w, what, done, refusal);
  // Only Written counts. A Cancel on the oversize question, or any failure, returns false, so an
  // import then leaves the sheet as it was.
  return w.Status == SceneWriteStatus::Written;
}

void Mode7Editor::ShowOutcome(const SceneWrite& w, const QString& what, const QString& done,
                              const std::string& refusal) {
  // Used only by the default case.
  const QString sizes = QStringLiteral("compressed size $%1, space $%2").arg(Hex(w.NewSize), Hex(w.Space));
  switch (w.Status) {
    case SceneWriteStatus::Written:
      ShowStatus(QStringLiteral("%1 %2.   Compressed Size: $%3 / $%4").arg(what, done, Hex(w.NewSize), Hex(w.Space)));
      break;
    case SceneWriteStatus::TooLarge:
      // The user said Cancel to writing it anyway: the title is enough.
      ShowStatus(QStringLiteral("%1 Not %2: compressed size $%3 is larger than its space $%4")
                     .arg(what, done, Hex(w.NewSize), Hex(w.Space)));
      break;
    case SceneWriteStatus::CannotCompress:
      Refuse(QStringLiteral("%1 Not %2: it does not compress into one block").arg(what, done));
      break;
    default:
      Refuse(QStringLiteral("%1 Not %2: %3 (%4)").arg(what, done, QString::fromStdString(refusal), sizes));
      break;
  }
}

void Mode7Editor::ImportExportMode7_Click(int index) {
  if (scene_ < 0) return;
  const shell::ShellState& sh = program_.shell;
  if (sh.RomPath.empty()) return;
  const Mode7Scene& s = kMode7Scenes[static_cast<size_t>(scene_)];
  // Export re-reads the graphics from the image rather than using the loaded ones, so the file
  // gets whatever the image holds now, earlier imports included.
  if (index == 1) {
    const std::filesystem::path out = SceneExportPath(sh, scene_);
    std::vector<uint8_t> graphics;
    if (std::optional<shell::RomFile> rom = shell::RomFile::Open(sh.RomPath, sh.RomBase))
      graphics = ReadCompressed(*rom, s.GraphicsPc).Bytes;
    // An empty path, or graphics that could not be read, stops the export before the old file is
    // deleted.
    if (out.empty() || graphics.empty()) {
      ShowStatus(QStringLiteral("GFX Not Exported: the graphics do not decompress"));
      return;
    }
    shell::DeleteFile(out);
    if (shell::WriteFileWhole(out, std::span<const uint8_t>(graphics))) {
      ShowStatus(QStringLiteral("GFX Exported: ") + QString::fromStdString(out.filename().string()));
    } else {
      ShowStatus(QStringLiteral("GFX Not Exported: the file could not be written"));
    }
    return;
  }
  if (index != 0) return;
  shell::OpenSave dialog(dialogs_);
  dialog.SetFilter(QStringLiteral("GFX|*.GFX"));
  if (!dialog.ShowOpen()) return;
  QString name = dialog.FileName();
  // Anything from a NUL character on is dropped from the name.
  if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0) name.truncate(nul);
  if (name.isEmpty()) return;
  const shell::FileBytes file = shell::ReadFileBounded(std::filesystem::path(name.toStdString()), kSceneGraphicsBytes);
  // Only a whole set of 256 tiles is taken.
  if (!file.ok() || file.bytes.size() != static_cast<size_t>(kSceneGraphicsBytes)) return;
  const std::vector<uint8_t> bytes(file.bytes.begin(), file.bytes.end());
  // The import is checked against graphicsRead_, the graphics as read when the scene was loaded.
  if (!WritePart(s.GraphicsPc, bytes, kMode7SceneGraphics, graphicsRead_, QStringLiteral("GFX"),
                 QStringLiteral("Imported")))
    return;
  // The sheet shows the imported tiles; the tilemap keeps its drawing until the scene is chosen again.
  LoadMode7Graphics(bytes);
}

// Presses and moves on the two pictures are handled here and stopped (true), so they never reach
// the pictures themselves. A press passes the button that went down; a move passes the buttons
// held. Releases and every other event go on as usual.
bool Mode7Editor::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((watched == Mode7GFX || watched == Mode7Picture) &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseMove)) {
    auto* e = static_cast<QMouseEvent*>(event);
    const QPointF at = e->position();
    if (watched == Mode7GFX) {
      if (type == QEvent::MouseButtonPress) {
        Mode7GFX_MouseDown(at.x(), at.y());
      } else {
        Mode7GFX_MouseMove(at.x(), at.y());
      }
    } else if (type == QEvent::MouseButtonPress) {
      Mode7Picture_MouseDown(ButtonCode(e->button()), at.x(), at.y());
    } else {
      Mode7Picture_MouseMove(ButtonCode(e->buttons()), at.x(), at.y());
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void WireMode7Editor(shell::MainWindow& w, const shell::DialogServices& dialogs) {
  // Each use of the menu entry builds a new modal editor on the stack, so nothing of an edit lasts
  // past the dialog. w and dialogs are captured by reference and must outlive the entry.
  w.ViewMenus().ShowMode7Editor = [&w, &dialogs] {
    Mode7Editor editor(w.program(), dialogs, &w);
    editor.exec();
  };
}

}  // namespace tileset
