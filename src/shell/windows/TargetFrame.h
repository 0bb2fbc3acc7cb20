#pragma once
// The outline that marks a cell or a room on a picture: a box of one-pixel lines, 16 x 16 until it is
// moved, that lets the mouse through to the picture under it.
#include <QColor>
#include <QFrame>
#include <QString>

namespace shell {

inline QFrame* MakeTargetFrame(QWidget* picture, const QString& name, const QColor& color = Qt::white) {
  auto* frame = new QFrame(picture);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::Box);
  frame->setStyleSheet(QString("QFrame { border: 1px solid %1; background: transparent; }").arg(color.name()));
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  frame->setGeometry(0, 0, 16, 16);
  return frame;
}

}  // namespace shell
