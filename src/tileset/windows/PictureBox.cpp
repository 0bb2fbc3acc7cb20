#include "tileset/windows/PictureBox.h"

#include <QPainter>

namespace tileset {

PictureBox::PictureBox(const QString& name, int width, int height, QWidget* parent)
    : QWidget(parent), image_(width, height, QImage::Format_RGB32) {
  setObjectName(name);
  image_.fill(Qt::black);
  setFixedSize(width, height);
  MarkOpaque();
}

void PictureBox::SetImage(const QImage& image) {
  QImage next = image.convertToFormat(QImage::Format_RGB32);
  if (next == image_) return;  // the same picture again: nothing to repaint
  image_ = std::move(next);
  MarkOpaque();
  update();
}

void PictureBox::MarkOpaque() {
  setAttribute(Qt::WA_OpaquePaintEvent, image_.width() >= width() && image_.height() >= height());
}

void PictureBox::resizeEvent(QResizeEvent* e) {
  MarkOpaque();
  QWidget::resizeEvent(e);
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

}  // namespace tileset
