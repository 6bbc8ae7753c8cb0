#include "app/TextImportHooks.h"

#include "app/ApplicationHooks.h"
#include "foundation/BCFString.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTISettingsRec.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/HQDQImportJob.h"
#include "textimport/UTISourceHeader.h"
#include "textimport/ui/CHQDQDocumentWindow.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTILogWindow.h"
#include "textimport/ui/CUTIQueueWindow.h"

#include <string>

namespace vexil {
namespace {

// The starter document reads its own tag lines over a fresh record, never over the
// user's saved default, so a changed default cannot misread it.
void EnqueueStarterData(const std::filesystem::path& file)
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    BCFString settingsName("");
    CUTISettingsRec settings;
    ReadSourceHeader(file, settingsName, settings);
    const bool idle = queue.GetState() == kUTIStateIdle && queue.CountPendingJobs() == 0;
    const int32_t id =
        queue.EnqueueJob(file, BCFString("Starter Data"), settingsName, settings, idle ? kUTIJobRunWhilePaused : 0);
    // The user watches the starter import through its progress to its results.
    new CUTIDocumentWindow(id);
}

} // namespace

void RegisterTextImportHooks()
{
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "UTIQ", [] { CUTIQueueWindow::ShowUTIQueueWindow(); });
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "UTIL", [] { CUTILogWindow::ShowUTILogWindow(); });
    SetApplicationHook(hook::kStartImportQueue, [] { CUTIQueue::GetQueue(); });
    SetApplicationHook(hook::kReadImportQueuePrefs, [] { ReadUTIQueuePrefs(); });
    SetApplicationHook(hook::kImportQueuePrefsChanged, [] { ReadUTIQueuePrefs(); });
    SetApplicationHook(hook::kWriteImportQueuePrefs, [] { WriteUTIQueuePrefs(); });
    // The queue stops before the quote writer, so no job is left waiting on it.
    SetApplicationHook(hook::kStopImportQueue, [] { CUTIQueue::StopQueue(); });
    SetApplicationHook(hook::kDeleteImportSettingsDB, [] { CUTISpecsDB::DeleteDB(); });
    SetDocumentHook(hook::kEnqueueTextImport,
                    [](const std::filesystem::path& file) { CUTIQueue::GetQueue().EnqueueDocuments(file); });
    SetDocumentHook(hook::kOpenTextImportWindow,
                    [](const std::filesystem::path& file) { new CUTIDocumentWindow(file); });
    SetDocumentHook(hook::kOpenStarterData, EnqueueStarterData);
    SetDocumentHook(hook::kEnqueueHQDQImport, [](const std::filesystem::path& file) { BuildImportJob(file, 0); });
    SetDocumentHook(hook::kOpenHQDQWindow,
                    [](const std::filesystem::path& file) { new CHQDQDocumentWindow(file, false); });
}

} // namespace vexil
