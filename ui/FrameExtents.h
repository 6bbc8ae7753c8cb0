#pragma once
// The frame an X window manager says it draws around a window (its _NET_FRAME_EXTENTS),
// read from the X server rather than from what Qt last worked out: Qt may have measured
// the window before the window manager framed it, and keeps that measure.

#include <QMargins>

#include <optional>

class QWidget;

namespace vexil {

// The margins the window manager has reported for the window's native window, in the
// application's pixels; nullopt off X, for a window with no native window, and while the
// window manager has reported none. Zero margins are a report (a window it does not
// decorate).
std::optional<QMargins> ReportedFrameExtents(const QWidget* window);

// Whether the window manager's own state for the window (_NET_WM_STATE on the X
// server) has it maximised, either way, or full screen: a size the window manager
// holds the window at itself. Read from the server, since a window manager may resize
// the window before it sets that state, and Qt learns of the state after the size.
// False off X and for a window with no native window.
bool WindowManagerHoldsSize(const QWidget* window);

// Whether the window manager on the display reports the frames it draws
// (_NET_FRAME_EXTENTS among those it supports); false off X.
bool WindowManagerReportsFrames();

// Whether the window manager answers a window's request for the margins of its frame
// (_NET_REQUEST_FRAME_EXTENTS among those it supports); false off X.
bool WindowManagerAnswersFrameRequests();

// Asks the window manager to report the margins of the window's frame now rather than
// in its own time, where it answers such requests (nothing off X, elsewhere, or for a
// window with no native window). Its answer for a window it has not framed yet is an
// estimate from the hints the window has then, which the program may still change as
// it shows the window (a fixed size, a dialog's type): until the window manager has
// put the window into a frame and reported that frame, ReportedFrameExtents reports
// none for it.
void RequestFrameExtents(const QWidget* window);

} // namespace vexil
