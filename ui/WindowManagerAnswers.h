#pragma once
// A window manager may keep a window where it is rather than give it the rectangle the
// program asks for: a tiling one holds each window at its tile. It answers such a
// request with the window's present rectangle, which Qt, having reported that
// rectangle before, does not pass on: the window would go on laying itself out, and
// centring its sheets, for the rectangle it asked for.

#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace vexil {

// What a window takes of the window manager's answer to its request (content
// rectangles in the application's pixels): the answer, where the window system holds
// the window there (the server has it there, and the native window reads it back, so
// no request was made since) while the window is laid out for another rectangle.
// Nothing where the window has the answer already, or where its size lies outside the
// window's least and greatest sizes: the window cannot take that size without asking
// for another, which the window manager would refuse again.
std::optional<QRect> AnswerToTake(const QRect& answer, const QRect& server, const QRect& native,
                                  const QRect& window, const QSize& least, const QSize& greatest);

// Has the window take the answers of a window manager that keeps it where it is (once
// per window; nothing off X).
void TakeWindowManagerAnswers(QWidget* window);

// Whether the window is taking such an answer: its move and resize events then, though
// the program sends them, tell of the window system's report, which is the window's own
// rectangle from then on. No answer to an earlier request can be told from a refusal
// when it comes; a newer answer that comes after is the window's own again.
bool IsTakingWindowManagerAnswer(const QWidget* window);

} // namespace vexil
