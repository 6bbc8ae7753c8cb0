#include "app/DownloadHooks.h"

#include "app/ApplicationHooks.h"
#include "download/CDialData.h"
#include "quotes/DownloadRunningQuery.h"
#include "ui/BCarbonEvent.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>
#include <utility>

namespace vexil {

void RegisterDownloadHooks()
{
    SetApplicationHook(hook::kStartDownloadTask, [] {
        CDialData& task = CDialData::GetDialData();
        task.SetAutomatedStartCallback([] { BCarbonEvent::ProcessCommand(FourCharCode("DDab")); });
        task.SetMainThreadDispatcher([](std::function<void()> work) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
        });
        RegisterDownloadRunningQuery([] {
            CDialData* running = CDialData::FindDialData();
            return running != nullptr && running->GetSessionState() != CDialData::kStateIdle;
        });
    });
    SetApplicationHook(hook::kStopDownloadTask, [] { CDialData::StopDialData(); });
}

} // namespace vexil
