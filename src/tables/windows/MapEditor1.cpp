#include "tables/windows/MapEditor1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <vector>

#include "shell/HeaderFields.h"
#include "shell/Addresses.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "tables/AreaMap.h"

#include "app/windows/MainWindow.h"
#include "shell/windows/StatusCaption.h"
#include "shell/windows/TargetFrame.h"

namespace tables {

namespace {

constexpr const char* kMapCaption = " Map Editor";

QLabel* FixedLabel(QWidget* parent, const QString& name, const QString& text, int y) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  l->setFont(f);
  l->setGeometry(4, y, 180, 18);
  return l;
}

// The canvas: forwards the mouse and keys to the window's handlers.
class MapCanvas : public tileset::PictureBox {
 public:
  MapCanvas(MapEditor1& editor, QWidget* parent) : tileset::PictureBox("MapPicture2", 512, 256, parent), editor_(editor) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    setFocus();
    const QPoint p = e->position().toPoint();
    editor_.CanvasPress(e->button(), p.x(), p.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    editor_.CanvasMove(e->buttons(), p.x(), p.y());
  }
  void keyPressEvent(QKeyEvent* e) override { editor_.CanvasKey(e->key()); }

 private:
  MapEditor1& editor_;
};

class MapSheet : public tileset::PictureBox {
 public:
  MapSheet(MapEditor1& editor, int p, QWidget* parent)
      : tileset::PictureBox(QStringLiteral("MapMenu1(%1)").arg(p), 128, 128, parent), editor_(editor) {
    setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    editor_.SheetPress(p.x(), p.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    editor_.SheetMove(p.x(), p.y());
  }

 private:
  MapEditor1& editor_;
};

// A colour label whose double-click applies the palette to the whole map.
class MapColorBox : public QLabel {
 public:
  MapColorBox(std::function<void()> apply, QWidget* parent) : QLabel(parent), apply_(std::move(apply)) {}

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { apply_(); }

