/*
 * Connects the download task and its windows to the application by putting lambdas under hook
 * names. The start hook prepares the task: process hooks, the automated start, the way onto the
 * main thread and the query whether a download runs. The other hooks stop the task, open windows
 * or store an open window's settings. They capture nothing and look up the task or window when
 * they run.
 */
#include "app/DownloadHooks.h"

#include "app/ApplicationHooks.h"
#include "download/CDQProcessHooks.h"
#include "download/CDialData.h"
#include "download/ui/CCorvaneDQAdminWindow.h"
#include "download/ui/CCorvaneHQAdminWindow.h"
#include "download/ui/CDialDataLogWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "quotes/DownloadRunningQuery.h"
#include "ui/BCarbonEvent.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>
#include <string>
#include <utility>

namespace vexil {

namespace {

bool IsMakerInstallation()
{
    return !CDialData::GetDialData().GetMappingTables().indexByVexil.items.empty();
}

} // namespace

// Uses FindDialData and takes a null task as no, so it can be asked before the task starts or
// after it has stopped.
bool HasMakerMappings()
{
    const CDialData* task = CDialData::FindDialData();
    return task != nullptr && !task->GetMappingTables().indexByVexil.items.empty();
}

void RegisterDownloadHooks()
{
    SetApplicationHook(hook::kStartDownloadTask, [] {
        CDialData& task = CDialData::GetDialData();
        CDQProcessHooks::Install(task);
        // An automated start goes through the same command processing as a command sent by a user.
        task.SetAutomatedStartCallback([] { BCarbonEvent::ProcessCommand(FourCharCode("DDab")); });
        task.SetMainThreadDispatcher([](std::function<void()> work) {
            // Queued even when the caller is already on the main thread: the call returns at once
            // and the work runs later, from the event loop.
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
        });
        RegisterDownloadRunningQuery([] {
            // Looked up at each query instead of captured, so no pointer to a stopped task is
            // kept.
            CDialData* running = CDialData::FindDialData();
            return running != nullptr && running->GetSessionState() != CDialData::kStateIdle;
        });
    });
    SetApplicationHook(hook::kStopDownloadTask, [] { CDialData::StopDialData(); });
    SetApplicationHook(hook::kShowDialDataWindow, [] { CDialDataWindow::ShowDialDataWindow(); });
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "DIDA",
                       [] { CDialDataWindow::ShowDialDataWindow(); });
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "DDLg", [] { CDialDataLogWindow::ShowLogWindow(); });
    // The maker's tools exist only where the maker's index conversion file was loaded.
    SetApplicationHook(hook::kShowDQAdminWindow, [] {
        // Tested when the command comes, not at registration, so mappings loaded in between count.
        if (IsMakerInstallation())
            CCorvaneDQAdminWindow::ShowDQAdminWindow();
    });
    // A new order window each time: several orders may be open at once.
    SetApplicationHook(hook::kNewHQAdminWindow, [] {
        if (IsMakerInstallation())
            new CCorvaneHQAdminWindow();
    });
    SetTickerHook(hook::kShowDialDataForTicker, [](const CTickerID& ticker) { CDialDataWindow::ShowForTicker(ticker); });
    // The automated session about to start runs with what the open window shows,
    // and that window later shows its report.
    SetApplicationHook(hook::kStoreDownloadWindowSettings, [] {
        // With no such window open there is nothing to store, and the hook does nothing.
        if (CDialDataWindow* window = CDialDataWindow::FindDialDataWindow())
        {
            window->SaveWindowAsDefault();
            window->StampTime();
        }
    });
}

} // namespace vexil
