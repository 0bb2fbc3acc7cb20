#include "render/windows/BtsPickerWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "app/ProgramDrawing.h"
#include "app/windows/MainWindow.h"
#include "editing/BlockTypeTools.h"
#include "editing/windows/RoomCanvas.h"
#include "render/BtsOverlay.h"
#include "render/LevelRenderer.h"
#include "shell/HexText.h"
#include "shell/ToolWindows.h"

namespace render {

namespace {

// The BTS box's keys pass the hex key filter: digits, A-F (a-f typed as A-F) and "."; typed or pasted.
class HexKeyValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    pos = static_cast<int>(shell::FilterHexText(input.left(pos).toStdString(), false).size());
    input = QString::fromStdString(shell::FilterHexText(input.toStdString(), false));
    return Acceptable;
  }
};

QPixmap PixmapOf(const PixelBuffer& picture) {
  if (picture.IsEmpty()) return {};
  return QPixmap::fromImage(picture.Image().copy());
}

// A pixel of a widget, held inside it (a move may report a point on its edge or past it).
int PixelIn(double v, int size) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(static_cast<int>(std::floor(v)), 0, std::max(size - 1, 0));
}

int QuickSlotOf(const shell::MainWindow& w, const QObject* widget) {
  for (size_t i = 0; i < w.QuickBTS.size(); ++i) {
    if (w.QuickBTS[i] && w.QuickBTS[i] == widget) return static_cast<int>(i);
  }
  return -1;
}

// The slope picker's base follows the flip boxes: X flip $40, Y flip $80.
void ApplyFlipBase(shell::MainWindow& w) {
  const int base = ((w.BTSMenuFlip[0]->isChecked() ? 0x40 : 0) + (w.BTSMenuFlip[1]->isChecked() ? 0x80 : 0)) & 0xFF;
  w.program().btsPickers.Slopes1Base = static_cast<uint8_t>(base);
  w.Slopes1->setProperty("Tag", base);
  w.seams().DrawSlopePalette(static_cast<int16_t>(base), 0);
}

// "Yellow Slopes": the frame shows rows 4-7 of the picker; the highlight keeps its place on screen.
void ShowYellowSlopes(shell::MainWindow& w, bool yellow) {
  constexpr int kHalf = 4 * kSlopePickerCell;
  const int shift = yellow ? kHalf : -kHalf;
  if ((w.Slopes1->y() == -kHalf) == yellow) return;  // already there
  w.Slopes1->move(0, yellow ? -kHalf : 0);
  const QPoint at = w.Target2->pos();
  w.Target2->move(at.x(), std::clamp(at.y() + shift, 0, kSlopePickerSide - kSlopePickerCell));
  ApplyFlipBase(w);
}

// The pickers' mouse: hover, and the drag a left press starts; the quick slots' drops.
class PickerMouse : public QObject {
 public:
  explicit PickerMouse(shell::MainWindow& w) : QObject(&w), w_(w) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
      case QEvent::MouseMove:
        PickerHover(w_, widget, static_cast<QMouseEvent*>(event)->position());
        return false;
      case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) return false;
        QMimeData* data = PickerDragData(w_, widget, e->position());
        if (!data) return false;
        auto* drag = new QDrag(widget);
        drag->setMimeData(data);
        const QPixmap icon = BtsDragIcon();
        drag->setPixmap(icon);
        drag->setHotSpot(QPoint(icon.width() / 2, icon.height() / 2));
        drag->exec(Qt::CopyAction);
        return true;
      }
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        if (QuickSlotOf(w_, widget) < 0) return false;
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (e->mimeData()->hasFormat(editing::kControlMimeType)) {
          e->acceptProposedAction();
        } else {
          e->ignore();
        }
        return true;
      }
      case QEvent::Drop: {
        const int slot = QuickSlotOf(w_, widget);
        if (slot < 0) return false;
        auto* e = static_cast<QDropEvent*>(event);
        if (QuickBTS_DragDrop(w_, slot, *e->mimeData())) e->acceptProposedAction();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  shell::MainWindow& w_;
};

}  // namespace

QPixmap BtsDragIcon() {
  // A block with a slope in it, framed, on a clear ground: what the user carries onto the room.
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.fillRect(QRect(2, 2, 16, 16), QColor::fromRgb(bts_colors::kPickerBack));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 200, 0));
    const QPoint slope[] = {QPoint(3, 17), QPoint(17, 17), QPoint(17, 3)};
    p.drawPolygon(slope, 3);
    p.setPen(QColor(255, 255, 255));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(1, 1, 17, 17));
  }
  return QPixmap::fromImage(image);
}

void PickerHover(shell::MainWindow& w, QWidget* picker, QPointF pos) {
  editing::RoomCanvasState& s = w.program().canvas;
  if (picker == w.Slopes1) {
    w.seams().RememberHoverFocus(shell::kMainWindowName, "Slopes1");
    const int col = std::min(PixelIn(pos.x(), picker->width()) / kSlopePickerCell, 7);
    const int row = std::min(PixelIn(pos.y(), picker->height()) / kSlopePickerCell, 7);
    const QPoint at(col * kSlopePickerCell, row * kSlopePickerCell);
    if (w.Target2->pos() != at) w.Target2->move(at);
    s.HoveredPickerCell = static_cast<uint8_t>(row * 8 + col);
  } else if (picker == w.Special1) {
    w.seams().RememberHoverFocus(shell::kMainWindowName, "Special1");
    const int col = PixelIn(pos.x(), picker->width()) / kSpecialCellSize;
    const int row = PixelIn(pos.y(), picker->height()) / kSpecialCellSize;
    s.HoveredPickerCell = static_cast<uint8_t>(row * kSpecialCellCount + col);
  }
}

