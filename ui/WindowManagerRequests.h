#pragma once
// Requests to the window manager that Qt makes only in part: which window a top-level
// window belongs to (its transient owner), which Qt tells only as it maps the window,
// a place in the stacking right above another window, and an activation asked for on
// the user's behalf; where the window manager stacks windows and where the X server
// has the keys; and the keys kept where the X server has them, whatever a window
// manager's message would make Qt believe. Off X (offscreen) the owner is kept for the
// next show and the activation is Qt's own.

#include <memory>
#include <vector>

class QObject;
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

// Whether the X server has the keys in the shown window now (whatever the window
// manager or the application take for active); off X, whether it is the active window.
bool HoldsKeys(const QWidget* window);

// Where the window manager stacks each of the windows, counted from the bottom of its
// list of the windows it manages (_NET_CLIENT_LIST_STACKING); -1 for one it does not
// list (not mapped yet). Every one -1 where it keeps no such list, and off X.
std::vector<int> StackingPlaces(const std::vector<const QWidget*>& windows);

// Asks the window manager to make the window the active one as for a user's choice
// (as a pager asks), where a request of the program's own may be refused or answered
// by keeping the window the user clicked active.
void ActivateForUser(QWidget* window);

// Keeps the application's focus window, for the life of the object returned, where the
// X server has the keys. A window manager may pass a window's own activation request
// on to the window, late (xfwm4 does, after it has given the keys to a window the user
// chose meanwhile), and Qt takes that message for the keys coming to the window: it
// would then hand what is typed in the window the user sees active to the other one.
// The message counts only while the X server's input focus is in that window; the
// window's focus-in event tells when the keys come. Off X, nothing.
std::unique_ptr<QObject> KeepFocusWithServer();

} // namespace vexil
