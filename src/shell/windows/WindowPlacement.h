#pragma once
// Where windows appear: never with their title bar outside the screen's available area (it could not
// be dragged back), and a tool window shown for the first time beside the main window.
#include <QPoint>
#include <QRect>

class QWidget;

namespace shell {

// Moves `w` the least distance that brings its title bar inside the available area of the screen it is
// on (the nearest screen when it is on none). A title bar already inside stays where it is.
void KeepTitleBarOnScreen(QWidget& w);

// The place for a window's frame of `size` beside `main` (to its right, at its top, `step` title
// heights lower for each window already placed there), inside `available`.
QPoint PlaceBeside(const QRect& mainFrame, const QSize& size, int step, const QRect& available);

// The least move that brings a frame's title bar (its top `titleHeight` pixels) inside `available`.
QPoint TitleBarInside(const QRect& frame, int titleHeight, const QRect& available);

// Marks a window as placed by the user or the settings, so its first show keeps its place.
void MarkPlaced(QWidget& w);
bool IsPlaced(const QWidget& w);

}  // namespace shell
