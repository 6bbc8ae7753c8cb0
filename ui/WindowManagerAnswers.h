#pragma once
// A window manager may keep a window where it is rather than give it the rectangle the
// program asks for: a tiling one holds each window at its tile. It answers such a
// request with the window's present rectangle, which Qt, having reported that
// rectangle before, does not pass on: the window would go on laying itself out, and
// centring its sheets, for the rectangle it asked for.

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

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

// The rectangles a window asked of the window system whose answers have not come yet,
// oldest first. A window manager answers each request in turn, and may report where
// it holds a window before it reads the window's newer requests (as it frames a new
// window, at the place the window was made at): such a report is no refusal, and the
// window manager's answer to the last request is still to come.
class AwaitedRequests
{
public:
    // The program has set the window to that rectangle.
    void Ask(const QRect& asked);
    // The window system reports the window at that rectangle: the requests up to the
    // one it answers (all of them, where it answers none) have had their answers.
    void Report(const QRect& reported);
    // The window holds its present rectangle as its own, with no request outstanding.
    void Settle();
    // Whether the answer gives the place or the size of a request made before the last
    // one, which the last one has since changed.
    bool AnswersAnEarlierRequest(const QRect& answer) const;

private:
    std::vector<QRect> mAsked;
};

// Has the window take the answers of a window manager that keeps it where it is (once
// per window; nothing off X).
void TakeWindowManagerAnswers(QWidget* window);

// Whether the window is taking such an answer: its move and resize events then, though
// the program sends them, tell of the window system's report, which is the window's own
// rectangle from then on, and every request before it has had its answer; a newer
// answer that comes after is the window's own again.
bool IsTakingWindowManagerAnswer(const QWidget* window);

} // namespace vexil
