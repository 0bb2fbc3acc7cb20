/*
 * Gives picture boxes and push buttons drag and drop of shell drag items. DragEnds holds the
 * callbacks that say which item starts at a point and what a drop does. A left press records where
 * it began; once the pointer has moved the platform's start distance with the left button still
 * held, the record is cleared and a copy drag starts from the press point. Drops are accepted only
 * when the target has a Dropped callback and the data decodes as a drag item.
 */
#include "tileset/windows/DragPicture.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tileset {

// With no ItemAt callback, or no item at the point, there is no mime data and so no drag starts.
QMimeData* DragEnds::MimeAt(QPoint p) const {
  if (!ItemAt) return nullptr;
  const auto item = ItemAt(p);
  return item ? shell::MakeDragMime(*item) : nullptr;
}

void DragEnds::Start(QWidget* source, QPoint p) const {
  QMimeData* mime = MimeAt(p);
  if (!mime) return;
  auto* drag = new QDrag(source);
  drag->setMimeData(mime);
  if (!Icon.isNull()) drag->setPixmap(Icon);
  // exec blocks until the drag ends; the QDrag has the source widget as its parent.
  drag->exec(Qt::CopyAction);
}

namespace {

bool Far(QPoint a, QPoint b) {
  return (a - b).manhattanLength() >= QApplication::startDragDistance();
}

template <class E>
bool AcceptItem(E* e) {
  if (!shell::ReadDragMime(e->mimeData())) return false;
  e->acceptProposedAction();
  return true;
}

void Drop(const DragEnds& ends, QDropEvent* e) {
  const auto item = shell::ReadDragMime(e->mimeData());
  if (!item) return;
  e->acceptProposedAction();
  if (ends.Dropped) ends.Dropped(e->position().toPoint(), *item);
}

}  // namespace

DragPicture::DragPicture(const QString& name, int width, int height, QWidget* parent)
    : PictureBox(name, width, height, parent) {
  setAcceptDrops(true);
  setMouseTracking(true);
}

void DragPicture::mousePressEvent(QMouseEvent* e) {
  // Pressed runs for every button, before the left button's start point is recorded.
  if (Pressed) Pressed(e);
  if (e->button() == Qt::LeftButton) pressAt_ = e->position().toPoint();
}

void DragPicture::mouseMoveEvent(QMouseEvent* e) {
  if (Moved) Moved(e);
  if (pressAt_ && (e->buttons() & Qt::LeftButton) && Far(*pressAt_, e->position().toPoint())) {
    const QPoint from = *pressAt_;
    // The start point is cleared before Start, so one press starts at most one drag.
    pressAt_.reset();
    Ends.Start(this, from);
  }
}

void DragPicture::mouseReleaseEvent(QMouseEvent*) {
  pressAt_.reset();
}

void DragPicture::dragEnterEvent(QDragEnterEvent* e) {
  if (Ends.Dropped) AcceptItem(e);
}
void DragPicture::dragMoveEvent(QDragMoveEvent* e) {
  if (Ends.Dropped) AcceptItem(e);
}
void DragPicture::dropEvent(QDropEvent* e) {
  Drop(Ends, e);
}

DragButton::DragButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setAcceptDrops(true);
}

void DragButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressAt_ = e->position().toPoint();
  QPushButton::mousePressEvent(e);
}

void DragButton::mouseMoveEvent(QMouseEvent* e) {
  if (pressAt_ && (e->buttons() & Qt::LeftButton) && Far(*pressAt_, e->position().toPoint())) {
    const QPoint from = *pressAt_;
    pressAt_.reset();
    // setDown(false) drops the button's pressed look before the drag, and the return skips
    // QPushButton's own move handling.
    setDown(false);
    Ends.Start(this, from);
    return;
  }
  QPushButton::mouseMoveEvent(e);
}

void DragButton::mouseReleaseEvent(QMouseEvent* e) {
  pressAt_.reset();
  QPushButton::mouseReleaseEvent(e);
}

void DragButton::dragEnterEvent(QDragEnterEvent* e) {
  if (Ends.Dropped) AcceptItem(e);
}
void DragButton::dropEvent(QDropEvent* e) {
  Drop(Ends, e);
}

}  // namespace tileset
