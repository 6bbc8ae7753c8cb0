#include "app/DownloadHooks.h"

#include "app/ApplicationHooks.h"
#include "download/CDialData.h"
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
    });
    SetApplicationHook(hook::kStopDownloadTask, [] { CDialData::StopDialData(); });
}

} // namespace vexil
