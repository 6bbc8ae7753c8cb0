#pragma once
// Waiting for the window system to frame a window, on the offscreen platform and on a
// desktop with a window manager alike.

#include "ui/WindowFrame.h"

#include <QTest>
#include <QWidget>

#include <initializer_list>

namespace vexil::test {

// True once every window is shown with its frame known and any rectangle set before
// then applied (the window manager frames a window a little after it shows).
inline bool WaitUntilFramed(std::initializer_list<const QWidget*> windows, int timeoutMs = 5000)
{
    return QTest::qWaitFor(
        [&windows] {
            for (const QWidget* w : windows)
                if (!w->isVisible() || !KnownFrameMargins(w).has_value() || IsFramePending(w))
                    return false;
            return true;
        },
        timeoutMs);
}

} // namespace vexil::test
