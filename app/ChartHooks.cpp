#include "app/ChartHooks.h"

#include "app/ApplicationHooks.h"
#include "charts/CChartItemPrefs.h"

namespace vexil {

void RegisterChartHooks()
{
    InstallChartItemPrefsSource();
    SetApplicationHook(hook::kReadChartSettingsFile, [] { ReadChartSettingsFile(); });
    SetApplicationHook(hook::kWriteChartSettingsFile, [] { WriteChartSettingsFile(); });
}

} // namespace vexil
