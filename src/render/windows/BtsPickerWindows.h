#pragma once
// The main window's BTS section and the BTS view: the slope picker Slopes1 and the quick slots
// QuickBTS(0) and QuickBTS(1) show the pictures the core draws, and View > "BTS" (mnuGrid) switches the
// level view's block-type overlay.
#include <cstdint>

#include <QPixmap>
#include <QPointF>

class QMimeData;
class QWidget;

namespace shell {
class MainWindow;
}

namespace render {

// Assigns the level view's overlay and the DrawSlopePalette seam, and keeps the BTS switch in step
// with mnuGrid (redrawing the room when it changes).
void WireBtsPickers(shell::MainWindow& w);
// Shows the current picker picture in Slopes1 and, withSlots, both quick slots' pictures.
void ShowSlopePicker(shell::MainWindow& w, bool withSlots);
// Quick slot `slot` takes its content (settings, drops), is redrawn and shown.
void SetQuickBtsSlot(shell::MainWindow& w, int slot, int16_t word);

// The slope picker, the special-block picker and the BTS tile start a drag when pressed with the left
// button; the quick slots take their drops.
//
// What a press on Slopes1, Special1 or BTS_Image1 at pos (its own pixels) drags: a picker's press
// first takes the cell under it as the hover does, and the data names the control. nullptr for any
// other widget.
QMimeData* PickerDragData(shell::MainWindow& w, QWidget* source, QPointF pos);
// The mouse over Slopes1 (the highlight Target(2) follows the cell) or Special1.
void PickerHover(shell::MainWindow& w, QWidget* picker, QPointF pos);
// A drag dropped on quick slot `slot`: the slot stores the picker cell and shows it. False for data
// from anything but the two pickers.
bool QuickBTS_DragDrop(shell::MainWindow& w, int slot, const QMimeData& data);
// The picture BTS_Image1 shows and every picker drag carries.
QPixmap BtsDragIcon();

}  // namespace render
