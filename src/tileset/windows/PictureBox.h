#pragma once
// A picture control: shows a 32-bit image at 1:1 from its top-left corner; others draw into the image.
#include <QImage>
#include <QWidget>

namespace tileset {

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  PictureBox(const QString& name, int width, int height, QWidget* parent = nullptr);

  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  // Replaces the picture (the control keeps its size) and repaints, when it differs from the one shown.
  void SetImage(const QImage& image);
  // Repaints after a change made through Image().
  void Refresh() { update(); }
  // The same size and pixels, compared byte by byte (QImage's own comparison goes pixel by pixel): what
  // SetImage takes for the picture shown.
  static bool SamePixels(const QImage& a, const QImage& b);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  // A picture that covers the control hides what lies under it: nothing there is painted first.
  void MarkOpaque();

  QImage image_;
};

}  // namespace tileset
