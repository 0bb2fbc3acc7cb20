#pragma once
// Controls placed at the design's fixed places, made to show their whole text at this desktop's font:
// the design's sizes are minimums; a control whose text needs more room grows, and the controls after
// it on its row, or below it, move along so that nothing overlaps.
#include <QSize>

class QWidget;

namespace shell {

// The size `w`'s text needs (labels, check boxes, buttons); an empty size for other controls.
QSize TextNeed(const QWidget& w);

// Grows the text controls among `container`'s children (and their children in plain frames) to
// their text, moving their neighbours; returns the size the container needs to hold them all. Only
// grows: a second call changes nothing.
QSize GrowToFit(QWidget& container);

}  // namespace shell
