/*
 * Keeps a table of factories in the process context, keyed by action code. Registration and
 * creation both reach it through Table() and hold its mutex while they touch the map.
 */
#include "charts/ChartActionRegistry.h"

#include "foundation/BAction.h"
#include "foundation/ProcessContext.h"

#include <map>
#include <mutex>

namespace {

struct ChartActionTable
{
    std::mutex mutex;
    std::map<int32_t, vexil::ChartActionFactory> factories;
};

ChartActionTable& Table()
{
    return vexil::ProcessContext::Current().Get<ChartActionTable>();
}

} // namespace

namespace vexil {

void RegisterChartAction(int32_t code, ChartActionFactory factory)
{
    ChartActionTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.factories[code] = std::move(factory);
}

std::unique_ptr<BAction> CreateChartActionByCode(int32_t code)
{
    // The factory is copied under the lock and called after its release, so one that itself
    // registers or creates chart actions cannot deadlock on the mutex.
    ChartActionFactory factory;
    {
        ChartActionTable& table = Table();
        std::lock_guard lock(table.mutex);
        const auto found = table.factories.find(code);
        if (found == table.factories.end())
            return nullptr;
        factory = found->second;
    }
    return factory ? factory() : nullptr;
}

} // namespace vexil
