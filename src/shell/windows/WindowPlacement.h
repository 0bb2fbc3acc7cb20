#pragma once
// Where windows appear: never with their title bar outside the screen's available area (it could not
// be dragged back), and a tool window shown for the first time beside the main window.
#include <QPoint>
#include <QRect>
#include <vector>

class QWidget;

namespace shell {

// Moves `w` the least distance that brings its title bar inside the available area of the screen it is
// on (the nearest screen when it is on none). A title bar already inside stays where it is.
void KeepTitleBarOnScreen(QWidget& w);

// The place for a frame of `size` inside `available` that covers none of `keepClear` (the main
// window and the level editor's room) and, where the screen allows, none of `others` (tool windows
// already shown, bottom to top, all above `keepClear`): beside them first, then anywhere in the free
// space left. Where nothing is free, the place that covers no window whole, then leaves every window some
// part in view, where one does, then covers the least of
// `keepClear`, then of `others`.
QPoint PlaceInFreeSpace(const QSize& size, const std::vector<QRect>& keepClear, const std::vector<QRect>& others,
                        const QRect& available);

// The least move that brings a frame's title bar (its top `titleHeight` pixels) inside `available`.
QPoint TitleBarInside(const QRect& frame, int titleHeight, const QRect& available);

// Marks a window as placed by the user or the settings, so its first show keeps its place.
void MarkPlaced(QWidget& w);
bool IsPlaced(const QWidget& w);

}  // namespace shell