 private:
  std::function<void()> apply_;
};

QString Hex2(int v) { return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QChar('0')).toUpper(); }

QImage Magnify(const QImage& source, int left, int top) {
  // copy() pads outside the picture with 0, so the clamps may reach one pixel past the edge.
  return source.copy(left, top, 24, 24).scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

MapEditor1::MapEditor1(app::Program& program, shell::MainWindow& main, QWidget* parent)
    : shell::ToolWindow(main, 2, "MapEditor1", kMapCaption, parent), program_(program), main_(main) {
  setFixedSize(512 + 200, 440);
  MapPicture2 = new MapCanvas(*this, this);
  MapPicture2->Image().fill(QColor(0, 0, 128));
  Target3 = shell::MakeTargetFrame(MapPicture2, "Target(3)");
  Target3->hide();

  auto* options = new QFrame(this);
  options->setObjectName("MapOptions");
  options->setGeometry(516, 0, 192, 200);
  for (int i = 1; i <= 3; ++i) {
    MapPage[i] = new QPushButton(QString::number(i), options);
    MapPage[i]->setObjectName(QStringLiteral("MapPage(%1)").arg(i));
    MapPage[i]->setGeometry(4 + (i - 1) * 40, 4, 36, 20);
    connect(MapPage[i], &QPushButton::clicked, this, [this, i] { MapPage_Click(i); });
  }
  for (int i = 0; i <= 3; ++i) {
    MapFrame1[i] = new QFrame(options);
    MapFrame1[i]->setObjectName(QStringLiteral("MapFrame1(%1)").arg(i));
    MapFrame1[i]->setGeometry(0, 28, 192, i == 0 ? 0 : 100);
  }
  MapTileFlip[0] = new QCheckBox("H-Flip", MapFrame1[1]);
  MapTileFlip[1] = new QCheckBox("V-Flip", MapFrame1[1]);
  ShowStation1 = new QCheckBox("Hidden", MapFrame1[1]);
  RevealHiddenTilesCheck1 = new QCheckBox("Full Map", MapFrame1[1]);
  MapTileFlip[0]->setObjectName("MapTileFlip(0)");
  MapTileFlip[1]->setObjectName("MapTileFlip(1)");
  ShowStation1->setObjectName("ShowStation1");
  RevealHiddenTilesCheck1->setObjectName("RevealHiddenTilesCheck1");
  int y = 0;
  for (QCheckBox* b : {MapTileFlip[0], MapTileFlip[1], ShowStation1, RevealHiddenTilesCheck1}) {
    b->move(4, y);
    y += 22;
  }
  for (int k = 0; k < 2; ++k) {
    connect(MapTileFlip[k], &QCheckBox::toggled, this, [this, k] {
      if (!settingBoxes_) MapTileFlip_Click(k);
    });
  }
  // The box mirrors FullMapSetting, so the settings writer needs no window.
  connect(RevealHiddenTilesCheck1, &QCheckBox::clicked, this, [this](bool on) {
    program_.areaMap.FullMapSetting = on ? 1 : 0;
    DrawAreaMap();
  });

  MapTypeCombo1 = new QComboBox(MapFrame1[2]);
  MapTypeCombo1->setObjectName("MapTypeCombo1");
  for (int i = 0; i < 8; ++i) MapTypeCombo1->addItem(QString::number(i));
  MapTypeCombo1->setGeometry(4, 0, 50, 22);
  connect(MapTypeCombo1, &QComboBox::activated, this, [this] { MapTypeCombo1_Click(); });
  ShiftMapH = new QScrollBar(Qt::Horizontal, MapFrame1[2]);
  ShiftMapH->setObjectName("ShiftMapH");
  ShiftMapH->setRange(-2, 2);
  ShiftMapH->setGeometry(4, 26, 100, 18);
  ShiftMapV = new QScrollBar(Qt::Vertical, MapFrame1[2]);
  ShiftMapV->setObjectName("ShiftMapV");
  ShiftMapV->setRange(-2, 2);
  ShiftMapV->setGeometry(110, 0, 18, 60);
  // The bars only step: each change shifts once and the bar returns to 0.
  connect(ShiftMapH, &QScrollBar::valueChanged, this, [this](int v) {
    if (v == 0) return;
    ShiftMap(v < 0 ? 0 : 1);
    ShiftMapH->setValue(0);
  });
  connect(ShiftMapV, &QScrollBar::valueChanged, this, [this](int v) {
    if (v == 0) return;
    ShiftMap(v < 0 ? 2 : 3);
    ShiftMapV->setValue(0);
  });
  for (int i = 0; i < 4; ++i) {
    MapColorLabel[i] = new MapColorBox([this] { ApplyPalette(); }, MapFrame1[2]);
    MapColorLabel[i]->setObjectName(QStringLiteral("MapColorLabel(%1)").arg(i));
    MapColorLabel[i]->setToolTip("Double-Click to Apply Palette to Map");
    MapColorLabel[i]->setAutoFillBackground(true);
    MapColorLabel[i]->setGeometry(4 + i * 20, 50, 18, 18);
  }
  // The map palettes live once, in the tile drawers' colour sources (program_.tileset.TileColors).
  for (int p = 0; p < 8; ++p) {
    MapMenu1[p] = new MapSheet(*this, p, this);
    MapMenu1[p]->move(520, 268);
    MapMenu1[p]->Image().fill(Qt::black);
  }
  MapScreensCounter = FixedLabel(MapFrame1[3], "MapScreensCounter", "Map Screens  0000", 0);
  MapTileData = FixedLabel(MapFrame1[3], "MapTileData", "Tile Data   $0000", 16);
  MapTileNumber = FixedLabel(MapFrame1[3], "MapTileNumber", "Tile Number  $000", 32);
  MapTileIndex = FixedLabel(MapFrame1[3], "MapTileIndex", "$07F7,X Index $00", 48);
  MapTileBit = FixedLabel(MapFrame1[3], "MapTileBit", "$07F7,X Bit   $00", 64);
  MapCoordinate = FixedLabel(MapFrame1[3], "MapCoordinate", "X = $00   Y = $00", 80);

  MapPicture3 = new tileset::PictureBox("MapPicture3", 64, 64, this);
  MapPicture3->move(520, 200);
  MapMagnify2 = new tileset::PictureBox("MapMagnify2", 64, 64, this);
  MapMagnify2->move(590, 200);

  LoadMap = new QPushButton("Load Map", this);
  LoadMap->setObjectName("LoadMap");
  LoadMap->setGeometry(520, 404, 80, 24);
  SaveMap = new QPushButton("Save Map", this);
  SaveMap->setObjectName("SaveMap");
  SaveMap->setGeometry(610, 404, 80, 24);
  connect(LoadMap, &QPushButton::clicked, this, [this] { LoadMap_Click(); });
  connect(SaveMap, &QPushButton::clicked, this, [this] { SaveMap_Click(); });

  MapPage_Click(1);
  SaveMap->setEnabled(false);  // until a map of one of the eight areas is loaded
  canvas_.Create(kAreaMapWidth, kAreaMapHeight);
  staging_ = QImage(64, 64, QImage::Format_RGB32);
  staging_.fill(Qt::black);
  Form_Load();
  hide();
}

void MapEditor1::Form_Load() {
  RevealHiddenTilesCheck1->setChecked(program_.areaMap.FullMapSetting != 0);
}

void MapEditor1::MapPage_Click(int page) {
  for (int i = 1; i <= 3; ++i) MapFrame1[i]->setVisible(i == page);
  const bool preview = page != 3;
  MapPicture3->setVisible(preview);
  MapMagnify2->setVisible(preview);
}

int MapEditor1::Palette() const { return std::clamp(MapTypeCombo1->currentIndex(), 0, 7); }

bool MapEditor1::BuildSheets() {
  const shell::ShellState& sh = program_.shell;
  auto rom = shell::RomFile::Open(sh.RomPath, sh.RomBase);
  if (!rom) return false;
  render::TileColorSources& colors = program_.tileset.TileColors;
  LoadMapPalettes(*rom, colors.MapPaletteLabel);
  for (int p = 0; p < 8; ++p) {
    DrawMapSheet(*rom, p, colors, sheets_[p]);
    MapMenu1[p]->SetImage(sheets_[p].Image().copy());
  }
  program_.areaMap.MapPalettesLoaded = true;
  return true;
}

bool MapEditor1::LoadMap_Click() {
  AreaMapState& map = program_.areaMap;
  if (!map.MapPalettesLoaded) map.MapLoaded = false;  // another image was opened since
  // Without an image there is nothing to build; the question below still guards the edits.
  if (!map.MapPalettesLoaded) BuildSheets();
  if (map.MapModified && main_.mnuSaveWarning->isChecked()) {
    const int16_t answer = program_.shell.alerts.ShowMessage(8, shell::kAlertAlwaysShow);
    if (answer == shell::kAlertCancel) return false;
    if (answer == shell::kAlertYes && !SaveMapAnswered()) return false;  // a refused save keeps the map
    if (answer != shell::kAlertYes && answer != shell::kAlertNo) return false;
    map.MapModified = false;
  }
  // The map is drawn once, from the sheets of its palette: the one it loads, or the one kept.
  ShowMapPalette();
  PlaceRoomOnMap();
  // No selection or an unknown area reads nothing, and Save stays refused until a load of one of the
  // eight areas (alert 8 above has offered to save the edits first).
  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  const shell::KeepReads keep(program_.shell.RomPath, program_.shell.RomBase,
                              "the map of " + shell::AreaLabel(main_.RegionCombo1->currentIndex(),
                                                                  main_.RegionCombo1->currentText().toStdString()));
  if (!rom || !LoadAreaMap(*rom, main_.RegionCombo1->currentIndex(), map)) {
    DrawAreaMap();
    map.MapLoaded = false;
    SaveMap->setEnabled(false);
    return false;
  }
  map.Kept = keep.Take();
  SaveMap->setEnabled(true);
  setWindowTitle(kMapCaption);  // a refusal of an earlier save no longer stands
  DrawAreaMap();
  PlaceRoomOnMap();
  UpdateMapScreensCounter();
  selectedSheetX_ = (selectedTile_ % 16) * 8;
  selectedSheetY_ = (selectedTile_ / 16) * 8;
  return true;
}

bool MapEditor1::SaveMap_Click() {
  return SaveMapShown(true);
}

bool MapEditor1::SaveMapShown(bool boxWhenCut) {
  const std::string refusal = SaveMapRefusal();
  lastRefusal_ = QString::fromStdString(refusal);
  // A refused save says why in the caption until the next save or load, and whole in the task log; a
  // title bar too narrow for it gets a message box too, unless the caller shows one of its own or the
  // Cancel of the question about another program's save has said it.
  if (refusal.empty()) {
    setWindowTitle(kMapCaption);
  } else if (boxWhenCut && !cancelled_) {
    shell::ShowRefusalCaption(*this, kMapCaption, "Map Not Saved: " + lastRefusal_, program_.shell.log);
  } else {
    shell::ShowStatusCaption(*this, kMapCaption, "Map Not Saved: " + lastRefusal_, program_.shell.log);
  }
  return refusal.empty();
}

std::shared_ptr<const shell::KeptRead> MapEditor1::RoomPlaceAsRead() const {
  const std::shared_ptr<shell::KeptRead>& room = program_.room.Kept;
  if (!room || program_.room.LoadedHeaderPc < 0) return nullptr;
  // Only the word the map's save writes: the room's load also kept what the windows it refreshed read.
  auto place = std::make_shared<shell::KeptRead>(room->Image(), room->RomBase(), room->Label());
  shell::KeepPart(*room, room->RomBase() - 1 + int64_t{program_.room.LoadedHeaderPc} + 2, 2, *place);
  return place;
}

std::string MapEditor1::SaveMapRefusal() {
  AreaMapState& map = program_.areaMap;
  cancelled_ = false;
  // A map read from an image opened before the current one is never written into it.
  if (!map.MapLoaded || !map.MapPalettesLoaded) return "no area map of this image is loaded";
  const auto word = MapPositionWord(main_.XText1->text().toStdString(), main_.YText1->text().toStdString());
  if (!word) return "the room's map X and Y boxes do not hold hex numbers";
  const bool modified = map.MapModified;
  MapSaveResult saved = MapSaveResult::WriteFailed;
  bool written = false;
  std::string why;
  // Over the map as its load read it and the room's place as the room's load read it; another
  // program's save of either is asked about first.
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    shell::ImageWriteBatch batch(program_.shell.RomPath);  // the map, its station bits and the room's place
    if (expect) {
      batch.Expect(expect);
      batch.Expect(RoomPlaceAsRead());
    }
    auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase, shell::RomFile::Mode::ReadWrite);
    // The room whose header was loaded, not whatever text the room list shows.
    saved = rom ? SaveAreaMap(*rom, map, program_.room.LoadedHeaderPc, *word) : MapSaveResult::WriteFailed;
    rom.reset();
    // The writes go down as the batch ends: only then is the map saved.
    written = batch.Finish();
    if (!written || saved == MapSaveResult::WriteFailed) why = shell::SaveRefusal(batch, program_.shell.RomPath);
    return batch.ChangedElsewhere();
  };
  if (!shell::SaveOverKeptRead(program_.shell.alerts, program_.shell.RomPath, map.Kept, save)) {
    map.MapModified = modified;
    cancelled_ = true;
    return shell::ChangedSinceReadReason(map.Kept.get());
  }
  switch (saved) {
    case MapSaveResult::Saved:
      if (written) return {};
      map.MapModified = modified;  // put back: the edits are still unsaved
      return why;
    case MapSaveResult::NotLoaded:
      return "no area map of this image is loaded";
    case MapSaveResult::NoRoom:
      return "no room is loaded";
    case MapSaveResult::OutsideImage:
      return "the map, its station bits or the room's header lie outside the image";
    case MapSaveResult::WriteFailed:
      break;
  }
  return why;
}

