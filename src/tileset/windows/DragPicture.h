#pragma once
// Controls of the tileset editor that drags start from or end on: a picture and a button. What a drag
// carries comes from ItemAt at the press point; a drop hands the item and its point to Dropped.
#include <QPixmap>
#include <QPushButton>
#include <functional>
#include <optional>

#include "shell/DragSource.h"
#include "tileset/windows/PictureBox.h"

class QMimeData;

namespace tileset {

// The parts both controls share.
struct DragEnds {
  // The item a drag from point p carries (nothing: no drag starts there).
  std::function<std::optional<shell::DragItem>(QPoint p)> ItemAt;
  // A drag item dropped at point p.
  std::function<void(QPoint p, shell::DragItem item)> Dropped;
  QPixmap Icon;
  // The drag's data for a drag from point p; null when none starts there.
  QMimeData* MimeAt(QPoint p) const;
  // Runs the drag (from a press at p, once the mouse has moved far enough).
  void Start(QWidget* source, QPoint p) const;
};

class DragPicture : public PictureBox {
  Q_OBJECT
 public:
  DragPicture(const QString& name, int width, int height, QWidget* parent);
  DragEnds Ends;
  // Mouse presses and moves before the drag logic sees them (selection, hover, panning).
  std::function<void(QMouseEvent*)> Pressed, Moved;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  std::optional<QPoint> pressAt_;
};

class DragButton : public QPushButton {
  Q_OBJECT
 public:
  DragButton(const QString& caption, QWidget* parent);
  DragEnds Ends;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  std::optional<QPoint> pressAt_;
};

}  // namespace tileset
