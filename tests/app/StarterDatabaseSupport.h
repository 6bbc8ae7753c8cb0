#pragma once
// The starter database installed as a new user does: from the welcome window, its
// import watched until it ends as a report.

#include "app/CWelcomeWindow.h"
#include "textimport/CUTIQueue.h"
#include "textimport/ui/CUTIResultsWindow.h"

#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <thread>
#include <vector>

namespace vexil::test {

// Installs the starter database and answers the window that shows the import's
// report, the one in front when it ends (nullptr: the install failed). The
// application must be started with its parts registered.
inline QWidget* InstallStarterDatabase()
{
    CWelcomeWindow::ShowWelcomeWindow()->InstallStarterDatabase();
    CUTIQueue& queue = CUTIQueue::GetQueue();
    std::vector<CUTICompletedJob> done;
    for (int i = 0; i < 12000 && done.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
        queue.CopyCompletedJobs(done);
    }
    if (done.size() != 1u)
        return nullptr;
    CUTIResultsWindow* results = nullptr;
    for (int i = 0; i < 500 && results == nullptr; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
        results = CUTIResultsWindow::FindForJob(done[0].id);
    }
    return results == nullptr ? nullptr : results->GetWindowRef();
}

} // namespace vexil::test