bool MapEditor1::SaveMapAnswered() {
  if (SaveMapShown(false)) return true;
  // The Cancel of the question about another program's save has said that nothing was saved.
  if (cancelled_) return false;
  // Yes of an unsaved-changes question: the user learns why nothing was saved, and that No discards.
  QMessageBox box(QMessageBox::Warning, " Map Not Saved",
                  "The map changes were not saved: " + lastRefusal_ +
                      ".\n\nNothing was done. Answer No to go on without the map changes.",
                  QMessageBox::Ok, this);
  box.setObjectName("MapNotSavedBox");
  box.exec();
  return false;
}

void MapEditor1::PlaceRoomOnMap() {
  const auto frame =
      RoomFrameOnMap(main_.XText1->text().toStdString(), main_.YText1->text().toStdString(),
                     main_.WidthText1->text().toStdString(), main_.HeightText1->text().toStdString());
  if (!frame) return;
  Target3->setGeometry(frame->left, frame->top, frame->width, frame->height);
  Target3->show();
}

void MapEditor1::RefreshCanvas() {
  if (!tileset::PictureBox::SamePixels(canvas_.Image(), MapPicture2->Image()))
    MapPicture2->SetImage(canvas_.Image().copy());
}

void MapEditor1::DrawAreaMap() {
  tables::DrawAreaMap(program_.areaMap, sheets_, RevealHiddenTilesCheck1->isChecked(), canvas_);
  RefreshCanvas();
}

