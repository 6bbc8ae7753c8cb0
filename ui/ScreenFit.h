#pragma once
// Windows the program places itself keep their whole frame on the screen's available
// area, and sheets open on the window they belong to. Frames are the window system's
// (title bar included); before it has framed a window, the frame it is expected to
// give it. Main thread only.

#include <QRect>
#include <QSize>

class QWidget;

namespace vexil {

// The frame the window has, or will have once the window system frames it.
QRect ExpectedFrame(const QWidget* window);
// The available area of the screen that holds the middle of the frame; the window's
// own screen's where no screen does.
QRect AvailableAreaFor(const QWidget* window, const QRect& frame);
// The frame moved just enough to lie within the area, and first made no larger than
// the area where it is larger, though never smaller than minimum.
QRect FitFrameToArea(const QRect& frame, const QSize& minimum, const QRect& area);
// Sets the window's frame; before the window system frames the window, its corner
// goes where the frame's is and the content takes the size the expected frame leaves.
void SetExpectedFrame(QWidget* window, const QRect& frame);
// Sets the window's frame to the rectangle, moved just enough to lie whole on its
// screen's available area and shrunk only where it is larger than the area (never
// below the window's minimum size). Nothing for a maximised window.
void PlaceWholeOnScreen(QWidget* window, const QRect& frame);
// The same for the frame the window has: one lying there already stays as it is.
void KeepWholeOnScreen(QWidget* window);

// Where a sheet whose frame has that size (at least minimum) opens on its parent:
// centred on the parent's frame, its top at the bottom of the parent's title bar,
// moved as little as needed (and shrunk only where larger) to lie whole on the area.
QRect SheetFrameOnParent(const QRect& parentFrame, int titleBarBottom, const QSize& frame, const QSize& minimum,
                         const QRect& area);
// From now on, each time the window shows: a modal window with a parent (a sheet)
// opens on the window it belongs to, as SheetFrameOnParent has it; an
// application-modal window without a parent opens centred on its screen's available
// area. Its own size changes while it is being shown keep it so. Nothing for any
// other window. Calling it again changes nothing.
void PlaceWhenShown(QWidget* window);

} // namespace vexil
