#pragma once
// Controls placed at the design's fixed places, made to show their whole text at this desktop's font:
// the design's sizes are minimums; a control whose text needs more room grows, and the controls after
// it on its row, or below it, move along so that nothing overlaps.
#include <QSize>
#include <QString>
#include <QStringList>

class QFontMetrics;

class QObject;
class QWidget;

namespace shell {

// `text` marked for a label `width` pixels wide: a path (a word with a "/") breaks nowhere when it fits,
// else only after a "/" (or, with !pathsOnly, after one of \ _ . -), and where a piece between them is
// still too wide, after any character. The marks are drawn as nothing.
QString BreakableWords(const QString& text, const QFontMetrics& metrics, int width, bool pathsOnly);

// `text` without the marks BreakableWords puts in: what a copy of a box's text gives.
QString WithoutBreakMarks(QString text);

// The widest word of `texts` that holds a "/" (a path), in pixels; 0 without one.
int WidestPath(const QStringList& texts, const QFontMetrics& metrics);

// The size `w`'s text needs (labels, check boxes, buttons); an empty size for other controls.
QSize TextNeed(const QWidget& w);

// Grows the text controls among `container`'s children (and their children in plain frames) to
// their text, moving their neighbours; returns the size the container needs to hold them all. Only
// grows: a second call changes nothing.
QSize GrowToFit(QWidget& container);

// The width a window needs to show its whole title beside the title bar's icon and buttons.
int TitleNeed(const QWidget& window);

// Grows `window` so that its title and, where it places its controls itself, every text control in it
// show whole (controls grow and their neighbours move along, as GrowToFit does). Only grows; a window
// of fixed size keeps a fixed size. Controls placed by hand that need more than the screen go into a
// scroll area filling the window, which becomes no larger than the screen; a window with a layout
// keeps it.
void FitWindow(QWidget& window);

// The least inside `window` can be given by ShrinkToScroll: with controls placed by hand, a scrolled
// one's least; with a layout that lets the window be resized, what the layout and the title need; else
// its size.
QSize LeastScrolledSize(QWidget& window);
// The size a window shrunk by ShrinkToScroll wants; its size where it was not shrunk.
QSize WantedSize(const QWidget& window);
// Makes `window`'s inside no larger than `most` and no smaller than LeastScrolledSize: controls placed
// by hand go into a scroll area (as for a window larger than the screen).
void ShrinkToScroll(QWidget& window, const QSize& most);

// From now on every window of the program is fitted each time it is shown (a window placed at a
// given frame position should be fitted before it is placed: a resize while it is being shown may
// let the window manager take that position for its inside), so no window needs its own
// sizes checked against this desktop's font. The filter lives as long as `owner`.
void FitEveryWindowOnShow(QObject& owner);

}  // namespace shell