QMimeData* PickerDragData(shell::MainWindow& w, QWidget* source, QPointF pos) {
  if (!source || (source != w.Slopes1 && source != w.Special1 && source != w.BTS_Image1)) return nullptr;
  // The cell pressed is the cell dragged, even when no move reached the picker before the press.
  PickerHover(w, source, pos);
  auto* data = new QMimeData;
  data->setData(editing::kControlMimeType, source->objectName().toUtf8());
  return data;
}

bool QuickBTS_DragDrop(shell::MainWindow& w, int slot, const QMimeData& data) {
  const std::string source = data.data(editing::kControlMimeType).toStdString();
  const bool stored = editing::StoreQuickBtsSlot(
      w.program().Editing(), slot, source, w.BTSMenuFlip[0]->isChecked(), w.BTSMenuFlip[1]->isChecked(),
      w.ReSpawning1 && w.ReSpawning1->isChecked());
  if (stored) ShowSlopePicker(w, true);
  return stored;
}

void ShowSlopePicker(shell::MainWindow& w, bool withSlots) {
  BtsPickerState& p = w.program().btsPickers;
  w.Slopes1->setPixmap(PixmapOf(p.Slopes1));
  if (!withSlots) return;
  for (size_t i = 0; i < w.QuickBTS.size(); ++i) {
    if (!w.QuickBTS[i]) continue;
    w.QuickBTS[i]->setPixmap(PixmapOf(p.QuickBTS[i]));
    w.QuickBTS[i]->setProperty("Tag", QString::fromStdString(p.QuickBtsSlots[i].Tag()));
  }
}

void SetQuickBtsSlot(shell::MainWindow& w, int slot, int16_t word) {
  BtsPickerState& p = w.program().btsPickers;
  if (slot < 0 || slot >= static_cast<int>(p.QuickBtsSlots.size())) return;
  p.QuickBtsSlots[slot] = QuickBtsSlot::FromWord(word);
  DrawQuickBtsSlot(p, slot);
  ShowSlopePicker(w, true);
}

void WireBtsPickers(shell::MainWindow& w) {
  app::Program& program = w.program();
  InstallBtsOverlay(program.levelView, program.btsPickers);
  // The picker's Tag is the flip base its cells are drawn for.
  w.Slopes1->setProperty("Tag", program.btsPickers.Slopes1Base);
  w.seams().DrawSlopePalette = [&w](int16_t base, int16_t refreshSlots) {
    DrawSlopePalette(w.program().btsPickers, static_cast<uint8_t>(base), refreshSlots != 0);
    ShowSlopePicker(w, refreshSlots != 0);
  };

  // The flip boxes choose the base the slope picker's cells are drawn for.
  for (QCheckBox* box : w.BTSMenuFlip) {
    QObject::connect(box, &QCheckBox::toggled, &w, [&w] { ApplyFlipBase(w); });
  }
  QObject::connect(w.YellowSlopes1, &QCheckBox::toggled, &w, [&w](bool on) { ShowYellowSlopes(w, on); });

  // Drags start from the two pickers and the BTS tile; the quick slots take them.
  auto* mouse = new PickerMouse(w);
  w.BTS_Image1->setPixmap(BtsDragIcon());
  w.BTS_Image1->setAlignment(Qt::AlignCenter);
  for (QLabel* picker : {w.Slopes1, w.Special1, w.BTS_Image1}) {
    picker->setMouseTracking(true);
    picker->installEventFilter(mouse);
  }
  for (QLabel* slot : w.QuickBTS) {
    if (slot) slot->installEventFilter(mouse);
  }
  // "Set Slope" and the BTS box as the canvas's drops read them; the box takes hex digits only.
  QObject::connect(w.SetSlope1, &QCheckBox::toggled, &w, [&program](bool on) { program.canvas.SetSlope1 = on; });
  w.BTS_List1->setValidator(new HexKeyValidator(w.BTS_List1));
  program.canvas.BTS_List1 = w.BTS_List1->text().toStdString();
  QObject::connect(w.BTS_List1, &QLineEdit::textChanged, &w,
                   [&program](const QString& text) { program.canvas.BTS_List1 = text.toStdString(); });

  // The overlay follows View > "BTS" and the room is drawn again when it changes.
  program.levelView.Switches.mnuGrid = w.mnuGrid->isChecked();
  QObject::connect(w.mnuGrid, &QAction::toggled, &w, [&program](bool on) {
    if (program.levelView.Switches.mnuGrid == on) return;
    program.levelView.Switches.mnuGrid = on;
    DrawRoomLevel(program, -1, 0, 0, false);
  });
}

}  // namespace render
