#include "textimport/ui/UTIJobWindows.h"

#include "textimport/CUTIQueue.h"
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
    if (queue.FindPendingJob(jobID) < 0)
        return nullptr;
    if (CUTIProgressWindow* open = CUTIProgressWindow::FindForJob(jobID))
        return BringToFront(open);
    (void)queueState;
    return new CUTIProgressWindow(jobID);
}

} // namespace vexil
