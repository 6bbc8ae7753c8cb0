#include "textimport/ui/UTIJobWindows.h"

#include "textimport/CUTIQueue.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/CHQDQDocumentWindow.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTIProgressWindow.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "ui/BWindow.h"

namespace vexil {

namespace {

BWindowController* BringToFront(BWindowController* controller)
{
    BWindow window(controller->GetWindowRef());
    window.Select();
    window.Show();
    return controller;
}

} // namespace

BWindowController* ShowUTIJobWindow(int32_t jobID, int32_t queueState)
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    if (queue.CompletedJobExists(jobID))
    {
        if (CUTIResultsWindow* open = CUTIResultsWindow::FindForJob(jobID))
            return BringToFront(open);
        return new CUTIResultsWindow(jobID);
    }
    const int32_t index = queue.FindPendingJob(jobID);
    if (index < 0)
        return nullptr;
    if (queue.JobHasKind(jobID, kUTIJobDQDocument | kUTIJobHQDocument))
    {
        if (CHQDQDocumentWindow* open = CHQDQDocumentWindow::FindForJob(jobID))
            return BringToFront(open);
        return new CHQDQDocumentWindow(jobID);
    }
    if (index > 0 || queueState == kUTIStatePaused)
    {
        if (CUTIDocumentWindow* open = CUTIDocumentWindow::FindForJob(jobID))
            return BringToFront(open);
        return new CUTIDocumentWindow(jobID);
    }
    if (CUTIProgressWindow* open = CUTIProgressWindow::FindForJob(jobID))
        return BringToFront(open);
    return new CUTIProgressWindow(jobID);
}

} // namespace vexil
