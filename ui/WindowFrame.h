#pragma once
// The frame a window system draws around a top-level window (title bar and border),
// and rectangles set before the window system has framed the window.
//
// A window manager frames a window only once it is first mapped, so until then a frame
// rectangle cannot be turned into a content rectangle. Such a rectangle waits with the
// window: the frame's top-left corner and either the frame's or the content's size.
// Once the frame is known the content is set again, so that the frame's corner lies
// exactly where it was asked for (and, with a frame size, its other corner too).

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWindow>

#include <functional>
#include <optional>

class QWidget;

namespace vexil {

// The frame's margins around the content once the window system has framed the
// window (zero for a frameless window it has shown, and for a child widget); nullopt
// until then.
std::optional<QMargins> KnownFrameMargins(const QWidget* window);
// The margins the window's frame has or will have once framed: those known, else
// those the window system gave a window of its kind (a shown one, else the last
// seen), else any shown window it framed (none where it draws no frames), else a
// usual title bar and border.
QMargins ExpectedFrameMargins(const QWidget* window);

// The frame rectangle (title bar included): as the window system has it once the
// window is framed; before then the rectangle waiting for the frame, or the content.
QRect FrameRect(const QWidget* window);
// The part of the frame FrameRect does not hold yet: none once the window is framed
// or while a frame rectangle waits for it, else the margins expected around the
// content (the frame grows from its top-left corner by them).
QMargins FrameStillToCome(const QWidget* window);

// Sets the window's frame (isFrame) or content rectangle. Before the window is framed
// the rectangle's top-left corner is taken as the frame's, so the title bar lands
// where the rectangle starts, and a frame rectangle of the frame's present size only
// moves the frame. A rectangle wholly within its screen's available area stays within
// it once the real frame is known.
void PlaceWindow(QWidget* window, const QRect& rect, bool isFrame);
// Sets the window's frame, title bar included, to exactly that rectangle: at once when
// the window is framed, else once the window system has framed it, whatever the size
// the window reads back meanwhile (a saved frame coming back).
void PlaceFrame(QWidget* window, const QRect& frame);
// Sets the window's content rectangle, keeping its size as the content's also while a
// frame rectangle waits (where PlaceWindow takes a new size for the waiting frame's):
// before the window is framed the rectangle's top-left corner is the frame's, and the
// frame still to come goes around the content.
void PlaceContent(QWidget* window, const QRect& content);
// The frame's margins while the window is neither maximised nor full screen (the
// last seen so), for the frame un-maximising returns to.
QMargins NormalFrameMargins(const QWidget* window);
// The window's content rectangle while it is neither maximised nor full screen (the
// last noted so), for the frame un-maximising returns to. Qt takes that rectangle as
// the state changes, and a window manager that sends the maximised size before the
// state has made it the maximised one by then. NoteNormalGeometry is called as the
// window moves or resizes to a rectangle of its own (not one the window manager
// holds it at).
QRect NormalGeometry(const QWidget* window);
void NoteNormalGeometry(QWidget* window);
// A framed window hidden and shown again opens with its frame where it was (the
// window manager may leave the content where the frame was when it lets the window
// go); one moved meanwhile stays where it was moved. NoteShowing is called as the
// window is shown, before it is mapped.
void NoteHidden(QWidget* window);
void NoteShowing(QWidget* window);
// Whether a rectangle waits for the window system to frame the window.
bool IsFramePending(const QWidget* window);
// Runs the action once the window has taken the rectangle that waits for its frame
// (at once when none waits): a window that measures its own layout to size itself
// measures it there, not at the size it reads back until the window manager answers.
// The action is dropped with the window.
void WhenFramed(QWidget* window, std::function<void()> action);
// Whether the window system reports the window at the content rectangle last asked
// for while it waited for its frame. The window manager answers requests in turn, so
// that answer may come after the frame's rectangle is applied: it is the program's
// own request catching up, not the user moving the window; so is, for a window with
// a frame, a report of that place with another size (a size answered before the
// move) where the frame put the content elsewhere, and the frame's rectangle where
// it did not. The first report of anything else ends the watch.
bool EchoesRequestBeforeFramed(QWidget* window, const QRect& geometry);
// Applies the rectangle waiting for the frame as soon as the window is framed, before
// the events that tell of the frame arrive: until then the window still lies with its
// content where its frame is to be.
void SettlePendingFrame(QWidget* window);

// Watches the sizes the program asks of the window system for the window (once per
// window; the watch survives a hand-over to another controller). Called again, the
// watch is moved to see the window's events before every filter installed so far.
void WatchAskedSizes(QWidget* window);
// Whether the window's present size is the window system's late answer to a size the
// program asked for before the last one it asked (see AskedSizes): a size the window
// only passes through. A rule that keeps what it did at a size (a split moved up as
// the window shrinks) waits for a size the window keeps. False for a window not
// watched.
bool AnswersEarlierAskedSize(const QWidget* window);

// Moves the filter's watch to the window's present native window (Qt may make a new
// one when it shows the window again), remembered in watched; nothing while the window
// has none or the watch is on it already.
void WatchNativeWindow(QObject* filter, const QWidget* window, QPointer<QWindow>& watched);

// Maximises the window or returns it to its normal state; a window whose rectangle
// waits for its frame is maximised once that rectangle is applied, so that
// un-maximising returns to it.
void SetMaximised(QWidget* window, bool maximised);
// Maximised, or to be maximised once framed.
bool IsMaximised(const QWidget* window);

} // namespace vexil
