#include "charts/ui/ChartTrackingFactory.h"

#include "foundation/ProcessContext.h"

namespace {

// Trackings run on the main thread only, so the slot needs no lock.
struct InstalledChartTrackingFactory
{
    std::shared_ptr<ChartTrackingFactory> factory;
};

} // namespace

void SetChartTrackingFactory(std::shared_ptr<ChartTrackingFactory> factory)
{
    vexil::ProcessContext::Current().Get<InstalledChartTrackingFactory>().factory = std::move(factory);
}

std::shared_ptr<ChartTrackingFactory> GetChartTrackingFactory()
{
    return vexil::ProcessContext::Current().Get<InstalledChartTrackingFactory>().factory;
}
