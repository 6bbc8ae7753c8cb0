#include "app/ChartHooks.h"

#include "app/ApplicationHooks.h"
#include "charts/CChartItemPrefs.h"
#include "charts/ChartDefaultTemplates.h"

namespace vexil {

void RegisterChartHooks()
{
    InstallChartItemPrefsSource();
    SetApplicationHook(hook::kReadChartSettingsFile, [] { ReadChartSettingsFile(); });
    SetApplicationHook(hook::kWriteChartSettingsFile, [] { WriteChartSettingsFile(); });
    // The preferences window writes the keys itself; the charts only read them back.
    SetApplicationHook(hook::kLoadDefaultTemplatePrefs, [] { LoadDefaultChartTemplatePrefs(); });
    SetApplicationHook(hook::kDefaultTemplatePrefsChanged, [] { LoadDefaultChartTemplatePrefs(); });
}

} // namespace vexil
