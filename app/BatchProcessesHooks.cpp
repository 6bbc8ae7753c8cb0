/*
 * Points two named steps at static calls of the batch processes window, so whoever runs them needs
 * only their names.
 */
#include "app/BatchProcessesHooks.h"

#include "app/ApplicationHooks.h"
#include "scans/ui/CBatchProcessesWindow.h"

namespace vexil {

void RegisterBatchProcessesHooks()
{
    SetApplicationHook(hook::kLoadBatchPrefs, [] { CBatchProcessesWindow::LoadPrefs(); });
    SetApplicationHook(hook::kShowBatchProcesses, [] { CBatchProcessesWindow::ShowBatchProcessesWindow(); });
}

} // namespace vexil
