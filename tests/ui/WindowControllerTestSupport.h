#pragma once
// Set-up shared by the window framework's tests: one QApplication on the
// offscreen platform for the whole test binary, and a pump for deferred deletes.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>

namespace vexil::test {

// The test binary's application object, made on first use. It is never destroyed:
// tearing it down among the exit handlers runs after Qt's own statics are gone.
inline QApplication& EnsureApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the deletes that closed windows left for the event loop.
inline void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace vexil::test
