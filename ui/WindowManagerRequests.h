#pragma once
// Requests to the window manager that Qt makes only in part: which window a top-level
// window belongs to (its transient owner), which Qt tells only as it maps the window,
// a place in the stacking right above another window, and an activation asked for on
// the user's behalf. Off X (offscreen) the owner is kept for the next show and the
// activation is Qt's own.

class QWidget;

namespace vexil {

// Makes the window belong to the owner from now on: a window manager keeps a window
// above the one it belongs to, shows it while that one is active and does not take
// the keys from it to do so. A shown window is told at once, without being hidden and
// shown again (a new map is what a window manager focuses); a hidden one at its next
// show.
void SetTransientOwner(QWidget* window, QWidget* owner);

// Asks the window manager to stack the shown window right above the other shown one.
// The request names the other window: some window managers answer a raise that names
// none (QWidget::raise) by giving the window the keys. Off X, nothing.
void StackAbove(QWidget* window, QWidget* other);

// Asks the window manager to make the window the active one as for a user's choice
// (as a pager asks), where a request of the program's own may be refused or answered
// by keeping the window the user clicked active.
void ActivateForUser(QWidget* window);

} // namespace vexil
