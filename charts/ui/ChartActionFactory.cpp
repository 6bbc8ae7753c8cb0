/*
 * Holds the installed chart action factory in a slot of the current process context. Callers get a
 * shared pointer of their own, so a factory still in use outlives its replacement.
 */
#include "charts/ui/ChartActionFactory.h"

#include "foundation/BAction.h"
#include "foundation/ProcessContext.h"

#include <mutex>

namespace {

struct InstalledChartActionFactory
{
    // Both functions below touch the pointer only under this lock.
    std::mutex mutex;
    std::shared_ptr<ChartActionFactory> factory;
};

InstalledChartActionFactory& Installed()
{
    return vexil::ProcessContext::Current().Get<InstalledChartActionFactory>();
}

} // namespace

void SetChartActionFactory(std::shared_ptr<ChartActionFactory> factory)
{
    InstalledChartActionFactory& installed = Installed();
    std::lock_guard lock(installed.mutex);
    installed.factory = std::move(factory);
}

std::shared_ptr<ChartActionFactory> GetChartActionFactory()
{
    InstalledChartActionFactory& installed = Installed();
    std::lock_guard lock(installed.mutex);
    return installed.factory;
}
