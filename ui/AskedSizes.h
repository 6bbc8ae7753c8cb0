#pragma once
// The sizes a program asked of the window system for one window, and the window
// system's reports of them. A window manager answers each request in turn, a while
// after it is made: a window resized twice before the first answer is back reads the
// first size again for a moment before it settles at the last one. A busy window
// manager may also leave the window at a size it answered late and never answer the
// last one (or report an earlier size again after it): the window has to ask again.

#include <QSize>

#include <cstddef>
#include <vector>

namespace vexil {

class AskedSizes
{
public:
    // What a report of the window system is to the window.
    enum class Answer
    {
        // The window's own size: the last one asked, or one the window manager or the
        // user chose.
        Own,
        // A late answer to a size asked before the last one.
        Late,
        // The same, and the window asks the last size again, since the window system
        // may leave it at the late one: at most once for each size asked before the
        // last (as many late answers as may come), so that a window manager keeping
        // the window at a size of its own is never fought.
        LateAskAgain,
    };

    explicit AskedSizes(QSize present);

    // The program has set the window to that size.
    void Ask(QSize size);
    // The window system reports the window at that size. A size asked before the last
    // one is a late answer, also after the last one was answered (a busy window
    // manager may report an earlier size again); answers come in turn, so the asks
    // before it have had theirs. A size not asked ends every wait: it is the window's
    // own from now on, and answers to asks before it are past.
    Answer Report(QSize size);
    // The size asked last.
    QSize Last() const { return mAsked.back(); }

private:
    // Oldest first: sizes whose answers may still come, and the last size asked.
    std::vector<QSize> mAsked;
    // How often the last size may still be asked again on a late answer.
    std::size_t mAsksAgainLeft = 0;
};

} // namespace vexil
