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

namespace vexil::test {

inline ForwardResult ForwardFromSecondStart(const QString& name, const DocumentList& files)
{
    std::future<ForwardResult> sent =
        std::async(std::launch::async, [name, files] { return ForwardToRunningInstance(name, files, 5000); });
    QElapsedTimer clock;
    clock.start();
    while (sent.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return sent.get();
}

} // namespace vexil::test
