#pragma once
// A second start of the program, as a test makes one: its files are forwarded from
// another thread (the forwarding blocks) while this thread runs the event loop, so
// the running instance's server answers; the server's queued opening then runs.

#include "app/InstanceServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <future>
#include <utility>

namespace vexil::test {

// Runs work on another thread (it blocks, as a second start does) while this thread
// runs the event loop, so that the running instance's server answers; answers work's.
template <class Work>
auto WhileEventsRun(Work work) -> decltype(work())
{
    auto done = std::async(std::launch::async, std::move(work));
    QElapsedTimer clock;
    clock.start();
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return done.get();
}

inline ForwardResult ForwardFromSecondStart(const QString& name, const DocumentList& files)
{
    return WhileEventsRun([name, files] { return ForwardToRunningInstance(name, files, 5000); });
}

} // namespace vexil::test
