/*
 * Connects the chart code to the application's named hooks, so the application can start chart
 * work by hook name alone. The settings source, the window class, the trackings and the view
 * actions are registered at once; the lambdas run only when their hook is called.
 */
#include "app/ChartHooks.h"

#include "app/ApplicationHooks.h"
#include "charts/CChartItemPrefs.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartDefaultTemplates.h"
#include "charts/ui/CChartTrackings.h"
#include "charts/ui/CChartWindow.h"
#include "charts/ui/ChartViewActionFactory.h"

namespace vexil {

void RegisterChartHooks()
{
    InstallChartItemPrefsSource();
    SetApplicationHook(hook::kReadChartSettingsFile, [] { ReadChartSettingsFile(); });
    SetApplicationHook(hook::kWriteChartSettingsFile, [] { WriteChartSettingsFile(); });
    // The preferences window writes the keys itself; the charts only read them back.
    SetApplicationHook(hook::kLoadDefaultTemplatePrefs, [] { LoadDefaultChartTemplatePrefs(); });
    SetApplicationHook(hook::kDefaultTemplatePrefsChanged, [] { LoadDefaultChartTemplatePrefs(); });
    CChartWindow::Register();
    RegisterChartTrackings();
    RegisterChartViewActions();
    SetApplicationHook(hook::kNewChartWindow, [] { CChartWindow::OpenNew(); });
    SetDocumentHook(hook::kOpenChartSuite, [](const std::filesystem::path& file) { CChartWindow::OpenFile(file); });
    SetApplicationHook(hook::kLoadChartWindowPrefs, [] { GetChartWindowPrefs().Load(); });
    SetApplicationHook(hook::kLoadChartWindowSizePrefs, [] { GetChartWindowPrefs().LoadSize(); });
    SetApplicationHook(hook::kChartWindowPrefsChanged, [] {
        // Loaded before PrefsChanged is called, so whatever that takes from the shared prefs is
        // already the new state.
        GetChartWindowPrefs().Load();
        CChartWindow::PrefsChanged();
    });
}

} // namespace vexil
