#include "app/StartupPreferences.h"

#include "app/ApplicationHooks.h"
#include "foundation/BUPrefs.h"
#include "foundation/ProcessContext.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "ui/BApplication.h"

namespace vexil {

namespace {
struct RespectFloaters
{
    bool value = true;
};
} // namespace

bool ShouldRespectFloaters()
{
    return ProcessContext::Current().Get<RespectFloaters>().value;
}

void SetShouldRespectFloaters(bool respect)
{
    ProcessContext::Current().Get<RespectFloaters>().value = respect;
}

} // namespace vexil

void LoadStartupPreferences()
{
    using namespace vexil;
    RunApplicationHook(hook::kLoadRespectFloaters, [] {
        bool respect = true;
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
    if (!loaded.subsystems)
        return;
    RunApplicationHook(hook::kSaveQuoteDisplayPrefs, [] { SaveQuoteDisplayPrefs(); });
    // Making the queue (when the run never used it) loads its keys, so the next step
    // writes back the values it read.
    RunApplicationHook(hook::kStartImportQueue);
    RunApplicationHook(hook::kWriteImportQueuePrefs);
    RunApplicationHook(hook::kWriteChartSettingsFile);
}
