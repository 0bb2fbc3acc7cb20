#include "tileset/windows/TilesetEditor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include "app/windows/MainWindow.h"
#include "platform/win/VirtualKeys.h"

namespace tileset {

TilesetEditor::TilesetEditor(app::Program& program, shell::MainWindow& main, QWidget* parent)
    : shell::ToolWindow(main, 4, "TilesetEditor", " Tileset Editor", parent), program_(program), main_(main) {
  setFixedSize(760, 420);

  GraphicSetCombo1 = new QComboBox(this);
  GraphicSetCombo1->setObjectName("GraphicSetCombo1");
  GraphicSetCombo1->setGeometry(540, 8, 70, 22);
  GraphicCRESetCombo1 = new QComboBox(this);
  GraphicCRESetCombo1->setObjectName("GraphicCRESetCombo1");
  GraphicCRESetCombo1->setGeometry(620, 8, 70, 22);
  for (int i = 0; i < 4; ++i) GraphicCRESetCombo1->addItem(QStringLiteral("$%1").arg(i, 2, 16, QChar('0')));
  // The user's choice; code that sets the lists calls the handlers itself.
  connect(GraphicSetCombo1, &QComboBox::activated, this, [this] { GraphicSetCombo1_Click(); });
  connect(GraphicCRESetCombo1, &QComboBox::activated, this, [this] { GraphicCRESetCombo1_Click(); });

  GraphicsMenuFrame = new QWidget(this);
  GraphicsMenuFrame->setObjectName("GraphicsMenuFrame");
  GraphicsMenuFrame->setGeometry(4, 4, 512, 256);
  GraphicsMenuPreview = new PictureBox("GraphicsMenuPreview", 512, 514, GraphicsMenuFrame);
  GraphicsMenuPreview->setFocusPolicy(Qt::StrongFocus);  // PgUp and PgDn step the brightness
  GraphicsMenuPreview->installEventFilter(this);
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName("VScroll1");
  VScroll1->setGeometry(518, 4, 18, 256);
  VScroll1->setRange(0, 16);
  VScroll1->setPageStep(8);
  connect(VScroll1, &QScrollBar::valueChanged, this,
          [this](int v) { GraphicsMenuPreview->move(0, -16 * v); });

  Palette1 = new PictureBox("Palette1", 16 * 12, 8 * 16, this);
  Palette1->move(540, 40);
  for (int i = 0; i < 3; ++i) {
    RGBScroll1[i] = new QScrollBar(Qt::Horizontal, this);
    RGBScroll1[i]->setObjectName(QStringLiteral("RGBScroll1(%1)").arg(i));
    RGBScroll1[i]->setRange(0, 31);
    RGBScroll1[i]->setGeometry(540, 176 + 22 * i, 192, 18);
  }
  const std::array<std::pair<QLabel**, const char*>, 5> pointers = {{{&CRETable1, "CRETable1"},
                                                                     {&CRETiles1, "CRETiles1"},
                                                                     {&SCETable1, "SCETable1"},
                                                                     {&SCETiles1, "SCETiles1"},
                                                                     {&SCEPalette1, "SCEPalette1"}}};
  int y = 270;
  for (auto [label, name] : pointers) {
    *label = new QLabel(this);
    (*label)->setObjectName(name);
    (*label)->setGeometry(8, y, 200, 18);
    y += 20;
  }
  Form_Load();
  hide();
}

bool TilesetEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GraphicsMenuPreview && event->type() == QEvent::KeyPress) {
    const auto* e = static_cast<QKeyEvent*>(event);
    const int vk = platform::win::VirtualKeyFromEvent(*e);
    if (vk == 33 || vk == 34) {
      main_.seams().RoomKeyCommand(static_cast<int16_t>(vk),
                                   static_cast<int16_t>(platform::win::ShiftBits(e->modifiers())), -1, -1);
      return true;
    }
  }
  return shell::ToolWindow::eventFilter(watched, event);
}

void TilesetEditor::Form_Load() {
  RefillTilesetLists();
  ShowGFXPointers();
  GraphicSetCombo1->setCurrentIndex(main_.StateGraphicSetCombo1->currentIndex());
  GraphicCRESetCombo1->setCurrentIndex(main_.StateCRESetCombo1->currentIndex());
  // A tileset loaded before the window existed shows its palette too.
  UpdatePalettePreview(false);
}

void TilesetEditor::RefillTilesetLists() {
  GraphicSetCombo1->clear();
  for (int i = 0; i <= 0x1C; ++i) {
    GraphicSetCombo1->addItem(QStringLiteral("$%1").arg(i, 2, 16, QChar('0')).toUpper());
  }
  GraphicSetCombo1->setCurrentIndex(-1);
  GraphicCRESetCombo1->setEnabled(main_.StateCRESetCombo1->isEnabled());
  if (!GraphicCRESetCombo1->isEnabled()) GraphicCRESetCombo1->setCurrentIndex(-1);
}

void TilesetEditor::GraphicSetCombo1_Click() {
  // With nothing chosen here there is nothing to copy; the main window keeps its tileset.
  const int index = GraphicSetCombo1->currentIndex();
  if (index >= 0 && index < main_.StateGraphicSetCombo1->count()) {
    main_.StateGraphicSetCombo1->setCurrentIndex(index);
  }
  TileTableScroll1_Change();
  RefreshTileTablePalette();
  ShowGFXPointers();
}

void TilesetEditor::GraphicCRESetCombo1_Click() {
  const int index = GraphicCRESetCombo1->currentIndex();
  if (index >= 0 && index < main_.StateCRESetCombo1->count()) main_.StateCRESetCombo1->setCurrentIndex(index);
  GraphicSetCombo1_Click();
}

void TilesetEditor::UpdatePalettePreview(bool setSliders) {
  const auto& palette = program_.tileset.Sheets.EditPalette;  // the loaded tileset's true colours
  QImage& image = Palette1->Image();
  QPainter p(&image);
  for (int i = 0; i < 128; ++i) {
    p.fillRect((i % 16) * 12, (i / 16) * 16, 12, 16, QColor::fromRgb(palette[static_cast<size_t>(i)]));
  }
  p.end();
  Palette1->Refresh();
  if (!setSliders) return;
  const int sel = program_.tileTable.EditPaletteSelection;
  if (sel < 0 || sel > 127) return;
  const uint32_t c = palette[static_cast<size_t>(sel)];
  // Channels are shown as 5-bit SNES components.
  RGBScroll1[0]->setValue(static_cast<int>((c >> 16) & 0xFF) / 8);
  RGBScroll1[1]->setValue(static_cast<int>((c >> 8) & 0xFF) / 8);
  RGBScroll1[2]->setValue(static_cast<int>(c & 0xFF) / 8);
}

void TilesetEditor::RefreshTileTablePalette() {}
void TilesetEditor::UpdateLarge8x8(int) {}
void TilesetEditor::ShowGFXPointers() {}
void TilesetEditor::TileTableScroll1_Change() {}

}  // namespace tileset
