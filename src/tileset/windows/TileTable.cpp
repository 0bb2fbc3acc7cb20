#include "tileset/windows/TileTable.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace tileset {

TileTable::TileTable(shell::Program& program, shell::ToolWindowHost& host, QWidget* parent)
    : shell::ToolWindow(host, 1, "TileTable", " Tile Table", parent), program_(program) {
  setFixedSize(512 + 18, 4200 / 15);

  NormalTiles = new QFrame(this);
  NormalTiles->setObjectName("NormalTiles");
  NormalTiles->setGeometry(0, 0, width(), height());

  MenuPictureView = new QWidget(NormalTiles);
  MenuPictureView->setObjectName("MenuPictureView");
  MenuPictureView->setGeometry(0, 0, 512, 256);
  MenuPicture2 = new PictureBox("MenuPicture2", 512, 512, MenuPictureView);
  MenuPicture2->hide();
  MenuPictureMask1 = new PictureBox("MenuPictureMask1", 512, 512, MenuPictureView);
  MenuPictureMask1->hide();
  MenuPicture1 = new PictureBox("MenuPicture1", 512, 512, MenuPictureView);
  Target0 = new QFrame(MenuPicture1);
  Target0->setObjectName("Target(0)");
  Target0->setFrameShape(QFrame::Box);
  Target0->setEnabled(false);
  Target0->setGeometry(0, 0, 16, 16);

  PictureVScroll = new QScrollBar(Qt::Vertical, NormalTiles);
  PictureVScroll->setObjectName("PictureVScroll");
  PictureVScroll->setGeometry(512, 0, 18, 256);
  PictureVScroll->setRange(0, 16);
  PictureVScroll->setPageStep(8);
  PictureHScroll = new QScrollBar(Qt::Horizontal, NormalTiles);
  PictureHScroll->setObjectName("PictureHScroll");
  PictureHScroll->setGeometry(0, 256, 512, 18);
  PictureHScroll->setRange(0, 16);
  PictureHScroll->setPageStep(4);
  MapClicker = new QPushButton("__", NormalTiles);
  MapClicker->setObjectName("MapClicker");
  MapClicker->setGeometry(512, 256, 18, 18);
  connect(PictureVScroll, &QScrollBar::valueChanged, this, [this] { PictureVScroll_Change(); });
  connect(PictureHScroll, &QScrollBar::valueChanged, this, [this] { PictureHScroll_Change(); });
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
  Mode7Table = new PictureBox("Mode7Table", 256, 128, Mode7Tiles);
  Mode7Table->move(260, 0);
  Mode7TilePreview = new PictureBox("Mode7TilePreview", 96, 96, Mode7Tiles);
  Mode7TilePreview->move(260, 132);
  for (int i = 0; i < 4; ++i) {
    TileTable8x8[i] = new QLabel("00", Mode7Tiles);
    TileTable8x8[i]->setObjectName(QStringLiteral("TileTable8x8(%1)").arg(i));
    TileTable8x8[i]->setGeometry(360 + (i % 2) * 30, 140 + (i / 2) * 20, 28, 18);
  }
  hide();
}

void TileTable::SetPictureTileSize(int tableTileSize) {
  if (tableTileSize != 16 && tableTileSize != 32) return;
  tableTileSize_ = tableTileSize;
  MenuPicture1->setFixedSize(tableTileSize * 32, tableTileSize * 32);
  PictureHScroll_Change();
  PictureVScroll_Change();
}

void TileTable::PictureHScroll_Change() {
  // The 16-pixel picture is exactly as wide as the view.
  if (tableTileSize_ == 16) return;
  MenuPicture1->move(-PictureHScroll->value() * tableTileSize_, MenuPicture1->y());
}

void TileTable::PictureVScroll_Change() {
  MenuPicture1->move(MenuPicture1->x(), -PictureVScroll->value() * tableTileSize_);
}

}  // namespace tileset
