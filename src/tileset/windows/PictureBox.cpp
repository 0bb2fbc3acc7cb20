/*
 * Keeps an RGB32 image the size given at construction and paints it 1:1 from the top-left. Callers
 * either draw into Image() and call Refresh, or pass a whole picture to SetImage.
 */
#include "tileset/windows/PictureBox.h"

#include <QPainter>

#include <cstring>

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
  // Compared after the conversion, so the same pixels in another format still count as the same.
  if (SamePixels(next, image_)) return;  // the same picture again: nothing to repaint
  image_ = std::move(next);
  MarkOpaque();
  update();
}

bool PictureBox::SamePixels(const QImage& a, const QImage& b) {
  // Formats under a byte per pixel are always reported as different. Only each row's pixel bytes
  // are compared, so padding at the end of a scanline is ignored.
  if (a.size() != b.size() || a.format() != b.format() || a.depth() % 8 != 0) return false;
  const size_t row = static_cast<size_t>(a.width()) * static_cast<size_t>(a.depth() / 8);
  for (int y = 0; y < a.height(); ++y) {
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), row) != 0) return false;
  }
  return true;
}

void PictureBox::MarkOpaque() {
  // Opaque only while the image reaches the widget's right and bottom edges; otherwise Qt paints
  // the background first.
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