void MapEditor1::ShiftMap(int direction) {
  tables::ShiftMap(program_.areaMap, direction);
  DrawAreaMap();
  PlaceRoomOnMap();
}

void MapEditor1::MapTypeCombo1_Click() {
  ShowMapPalette();
  DrawAreaMap();
}

void MapEditor1::ShowMapPalette() {
  const int p = Palette();
  render::TileColorSources& colors = program_.tileset.TileColors;
  colors.MapColorLabel[0] = 0;
  for (int c = 1; c < 4; ++c) colors.MapColorLabel[c] = colors.MapPaletteLabel[4 * p + c];
  for (int c = 0; c < 4; ++c) {
    const QString style =
        QStringLiteral("background: #%1;").arg(colors.MapColorLabel[c] & 0xFFFFFF, 6, 16, QChar('0'));
    // A style sheet set again is parsed and applied again, for the same colour.
    if (MapColorLabel[c]->styleSheet() != style) MapColorLabel[c]->setStyleSheet(style);
  }
  if (auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase)) {
    DrawMapSheet(*rom, p, colors, sheets_[p]);
    MapMenu1[p]->SetImage(sheets_[p].Image().copy());
  }
  MapMenu1[p]->raise();
}

void MapEditor1::UpdateMapScreensCounter() {
  MapScreensCounter->setText(QString::fromStdString(MapScreensCaption(program_.areaMap)));
}

