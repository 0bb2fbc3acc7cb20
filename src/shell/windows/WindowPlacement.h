#pragma once
// Where windows appear: never larger than the screen's available area nor, where they fit, outside it
// (a title bar off the screen could not be dragged back), and a tool window shown for the first time
// beside the main window.
#include <QPoint>
#include <QRect>

class QWidget;

namespace shell {

// Moves `w` the least distance that brings its whole frame inside the available area of the screen it
// is on (the nearest screen when it is on none). A frame larger than that area keeps its title bar
// inside. A window already inside stays where it is. Before the window manager has framed the window,
// its frame is guessed; once it has, the place asked for is fitted again with the real frame, unless
// the window was moved in between.
void KeepOnScreen(QWidget& w);

// Puts the top left of the window's frame at `place`, whether the window manager has framed the window
// or not. A plain move of a window whose native window exists but has no frame yet (a dialog stood over
// it before its first show) would put its inside there and its title bar above it.
void MoveFrameTo(QWidget& w, const QPoint& place);

// The least move that brings `frame` inside `available`; a frame that does not fit, its title bar (its
// top `titleHeight` pixels).
QPoint OnScreen(const QRect& frame, int titleHeight, const QRect& available);

// The least move that brings a frame's title bar (its top `titleHeight` pixels) inside `available`.
QPoint TitleBarInside(const QRect& frame, int titleHeight, const QRect& available);

// A window's frame around its inside: what the window manager draws once it has framed the window, at
// least DesktopFrame (before it has, or where the platform draws none).
QSize FrameExtras(const QWidget& w);

// The largest frame the window manager has drawn around any of the program's windows so far, at least
// a usual title bar and border: a window not framed yet is taken to get as much.
QSize DesktopFrame();
// Takes the frame the window manager drew around `w` (once it has) into DesktopFrame; true when that
// made it larger. The size form takes a frame's border and title bar as measured.
bool LearnFrame(const QWidget& w);
bool LearnFrame(const QSize& extras);
// A desktop not seen yet: DesktopFrame is the usual guess again.
void ForgetDesktopFrame();

// The space the level editor's frame may take: with a place of its own, the whole available area (it
// is moved onto the screen rather than made smaller); without one, the side of the main window with the
// most room, or the whole available area where that side is smaller than `least`.
QRect LevelEditorSpace(const QRect& available, bool placed, const QRect& mainFrame, const QSize& least);

// Marks a window as placed by the user or the settings, so its first show keeps its place.
void MarkPlaced(QWidget& w);
// Records where the window was placed automatically: it counts as placed, and its place stays
// automatic (it follows the level editor) until the window is moved from it.
void MarkAutoPlaced(QWidget& w);
bool IsPlaced(const QWidget& w);
// Not placed yet, or still at the place it was given automatically.
bool HasAutomaticPlace(const QWidget& w);
// Neither placed nor at an automatic place: the next placing event places it.
void ForgetPlace(QWidget& w);

}  // namespace shell
