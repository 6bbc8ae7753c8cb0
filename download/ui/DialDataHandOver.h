#pragma once
// The download, progress and results windows follow one another in one top-level
// window. Main thread only.

#include <QSize>

class BWindowController;

namespace vexil {

// Hands from's top-level window to `to` (vexil::HandOverWindow) with the content
// size given, keeping the window's top edge and its horizontal centre as far as
// the screen's free area allows. False, and nothing changed, when from has no window.
bool MorphDialDataWindow(BWindowController* from, BWindowController& to, QSize contentSize);

} // namespace vexil
