#pragma once
// Window hand-over: a controller that follows another in the same top-level window
// (a progress window after the settings that started the work, a results window
// after the progress) takes the window over instead of opening a new one, so the
// window keeps its place on the screen. Main thread only.

#include "ui/QtPlatformTypes.h"

#include <QSize>

class BWindowController;

namespace vexil {

// Moves `from`'s top-level window to `to`: `from` loses its handlers and forgets the
// window, the old content (controls, layout, menu bar) leaves the window at once, the
// controls of `to`'s form (GetNibName/GetNibWindowName) move in, and `to` adopts the
// window (CreateWindow: limits, widgets, title). The window keeps its top-left corner;
// a positive side of contentSize sets that side of the new size, any other keeps
// the window's current side. `from` and its old content are deleted once the
// event loop runs again, so this may be called from inside `from`'s own callbacks (a
// timer's, a button's) and they return safely. Answers false, and changes nothing,
// when `from` has no window or the form is unknown.
bool HandOverWindow(BWindowController* from, BWindowController& to, QSize contentSize = QSize());

} // namespace vexil
