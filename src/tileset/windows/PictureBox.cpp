#include "tileset/windows/PictureBox.h"

#include <QPainter>

namespace tileset {

PictureBox::PictureBox(const QString& name, int width, int height, QWidget* parent)
    : QWidget(parent), image_(width, height, QImage::Format_RGB32) {
  setObjectName(name);
  image_.fill(Qt::black);
  setFixedSize(width, height);
}

void PictureBox::SetImage(const QImage& image) {
  image_ = image.convertToFormat(QImage::Format_RGB32);
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

}  // namespace tileset
