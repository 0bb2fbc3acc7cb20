#include "tables/windows/MapEditor1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "app/windows/MainWindow.h"

namespace tables {

namespace {

QLabel* FixedLabel(QWidget* parent, const QString& name, const QString& text, int y) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  l->setFont(f);
  l->setGeometry(4, y, 180, 18);
  return l;
}

}  // namespace

MapEditor1::MapEditor1(app::Program& program, shell::MainWindow& main, QWidget* parent)
    : shell::ToolWindow(main, 2, "MapEditor1", " Map Editor", parent), program_(program), main_(main) {
  setFixedSize(512 + 200, 420);
  MapPicture2 = new tileset::PictureBox("MapPicture2", 512, 256, this);
  MapPicture2->Image().fill(QColor(0, 0, 128));
  Target3 = new QFrame(MapPicture2);
  Target3->setObjectName("Target(3)");
  Target3->setFrameShape(QFrame::Box);
  Target3->setStyleSheet("QFrame { border: 1px solid white; background: transparent; }");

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
  // The box mirrors FullMapSetting, so the settings writer needs no window.
  connect(RevealHiddenTilesCheck1, &QCheckBox::clicked, this, [this](bool on) {
    program_.areaMap.FullMapSetting = on ? 1 : 0;
    DrawAreaMap();
  });

  MapTypeCombo1 = new QComboBox(MapFrame1[2]);
  MapTypeCombo1->setObjectName("MapTypeCombo1");
  for (int i = 0; i < 8; ++i) MapTypeCombo1->addItem(QString::number(i));
  MapTypeCombo1->setGeometry(4, 0, 50, 22);
  ShiftMapH = new QScrollBar(Qt::Horizontal, MapFrame1[2]);
  ShiftMapH->setObjectName("ShiftMapH");
  ShiftMapH->setRange(-2, 2);
  ShiftMapH->setGeometry(4, 26, 100, 18);
  ShiftMapV = new QScrollBar(Qt::Vertical, MapFrame1[2]);
  ShiftMapV->setObjectName("ShiftMapV");
  ShiftMapV->setRange(-2, 2);
  ShiftMapV->setGeometry(110, 0, 18, 60);
  for (int i = 0; i < 4; ++i) {
    MapColorLabel[i] = new QLabel(MapFrame1[2]);
    MapColorLabel[i]->setObjectName(QStringLiteral("MapColorLabel(%1)").arg(i));
    MapColorLabel[i]->setToolTip("Double-Click to Apply Palette to Map");
    MapColorLabel[i]->setAutoFillBackground(true);
    MapColorLabel[i]->setGeometry(4 + i * 20, 50, 18, 18);
  }
  for (int i = 0; i < 32; ++i) {
    MapPaletteLabel[i] = new QLabel(this);
    MapPaletteLabel[i]->setObjectName(QStringLiteral("MapPaletteLabel(%1)").arg(i));
    MapPaletteLabel[i]->hide();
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
  LoadMap->setGeometry(520, 300, 80, 24);
  SaveMap = new QPushButton("Save Map", this);
  SaveMap->setObjectName("SaveMap");
  SaveMap->setGeometry(610, 300, 80, 24);
  connect(LoadMap, &QPushButton::clicked, this, [this] { LoadMap_Click(); });
  connect(SaveMap, &QPushButton::clicked, this, [this] { SaveMap_Click(); });

  MapPage_Click(1);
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

bool MapEditor1::LoadMap_Click() {
  AreaMapState& map = program_.areaMap;
  if (map.MapModified && main_.mnuSaveWarning->isChecked()) {
    const int16_t answer = program_.shell.alerts.ShowMessage(8, shell::kAlertAlwaysShow);
    if (answer == shell::kAlertCancel) return false;
    if (answer == shell::kAlertYes && !SaveMap_Click()) return false;  // a refused save keeps the map
    if (answer != shell::kAlertYes && answer != shell::kAlertNo) return false;
    map.MapModified = false;
  }
  PlaceRoomOnMap();
  DrawAreaMap();
  return true;
}

bool MapEditor1::SaveMap_Click() {
  return false;
}

void MapEditor1::PlaceRoomOnMap() {
  const auto frame =
      RoomFrameOnMap(main_.XText1->text().toStdString(), main_.YText1->text().toStdString(),
                     main_.WidthText1->text().toStdString(), main_.HeightText1->text().toStdString());
  if (!frame) return;
  Target3->setGeometry(frame->left, frame->top, frame->width, frame->height);
}

void MapEditor1::DrawAreaMap() {}

}  // namespace tables
