#pragma once
// The sizes a program asked of the window system for one window, and the window
// system's reports of them. A window manager answers each request in turn, a while
// after it is made: a window resized twice before the first answer is back reads the
// first size again for a moment before it settles at the last one.

#include <QSize>

#include <vector>

namespace vexil {

class AskedSizes
{
public:
    explicit AskedSizes(QSize present);

    // The program has set the window to that size.
    void Ask(QSize size);
    // The window system reports the window at that size. Answers whether it is a late
    // answer to a size asked before the last one asked; any other size (the last one
    // asked, or one the window manager or the user chose) is the window's own from now
    // on, and answers to asks before it are past.
    bool Report(QSize size);

private:
    // Oldest first: answers not yet seen, and the last size asked.
    std::vector<QSize> mAsked;
};

} // namespace vexil
