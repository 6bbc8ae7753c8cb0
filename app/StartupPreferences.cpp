/*
 * Runs the preference steps of start-up and quit as a fixed sequence of named hooks, some passing
 * their own function and the others relying on what a subsystem registered under the name. Loading
 * covers many subsystems, while quitting writes only a few groups back, steered by the flags that
 * tell what was loaded.
 */
#include "app/StartupPreferences.h"

#include "app/ApplicationHooks.h"
#include "app/ui/CFileBrowserWindow.h"
#include "foundation/BUPrefs.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "ui/BApplication.h"

namespace vexil {

void SetShouldRespectFloaters(bool respect)
{
    // Stored before the loop, because GetFloaterSnapGroup takes no argument and has to answer for
    // the new setting.
    StoreShouldRespectFloaters(respect);
    for (const OSType kind : {kFileBrowserWindowKind, kChartInspectorKind})
        for (BWindowController* panel : BWindowController::GetWindowControllersOfKind(kind))
            panel->SetSnapGroup(GetFloaterSnapGroup());
}

} // namespace vexil

void LoadStartupPreferences()
{
    using namespace vexil;
    RunApplicationHook(hook::kLoadRespectFloaters, [] {
        bool respect = true;
        // With no stored value nothing is set, so the initial true is not applied to any panel.
        if (BUPrefs::LoadBoolean(BCFString("ShouldRespectFloaters"), respect))
            SetShouldRespectFloaters(respect);
    });
    RunApplicationHook(hook::kLoadQuoteDisplayPrefs, [] { LoadQuoteDisplayPrefs(); });
    RunApplicationHook(hook::kStartImportQueue);
    RunApplicationHook(hook::kReadImportQueuePrefs);
    RunApplicationHook(hook::kReadChartSettingsFile);
    RunApplicationHook(hook::kReadVadovuRurozePrefs);
    RunApplicationHook(hook::kLoadChartWindowPrefs);
    RunApplicationHook(hook::kLoadChartWindowSizePrefs);
    RunApplicationHook(hook::kLoadDefaultTemplatePrefs);
    RunApplicationHook(hook::kReadPortfolioViewPrefs);
    RunApplicationHook(hook::kLoadCustomIndicatorPrefs);
    RunApplicationHook(hook::kLoadScanPrefs);
    RunApplicationHook(hook::kReadTradingSystemPrefs);
    RunApplicationHook(hook::kReadSystemTestPrefs);
    RunApplicationHook(hook::kLoadBatchPrefs);
}

void SaveQuitPreferences(const vexil::LoadedPreferenceGroups& loaded)
{
    using namespace vexil;
    if (loaded.display)
        RunApplicationHook(hook::kSaveDisplayPrefs, [] { BApplication::SaveDisplayPreferences(); });
    // When only the display group was loaded, quit ends here, so values that were never read do
    // not replace the saved ones.
    if (!loaded.subsystems)
        return;
    RunApplicationHook(hook::kSaveQuoteDisplayPrefs, [] { SaveQuoteDisplayPrefs(); });
    // Making the queue (when the run never used it) loads its keys, so the next step
    // writes back the values it read.
    RunApplicationHook(hook::kStartImportQueue);
    RunApplicationHook(hook::kWriteImportQueuePrefs);
    RunApplicationHook(hook::kWriteChartSettingsFile);
}
