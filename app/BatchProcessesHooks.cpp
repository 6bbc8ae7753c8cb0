#include "app/BatchProcessesHooks.h"

#include "app/ApplicationHooks.h"
#include "scans/BatchProcessesSettings.h"

namespace vexil {

void RegisterBatchProcessesHooks()
{
    SetApplicationHook(hook::kLoadBatchPrefs, [] { BatchProcessesSettings::Get().LoadPrefs(); });
}

} // namespace vexil