void MapEditor1::UpdateMapMagnifier() {
  const int mx = std::clamp(mapPointerX_, 8, 497), my = std::clamp(mapPointerY_, 8, 241);
  MapMagnify2->SetImage(Magnify(canvas_.Image(), mx - 8, my - 8));
}

void MapEditor1::UpdateCaptions(int c, int r) {
  const uint16_t w = program_.areaMap.AreaMapTiles[mapCursorIndex_];
  MapTileData->setText("Tile Data   $" + Hex2(w >> 8) + Hex2(w));
  MapTileNumber->setText("Tile Number  $" + QStringLiteral("%1").arg(mapCursorIndex_, 3, 16, QChar('0')).toUpper());
  MapTileIndex->setText("$07F7,X Index $" + Hex2(mapCursorIndex_ / 8));
  MapTileBit->setText("$07F7,X Bit   $" + Hex2(mapCursorIndex_ % 8));
  MapCoordinate->setText("X = $" + Hex2(c) + "   Y = $" + Hex2(r));
}

void MapEditor1::ShowPreview() {
  const bool h = selectedAttr_ & 0x40, v = selectedAttr_ & 0x80;
  MapPicture3->SetImage(staging_.mirrored(h, v));
}

void MapEditor1::SheetPress(int x, int y) {
  const int column = (std::clamp(x, 0, 127) / 8) % 16, row = std::clamp(y, 0, 127) / 8;
  selectedTile_ = static_cast<uint8_t>(row * 16 + column);
  selectedSheetX_ = column * 8;
  selectedSheetY_ = row * 8;
  settingBoxes_ = true;
  MapTileFlip[0]->setChecked(false);
  MapTileFlip[1]->setChecked(false);
  settingBoxes_ = false;
  selectedAttr_ = static_cast<uint8_t>(Palette() * 4);
  staging_ = sheets_[Palette()].Image().copy(selectedSheetX_, selectedSheetY_, 8, 8).scaled(64, 64);
  ShowPreview();
  ShowStation1->setChecked(false);
}

void MapEditor1::SheetMove(int x, int y) {
  x = std::clamp(x, 8, 113);
  y = std::clamp(y, 8, 113);
  MapMagnify2->SetImage(Magnify(sheets_[Palette()].Image(), x - 8, y - 8));
}

void MapEditor1::MapTileFlip_Click(int k) {
  selectedAttr_ ^= k == 0 ? 0x40 : 0x80;
  ShowPreview();
}

void MapEditor1::ApplyPalette() {
  ApplyPaletteToMap(program_.areaMap, Palette());
  DrawAreaMap();
}

void MapEditor1::CanvasPress(Qt::MouseButton button, int x, int y) {
  AreaMapState& map = program_.areaMap;
  const int c = std::clamp(x, 0, 511) / 8, r = std::clamp(y, 0, 255) / 8;
  mapCursorIndex_ = AreaMapIndex(c, r);
  const uint16_t word = map.AreaMapTiles[mapCursorIndex_];
  if (button == Qt::RightButton) {
    const uint8_t high = word >> 8;
    selectedTile_ = word & 0xFF;
    settingBoxes_ = true;
    MapTileFlip[0]->setChecked(high & 0x40);
    MapTileFlip[1]->setChecked(high & 0x80);
    settingBoxes_ = false;
    selectedAttr_ = high;
    ShowStation1->setChecked(map.MapRevealFlags[mapCursorIndex_] == 0);
    selectedSheetX_ = (selectedTile_ % 16) * 8;
    selectedSheetY_ = (selectedTile_ / 16) * 8;
    staging_ = sheets_[(high >> 2) & 7].Image().copy(selectedSheetX_, selectedSheetY_, 8, 8).scaled(64, 64);
    MapPicture3->SetImage(canvas_.Image().copy(c * 8, r * 8, 8, 8).scaled(64, 64));
    MapTileData->setText("Tile Data   $" + Hex2(high) + Hex2(word));
    return;
  }
  map.AreaMapTiles[mapCursorIndex_] = static_cast<uint16_t>(selectedAttr_ << 8 | selectedTile_);
  map.MapRevealFlags[mapCursorIndex_] = ShowStation1->isChecked() ? 0 : 1;
  DrawMapTile(map, mapCursorIndex_, c * 8, r * 8, selectedSheetX_, selectedSheetY_, sheets_,
              RevealHiddenTilesCheck1->isChecked(), canvas_);
  RefreshCanvas();
  UpdateMapMagnifier();
  UpdateMapScreensCounter();
  map.MapModified = true;
}

void MapEditor1::CanvasMove(Qt::MouseButtons buttons, int x, int y) {
  main_.seams().RememberHoverFocus("MapEditor1", "MapPicture2");
  mapPointerX_ = x;
  mapPointerY_ = y;
  // A drag may leave the canvas; everything below works on a place inside the map.
  const int c = std::clamp(x, 0, 511) / 8, r = std::clamp(y, 0, 255) / 8;
  if (program_.keys.IsDown('M')) {
    main_.XText1->setText(Hex2(c));
    main_.YText1->setText(Hex2(std::max(r, 1) - 1));
    PlaceRoomOnMap();
  }
  mapCursorIndex_ = AreaMapIndex(c, r);
  UpdateCaptions(c, r);
  if (buttons == Qt::LeftButton) CanvasPress(Qt::LeftButton, x, y);
  UpdateMapMagnifier();
}

void MapEditor1::CanvasKey(int key) {
  AreaMapState& map = program_.areaMap;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      map.AreaMapTiles[mapCursorIndex_] ^= 0x4000;
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      map.AreaMapTiles[mapCursorIndex_] ^= 0x8000;
      break;
    case Qt::Key_H:
      mapCursorIndex_ = AreaMapIndex(std::clamp(mapPointerX_, 0, 511) / 8, std::clamp(mapPointerY_, 0, 255) / 8);
      map.MapRevealFlags[mapCursorIndex_] ^= 1;
      break;
    case Qt::Key_M: {
      const int mx = std::clamp(mapPointerX_, 8, 497), my = std::clamp(mapPointerY_, 8, 241);
      main_.XText1->setText(Hex2(mx / 8));
      main_.YText1->setText(Hex2(my / 8 - 1));
      PlaceRoomOnMap();
      break;
    }
    case Qt::Key_E:
      JumpToRoomUnderPointer();
      return;
    default:
      return;
  }
  map.MapModified = true;
  DrawAreaMap();
  UpdateMapMagnifier();
}

void MapEditor1::JumpToRoomUnderPointer() {
  const int c = mapPointerX_ / 8, y = mapPointerY_ / 8 - 1;
  const int area = main_.RegionCombo1->currentIndex();
  if (area < 0) return;
  std::vector<int32_t> pcs;
  for (int k = 0; k < main_.MDBCombo->count(); ++k) {
    const auto pc = shell::ParseHex(main_.MDBCombo->itemText(k).toStdString());
    pcs.push_back(pc && *pc < 0x7FFFFFFF ? static_cast<int32_t>(*pc) : -1);
  }
  auto rom = shell::RomFile::Open(program_.shell.RomPath, program_.shell.RomBase);
  if (!rom) return;
  const auto found = FindRoomOnMap(*rom, pcs, area, c, y);
  rom.reset();
  if (!found || *found == main_.MDBCombo->currentIndex()) return;
  // A change of the selection runs the room list's pick, questions and load included.
  main_.MDBCombo->setCurrentIndex(*found);
  PlaceRoomOnMap();
}

}  // namespace tables
